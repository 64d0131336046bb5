/*
 * Breaks the stick by switching its child bodies to dynamic. Both the collision and the trigger
 * handler call Break(), but only the trigger also schedules DisableCollider(). awake() decides
 * once whether there are pieces, and without them both handlers do nothing.
 */
#include "level_objects/platforms/breakable_stick.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

#include <vector>

namespace game {

namespace {
constexpr float kColliderLifetime = 1.0f;  // seconds from a trigger touch until the pieces stop colliding
}

void BreakableStick::declare(engine::FieldTable<BreakableStick>& t) {
    t.action("DisableCollider", &BreakableStick::DisableCollider);
}

void BreakableStick::awake() {
    // One direct child with a body is enough; deeper descendants are not looked at.
    for (const engine::GameObject* child : game_object().children()) {
        if (child->get_component<engine::Rigidbody2D>() != nullptr) has_pieces_ = true;
    }
    if (!has_pieces_) {
        engine::log::warn("BreakableStick on '{}': no pieces (direct children with a Rigidbody2D); it does nothing",
                          game_object().path());
    }
}

void BreakableStick::on_collision_enter(const engine::Collision& c) {
    if (has_pieces_ && c.other != nullptr && c.other->compare_tag("Player")) Break();
}

void BreakableStick::on_trigger_enter(engine::GameObject& other) {
    if (!has_pieces_ || !other.compare_tag("Player")) return;
    Break();
    // A repeated entry schedules another call, which only disables the same colliders again.
    invoke(kColliderLifetime, &BreakableStick::DisableCollider);
}

void BreakableStick::Break() {
    // A body type change ends contacts and runs hooks: go by a copy of the child list.
    const std::vector<engine::GameObject*> pieces = game_object().children();
    for (engine::GameObject* piece : pieces) {
        // Children without a body are skipped, so plain decoration may sit among the pieces.
        if (auto* body = piece->get_component<engine::Rigidbody2D>()) body->set_body_type(engine::BodyType::Dynamic);
    }
}

void BreakableStick::DisableCollider() {
    const std::vector<engine::GameObject*> pieces = game_object().children();
    for (engine::GameObject* piece : pieces) {
        // Only a BoxCollider2D is switched off; a piece with another collider shape keeps it.
        if (auto* box = piece->get_component<engine::BoxCollider2D>()) box->set_enabled(false);
    }
}

}  // namespace game
