#include "level_objects/platforms/shuttle_mover.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/time/clock.h"

#include <cmath>

namespace game {

void ShuttleMover::awake() {
    body_ = game_object().get_component<engine::Rigidbody2D>();
    origin_ = game_object().position().xy();
}

engine::Vec2 ShuttleMover::offset_at(double time) const {
    const double cycle = time / period + phase;
    const float s = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * cycle));  // eases at both ends
    return travel * s;
}

void ShuttleMover::fixed_update() {
    const float dt = clock().delta();
    elapsed_ += dt;
    const engine::Vec2 target = origin_ + offset_at(elapsed_);
    if (body_ != nullptr) {
        // Velocity that lands exactly on the next point, so riders get friction from it.
        body_->set_velocity((target - body_->position()) / dt);
    } else {
        game_object().set_position({target.x, target.y, game_object().position().z});
    }
}

}  // namespace game
