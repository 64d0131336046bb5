#include "level_objects/tutorial/tutorial.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/time/clock.h"
#include "gameplay/gameplay.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"

namespace game {

void Tutorial::declare(engine::FieldTable<Tutorial>& t) {
    t.field("TutPage", &Tutorial::TutPage)
        .field("IsJumpNeed", &Tutorial::IsJumpNeed)
        .action("OnOkBtnClicked", &Tutorial::OnOkBtnClicked);
}

void Tutorial::start() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::ensure_int(*prefs, keys::TUTOR, 0);
    if (!TutPage) engine::log::warn("Tutorial on '{}': no TutPage; the trigger shows nothing", game_object().path());
}

void Tutorial::on_trigger_enter(engine::GameObject& other) {
    // Races show them too: the page freezes the whole game, the bot with it, and a player
    // reaches races only after f1, so in play they have seen every page by then. Keeping them
    // keeps one solution for f1 whether it is raced or not.
    if (open_ || !other.compare_tag("Player")) return;
    auto* prefs = world().service<engine::PreferenceStore>();
    engine::GameObject* page = TutPage.get();
    if (prefs == nullptr || page == nullptr) return;
    const int shown = prefs->get_int(keys::TUTOR, 0);
    if (shown >= kMaxPages) return;  // a player who has seen them all meets a plain trigger
    page->set_active(true);
    game_object().set_active(false);
    prefs->set_int(keys::TUTOR, shown + 1);
    world().clock().set_time_scale(0.0f);
    open_ = true;
    world().set_instance(this);
}

void Tutorial::OnOkBtnClicked() {
    if (!open_) return;
    open_ = false;
    world().drop_instance(this);
    world().clock().set_time_scale(1.0f);
    if (engine::GameObject* page = TutPage.get()) page->set_active(false);
    if (IsJumpNeed) {
        if (CatMovement* cat = CatMovement::Instance(world())) cat->Button_Jump_press(1.0f);
    }
}

void Tutorial::on_destroy() {
    // A level left while a page shows must not hand a frozen clock to the next scene.
    if (!open_) return;
    open_ = false;
    world().drop_instance(this);
    world().clock().set_time_scale(1.0f);
}

void TutorialPage::late_update() {
    Tutorial* t = Tutorial::Open(world());
    const auto* input = world().system<engine::Input>();
    if (t == nullptr || input == nullptr || t->TutPage.get() != &game_object()) return;
    bool pressed = input->key_down(engine::Key::Space) || input->key_down(engine::Key::A);
    for (const engine::Touch& touch : input->touches()) pressed = pressed || touch.phase == engine::TouchPhase::Began;
    if (pressed) {
        t->OnOkBtnClicked();
    } else if (world().clock().time_scale() > 0.0f) {
        // Something set the clock going under the page (the pause page's Resume after a
        // back key): the page still waits for its press.
        world().clock().set_time_scale(0.0f);
    }
}

}  // namespace game
