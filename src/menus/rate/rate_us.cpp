/*
 * Runs a pop-up whose attention effect starts late, and keeps one menupopup registered for the
 * world. The delay is armed once, from start, and leads to ShowEffect, which sets endless tweens
 * going on the effect's children. on_disable is the counterpart: it switches the effect off and
 * kills those tweens, which have no end of their own. Showing and hiding also claim and release
 * the back key, so back acts as the close button does.
 */
#include "menus/rate/rate_us.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "game_core/game_core.h"
#include "services/services.h"

namespace game {

namespace {

void button_sound(const engine::World& w) {
    if (SoundManager* sm = SoundManager::Instance(w)) sm->BtnSound();
}

}  // namespace

void RateUs::declare(engine::FieldTable<RateUs>& t) {
    t.field("RateusBtn", &RateUs::RateusBtn)
        .field("Effect", &RateUs::Effect)
        .field("effectDelay", &RateUs::effectDelay)
        .unit("s")
        .range(0, 60)
        .action("OnRateUsClicked", &RateUs::OnRateUsClicked)
        .action("OnCloseBtnClicked", &RateUs::OnCloseBtnClicked);
}

void RateUs::start() { invoke(effectDelay, &RateUs::ShowEffect); }

void RateUs::on_enable() { push_back_key(*this, &RateUs::OnCloseBtnClicked); }

void RateUs::on_disable() {
    // Comes before the early return below, so a pop-up without an effect still gives up the back
    // key.
    pop_back_key(*this);
    engine::GameObject* effect = Effect.get();
    if (effect == nullptr) return;
    effect->set_active(false);
    if (auto* tw = world().system<engine::TweenSystem>()) {
        // ShowEffect aims its tweens at the children, not at the effect itself, so killing the
        // parent's alone would leave them looping on hidden objects.
        tw->tweens().kill_target(effect);
        for (std::size_t i = 0; i < effect->child_count(); ++i) tw->tweens().kill_target(effect->child(i));
    }
}

void RateUs::ShowEffect() {
    engine::GameObject* effect = Effect.get();
    // The delayed call outlives a quick close: a hidden pop-up keeps its effect off.
    if (effect == nullptr || !game_object().active_in_hierarchy()) return;
    effect->set_active(true);
    auto* tw = world().system<engine::TweenSystem>();
    if (tw == nullptr) return;
    // Unscaled: the menu may sit under a paused game's time scale.
    for (std::size_t i = 0; i < effect->child_count(); ++i) {
        engine::GameObject& part = *effect->child(i);
        // Clears what an earlier call left running, or two tweens would pull at the same part.
        tw->tweens().kill_target(&part);
        if (i == 0) {
            // A full turn ends on the angle it began with, and linear easing keeps the speed even
            // across the seam: 360 degrees in 6 s is 60 degrees a second.
            engine::tween_rotate(tw->tweens(), part, part.rotation_z() + 360.0f, 6.0f)
                .ease(engine::Ease::Linear)
                .loops(-1, engine::LoopType::Incremental)
                .unscaled();
        } else {
            // Sets the low end of the breathing first, as the tween starts from the part's current
            // scale. A part stopped at 1.05 would otherwise swing only between 1.05 and 1.12.
            part.set_local_scale({0.9f, 0.9f, 1.0f});
            engine::tween_scale(tw->tweens(), part, {1.12f, 1.12f, 1.0f}, 0.6f)
                .ease(engine::Ease::InOutQuad)
                .loops(-1, engine::LoopType::Yoyo)
                .unscaled();
        }
    }
}

void RateUs::OnRateUsClicked() {
    button_sound(world());
    ServiceHub::get(world()).RateUS();
}

void RateUs::OnCloseBtnClicked() {
    button_sound(world());
    game_object().set_active(false);
}

// --- menupopup -------------------------------------------------------------------------------------

menupopup* menupopup::Instance(const engine::World& world) { return world.instance<menupopup>(); }

void menupopup::declare(engine::FieldTable<menupopup>& t) {
    t.field("halftheme", &menupopup::halftheme).action("okaybutton", &menupopup::okaybutton);
}

void menupopup::awake() {
    if (menupopup* live = Instance(world()); live != nullptr && live != this) {
        engine::log::info("menupopup: one is alive already; the new copy '{}' is dropped", game_object().path());
        world().destroy(game_object());
        // Returns before set_instance, so the copy does not take the live one's place.
        return;
    }
    world().set_instance(this);
    // The flag goes on the topmost ancestor, which is this object itself when it has no parent.
    engine::GameObject* root = &game_object();
    while (root->parent() != nullptr) root = root->parent();
    root->set_persistent(true);
}

void menupopup::on_destroy() { world().drop_instance(this); }

void menupopup::okaybutton() { engine::show(halftheme, false); }

}  // namespace game
