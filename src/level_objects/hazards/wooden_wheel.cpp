/*
 * Looks up the object's own body on awake and pushes it with the same torque on every physics
 * step.
 */
#include "level_objects/hazards/wooden_wheel.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace game {

void WoodenWheel::declare(engine::FieldTable<WoodenWheel>& t) { t.field("rb", &WoodenWheel::rb); }

void WoodenWheel::awake() {
    if (auto* body = game_object().get_component<engine::Rigidbody2D>()) {
        rb = body->ref<engine::Rigidbody2D>();
    } else {
        // The scene's `rb` is replaced in both branches, so a reference to another object's body
        // is never driven.
        rb.reset();
        engine::log::warn("WoodenWheel on '{}': no Rigidbody2D on the object; the wheel does not turn", game_object().path());
    }
}

void WoodenWheel::fixed_update() {
    if (engine::Rigidbody2D* body = rb.get()) body->add_torque(kTorque, engine::ForceMode::Force);
}

}  // namespace game
