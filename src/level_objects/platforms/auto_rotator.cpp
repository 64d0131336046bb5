#include "level_objects/platforms/auto_rotator.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/time/clock.h"

#include <cmath>

namespace game {

void AutoRotator::awake() {
    body_ = game_object().get_component<engine::Rigidbody2D>();
}

engine::Rigidbody2D* AutoRotator::spinning_body() const {
    if (body_ == nullptr || body_->destroyed() || body_->native() == nullptr) return nullptr;
    return body_->body_type() == engine::BodyType::Kinematic && body_->simulated() ? body_ : nullptr;
}

void AutoRotator::fixed_update() {
    engine::Rigidbody2D* body = spinning_body();
    if (body == nullptr) {
        applied_speed_ = 0.0f;
        return;
    }
    if (body->angular_velocity() == 0.0f || RotationSpeed != applied_speed_) {
        applied_speed_ = RotationSpeed;
        body->set_angular_velocity(RotationSpeed);
    }
}

void AutoRotator::update() {
    engine::Vec3 r = game_object().local().rotation;
    // Kept within one turn: an angle that grew for an hour would lose the small steps. With
    // a body the angle comes from the step's write-back, and the wrap teleports the body
    // once a turn.
    if (spinning_body() != nullptr) {
        if (std::fabs(r.z) <= 180.0f) return;
        r.z = std::remainder(r.z, 360.0f);
    } else {
        r.z = std::remainder(r.z + RotationSpeed * clock().delta(), 360.0f);
    }
    game_object().set_local_rotation(r);
}

}  // namespace game
