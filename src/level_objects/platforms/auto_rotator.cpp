#include "level_objects/platforms/auto_rotator.h"

#include "engine/core/game_object.h"
#include "engine/time/clock.h"

#include <cmath>

namespace game {

void AutoRotator::update() {
    engine::Vec3 r = game_object().local().rotation;
    // Kept within one turn: an angle that grew for an hour would lose the small steps.
    r.z = std::remainder(r.z + RotationSpeed * clock().delta(), 360.0f);
    game_object().set_local_rotation(r);
}

}  // namespace game
