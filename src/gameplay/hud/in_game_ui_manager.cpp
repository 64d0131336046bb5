/*
 * Shows the cat's run figures on the HUD and handles its buttons and back key. Each late update
 * copies time, distance, coins, diamonds and progress into texts and a slider. Pausing works
 * through the world clock's time scale, 0 to stop and 1 to run, and Pause and Resume push and pop
 * a back-key entry along with it. Restart and Home both go through begin_leaving, which remembers
 * the scale it found, and end_leaving, which puts that scale back when the load fails.
 */
#include "gameplay/hud/in_game_ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "gameplay/cat/cat_movement.h"
#include "game_core/game_core.h"
#include "services/services.h"
#include "persistence/persistence.h"

namespace game {

namespace {

void button_sound(const engine::World& w) {
    if (SoundManager* sm = SoundManager::Instance(w)) sm->BtnSound();
}

}  // namespace

void InGameUIManager::declare(engine::FieldTable<InGameUIManager>& t) {
    t.field("Hud", &InGameUIManager::Hud)
        .field("PausePage", &InGameUIManager::PausePage)
        .field("SaveMe", &InGameUIManager::SaveMe)
        .field("Lc", &InGameUIManager::Lc)
        .field("Lf", &InGameUIManager::Lf)
        .field("youtext", &InGameUIManager::youtext)
        .field("TimeText", &InGameUIManager::TimeText)
        .field("DistanceText", &InGameUIManager::DistanceText)
        .field("GemsText", &InGameUIManager::GemsText)
        .field("DiamondsText", &InGameUIManager::DiamondsText)
        .field("catslider", &InGameUIManager::catslider)
        .field("aislider", &InGameUIManager::aislider)
        .field("diamond", &InGameUIManager::diamond).min(0)
        .action("Pause", &InGameUIManager::Pause)
        .action("Resume", &InGameUIManager::Resume)
        .action("Restart", &InGameUIManager::Restart)
        .action("Home", &InGameUIManager::Home)
        .action("MoreGames", &InGameUIManager::MoreGames);
}

void InGameUIManager::start() {
    // From here until on_destroy drops it, Instamce returns this HUD.
    world().set_instance(this);
    links(world()).menu->HideLoadingPage();
    // The bot's slider and the player's label only mean something in a race.
    const bool race = run_state(world()).multiPlayerSelected;
    if (engine::Slider* bot = aislider.get()) bot->game_object().set_active(race);
    if (!race) show(youtext, false);
    // The back key in a running level pauses it (the pause page's own entry resumes).
    if (BackKeys* keys = back_keys(world())) {
        // The callback holds a ref and tests it on use instead of capturing this, so a key press
        // after the HUD is gone does nothing.
        keys->push(this, [self = ref<InGameUIManager>()] {
            if (InGameUIManager* hud = self.get()) hud->back_key();
        });
    }
}

void InGameUIManager::late_update() {
    const CatMovement* cat = CatMovement::Instance(world());
    if (cat == nullptr) return;
    // Halves go to the even number: 12.5 shows as 12 and 13.5 as 14. The rounded values are
    // compared below, so a change from 12.6 to 13.2 leaves the text alone.
    const long shown_time = round_half_even(cat->traveltime);
    const long shown_distance = round_half_even(cat->Distance);
    if (auto* text = TimeText.get(); text != nullptr && (!run_texts_written_ || shown_time != shown_time_)) {
        text->set_text(std::to_string(shown_time));
    }
    if (auto* text = DistanceText.get(); text != nullptr && (!run_texts_written_ || shown_distance != shown_distance_)) {
        text->set_text(std::to_string(shown_distance));
    }
    shown_time_ = shown_time;
    shown_distance_ = shown_distance;
    run_texts_written_ = true;
    if (auto* text = GemsText.get(); text != nullptr && cat->Coins != shown_coins_) text->set_text(std::to_string(cat->Coins));
    shown_coins_ = cat->Coins;
    // A count set in the scene, say 3, differs from the initial 0 and is therefore written on the
    // first frame.
    if (auto* text = DiamondsText.get(); text != nullptr && diamond != shown_diamonds_) text->set_text(std::to_string(diamond));
    shown_diamonds_ = diamond;
    if (engine::Slider* bar = catslider.get()) bar->set_value(cat->progress);
}

void InGameUIManager::on_destroy() {
    world().drop_instance(this);
    if (BackKeys* keys = back_keys(world())) {
        // The level may be left while paused, so both entries go: the one start pushed under this
        // and the one Pause pushed under the address of PausePage.
        keys->pop(this);
        keys->pop(&PausePage);
    }
}

void InGameUIManager::back_key() {
    // The result and revive screens have their own buttons; pausing under them would
    // freeze their animations.
    for (const auto* screen : {&SaveMe, &Lc, &Lf}) {
        // The ref is tested first because active_self is called through it; a screen that isn't
        // wired counts as closed.
        if (screen->get() != nullptr && (*screen)->active_self()) return;
    }
    if (PausePage.get() != nullptr && PausePage->active_self()) {
        Resume();
    } else {
        Pause();
    }
}

void InGameUIManager::Pause() {
    world().clock().set_time_scale(0.0f);
    show(PausePage, true);
    if (BackKeys* keys = back_keys(world())) {
        keys->push(&PausePage, [self = ref<InGameUIManager>()] {
            if (InGameUIManager* hud = self.get()) hud->Resume();
        });
    }
    button_sound(world());
}

// Takes back what Pause did. Only the entry under &PausePage is popped, so the level's own entry
// from start remains and the next back key can pause again.
void InGameUIManager::Resume() {
    world().clock().set_time_scale(1.0f);
    show(PausePage, false);
    if (BackKeys* keys = back_keys(world())) keys->pop(&PausePage);
    button_sound(world());
}

// The scale is read before it is overwritten, as end_leaving needs the old value. Without a scene
// manager the result is false, time stays at 1 and leaving_ is not set.
bool InGameUIManager::begin_leaving() {
    engine::Clock& clock = world().clock();
    found_scale_ = clock.time_scale();
    clock.set_time_scale(1.0f);
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) return false;
    // Flag and subscription are both in place before the caller asks for the load, so a failure
    // finds them ready.
    leaving_ = true;
    // Loads fail at the end of the frame: the level stays, with the time scale it had.
    leave_failed_ = scenes->load_failed.subscribe([this](const std::string&, const std::string&) { end_leaving(); });
    return true;
}

void InGameUIManager::end_leaving() {
    // A failure can arrive twice, as a false result from the load call and through load_failed.
    // The flag lets only the first restore the scale, and also ignores failures of loads this HUD
    // did not start. From a pause the scale goes 0, 1, then 0 again.
    if (!leaving_) return;
    leaving_ = false;
    world().clock().set_time_scale(found_scale_);
}

void InGameUIManager::leave_for(const std::string& scene) {
    if (!begin_leaving()) return;
    // The service needs no null test here, since begin_leaving returns true only when there is a
    // scene manager.
    if (!world().service<engine::SceneManager>()->load(scene)) end_leaving();
}

void InGameUIManager::Restart() {
    if (auto* scenes = world().service<engine::SceneManager>()) {
        leave_for(scenes->active_scene());
    } else {
        world().clock().set_time_scale(1.0f);
    }
    button_sound(world());
}

void InGameUIManager::Home() {
    // The same door back as the result screens: the menu's start page and its music.
    if (begin_leaving() && !links(world()).menu->BackToMenu(world(), MenuLink::Return::MenuPage)) end_leaving();
    button_sound(world());
}

void InGameUIManager::MoreGames() {
    button_sound(world());
    ServiceHub::get(world()).MoreGames();
}

void InGameUIManager::countdiamond() {
    // Two counts move together: this one covers the level and feeds the HUD text, the stored one
    // is the lasting balance. Without a preference store only this one rises.
    ++diamond;
    // Written at once: the balance keeps the level's diamonds whatever the outcome.
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::add_int(*prefs, keys::DIAMOND, 1);
}

}  // namespace game
