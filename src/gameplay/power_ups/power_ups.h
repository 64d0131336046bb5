#pragma once
// The cat's power-ups: the fairy ride and its start and end points, and coin attraction.
// The dash and the power-up switch live on the cat itself.
#include "gameplay/power_ups/coins_script.h"
#include "gameplay/power_ups/fairy_manager.h"
#include "gameplay/power_ups/fairy_points.h"
#include "gameplay/power_ups/magent_collider.h"
