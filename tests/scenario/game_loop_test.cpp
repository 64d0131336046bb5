// The whole game loop as a new player meets it, driven through the real buttons by object
// path: the shop, the level map, four Forest levels finished with their solutions, the
// interstitials, the half-way and theme-unlock pop-ups, the gift boxes with the extra keys,
// a failed level with three revives, and a coin cat and a diamond cat bought and run with.
// Every input the driver gives is recorded into an input script; replaying that script in
// a fresh game must end in the same stored state, and it must match the committed copy
// (assets/scripts/whole_loop.txt) that players can replay themselves.
#include "app/game.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/input/input_script.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "gameplay/gameplay.h"
#include "menus/menus.h"
#include "persistence/pref_keys.h"
#include "platform/platform.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

constexpr double kFrame = 1.0 / 60.0;  // the levels' solutions are written on this frame

std::unique_ptr<app::Game> make_game() {
    app::GameConfig cfg;
    cfg.frame_time = kFrame;
    cfg.ads_behaviour = "watch";
    cfg.online = true;
    return std::make_unique<app::Game>(std::move(cfg));
}

/// Plays the game through its buttons and records every input it gives.
class Driver {
public:
    explicit Driver(app::Game& g) : g_(g) {
        g_.set_input_script(engine::InputScript{});
        scene_ = g_.scenes().active_scene();
    }

    engine::PreferenceStore& prefs() { return g_.prefs(); }
    int get(std::string_view key) { return g_.prefs().get_int(key, -1); }
    game::MainMenu& menu() { return *game::MainMenu::Instance(g_.world()); }
    const std::string& scene() const { return scene_; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    /// Runs until pred holds; false after max_seconds of frames.
    bool until(const std::function<bool()>& pred, double max_seconds) {
        const int n = static_cast<int>(max_seconds / kFrame);
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }
    bool shown(const char* path) {
        for (engine::Canvas* c : engine::Canvas::active_canvases(g_.world())) {
            if (engine::GameObject* o = c->game_object().find_child(path); o && o->active_in_hierarchy()) return true;
        }
        return false;
    }
    /// Clicks a button by path, as a script line would, and lets the click land.
    void click(const std::string& path) {
        ASSERT_TRUE(g_.ui()->locate(path).has_value()) << "no clickable '" << path << "' at frame " << g_.frames_run();
        engine::ScriptEvent e;
        e.frame = g_.frames_run();
        e.kind = engine::ScriptEvent::Kind::Click;
        e.path = path;
        ASSERT_TRUE(g_.input_script()->append(e));
        frames(2);
    }
    /// Plays the level that has just loaded with its committed solution, up to the screen
    /// that ends it.
    void play_solution() {
        std::string err;
        auto solution = engine::InputScript::load(g_.assets_dir() + "/scenes/" + scene_ + ".solution.txt", err);
        ASSERT_TRUE(solution) << err;
        for (engine::ScriptEvent e : solution->events()) {
            e.frame += level_start_;
            ASSERT_TRUE(g_.input_script()->append(e)) << scene_;
        }
        ASSERT_TRUE(until([&] { return shown("Lc"); }, 120.0)) << scene_ << " did not finish";
    }
    bool wait_for_scene(const std::string& name, double max_seconds = 10.0) {
        return until([&] { return scene_ == name; }, max_seconds);
    }
    /// Waits out the interstitial and the screen's pop-in.
    void settle() {
        until([&] { return !g_.ads()->showing(); }, 10.0);
        seconds(2.0);
        until([&] { return !g_.ads()->showing(); }, 10.0);
    }
    std::string text() const { return g_.input_script()->to_text(); }
    std::uint64_t frame() const { return g_.frames_run(); }

private:
    void step() {
        g_.step();
        if (g_.scenes().active_scene() != scene_) {
            scene_ = g_.scenes().active_scene();
            level_start_ = g_.frames_run();  // the new scene's first frame runs next
        }
    }

    app::Game& g_;
    std::string scene_;
    std::uint64_t level_start_ = 0;
};

int count_of(const nlohmann::json& ads, const char* event) {
    int n = 0;
    for (const auto& a : ads) n += a["event"] == event ? 1 : 0;
    return n;
}

TEST(GameLoop, ANewPlayerGoesRoundTheWholeLoopAndEveryKeyIsStoredAsItGoes) {
    auto g = make_game();
    ASSERT_TRUE(g->boot("MainMenu"));
    Driver d(*g);
    d.frames(10);
    ASSERT_NE(game::MainMenu::Instance(g->world()), nullptr);
    EXPECT_EQ(d.get(game::keys::MultiPlayerShown), 0);

    // Main page -> shop -> level map -> Forest 1.
    d.click("MenuPage/Play");
    EXPECT_EQ(d.get(game::keys::Char(0)), 1);
    EXPECT_EQ(d.get(game::keys::DIAMOND), 0);
    d.click("CharSelPage/Play");
    EXPECT_EQ(d.get(game::keys::SelChar), 0);
    EXPECT_EQ(d.get(game::keys::Forest), 1);
    EXPECT_EQ(d.get(game::keys::Cave), 0);
    d.click("LevelSelPage/Forest/Play");
    EXPECT_EQ(d.menu().run().Themetag, 1);
    EXPECT_EQ(d.menu().run().currentLevel, 1);
    ASSERT_TRUE(d.wait_for_scene("f1"));

    int coins = 0;
    int diamonds = 0;
    const int gifts_paid = 500 + 700 + 800 + 500 + 200 + 300;
    for (int level = 1; level <= 4; ++level) {
        ASSERT_EQ(d.scene(), "f" + std::to_string(level));
        d.play_solution();
        coins += game::CatMovement::Instance(g->world())->Coins;
        diamonds = d.get(game::keys::DIAMOND);
        d.frames(1);
        // What the level-complete screen stores the moment it opens.
        EXPECT_EQ(d.get(game::keys::Forest), level + 1);
        EXPECT_EQ(d.get(game::keys::TotalCoins), coins) << "level " << level;
        EXPECT_EQ(d.get(game::keys::Cave), level == 4 ? 1 : 0);
        if (level < 4) {
            EXPECT_FLOAT_EQ(d.prefs().get_float(game::keys::Percent, -1.0f), 25.0f * level);
        }
        d.settle();
        EXPECT_EQ(count_of(g->ad_calls(), "interstitial_shown"), level);
        if (level == 2) {
            // Two levels into Forest: the next theme is half-way there.
            ASSERT_TRUE(d.shown("halfthemeunlock"));
            d.click("halfthemeunlock/Panel/OK");
        }
        if (level < 4) {
            d.click("Lc/Panel/Next");
            ASSERT_TRUE(d.wait_for_scene("f" + std::to_string(level + 1)));
        }
    }

    // The fourth completion fills the gift bar: it is reset and the gift panel opens.
    EXPECT_FLOAT_EQ(d.prefs().get_float(game::keys::Percent, -1.0f), 0.0f);
    ASSERT_TRUE(d.shown("Lc/RewardPanel"));
    d.click("RewardPanel/Claim");
    d.seconds(4.5);
    const int before_gifts = d.get(game::keys::TotalCoins);
    for (int box = 1; box <= 3; ++box) {
        d.click("Box" + std::to_string(box));
        d.frames(5);
    }
    EXPECT_EQ(d.get(game::keys::TotalCoins), before_gifts + 500 + 700 + 800);
    EXPECT_EQ(d.get(game::keys::KeyIndex), 1);
    d.click("RewardPanel/ExtraKeys");
    ASSERT_TRUE(d.until([&] { return count_of(g->ad_calls(), "reward_earned") == 1; }, 15.0));
    d.settle();
    for (int box = 4; box <= 6; ++box) {
        d.click("Box" + std::to_string(box));
        d.frames(5);
    }
    EXPECT_EQ(d.get(game::keys::TotalCoins), before_gifts + gifts_paid);
    EXPECT_EQ(d.get(game::keys::ExtraKeyIndex), 1);
    d.seconds(3.0);
    EXPECT_FALSE(d.shown("Lc/RewardPanel"));

    // Next goes to the menu with the theme-unlock pop-up instead of level 5.
    d.click("Lc/Panel/Next");
    ASSERT_TRUE(d.wait_for_scene("MainMenu"));
    d.frames(5);
    ASSERT_TRUE(d.shown("ThemeUnlockPage"));
    d.click("ThemeUnlockPage/Panel/OK");
    EXPECT_TRUE(d.shown("LevelSelPage"));
    EXPECT_EQ(d.get(game::keys::PE1), 1) << "the Cave card celebrated its unlock";

    // Forest 5 with no input: three revives, then the level-failed screen.
    const int balance_before_fail = d.get(game::keys::TotalCoins);
    d.click("LevelSelPage/Forest/Play");
    ASSERT_TRUE(d.wait_for_scene("f5"));
    const int ads_before = static_cast<int>(g->ad_calls().size());
    for (int revive = 1; revive <= 3; ++revive) {
        ASSERT_TRUE(d.until([&] { return d.shown("SaveMe"); }, 60.0)) << "revive " << revive;
        d.frames(10);
        d.click("SaveMe/Panel/Revive");
        EXPECT_EQ(d.get(game::keys::AD), revive == 3 ? 1 : revive + 1);
        ASSERT_TRUE(d.until([&] { return !d.shown("SaveMe"); }, 15.0));
        d.settle();
    }
    const nlohmann::json ads = g->ad_calls();
    ASSERT_GE(ads.size(), static_cast<std::size_t>(ads_before + 4));
    EXPECT_EQ(ads[ads_before]["event"], "interstitial_shown");
    EXPECT_EQ(ads[ads_before + 1]["event"], "interstitial_shown");
    EXPECT_EQ(ads[ads_before + 2]["event"], "rewarded_shown");
    EXPECT_EQ(ads[ads_before + 3]["event"], "reward_earned");
    ASSERT_TRUE(d.until([&] { return d.shown("SaveMe"); }, 60.0));
    d.frames(10);
    const int level_coins = game::CatMovement::Instance(g->world())->Coins;
    d.click("SaveMe/Panel/Skip");
    d.frames(2);
    EXPECT_TRUE(d.shown("Lf"));
    EXPECT_EQ(d.get(game::keys::TotalCoins), balance_before_fail + level_coins);
    d.settle();
    d.click("Lf/Panel/Back");
    ASSERT_TRUE(d.wait_for_scene("MainMenu"));
    d.frames(5);
    EXPECT_TRUE(d.shown("LevelSelPage"));
    EXPECT_EQ(d.get(game::keys::Forest), 5) << "a failed level stores nothing";

    // Back to the shop: buy cat 1 with coins and cat 3 with diamonds, run with cat 3.
    d.click("LevelSelPage/Back");
    d.click("CharSelPage/Next");
    d.seconds(0.6);
    const int coins_now = d.get(game::keys::TotalCoins);
    d.click("CharSelPage/Buy");
    EXPECT_EQ(d.get(game::keys::Char(1)), 1);
    EXPECT_EQ(d.get(game::keys::TotalCoins), coins_now - 250);
    EXPECT_EQ(d.get(game::keys::DIAMOND), diamonds);
    for (int i = 0; i < 2; ++i) {
        d.click("CharSelPage/Next");
        d.seconds(0.6);
    }
    ASSERT_GT(diamonds, 3) << "the levels pay enough diamonds for the first diamond cat";
    d.click("CharSelPage/Buy");
    EXPECT_EQ(d.get(game::keys::Char(3)), 1);
    EXPECT_EQ(d.get(game::keys::DIAMOND), diamonds - 3);
    EXPECT_EQ(d.get(game::keys::TotalCoins), coins_now - 250);
    d.click("CharSelPage/Play");
    EXPECT_EQ(d.get(game::keys::SelChar), 3);
    d.seconds(1.5);  // the map's page slides back in
    d.click("LevelSelPage/Forest/Play");
    ASSERT_TRUE(d.wait_for_scene("f5"));
    d.frames(5);
    const auto* sprite = game::CatMovement::Instance(g->world())->game_object().find_child("Visual/Sprite");
    ASSERT_NE(sprite, nullptr);
    const auto* renderer = sprite->get_component<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sprite.str().rfind("cat3_", 0), 0u) << renderer->sprite;

    // The recorded script, replayed in a fresh game, ends in the same stored state.
    const std::string script = d.text();
    const std::uint64_t frames = d.frame();
    const nlohmann::json final_prefs = g->report()["prefs"];
    g.reset();
    auto replay = make_game();
    std::string err;
    auto parsed = engine::InputScript::parse(script, err);
    ASSERT_TRUE(parsed) << err;
    replay->set_input_script(std::move(*parsed));
    ASSERT_TRUE(replay->boot("MainMenu"));
    replay->run_frames(frames);
    EXPECT_EQ(replay->report()["prefs"].dump(2), final_prefs.dump(2));

    const std::string committed = replay->assets_dir() + "/scripts/whole_loop.txt";
    std::ifstream in(committed);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string header = "# The whole loop of a new player; replay with\n#   catrun --headless --scene MainMenu --ads watch --input " "assets/scripts/whole_loop.txt --frames " + std::to_string(frames) + " --report out.json\n";
    if (std::getenv("CATRUN_RECORD_LOOP") != nullptr) {
        std::ofstream(committed) << header << script;
    } else {
        EXPECT_EQ(ss.str(), header + script)
            << "the committed loop script is stale: rerun this test with CATRUN_RECORD_LOOP=1 to record it again";
    }
}

}  // namespace
