/*
 * Changes only x on its own object; a halted follower or a missing target skips the step.
 */
#include "gameplay/camera/camera_follow_target.h"

#include "engine/core/game_object.h"
#include "engine/time/clock.h"

namespace game {

void CameraFollowTarget::fixed_update() {
    if (PlayerJustDied) return;
    engine::GameObject* target = FollowTargetOBJ.get();
    if (target == nullptr) return;
    // A rate of 5 and a delta of 0.02 s give k = 0.1.
    const float k = engine::clamp01(FollowSpeed * clock().delta());
    const engine::Vec3 own = game_object().position();
    const float x = own.x + (target->position().x - own.x) * k + 1.5f;
    game_object().set_position({x, own.y, own.z});
}

}  // namespace game
