#include "level_objects/platforms/moving_platform.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/time/clock.h"

#include <cmath>

namespace game {

void MovingPlatform::declare(engine::FieldTable<MovingPlatform>& t) {
    t.field("speed", &MovingPlatform::speed).unit("units/s").range(0, 1000)
        .field("MovePosition", &MovingPlatform::MovePosition)
        .field("StartPosition", &MovingPlatform::StartPosition)
        .field("EndPosition", &MovingPlatform::EndPosition)
        .field("OnTheMove", &MovingPlatform::OnTheMove);
}

void MovingPlatform::awake() {
    body_ = game_object().get_component<engine::Rigidbody2D>();
    const std::string path = game_object().path();
    const engine::GameObject* end = MovePosition.get();
    if (end == nullptr) {
        engine::log::warn("MovingPlatform on '{}': no MovePosition (the route's far end); it stays put", path);
        return;
    }
    StartPosition = game_object().position();
    EndPosition = end->position();
    if (StartPosition.xy() == EndPosition.xy()) {
        // Both ends in one spot would turn it round on every step.
        engine::log::warn("MovingPlatform on '{}': MovePosition '{}' is where the platform starts; it stays put", path,
                          end->path());
        return;
    }
    valid_ = true;
}

void MovingPlatform::fixed_update() {
    if (!valid_) return;
    const engine::Vec3 target = OnTheMove ? StartPosition : EndPosition;
    // Compared as computed: reading the transform back through a parent may round.
    const engine::Vec3 now = game_object().position();
    const engine::Vec3 next = engine::move_towards(now, target, speed * clock().delta());
    // An unmoved transform stays untouched, so the physics has nothing to re-sync. With a
    // kinematic body the move goes through the body's velocity for this step: the same
    // place at the step's end, without a teleport for the physics to redo its contacts for.
    if (next != now) {
        if (body_ != nullptr && body_->body_type() == engine::BodyType::Kinematic) {
            body_->move_position(next.xy());
        } else {
            game_object().set_position(next);
        }
    }
    if (next.xy() == EndPosition.xy() && !OnTheMove) {
        OnTheMove = true;
    } else if (next.xy() == StartPosition.xy() && OnTheMove) {
        OnTheMove = false;
    }
}

}  // namespace game
