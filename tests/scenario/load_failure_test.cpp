// A scene load that fails after a screen asked for it (the failure comes at the end of the
// frame, with the error overlay): once the overlay is closed, the screen's ways out work
// again. Runs on a scratch copy of the assets whose scenes a case can break.
#include "engine/base/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "menus/menus.h"
#include "persistence/persistence.h"
#include "scenario_fixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace scenario {
namespace {

namespace fs = std::filesystem;

class LoadFailureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(dir());
        fs::copy(app::Game::default_assets_dir(), dir(), fs::copy_options::recursive);
        // The test scenes sit beside the game's in the copy, so a case can break them too.
        for (const auto& e : fs::directory_iterator(test_scenes_dir())) fs::copy(e.path(), dir() / "scenes");
    }
    static void TearDownTestSuite() { fs::remove_all(dir()); }
    static fs::path dir() { return fs::temp_directory_path() / ("catrun_loadfail_" + std::to_string(::getpid())); }
    static fs::path scene_file(const std::string& name) { return dir() / "scenes" / (name + ".json"); }

    void TearDown() override {
        game.reset();
        for (const auto& [name, text] : broken_) std::ofstream(scene_file(name)) << text;
        broken_.clear();
    }
    void boot(const std::string& scene) {
        app::GameConfig cfg;
        cfg.frame_time = 0.02;
        cfg.assets_dir = dir().string();
        game = std::make_unique<app::Game>(std::move(cfg));
        game->scenes().set_deterministic_async(true);
        ASSERT_TRUE(game->boot(scene)) << game->scenes().last_error();
        frames(1);
    }
    /// The scene's file is there but its data is wrong: the load fails at the frame end.
    void break_scene(const std::string& name) {
        std::ifstream in(scene_file(name));
        broken_.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
        std::ofstream(scene_file(name)) << R"({"format": 1, "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
    }
    /// The error overlay is up; Back closes it.
    void close_overlay() {
        ASSERT_TRUE(game->ui()->click("ErrorOverlay/Panel/Back"));
        frames(2);
    }
    void frames(int n) { game->run_frames(static_cast<std::uint64_t>(n)); }
    bool click(const std::string& path) {
        engine::GameObject* o = game->world().find("HUDCanvas")->find_child(path);
        return o != nullptr && o->get_component<engine::Button>()->click();
    }
    std::string last_load() {
        const auto& log = game->scenes().loaded_log();
        return log.empty() ? std::string() : log.back();
    }
    game::InGameUIManager& hud() { return *game::InGameUIManager::Instamce(game->world()); }
    game::MainMenu& menu() { return *game::MainMenu::Instance(game->world()); }

    std::unique_ptr<app::Game> game;
    std::vector<std::pair<std::string, std::string>> broken_;  // restored after each case
};

TEST_F(LoadFailureTest, AResultScreenWorksAgainAfterTheSceneItAskedForFailed) {
    struct Case {
        const char* screen;  // "Lc" or "Lf"
        const char* first;   // the button whose scene fails
        const char* broken;
        const char* then;    // the button tapped after the overlay's Back
        const char* loads;
    };
    const Case cases[] = {
        {"Lc", "Lc/Panel/Next", "f7", "Lc/Panel/Retry", "test_results"},
        {"Lc", "Lc/Panel/Home", "MainMenu", "Lc/Panel/Next", "f7"},
        {"Lc", "Lc/Panel/Retry", "test_results", "Lc/Panel/Next", "f7"},
        {"Lf", "Lf/Panel/Back", "MainMenu", "Lf/Panel/Retry", "test_results"},
        {"Lf", "Lf/Panel/Retry", "test_results", "Lf/Panel/Back", "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " with " + c.broken + " broken");
        boot("test_results");
        game->run_state().started_theme = 1;
        game->prefs().set_int(game::keys::Forest, 6);
        game->prefs().set_int(game::keys::Cave, 1);  // open: Next goes on to the next level
        if (std::string(c.screen) == "Lc") {
            game::CatMovement::Instance(game->world())->Lc();
        } else {
            hud().Lf->set_active(true);
        }
        frames(1);
        break_scene(c.broken);
        ASSERT_TRUE(click(c.first));
        frames(2);
        close_overlay();
        EXPECT_EQ(game->scenes().active_scene(), "test_results") << "the level stays";
        engine::log::Capture log;
        ASSERT_TRUE(click(c.then));
        frames(1);
        EXPECT_FALSE(log.contains("already being left")) << "the screen was not left";
        EXPECT_EQ(last_load(), c.loads);
        TearDown();
    }
}

TEST_F(LoadFailureTest, TheLoadingPageGoesBackToTheMapWhenTheLevelFails) {
    boot("MainMenu");
    game->prefs().set_int(game::keys::Forest, 3);
    menu().MenuPage->set_active(false);
    menu().LevelSelPage->set_active(true);
    frames(1);
    break_scene("f3");
    ASSERT_TRUE(game->ui()->click("Forest/Play"));
    frames(100);  // the dots, the load, its failure
    close_overlay();
    EXPECT_FALSE(menu().LoadingPage->active_self()) << "no page of dots without a way on";
    EXPECT_TRUE(menu().LevelSelPage->active_self()) << "back where Play was tapped";
    TearDown();
    boot("MainMenu");
    game->prefs().set_int(game::keys::Forest, 3);
    menu().LevelSelPage->set_active(true);
    frames(1);
    ASSERT_TRUE(game->ui()->click("Forest/Play"));
    frames(100);
    EXPECT_EQ(game->scenes().active_scene(), "f3") << "the page loads again once the scene is sound";
}

}  // namespace
}  // namespace scenario
