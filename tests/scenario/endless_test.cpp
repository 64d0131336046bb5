// The endless run: the track's pieces and their reuse, the world change's timings and its
// wrap after the last world, the best distance, and a long scripted run on the real scene.
#include "engine/base/log.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/input/input_script.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "level_objects/endless/endless.h"
#include "persistence/persistence.h"
#include "scenario_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace scenario {
namespace {

using engine::GameObject;
using game::EndlessRunnerGameManager;

constexpr float kFrame = 0.02f;

int frames_for(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

class EndlessTest : public SceneTest {
protected:
    void SetUp() override {
        load("Endless");
        frames(1);  // the manager starts: the first piece is made
    }
    EndlessRunnerGameManager& manager() { return *EndlessRunnerGameManager::Instance(game->world()); }
    GameObject& path() { return *manager().pathContainer.get(); }
    float overlay_alpha() { return manager().FadeImage->color.a; }
    /// The texture of the starting piece's walkable strip (the look of the ground).
    std::string ground_look() {
        std::vector<engine::SpriteRenderer*> sprites;
        game->world().find("path0")->get_components_in_children(sprites, true);
        for (const engine::SpriteRenderer* s : sprites) {
            const std::string& t = s->sprite.str();
            if (t.rfind("ground_", 0) == 0 && t.find("_fill") == std::string::npos) return t;
        }
        return "";
    }
    std::string sky_look() {
        return game->world().find("Background")->find_child("Sky")->get_component<engine::SpriteRenderer>()->sprite.str();
    }
    void seconds(float s) { frames(frames_for(s)); }
};

// One piece at once and one more every 2.8 s: ten by 2.8 x 8 s; from 2.8 x 9 s on the
// oldest goes 95 units past the newest and the count stays ten.
TEST_F(EndlessTest, PiecesGrowToTenThenTheOldestMovesToTheFront) {
    manager().keepBehind = -1.0f;  // the plain rule, wherever the cat is
    ASSERT_GE(path().child_count(), 2u);
    GameObject* start = path().child(0);
    GameObject* first = path().child(1);
    EXPECT_EQ(first->name(), "path1");
    EXPECT_FLOAT_EQ(first->position().x, start->position().x + 95.0f);
    EXPECT_FLOAT_EQ(first->position().y, start->position().y);
    EXPECT_NE(manager().template_of(*first), "");

    seconds(2.8f * 7 + 0.1f);
    EXPECT_EQ(path().child_count(), 9u);
    seconds(2.8f);
    ASSERT_EQ(path().child_count(), 10u);
    EXPECT_EQ(path().child(9)->name(), "path9");
    EXPECT_EQ(manager().pathIndex, 9);
    const float front = path().child(9)->position().x;

    seconds(2.8f);
    ASSERT_EQ(path().child_count(), 10u);
    EXPECT_EQ(path().child(9), start) << "the starting piece is reused first";
    EXPECT_FLOAT_EQ(start->position().x, front + 95.0f);
    EXPECT_EQ(path().child(0), first);
    seconds(2.8f * 12);
    EXPECT_EQ(path().child_count(), 10u);
    EXPECT_EQ(manager().pathIndex, 9 + manager().hardened()) << "once ten are live, pieces are made only to harden the track";
}

// The kinds of the live pieces (the starting piece by the template it was made from).
struct Mix {
    int straight = 0, jump = 0, obstacle = 0, calm = 0;
};
Mix live_mix(EndlessRunnerGameManager& m) {
    Mix mix;
    for (GameObject* piece : m.pathContainer->children()) {
        std::string from = m.template_of(*piece);
        const std::string key = from.empty() ? piece->name() : from;
        if (from.empty()) from = m.startPieces.at(0).name;
        if (from.find("Straight") != std::string::npos) ++mix.straight;
        if (from.find("Jump") != std::string::npos) ++mix.jump;
        if (from.find("Obstacle") != std::string::npos) ++mix.obstacle;
        if (std::find(m.calmPieces.begin(), m.calmPieces.end(), key) != m.calmPieces.end()) ++mix.calm;
    }
    return mix;
}

// The first round of ten holds today's mix; far on, straight pieces have given way to jumps
// and obstacles, all but a calm one for the world changes to start on. The same seed lays
// the same track.
TEST_F(EndlessTest, FartherOnTheTrackHoldsFewerStraightPieces) {
    manager().keepBehind = -1.0f;
    const auto lay = [&](int placements) {
        while (manager().placements() < placements) manager().pathGenerator();
    };
    lay(9);
    ASSERT_EQ(path().child_count(), 10u);
    const Mix start = live_mix(manager());
    EXPECT_EQ(start.straight, 4) << "the starting piece and three drawn";
    EXPECT_EQ(start.jump + start.obstacle, 6);
    EXPECT_EQ(manager().hardened(), 0);
    lay(10);
    EXPECT_EQ(manager().hardened(), 0) << "no hardening up to hardenFrom (950 m)";

    lay(60);  // 5700 m
    ASSERT_EQ(path().child_count(), 10u);
    const Mix far = live_mix(manager());
    EXPECT_LE(far.straight, 1);
    EXPECT_GE(far.jump + far.obstacle, 9);
    EXPECT_GE(far.calm, 1) << "a world change needs a calm piece to start on";
    EXPECT_EQ(manager().pathIndex, 9 + manager().hardened());
    std::vector<std::string> track;
    for (GameObject* piece : path().children()) track.push_back(manager().template_of(*piece) + "@" + std::to_string(piece->position().x));

    load("Endless");
    frames(1);
    manager().keepBehind = -1.0f;
    lay(60);
    std::vector<std::string> again;
    for (GameObject* piece : path().children()) again.push_back(manager().template_of(*piece) + "@" + std::to_string(piece->position().x));
    EXPECT_EQ(again, track);
}

// Coins the cat took from a piece are there again when the piece comes round to the front,
// where they were and no more of them (and ones the magnet drew aside are back in place); a
// diamond taken stays taken.
TEST_F(EndlessTest, AReusedPieceHasItsCoinsAgain) {
    manager().keepBehind = -1.0f;
    GameObject* start = path().child(0);
    GameObject* coins = start->find_child("Coins");
    ASSERT_NE(coins, nullptr);
    // As the template lays them (the cat's first frames already draw the nearest in).
    std::vector<std::pair<std::string, float>> before;
    for (const engine::Json& o : manager().startPieces.at(0)->spec["children"]) {
        if (o.value("name", "") != "Coins") continue;
        for (const engine::Json& c : o["children"]) before.emplace_back(c["name"].get<std::string>(), c["position"][0].get<float>());
    }
    ASSERT_GE(before.size(), 3u);
    std::vector<GameObject*> diamonds;
    for (GameObject* d : game->world().find_all_with_tag("DIAMOND")) {
        if (d->position().x >= 0.0f && d->position().x < 95.0f) diamonds.push_back(d);
    }
    ASSERT_FALSE(diamonds.empty()) << "the starting piece carries a diamond";
    // Taken as the cat takes them, from the piece's start, middle and end.
    for (const char* name : {"Coin3", "Coin10", "Coin20", "Coin28"}) {
        GameObject* c = coins->find_child(name);
        ASSERT_NE(c, nullptr) << name;
        game->world().destroy(*c);
    }
    for (GameObject* d : diamonds) game->world().destroy(*d);
    frames(1);
    ASSERT_EQ(coins->find_child("Coin20"), nullptr);
    ASSERT_LE(coins->child_count(), before.size() - 4);

    while (path().child(path().child_count() - 1) != start) manager().pathGenerator();
    ASSERT_FLOAT_EQ(start->position().x, 950.0f);
    std::vector<std::pair<std::string, float>> after;
    for (GameObject* c : coins->children()) {
        after.emplace_back(c->name(), c->local_position().x);
        EXPECT_EQ(c->tag(), "Coin");
        EXPECT_TRUE(c->active_in_hierarchy());
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    int diamonds_there = 0;
    for (GameObject* d : game->world().find_all_with_tag("DIAMOND")) diamonds_there += d->position().x >= 950.0f && d->position().x < 1045.0f;
    EXPECT_EQ(diamonds_there, 0);
}

// A cat slower than the track keeps its ground: the oldest piece waits until the cat has
// left it behind.
TEST_F(EndlessTest, TheCatsPieceIsNotTakenFromUnderIt) {
    GameObject* start = path().child(0);
    seconds(2.8f * 8 + 0.1f);
    ASSERT_EQ(path().child_count(), 10u);
    cat().game_object().set_position({20.0f, 1.0f, 0.0f});
    seconds(2.8f * 2);
    EXPECT_EQ(path().child(0), start) << "the cat is still on it";
    EXPECT_FLOAT_EQ(start->position().x, 0.0f);
}

// With the defaults: the overlay covers a little after 1 s, the looks switch at 3 s while it
// covers, and it is clear again by 6 s.
TEST_F(EndlessTest, WorldChangeCoversSwitchesAndClearsOnTime) {
    ASSERT_EQ(ground_look(), "ground_forest");
    game::links(game->world()).world_change->ChangeWorldInitiate();
    EXPECT_EQ(manager().worldIndex, 1);
    EXPECT_EQ(manager()._worldType, game::worldType::SNOW);
    struct Step {
        float at;  // seconds since the change began
        float min_alpha, max_alpha;
        const char* ground;
        const char* sky;
    };
    const Step steps[] = {{0.9f, 0.0f, 0.0f, "ground_forest", "bg_forest_sky"},
                          {1.2f, 1.0f, 3.0f, "ground_forest", "bg_forest_sky"},
                          {2.9f, 1.0f, 3.0f, "ground_forest", "bg_forest_sky"},
                          {3.1f, 1.0f, 3.0f, "ground_snow", "bg_snow_sky"},
                          {4.0f, 1.0f, 3.0f, "ground_snow", "bg_snow_sky"},
                          {6.1f, 0.0f, 0.01f, "ground_snow", "bg_snow_sky"}};
    float now = 0.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        seconds(s.at - now);
        now = s.at;
        EXPECT_GE(overlay_alpha(), s.min_alpha);
        EXPECT_LE(overlay_alpha(), s.max_alpha);
        EXPECT_EQ(ground_look(), s.ground);
        EXPECT_EQ(sky_look(), s.sky);
    }
}

// Four worlds, then the first again: the fourth change brings back the forest and the fifth
// the snow.
TEST_F(EndlessTest, TheFifthWorldChangeWrapsRound) {
    struct After {
        int index;
        game::worldType type;
        const char* ground;
    };
    const After expected[] = {{1, game::worldType::SNOW, "ground_snow"},
                              {2, game::worldType::CAVE, "ground_cave"},
                              {3, game::worldType::LAVA, "ground_lava"},
                              {0, game::worldType::FOREST, "ground_forest"},
                              {1, game::worldType::SNOW, "ground_snow"}};
    for (const After& e : expected) {
        manager().ChangeWorldInitiate();
        seconds(6.5f);
        SCOPED_TRACE(manager().world_changes());
        EXPECT_EQ(manager().worldIndex, e.index);
        EXPECT_EQ(manager()._worldType, e.type);
        EXPECT_EQ(ground_look(), e.ground);
    }
}

// Asked for in a scene without one, the manager makes "GameManager"; with no track to grow
// it says so once and builds nothing, and a world change still runs without looks to switch.
TEST_F(SceneTest, EndlessManagerIsMadeWhenMissingAndCopesWithoutATrack) {
    load("test_flat");
    engine::log::Capture log;
    EndlessRunnerGameManager* m = EndlessRunnerGameManager::Instance(game->world());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->game_object().name(), "GameManager");
    EXPECT_EQ(EndlessRunnerGameManager::Instance(game->world()), m);
    frames(1);
    EXPECT_TRUE(log.contains("no 'pathContainer'"));
    m->ChangeWorldInitiate();
    frames(400);
    EXPECT_EQ(m->worldIndex, 1);
    EXPECT_EQ(m->pathIndex, 0);
}

TEST(EndlessLooks, TexturesFollowTheWorld) {
    const std::vector<game::materialsContainer> worlds = {{"forest", "forest", {0, 1, 2, 3}}, {"snow", "snow", {0, 3, 2, 0}}};
    const struct {
        const char* from;
        bool background;
        const char* to;
    } cases[] = {{"ground_forest", false, "ground_snow"},
                 {"ground_forest_fill", false, "ground_snow_fill"},
                 {"platform_forest", false, "platform_snow"},
                 {"bg_forest_far", true, "bg_snow_far"},
                 {"deco_forest_1", false, "deco_snow_3"},  // second in the row
                 {"deco_forest_9", false, "deco_snow_0"},  // not in the row: the first
                 {"spike_wheel", false, "spike_wheel"},
                 {"cat_run_0", false, "cat_run_0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(game::retheme_texture(c.from, worlds, worlds[1], c.background), c.to) << c.from;
    }
}

// The best is kept when a worse run ends, replaced by a better one, and a value that is no
// distance reads as 0 with a log line and is replaced by the next run.
TEST(EndlessBest, KeptByWorseRunsReplacedByBetterOnes) {
    using game::keys::EndlessBest;
    const struct {
        const char* what;
        std::function<void(engine::PreferenceStore&)> stored;
        int run;
        int best;
        bool beaten;
        bool logged;
    } cases[] = {
        {"first run", [](auto&) {}, 120, 120, true, false},
        {"a worse run", [](auto& s) { s.set_int(EndlessBest, 500); }, 300, 500, false, false},
        {"an equal run", [](auto& s) { s.set_int(EndlessBest, 500); }, 500, 500, false, false},
        {"a better run", [](auto& s) { s.set_int(EndlessBest, 300); }, 501, 501, true, false},
        {"text", [](auto& s) { s.set_string(EndlessBest, "far"); }, 50, 50, true, true},
        {"a float", [](auto& s) { s.set_float(EndlessBest, 12.5f); }, 10, 10, true, true},
        {"negative", [](auto& s) { s.set_int(EndlessBest, -40); }, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PreferenceStore store = engine::PreferenceStore::in_memory();
        c.stored(store);
        engine::log::Capture log;
        const game::DistanceRecord r = game::record_distance(store, c.run);
        EXPECT_EQ(r.best, c.best);
        EXPECT_EQ(r.beaten, c.beaten);
        EXPECT_EQ(log.contains("counts from 0"), c.logged);
        if (c.beaten) EXPECT_EQ(store.get_int(EndlessBest, -1), c.best);
        EXPECT_EQ(game::best_distance(store), c.beaten || !c.logged ? c.best : 0);
    }
}

// The committed script runs the track a long way (through world changes, the reuse of every
// piece and the hardening); then, without taps, the cat dies and the run ends on its own screen with the
// distance and the best, which is stored; a worse run after Retry leaves it.
TEST(EndlessRun, TheCommittedScriptRunsTheTrackAndTheRunEndsOnItsScreen) {
    app::GameConfig cfg = test_config();
    cfg.frame_time = 1.0 / 60.0;
    app::Game game(std::move(cfg));
    ASSERT_TRUE(game.boot("Endless")) << game.scenes().last_error();
    std::string error;
    auto script = engine::InputScript::load(game.assets_dir() + "/scenes/Endless.solution.txt", error);
    ASSERT_TRUE(script) << error;
    ASSERT_GT(script->size(), 0u);
    const std::uint64_t last = script->event(script->size() - 1).frame;
    game.set_input_script(std::move(*script));
    game::CatMovement* cat = game::CatMovement::Instance(game.world());
    EndlessRunnerGameManager& m = *EndlessRunnerGameManager::Instance(game.world());
    // A change the run sets off starts as the cat enters a piece that needs no tap: the veil
    // hides the way for about three seconds.
    const auto calm_under_cat = [&] {
        const float x = cat->game_object().position().x;
        for (GameObject* piece : m.pathContainer->children()) {
            if (x < piece->position().x || x >= piece->position().x + 95.0f) continue;
            const std::string from = m.template_of(*piece);
            const std::string key = from.empty() ? piece->name() : from;
            return std::find(m.calmPieces.begin(), m.calmPieces.end(), key) != m.calmPieces.end() &&
                   x < piece->position().x + 12.0f;
        }
        return false;
    };
    int changes = 0;
    // The script's taps carry the cat 2000 m, well into the hardening track; past the last tap
    // the track runs on clear.
    for (std::uint64_t f = 0; f <= last || cat->Distance < 1990.0f; ++f) {
        ASSERT_LT(f, 60u * 180u) << "the cat is stuck at x=" << cat->game_object().position().x;
        game.step();
        ASSERT_EQ(cat->deaths(), 0) << "died at x=" << cat->game_object().position().x << " on frame " << f;
        if (m.world_changes() != changes) {
            changes = m.world_changes();
            EXPECT_TRUE(calm_under_cat()) << "a world change began at x=" << cat->game_object().position().x;
        }
    }
    EXPECT_GT(cat->Distance, 1900.0f);
    EXPECT_GE(m.hardened(), 2);
    EXPECT_GE(m.world_changes(), 4) << "a calm piece stays for the changes on the hardened track";
    EXPECT_EQ(m.pathContainer->child_count(), 10u);
    auto* hud = game::InGameUIManager::Instamce(game.world());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->DistanceText->text, std::to_string(game::round_half_even(cat->Distance)));
    EXPECT_FALSE(game.world().find("HUDCanvas")->find_child("Hud/Progress")->active_self()) << "no finish, no progress";

    for (int f = 0; f < 60 * 30 && !hud->SaveMe->active_self(); ++f) game.step();
    ASSERT_TRUE(hud->SaveMe->active_self()) << "the cat runs into something without taps";
    EXPECT_EQ(hud->SaveMe->name(), "EndlessOver");
    auto* result = hud->SaveMe->get_component<game::EndlessResult>();
    ASSERT_NE(result, nullptr);
    const int metres = static_cast<int>(game::round_half_even(cat->Distance));
    EXPECT_EQ(result->shown_distance(), metres);
    EXPECT_EQ(game.prefs().get_int(game::keys::EndlessBest), metres);
    const auto text_at = [&](const char* path) {
        return hud->SaveMe->find_child(path)->get_component<engine::UiText>()->text;
    };
    EXPECT_EQ(text_at("Panel/Distance/Value"), std::to_string(metres) + " m");
    EXPECT_EQ(text_at("Panel/Best/Value"), std::to_string(metres) + " m");
    EXPECT_TRUE(hud->SaveMe->find_child("Panel/NewBest")->active_self());

    // Retry: a new run on the same track, which without taps ends far sooner; the best stays.
    ASSERT_TRUE(game.ui()->click("EndlessOver/Panel/Retry"));
    game.run_frames(3);
    hud = game::InGameUIManager::Instamce(game.world());
    ASSERT_NE(hud, nullptr);
    ASSERT_FALSE(hud->SaveMe->active_self()) << "a fresh run";
    for (int f = 0; f < 60 * 60 && !hud->SaveMe->active_self(); ++f) game.step();
    ASSERT_TRUE(hud->SaveMe->active_self());
    result = hud->SaveMe->get_component<game::EndlessResult>();
    EXPECT_LT(result->shown_distance(), metres);
    EXPECT_EQ(game.prefs().get_int(game::keys::EndlessBest), metres);
    EXPECT_EQ(hud->SaveMe->find_child("Panel/Best/Value")->get_component<engine::UiText>()->text, std::to_string(metres) + " m");
    EXPECT_FALSE(hud->SaveMe->find_child("Panel/NewBest")->active_self());
}

// The main page's "Endless" button opens the endless scene.
TEST(EndlessRun, TheMainPageButtonOpensTheScene) {
    app::Game game(test_config());
    ASSERT_TRUE(game.boot("MainMenu")) << game.scenes().last_error();
    game.run_frames(5);
    ASSERT_TRUE(game.ui()->click("MenuPage/Endless"));
    game.run_frames(5);
    EXPECT_EQ(game.scenes().active_scene(), "Endless");
    EXPECT_NE(EndlessRunnerGameManager::Instance(game.world()), nullptr);
}

}  // namespace
}  // namespace scenario
