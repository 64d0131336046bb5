#include "level_objects/hazards/eagle.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/animator.h"
#include "engine/physics/physics.h"
#include "gameplay/gameplay.h"
#include "level_objects/hazards/hazard_motion.h"

#include <cmath>

namespace game {

using engine::GameObject;
using engine::Vec3;

void Eagle::declare(engine::FieldTable<Eagle>& t) {
    t.field("Player", &Eagle::Player)
        .field("StepTime", &Eagle::StepTime).unit("units/s").range(0, 1000)
        .field("Offset", &Eagle::Offset).unit("units").range(-10000, 10000)
        .field("Iscatch", &Eagle::Iscatch)
        .field("ismove", &Eagle::ismove);
}

void Eagle::start() {
    GameObject* player = hazards::find_player(world());
    CatMovement* cat = player != nullptr ? player->get_component<CatMovement>() : nullptr;
    const char* problem = nullptr;
    if (player == nullptr) {
        problem = "no object tagged \"Player\" in the scene";
    } else if (cat == nullptr) {
        problem = "the object tagged \"Player\" has no CatMovement";
    }
    if (problem != nullptr) {
        engine::log::warn("Eagle on '{}': {}; the eagle stays where it is", game_object().path(), problem);
        return;
    }
    idle_ = false;
    Player = player->ref();
    cat_ = cat->ref<CatMovement>();
    game_object().set_position(player->position() - kStartOffset);
}

bool Eagle::holding() const {
    const CatMovement* cat = cat_.get();
    return cat != nullptr && cat->game_object().parent() == &game_object();
}

void Eagle::update() {
    GameObject* player = Player.get();
    CatMovement* cat = cat_.get();
    GameObject& self = game_object();
    // Once its removal is queued the eagle grabs no more, so it cannot take the cat with it.
    if (idle_ || player == nullptr || cat == nullptr || self.destroyed()) return;
    const float dt = clock().delta();
    if (!Iscatch) self.set_position(engine::move_towards(self.position(), player->position() + kAimOffset, StepTime * dt));
    // Only the height above the cat decides the grab; the eagle may still be far off sideways.
    const Vec3 d = self.position() - player->position();
    if (d.y > Offset.y) return;
    grab(*cat);
    Iscatch = true;
    if (ismove) {
        const Vec3 p = self.position();
        self.set_position(engine::slerp(p, p + kCarryStep, dt * kCarryRate));
        invoke(kHoldSeconds, &Eagle::StopMoving);  // one per carrying frame; the first one ends the carry
    } else if (!regrab_release_due_) {
        // Grabbed again after the carry (or by an eagle that never carries): held for the
        // same time, then let go the same way, so the cat is never held for good.
        regrab_release_due_ = true;
        invoke(kHoldSeconds, &Eagle::release_regrab);
    }
}

void Eagle::grab(CatMovement& cat) {
    GameObject& self = game_object();
    GameObject& c = cat.game_object();
    engine::Rigidbody2D* body = cat.body();
    if (c.parent() != &self) {
        // The scene's own gravity scale (6 for our cat, negative upside down) comes back on release.
        if (body != nullptr) cat_gravity_ = body->gravity_scale();
        c.set_parent(&self, true);
    }
    if (engine::CircleCollider2D* circle = cat.circle()) circle->set_enabled(false);
    if (body != nullptr) {
        body->set_gravity_scale(0.0f);
        // Held means held: no run or fall speed carried into the hold (nor gathered in the
        // one free step between a release and a grab again).
        body->set_velocity({0.0f, 0.0f});
    }
    cat.set_enabled(false);
    if (engine::Animator* a = cat.AnimatorController.get()) a->set_enabled(false);
    c.set_position(self.position() + kHangOffset);
}

void Eagle::release() {
    if (!holding()) return;
    CatMovement& cat = *cat_;
    cat.game_object().set_parent(nullptr, true);
    if (engine::CircleCollider2D* circle = cat.circle()) circle->set_enabled(true);
    if (engine::Rigidbody2D* body = cat.body()) body->set_gravity_scale(cat_gravity_);
    cat.set_enabled(true);
    if (engine::Animator* a = cat.AnimatorController.get()) a->set_enabled(true);
}

void Eagle::StopMoving() {
    release();
    ismove = false;
    invoke(kLeaveSeconds, &Eagle::DestroyObject);
}

void Eagle::release_regrab() {
    regrab_release_due_ = false;
    StopMoving();
}

void Eagle::DestroyObject() {
    // The cat must not go down with the eagle.
    release();
    world().destroy(game_object());
}

}  // namespace game
