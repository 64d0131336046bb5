/*
 * Drives the level selection screen: it refreshes the theme cards at start, keeps the coin total
 * current, and handles back, the free-coins video and the move to the loading page. The pages
 * themselves belong to MainMenu, which is looked up on each use and may be absent, so each handler
 * has its own way out.
 */
#include "menus/level_map/level_selection.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "menus/level_map/theme_data.h"
#include "menus/main_menu/loading.h"
#include "menus/main_menu/main_menu.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "services/services.h"

namespace game {

void LevelSelection::declare(engine::FieldTable<LevelSelection>& t) {
    t.field("ThemeObjects", &LevelSelection::ThemeObjects)
        .field("TotalCoinsText", &LevelSelection::TotalCoinsText)
        .action("updateThemes", &LevelSelection::updateThemes)
        .action("onBackClicked", &LevelSelection::onBackClicked)
        .action("WatchVideo", &LevelSelection::WatchVideo);
}

void LevelSelection::start() { updateThemes(); }

void LevelSelection::on_enable() { push_back_key(*this, &LevelSelection::onBackClicked); }
void LevelSelection::on_disable() { pop_back_key(*this); }

void LevelSelection::update() {
    engine::UiText* text = TotalCoinsText.get();
    auto* prefs = world().service<engine::PreferenceStore>();
    if (text == nullptr || prefs == nullptr) return;
    const std::int32_t coins = prefs::balance(*prefs, keys::TotalCoins);
    // The balance is polled every frame, so a change made anywhere shows up without an event; this
    // check limits text updates to frames where the number differs.
    if (coins == shown_coins_) return;
    shown_coins_ = coins;
    text->set_text(std::to_string(coins));
}

void LevelSelection::updateThemes() {
    for (const auto& card : ThemeObjects) {
        engine::GameObject* o = card.get();
        // An empty reference and an object without ThemeData are treated alike, and the remaining
        // cards are still refreshed.
        ThemeData* data = o ? o->get_component<ThemeData>() : nullptr;
        if (data == nullptr) {
            engine::log::warn("LevelSelection: a theme card has no ThemeData; it is skipped");
            continue;
        }
        data->updateDetails();
    }
}

void LevelSelection::onBackClicked() {
    MainMenu* menu = MainMenu::Instance(world());
    // Without a menu the component hides its own object, so back still closes the screen.
    show(menu ? menu->LevelSelPage : game_object().ref(), false);
    if (menu != nullptr) {
        show(menu->CharSelPage, true);
        menu->ActivateMultiplayer();
    }
    if (SoundManager* sm = SoundManager::Instance(world())) sm->SelectBtnSound();
}

void LevelSelection::WatchVideo() {
    if (SoundManager* sm = SoundManager::Instance(world())) sm->BtnSound();
    ADManager* ads = ADManager::Instance(world());
    if (ads == nullptr) {
        engine::log::warn("LevelSelection: no ad manager; the free-coins video is not offered");
        return;
    }
    // Captures the world instead of this, because the screen may be gone when the video ends; the
    // menu is looked up again then.
    ads->ShowRewardedVideo([&w = world()] {
        if (MainMenu* menu = MainMenu::Instance(w)) menu->AddCoinsOnLevelSelScreenAfterVideoWatch();
    });
}

void LevelSelection::LoadLevel(int /*Level*/) {
    MainMenu* menu = MainMenu::Instance(world());
    if (menu == nullptr) {
        engine::log::warn("LevelSelection: no menu canvas; no level is loaded");
        return;
    }
    engine::GameObject* loading = menu->LoadingPage.get();
    // Tested before the page is hidden, so an ignored request leaves the screen as it was.
    if (loading != nullptr && Loading::loading_now(*loading)) {
        engine::log::info("LevelSelection: a scene is loading already; the request is ignored");
        return;
    }
    show(menu->LevelSelPage, false);
    if (loading != nullptr) Loading::Open(*loading);
}

}  // namespace game
