#include "level_objects/platforms/balance_stick.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "gameplay/gameplay.h"

namespace game {

namespace {
// The cat is 1.5 times its own weight on a stick and its own weight once off it. (As
// fixed masses of 1.5 and 1 these would make a cat of any other scene mass lighter, and
// far faster, for the rest of the level.)
constexpr float kLoadedMassFactor = 1.5f;
constexpr float kResetDelay = 1.0f;       // seconds from leaving to the snap back

engine::Rigidbody2D* player_body(const engine::Collision& c) {
    if (c.other == nullptr || !c.other->compare_tag("Player")) return nullptr;
    return c.other->get_component<engine::Rigidbody2D>();
}

float normal_mass(const engine::Collision& c, const engine::Rigidbody2D& body) {
    const auto* cat = c.other->get_component<CatMovement>();
    return cat != nullptr ? cat->normal_mass() : body.mass();
}
}  // namespace

void BalanceStick::declare(engine::FieldTable<BalanceStick>& t) {
    t.field("pos", &BalanceStick::pos).field("rot", &BalanceStick::rot).action("ResetPos", &BalanceStick::ResetPos);
}

void BalanceStick::awake() {
    body_ = game_object().get_component<engine::Rigidbody2D>();
    if (body_ == nullptr) {
        engine::log::warn("BalanceStick on '{}': no Rigidbody2D on the stick; it does nothing", game_object().path());
    }
}

void BalanceStick::on_collision_enter(const engine::Collision& c) {
    if (body_ == nullptr) return;
    engine::Rigidbody2D* cat = player_body(c);
    if (cat == nullptr) return;
    cat->set_mass(kLoadedMassFactor * normal_mass(c, *cat));
    pos = game_object().position();
    rot.z = game_object().rotation_z();
}

void BalanceStick::on_collision_exit(const engine::Collision& c) {
    if (body_ == nullptr) return;
    engine::Rigidbody2D* cat = player_body(c);
    if (cat == nullptr) return;
    cat->set_mass(normal_mass(c, *cat));
    // A landing within the second does not cancel this: every exit brings its own reset.
    invoke(kResetDelay, &BalanceStick::ResetPos);
}

void BalanceStick::ResetPos() {
    if (body_ == nullptr) return;
    engine::GameObject& o = game_object();
    o.set_position(pos);
    o.set_local_rotation({rot.x, rot.y, o.local().rotation.z});
    o.set_rotation_z(rot.z);
    // A snap back, not a throw: the body keeps no swing from before.
    body_->set_velocity({0.0f, 0.0f});
    body_->set_angular_velocity(0.0f);
}

}  // namespace game
