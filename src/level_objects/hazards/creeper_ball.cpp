#include "level_objects/hazards/creeper_ball.h"

#include "engine/core/game_object.h"
#include "engine/time/clock.h"

#include <cmath>

namespace game {

void CreperBall::update() {
    engine::GameObject& o = game_object();
    engine::Vec3 r = o.local().rotation;
    // Kept within one turn so a long run loses no precision.
    r.z = std::fmod(r.z + RotateSpeed * clock().design_frames(), 360.0f);
    o.set_local_rotation(r);
}

}  // namespace game
