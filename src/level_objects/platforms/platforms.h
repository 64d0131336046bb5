#pragma once
// Platforms and sticks the cat rides: balance and breakable sticks, moving platforms,
// spinners and the kinematic shuttle.
#include "level_objects/platforms/auto_rotator.h"
#include "level_objects/platforms/balance_stick.h"
#include "level_objects/platforms/breakable_stick.h"
#include "level_objects/platforms/moving_platform.h"
#include "level_objects/platforms/shuttle_mover.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_platform_components(engine::ComponentRegistry& registry);

}  // namespace game
