#pragma once
// Level objects the cat meets through contacts: checkpoints, kill zones, jump pads, doors.
#include "gameplay/contacts/checkpoint.h"
#include "gameplay/contacts/door_in.h"
#include "gameplay/contacts/jump_pad.h"
#include "gameplay/contacts/kill_zone.h"
