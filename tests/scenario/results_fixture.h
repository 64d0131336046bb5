#pragma once
// The result screens on a short real run (test_results: five coins and a diamond before a
// finish at x 24; test_results_fail: three coins, then a pit), with a stand-in ads SDK
// whose rewarded videos pay only when the test says so, and a hub recording analytics.
#include "engine/base/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "game_core/number_format.h"
#include "game_core/links/links.h"
#include "menus/main_menu/main_menu.h"
#include "persistence/persistence.h"
#include "results/gift/gift.h"
#include "results/level_complete/level_complete.h"
#include "results/level_fail/level_fail.h"
#include "results/level_fail/save_me.h"
#include "scenario_fixture.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ads_sdk.h"
#include "services/hub/service_hub.h"

#include <memory>
#include <string>
#include <vector>

namespace scenario {

/// Counts what was shown; a rewarded video waits for earn().
class FakeAdsSdk : public game::ads::AdsSdk {
public:
    int interstitials_shown = 0;
    int videos_shown = 0;

    /// The shown video is watched to the end: its reward and close events fire.
    void earn() {
        game::ads::AdEvents e = pending_;
        if (e.earned_reward) e.earned_reward();
        if (e.closed) e.closed();
    }
    /// The shown video is closed before its end: only its close event fires.
    void close_early() {
        game::ads::AdEvents e = pending_;
        if (e.closed) e.closed();
    }

    std::unique_ptr<game::ads::BannerView> make_banner(const std::string&, game::ads::BannerPositionEnum,
                                                        game::ads::AdEvents) override {
        return nullptr;
    }
    std::unique_ptr<game::ads::InterstitialAd> make_interstitial(const std::string&, game::ads::AdEvents) override {
        return std::make_unique<Interstitial>(*this);
    }
    std::unique_ptr<game::ads::RewardedAd> make_rewarded(const std::string&, game::ads::AdEvents events) override {
        return std::make_unique<Rewarded>(*this, std::move(events));
    }

private:
    struct Interstitial : game::ads::InterstitialAd {
        explicit Interstitial(FakeAdsSdk& s) : sdk(s) {}
        void LoadAd(const game::ads::AdRequest&) override {}
        bool IsLoaded() const override { return true; }
        void Show() override { ++sdk.interstitials_shown; }
        FakeAdsSdk& sdk;
    };
    struct Rewarded : game::ads::RewardedAd {
        Rewarded(FakeAdsSdk& s, game::ads::AdEvents e) : sdk(s), events(std::move(e)) {}
        void LoadAd(const game::ads::AdRequest&) override {}
        bool IsLoaded() const override { return true; }
        void Show() override {
            ++sdk.videos_shown;
            sdk.pending_ = events;
        }
        FakeAdsSdk& sdk;
        game::ads::AdEvents events;
    };
    game::ads::AdEvents pending_;
};

struct RecordingHub : game::ServiceHub {
    using game::ServiceHub::SetReachedPage;
    std::vector<std::string> pages;
    void SetReachedPage(const std::string& page) override { pages.push_back(page); }
};

class ResultsTest : public SceneTest {
protected:
    /// Loads the scene and runs one frame. The game's ad manager then loads its ads from
    /// the stand-in SDK here; without ads it is removed. from_menu: the game starts on the
    /// menu canvas, which stays, and the level is loaded from it (the ways back then show
    /// a menu page, see menu_pages).
    void open(const std::string& scene = "test_results", bool with_ads = true, bool from_menu = false) {
        if (from_menu) {
            app::GameConfig cfg = test_config();
            cfg.frame_time = 0.02;
            game = std::make_unique<app::Game>(std::move(cfg));
            ASSERT_TRUE(game->boot("MainMenu")) << game->scenes().last_error();
            frames(1);
            ASSERT_NE(game::MainMenu::Instance(game->world()), nullptr);
            game::MainMenu::Instance(game->world())->MenuPage->set_active(false);  // left for the level
            ASSERT_TRUE(game->scenes().load(scene));
            frames(1);
            ASSERT_NE(game::CatMovement::Instance(game->world()), nullptr);
        } else {
            load(scene);
        }
        // This game's ads and hub are the recording fakes (the game made its own at boot).
        game->world().provide<game::ads::AdsSdk>(&sdk);
        game->world().provide<game::ServiceHub>(&hub);
        game::ADManager* ads = game::ADManager::Instance(game->world());
        ASSERT_NE(ads, nullptr);
        if (with_ads) {
            ads->TestADS = true;
        } else {
            game->world().destroy(ads->game_object());
        }
        frames(1);
        if (with_ads) {
            ads->RequestInterstitial();
            ads->RequestRewardBasedVideo();
        }
        ASSERT_NE(game::InGameUIManager::Instamce(game->world()), nullptr);
    }
    /// A theme and its stored level, as a level started from the map would have them; the
    /// next theme is open already unless a test says otherwise.
    void playing(int theme, int stored_level) {
        game->run_state().started_theme = theme;
        if (game->run_state().on_menu) {  // as the map's Play leaves the run
            game->run_state().Themetag = theme;
            game->run_state().currentLevel = stored_level;
        }
        const std::string_view key = game::keys::theme_key(theme);
        if (!key.empty()) prefs().set_int(key, stored_level);
        const std::string_view next = game::keys::theme_key(theme % 4 + 1);
        if (theme < 4 && prefs().get_int(next) < 1) prefs().set_int(next, 1);
    }
    /// Finishes the level with these figures: the cat opens the level-complete screen.
    void complete(int coins = 7, int diamonds = 2, float distance = 36.5f) {
        cat().Coins = coins;
        cat().Distance = distance;
        hud().diamond = diamonds;
        cat().Lc();
    }
    /// The run is a race (as the menu's race button makes it).
    void race(bool on) { game->run_state().multiPlayerSelected = on; }
    void seconds(float s) { frames(static_cast<int>(s / 0.02f + 0.5f)); }

    engine::PreferenceStore& prefs() { return game->prefs(); }
    game::InGameUIManager& hud() { return *game::InGameUIManager::Instamce(game->world()); }
    game::LevelComplete& lc() { return *hud().Lc->get_component<game::LevelComplete>(); }
    game::LevelFail& lf() { return *hud().Lf->get_component<game::LevelFail>(); }
    game::SaveMe& save_me() { return *hud().SaveMe->get_component<game::SaveMe>(); }
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = game->world().find("HUDCanvas")->find_child(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) { return at(path).active_in_hierarchy(); }
    /// A tap on a button as the scene binds it.
    bool click(const std::string& path) { return at(path).get_component<engine::Button>()->click(); }
    std::string text(const std::string& path) { return at(path).get_component<engine::UiText>()->text; }
    int coins() { return prefs().get_int(game::keys::TotalCoins); }
    /// The menu canvas's pages shown (space-separated, in a fixed order), after a way back
    /// has had its second to settle; "no menu" without a canvas.
    std::string menu_pages() {
        game::MainMenu* m = game::MainMenu::Instance(game->world());
        if (m == nullptr) return "no menu";
        std::string out;
        const std::pair<const char*, engine::Ref<engine::GameObject>*> pages[] = {
            {"MenuPage", &m->MenuPage},
            {"CharSelPage", &m->CharSelPage},
            {"LevelSelPage", &m->LevelSelPage},
            {"ThemeUnlockPage", &m->ThemeUnlockPage},
            {"MultiplayerUnlockPage", &m->MultiplayerUnlockPage},
            {"halfthemeunlock", &m->halfthemeunlock},
            {"LoadingPage", &m->LoadingPage}};
        for (const auto& [name, page] : pages) {
            if (page->get() != nullptr && (*page)->active_self()) out += (out.empty() ? "" : " ") + std::string(name);
        }
        return out;
    }
    std::string last_load() {
        const auto& log = game->scenes().loaded_log();
        return log.empty() ? std::string() : log.back();
    }

    FakeAdsSdk sdk;
    RecordingHub hub;
};

}  // namespace scenario
