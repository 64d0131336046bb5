// The level HUD on a real scene: the pause, resume, restart and home buttons as the scene
// binds them, race-only bars, the diamond balance, the gift-box coin burst, the event log
// and the FPS figure.
#include "engine/audio/audio_source.h"
#include "engine/audio/null_mixer.h"
#include "engine/base/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "gameplay/camera/camera_follow_target.h"
#include "gameplay/hud/hud.h"
#include "game_core/links/links.h"
#include "persistence/persistence.h"
#include "platform/platform.h"
#include "scenario_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace scenario {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::InGameUIManager;

// Records what the level asks of the menu canvas; the way back still loads the menu.
struct RecordingMenu : game::MenuLink {
    // Calls are kept in the order they arrive and the tests compare the whole list, so an extra
    // call fails them as surely as a missing one. Clear it before the step under test.
    std::vector<std::string> calls;
    bool BackToMenu(engine::World& world, Return page) override {
        // Logged before the base class runs, so the entry stands whatever the load does next. A
        // page other than the two named here gets its own text and so fails the comparison instead
        // of passing unnoticed.
        calls.emplace_back(page == Return::MenuPage ? "BackToMenu MenuPage" : page == Return::LevelMap ? "BackToMenu LevelMap" : "BackToMenu other");
        return MenuLink::BackToMenu(world, page);
    }
    // Unlike BackToMenu, this and HideLoadingPage only record: the base versions are not run.
    void ActivateMultiplayer() override { calls.emplace_back("ActivateMultiplayer"); }
    void HideLoadingPage() override { calls.emplace_back("HideLoadingPage"); }
};

class HudTest : public SceneTest {
protected:
    /// Loads and runs the first frame, whose start makes the HUD the running one.
    void open(const std::string& scene, bool race = false) {
        // The scene is loaded first, but the link and the race flag must be in place before the
        // first frame: that frame runs the HUD's start, which calls HideLoadingPage on the link
        // and decides which bars a race shows.
        load(scene);
        game->links().menu = &menu;
        game->run_state().multiPlayerSelected = race;
        frames(1);
        // On failure ASSERT_NE returns from the function it stands in, which compiles only in a
        // void function, so open cannot hand back the HUD itself.
        ASSERT_NE(InGameUIManager::Instamce(game->world()), nullptr);
    }
    // Looked up afresh on each call, because a restart or scene load replaces the HUD and a kept
    // reference would point at the old one.
    InGameUIManager& hud() { return *InGameUIManager::Instamce(game->world()); }
    // Paths are relative to HUDCanvas. The check is an EXPECT because ASSERT does not compile in a
    // function that returns a value.
    GameObject& at(const std::string& path) {
        GameObject* o = game->world().find("HUDCanvas")->find_child(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool click(const std::string& path) { return at(path).get_component<engine::Button>()->click(); }
    float time_scale() { return game->world().clock().time_scale(); }
    // Counts over the mixer's whole history, so the number is a running total: after a pause and a
    // resume it is 2, not 1 twice. The cast to a reference throws std::bad_cast if the game runs
    // on another mixer.
    int button_sounds() {
        int n = 0;
        for (const auto& e : dynamic_cast<engine::NullMixer&>(game->mixer()).history()) n += e.clip == "Btn" ? 1 : 0;
        return n;
    }

    // The game is given only a raw pointer to this, so it is a member of the fixture and not a
    // local of open.
    RecordingMenu menu;
};

TEST_F(HudTest, PauseButtonStopsTheRunTimeAndResumeStartsItAgain) {
    open("test_hud");
    frames(30);
    ASSERT_TRUE(click("Hud/PauseButton"));
    EXPECT_EQ(time_scale(), 0.0f);
    EXPECT_TRUE(at("PausePage").active_self());
    EXPECT_EQ(button_sounds(), 1);

    // Read after the click, so the frames run before the pause are already in it and any later
    // change can only come from paused frames.
    const float paused_at = cat().traveltime;
    const std::string shown = hud().TimeText->text;
    frames(50);
    EXPECT_EQ(cat().traveltime, paused_at) << "frame time is 0 while paused";
    EXPECT_EQ(hud().TimeText->text, shown);
    // With a frame time of 0 a rate got by dividing would come out as 0/0 or 1/0, which prints as
    // nan or inf.
    const std::string fps = at("Hud/FPS").get_component<engine::UiText>()->text;
    EXPECT_EQ(fps.find("nan"), std::string::npos) << fps;
    EXPECT_EQ(fps.find("inf"), std::string::npos) << fps;

    ASSERT_TRUE(click("PausePage/Panel/Resume"));
    EXPECT_EQ(time_scale(), 1.0f);
    EXPECT_FALSE(at("PausePage").active_self());
    EXPECT_EQ(button_sounds(), 2);
    frames(10);
    // Ten frames of 0.02 s make the 0.2 s. The tolerance is far below one frame, so even a single
    // paused frame counted by mistake would show.
    EXPECT_NEAR(cat().traveltime, paused_at + 0.2f, 1e-4f);
}

// Every way out of a paused or finished level puts time back to normal speed and loads
// the scene its button names.
TEST_F(HudTest, LeavingButtonsLoadTheirSceneAtNormalSpeed) {
    struct Case {
        const char* screen;
        const char* button;
        const char* scene;
    };
    const Case cases[] = {
        {"PausePage", "PausePage/Panel/Restart", "test_hud"}, {"PausePage", "PausePage/Panel/Home", "MainMenu"},
        {"Lc", "Lc/Panel/Retry", "test_hud"},                 {"Lc", "Lc/Panel/Home", "MainMenu"},
        {"Lf", "Lf/Panel/Retry", "test_hud"},                 {"Lf", "Lf/Panel/Home", "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        open("test_hud");
        // Forty frames of 0.02 s take the old run well past the 0.05 s limit below, so a run that
        // was not started again cannot pass as a fresh one.
        frames(40);
        // Sets the time scale to 0 for the Lc and Lf cases too, whose screens are merely switched
        // on by hand here. The 1.0 expected after the click therefore has to come from the button.
        hud().Pause();
        at(c.screen).set_active(true);
        // Opening the level has already recorded HideLoadingPage, which would otherwise stand in
        // front of the call compared below.
        menu.calls.clear();
        // Taken just before the click, so the check for loads + 1 proves one load and no second
        // one, whatever the earlier cases added to the log.
        const std::size_t loads = game->scenes().loaded_log().size();
        ASSERT_TRUE(click(c.button));
        // Checked before another frame runs: the click itself must restore the speed, not the
        // scene that comes after it.
        EXPECT_EQ(time_scale(), 1.0f);
        frames(1);
        ASSERT_EQ(game->scenes().loaded_log().size(), loads + 1);
        EXPECT_EQ(game->scenes().loaded_log().back(), c.scene);
        if (std::string(c.scene) == "MainMenu") {
            // The menu scene has no HUD, so hud() and at() must not be used in this branch.
            EXPECT_EQ(InGameUIManager::Instamce(game->world()), nullptr);
            // The HUD and the result screens go back through the same door: the complete
            // screen to the level map, the others to the start page.
            const bool to_map = std::string(c.screen) == "Lc";
            EXPECT_EQ(menu.calls, std::vector<std::string>{to_map ? "BackToMenu LevelMap" : "BackToMenu MenuPage"});
        } else {
            ASSERT_NE(game::CatMovement::Instance(game->world()), nullptr);
            // The new run may have had a frame or so by now; 0.05 s leaves room for two frames of
            // 0.02 s.
            EXPECT_LT(cat().traveltime, 0.05f) << "a fresh run";
            EXPECT_FALSE(at("PausePage").active_self());
        }
    }
}

TEST_F(HudTest, MoreGamesGoesToTheServiceLink) {
    open("test_hud");
    hud().MoreGames();
    // The packed configuration names one of the maker's games: its store page opens.
    ASSERT_FALSE(game->url_opener()->opened().empty());
    EXPECT_EQ(game->url_opener()->opened().back(),
              "https://play.google.com/store/apps/details?id=com.tamvore.rivercross");
    // MoreGames is called directly, not through a button, so the one click sound comes from the
    // method itself.
    EXPECT_EQ(button_sounds(), 1);
}

TEST_F(HudTest, BotBarAndPlayerLabelShowOnlyInARace) {
    for (const bool race : {false, true}) {
        SCOPED_TRACE(race ? "race" : "single player");
        menu.calls.clear();
        open("test_hud", race);
        // active_in_hierarchy also takes in the parents, so a bar under a hidden parent counts as
        // hidden.
        EXPECT_EQ(hud().aislider->game_object().active_in_hierarchy(), race);
        EXPECT_EQ(hud().youtext->active_in_hierarchy(), race);
        EXPECT_TRUE(hud().catslider->game_object().active_in_hierarchy());
        // One call and nothing more in both modes: starting a race level does not call
        // ActivateMultiplayer on the menu.
        EXPECT_EQ(menu.calls, std::vector<std::string>{"HideLoadingPage"});
    }
}

TEST_F(HudTest, DiamondsReachTheBalanceAtOnceAndOutliveARestart) {
    open("test_hud");
    // A stored balance other than 0 tells the two counters apart: two diamonds make the level's
    // own count 2 and the balance 5 + 2 = 7.
    game->prefs().set_int(game::keys::DIAMOND, 5);
    hud().countdiamond();
    hud().countdiamond();
    EXPECT_EQ(hud().diamond, 2);
    EXPECT_EQ(game->prefs().get_int(game::keys::DIAMOND), 7) << "written before any frame";
    hud().Restart();
    frames(2);  // the load, then the new HUD's start
    ASSERT_NE(InGameUIManager::Instamce(game->world()), nullptr);
    EXPECT_EQ(hud().diamond, 0) << "a new level counts from 0";
    // Still 7: the new HUD neither clears the balance nor adds the old level's diamonds a second
    // time.
    EXPECT_EQ(game->prefs().get_int(game::keys::DIAMOND), 7);
}

// --- coin burst ----------------------------------------------------------------------------

class HudCoinBurstTest : public HudTest {
protected:
    // A burst manager filling the HUD canvas, flying to the coin counter.
    game::Coinsmanager& add_manager(std::uint32_t seed) {
        // Opened first because the burst object hangs under HUDCanvas and its target is the Coins
        // object in that canvas.
        open("test_hud");
        engine::World& w = game->world();
        GameObject* o = w.create_object("CoinBurst", w.find("HUDCanvas"));
        auto* rt = o->add_component<engine::RectTransform>();
        // Anchors at opposite corners together with a size delta of 0 stretch the rectangle over
        // the whole parent.
        rt->set_anchors({0, 0}, {1, 1});
        rt->set_size_delta({0, 0});
        auto* cm = o->add_component<game::Coinsmanager>();
        // The target, the prefab and the seed are set before the frame below, since start reads
        // the target then and a later change would not be picked up.
        cm->Totalcoinstext = at("Hud/Coins").ref();
        cm->animatedcoins = {"AnimatedCoin", game->resources().get<engine::Prefab>("AnimatedCoin")};
        cm->set_seed(seed);
        frames(1);  // start takes the target
        return *cm;
    }
    static engine::Vec2 centre(const GameObject& o) { return engine::ui_rect_of(o).center(); }
};

TEST_F(HudCoinBurstTest, BurstsShareOneQueueFirstInFirstOut) {
    game::Coinsmanager& cm = add_manager(1);
    EXPECT_EQ(game::Coinsmanager::inst(game->world()), &cm);
    const Vec3 from = cm.burst_point_of(at("Hud/PauseButton"));
    cm.coinmove(from);
    // Copied now, while the children are this burst's coins alone; the copy later tells them from
    // the second burst's.
    const std::vector<GameObject*> first = cm.game_object().children();
    ASSERT_EQ(first.size(), 30u);
    ASSERT_EQ(cm.coinsqueue.size(), 29u) << "the routine releases its first coin at once";
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Children stand in queue order: the first is already out and the other 29 wait inactive.
        EXPECT_EQ(first[i]->active_self(), i == 0) << i;
        EXPECT_EQ(first[i]->local_scale(), Vec3(0.4f, 0.4f, 0.4f));
    }

    frames(10);
    // Between 1 and 9 coins may have left. The upper bound makes sure the first burst is still
    // under way, so that the two really share the queue. With 4 released, 26 wait; 30 join and one
    // leaves at once, giving 55 = 60 - 4 - 1.
    const std::size_t released = 30 - cm.coinsqueue.size();
    ASSERT_GT(released, 0u);
    ASSERT_LT(released, 10u);
    cm.coinmove(from);
    // 30 more behind the first burst's rest; the new routine takes the head at once.
    EXPECT_EQ(cm.coinsqueue.size(), 60 - released - 1);

    // Once the queue is down to 30, every coin of the first burst has flown and only as many
    // of the second as the queue is below 30.
    for (int i = 0; i < 200 && cm.coinsqueue.size() > 30; ++i) frames(1);
    for (const GameObject* c : first) EXPECT_TRUE(c->active_self());
    // Counts the active children that are not in the first burst's list, that is, the second
    // burst's coins in flight.
    int second_out = 0;
    for (GameObject* c : cm.game_object().children()) {
        if (std::find(first.begin(), first.end(), c) == first.end() && c->active_self()) ++second_out;
    }
    // Both routines draw from the one queue, so it can drop by two in a frame and stop below 30.
    // At 29 left, one coin of the second burst must be out.
    EXPECT_EQ(second_out, static_cast<int>(30 - cm.coinsqueue.size()));

    frames(250);  // both routines done, and the last coin's longest flight
    EXPECT_TRUE(cm.coinsqueue.empty());
    EXPECT_EQ(cm.game_object().child_count(), 0u) << "every coin is destroyed when it lands";
}

TEST_F(HudCoinBurstTest, CoinsStartScatteredAroundTheBurstPointAndLandOnTheCounter) {
    std::vector<std::vector<Vec3>> runs;
    // Seed 7 comes twice to show that a burst repeats, then 8 to show that the seed matters.
    for (const std::uint32_t seed : {7u, 7u, 8u}) {
        game::Coinsmanager& cm = add_manager(seed);
        const GameObject& source = at("Hud/PauseButton");
        const Vec3 from = cm.burst_point_of(source);
        cm.coinmove(from);
        const std::vector<GameObject*> coins = cm.game_object().children();
        std::vector<Vec3> offsets;
        for (int i = 0; i < 100 && offsets.size() < 5; ++i) {
            frames(1);
            // Picks up where the last frame stopped and ends at the first coin still waiting, so
            // each coin is measured once, in the first frame that finds it active. This relies on
            // coins being released in child order.
            for (std::size_t k = offsets.size(); k < coins.size() && coins[k]->active_self(); ++k) {
                const Vec3 d = coins[k]->position() - from;
                EXPECT_LE(std::abs(d.x), 10.0f);
                EXPECT_LE(std::abs(d.y), 10.0f);
                const engine::Vec2 on_screen = centre(*coins[k]) - centre(source);
                EXPECT_NEAR(on_screen.x, d.x, 1e-3f) << "world offsets are reference pixels on the canvas";
                EXPECT_NEAR(on_screen.y, d.y, 1e-3f);
                offsets.push_back(d);
            }
        }
        // Runs of equal length are needed for the comparison at the end; a burst that releases
        // fewer than five coins in 100 frames stops the test here.
        ASSERT_EQ(offsets.size(), 5u);
        runs.push_back(offsets);

        // A coin at the target sits on the counter's centre.
        GameObject* probe = game->scenes().instantiate("AnimatedCoin", cm.targetpos, 0.0f, &cm.game_object());
        ASSERT_NE(probe, nullptr);
        // The probe is made under the burst object like the real coins, so its place on the canvas
        // is worked out the same way as theirs.
        EXPECT_NEAR(centre(*probe).x, centre(at("Hud/Coins")).x, 1e-3f);
        EXPECT_NEAR(centre(*probe).y, centre(at("Hud/Coins")).y, 1e-3f);
        game->world().destroy(*probe);
    }
    // Exact equality of every offset: nothing but the seed may feed the scatter.
    EXPECT_EQ(runs[0], runs[1]) << "the same seed, the same burst";
    EXPECT_NE(runs[0], runs[2]);
}

// --- event log and FPS -------------------------------------------------------------------------

TEST_F(HudTest, EventLogCountsSoulsAndPlaysItsSounds) {
    // Uses load and not open, and runs no frame: everything below must work straight from the
    // calls.
    load("test_hud");
    engine::World& w = game->world();
    GameObject* o = w.create_object("MainEventLog");
    o->set_tag("MainEventLog");
    auto* log = o->add_component<game::MainEventsLog>();
    // Gives each clip an object and a source of its own, so the mixer's history can be asked for
    // by source id and the two sounds are told apart.
    auto source = [&](const char* clip) {
        auto* a = w.create_object(clip, o)->add_component<engine::AudioSource>();
        a->set_clip(game->resources().get<engine::AudioClip>(clip));
        return a;
    };
    engine::AudioSource* collect = source("Collectable");
    engine::AudioSource* death = source("Death");
    log->AudioSource_Collectible = collect->ref<engine::AudioSource>();
    log->AudioSource_Death = death->ref<engine::AudioSource>();
    log->CameraFollowScript = o->add_component<game::CameraFollowTarget>()->ref<game::CameraFollowTarget>();
    ASSERT_EQ(game::MainEventsLog::find(w), log);

    auto& mixer = dynamic_cast<engine::NullMixer&>(game->mixer());
    log->PlayerCollectedSoul();
    log->PlayerCollectedSoul();
    EXPECT_EQ(log->SoulsCollected, 2);
    EXPECT_EQ(mixer.history(collect->id()).size(), 2u);
    // Checked before PlayerDied, so a death sound played on collecting would be caught.
    EXPECT_TRUE(mixer.history(death->id()).empty());
    log->PlayerDied();
    EXPECT_EQ(mixer.history(death->id()).size(), 1u);
    EXPECT_EQ(log->SoulsCollected, 2);
}

// The figure is the average frame rate; at 20 and above the totals start again each
// half second, below 20 they keep running and the figure is renewed every frame.
TEST_F(HudTest, FpsFigureAndItsBelowTwentyRule) {
    struct Case {
        double frame_time;
        const char* text;
        bool reset;
    };
    // The first rate checks the two decimals, the second is a round one above 20, and the third
    // falls below 20 and takes the other branch.
    const Case cases[] = {{1.0 / 59.87, "59.87 FPS", true}, {0.02, "50.00 FPS", true}, {1.0 / 19.0, "19.00 FPS", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load("test_hud", c.frame_time);
        game::debug_options(game->world()).show_fps = true;  // a developer's readout
        auto& fps = *at("Hud/FPS").get_component<game::FPSHUD>();
        EXPECT_EQ(game->world().clock().target_frame_rate, 60);
        int n = 0;
        // The text stays empty until the first figure. At 0.02 s a frame, 0.5 s takes about 25
        // frames and at 1/19 s about 10, so the limit of 100 is reached only if no figure ever
        // comes.
        while (fps.fpstext->text.empty() && n < 100) {
            frames(1);
            ++n;
        }
        EXPECT_NEAR(n * c.frame_time, 0.5, c.frame_time + 0.021) << "the first figure after about 0.5 s";
        EXPECT_EQ(fps.fpstext->text, c.text);
        if (c.reset) {
            // In the frame that writes the figure the totals are cleared and the countdown is back
            // at its full interval.
            EXPECT_EQ(fps.frames, 0);
            EXPECT_EQ(fps.accum, 0.0f);
            EXPECT_FLOAT_EQ(fps.timeleft, fps.updateInterval);
        } else {
            // Here nothing is cleared and the countdown stays at or below 0. If 10 frames were
            // counted, three more give 13, and the text remains 19.00 because every frame lasts
            // the same.
            const int counted = fps.frames;
            EXPECT_GT(counted, 0);
            EXPECT_LE(fps.timeleft, 0.0f);
            frames(3);
            EXPECT_EQ(fps.frames, counted + 3) << "the average runs on over more than 0.5 s";
            EXPECT_EQ(fps.fpstext->text, c.text);
        }
    }
}

TEST_F(HudTest, TheFrameRateShowsOnlyWhenAskedForAndTheDiamondsAlways) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked for" : "a player's run");
        load("test_hud");
        game::debug_options(game->world()).show_fps = asked;
        // 0.8 s at 0.02 s a frame, longer than the half second the first figure takes.
        frames(40);
        EXPECT_EQ(at("Hud/FPS").active_in_hierarchy(), asked);
    }
    // Reads the scene from the loop's last pass, so the diamonds are checked with the frame rate
    // showing.
    auto* diamonds = at("Hud/Diamonds/DiamondsText").get_component<engine::UiText>();
    ASSERT_NE(diamonds, nullptr);
    EXPECT_EQ(diamonds->text, "0");
    hud().countdiamond();
    hud().countdiamond();
    // The text is read after a frame has run, whereas the stored balance is expected to change
    // within countdiamond itself.
    frames(1);
    EXPECT_EQ(diamonds->text, "2");
}

}  // namespace
}  // namespace scenario
