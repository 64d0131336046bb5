/*
 * Banks the coins of a failed run the first time the screen is enabled and offers the ways out.
 * open() keeps the run's coins in coins_, which the video reward later multiplies. The buttons and
 * the back key share begin_leaving(), so only one scene change is under way at a time. The back
 * key is taken on each enable and given back on each disable.
 */
#include "results/level_fail/level_fail.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "gameplay/gameplay.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "results/common/screen_kit.h"

namespace game {

using namespace results;

void LevelFail::declare(engine::FieldTable<LevelFail>& t) {
    t.field("DistanceText", &LevelFail::DistanceText)
        .field("CoinsText", &LevelFail::CoinsText)
        .field("TotalEarningsText", &LevelFail::TotalEarningsText)
        .field("hudCoinsText", &LevelFail::hudCoinsText)
        .field("watchVideoCoinsText", &LevelFail::watchVideoCoinsText)
        .field("diamondtxt", &LevelFail::diamondtxt)
        .field("LF", &LevelFail::LF)
        .action("OnWatchVideoBtnClicked", &LevelFail::OnWatchVideoBtnClicked)
        .action("OnRetryBtnClicked", &LevelFail::OnRetryBtnClicked)
        .action("OnHomeBtnClicked", &LevelFail::OnHomeBtnClicked)
        .action("OnBackTapped", &LevelFail::OnBackTapped);
}

void LevelFail::on_enable() {
    // The back key on this screen is its own Back (the level map, or the menu after a race).
    push_back_key(*this, &LevelFail::OnBackTapped);
    // One failed run is banked once, however often the screen is shown.
    if (opened_) return;
    // Set before open(), so an enable arriving while it works cannot bank the run again.
    opened_ = true;
    open();
}

// Undoes the push in on_enable(), which comes before the opened_ test there, so the two stay
// paired however often the screen is shown.
void LevelFail::on_disable() { pop_back_key(*this); }

void LevelFail::open() {
    if (SoundManager* sm = sound(world())) sm->MusicPlay(LF);
    const Figures f = run_figures(world());
    coins_ = f.coins;
    set_text(CoinsText, std::to_string(coins_));
    engine::PreferenceStore* prefs = prefs_of(world());
    // Without a preference store nothing is banked, and both balance texts show only this run's
    // coins.
    const int balance = prefs ? prefs::add_int(*prefs, keys::TotalCoins, coins_) : coins_;
    set_text(DistanceText, whole_number_text(f.distance));  // no colon: the rows read alike
    set_text(TotalEarningsText, std::to_string(balance));
    set_text(hudCoinsText, std::to_string(balance));
    set_text(watchVideoCoinsText, std::to_string(2 * coins_));
    set_text(diamondtxt, std::to_string(f.diamonds));
    show_interstitial(world());
    report_page(world(), "LEVEL FAILED");
    report_page(world(), "LEVEL FAILED Diamonds-" + std::to_string(f.diamonds));
    report_page(world(), "LEVEL FAILED Level no" + std::to_string(current_run(world()).level));
}

void LevelFail::OnWatchVideoBtnClicked() {
    report_page(world(), "LEVEL FAILED clicked reward video");
    // Captures the world, not the screen, which may be gone when the video ends; lfreward() then
    // looks it up again.
    show_rewarded(world(), "level failed 2X", [&w = world()] { lfreward(w); });
}

void LevelFail::lfreward(engine::World& world) {
    InGameUIManager* hud = InGameUIManager::Instamce(world);
    LevelFail* lf = hud && hud->Lf ? hud->Lf->get_component<LevelFail>() : nullptr;
    // lf is only set when hud and hud->Lf are, so hud->Lf can be read here. A hidden screen counts
    // as gone, like a missing one.
    if (lf == nullptr || !shown(hud->Lf)) {
        engine::log::info("level failed 2X: the level-failed screen is gone; the reward is dropped");
        return;
    }
    lf->Add2XCoinsAfterWatchVideo();
}

void LevelFail::Add2XCoinsAfterWatchVideo() {
    if (engine::PreferenceStore* prefs = prefs_of(world())) {
        set_text(hudCoinsText, std::to_string(prefs::add_int(*prefs, keys::TotalCoins, 2 * coins_)));
    }
}

// Returns true to the first way out and refuses the rest until a failed load clears leaving_. A
// caller whose load is refused at once has to clear it itself.
bool LevelFail::begin_leaving(const char* what) {
    if (leaving_) {
        engine::log::info("level failed: {} ignored, the screen is already being left", what);
        return false;
    }
    leaving_ = true;
    world().clock().set_time_scale(1.0f);  // the next scene starts at normal speed
    // Kept in a member so that the subscription outlasts this call and can still catch a load that
    // fails later.
    leave_failed_ = on_load_failed(world(), [this] {
        if (!leaving_) return;
        engine::log::info("level failed: the scene asked for did not load; the screen's buttons work again");
        leaving_ = false;
    });
    return true;
}

void LevelFail::OnRetryBtnClicked() {
    if (!begin_leaving("Retry")) return;
    auto* scenes = world().service<engine::SceneManager>();
    // No scene manager or a refused load releases the buttons at once.
    if (scenes == nullptr || !scenes->load(scenes->active_scene())) leaving_ = false;
}

void LevelFail::OnHomeBtnClicked() {
    if (!begin_leaving("Home")) return;
    back_to_menu(world(), MenuLink::Return::MenuPage);
}

// A race has no place on the level map, so Back goes to the menu page after one and to the map
// otherwise. Home goes to the menu page in both cases.
void LevelFail::OnBackTapped() {
    if (!begin_leaving("Back")) return;
    const bool race = current_run(world()).race;
    back_to_menu(world(), race ? MenuLink::Return::MenuPage : MenuLink::Return::LevelMap);
}

}  // namespace game
