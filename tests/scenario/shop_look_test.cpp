// The cat chosen in the shop is the one that runs: the player's cat in a level draws that
// cat's frames, and a race bot takes the look of a shop neighbour.
#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/render.h"
#include "content/art.h"
#include "content/cats/cat_looks.h"
#include "gameplay/cat/cat_animator.h"
#include "gameplay/cat/character_enabler.h"
#include "game_core/links/links.h"
#include "persistence/persistence.h"
#include "test_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>
#include <unistd.h>
#include <string>

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Checks that the cat stored under SelChar decides which frames are drawn. The first test looks at
// the art alone: frame names, the prefix for an index out of range, and pixel differences between
// looks. The second boots a whole game on a preference file written beforehand and collects the
// sprites it draws. The other two need no game: make_runner builds a small object tree in a bare
// world, and the enabler's result is read as soon as the tree wakes. In those three tests SelChar
// must be stored before the runner or game starts.
TEST(ShopLook, TwentyLooksEachDrawnAndDistinct) {
    const std::vector<std::string> names = game::art_names();
    const std::set<std::string> listed(names.begin(), names.end());
    for (int i = 0; i < game::kCatLookCount; ++i) {
        for (const std::string& s : game::cat_frame_suffixes()) {
            EXPECT_TRUE(listed.count(game::cat_prefix(i) + "_" + s)) << i << " " << s;
        }
    }
    // Both sides of the range fall back to cat 0, so the prefix still names a look that has art.
    // The enabler treats a stored index differently: there 25 becomes 19, not 0.
    EXPECT_EQ(game::cat_prefix(20), "cat0");
    EXPECT_EQ(game::cat_prefix(-1), "cat0");

    const std::vector<game::ArtPiece> pieces = game::cat_looks_art_group().draw();
    // Finds a piece of any name, not just idle ones. The reference points into pieces, which must
    // outlive it; a missing name throws, so the test fails instead of comparing the wrong image.
    auto idle = [&](const std::string& name) -> const engine::Image& {
        for (const game::ArtPiece& p : pieces) {
            if (p.name == name) return p.image;
        }
        throw std::runtime_error("no " + name);
    };
    auto same = [](const engine::Image& a, const engine::Image& b) {
        // Sizes are compared first because std::equal reads as many pixels from b as a has, and a
        // smaller b would be read past its end.
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.data(), a.data() + static_cast<std::size_t>(a.width()) * a.height(), b.data(),
                          [](engine::Rgba8 x, engine::Rgba8 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; });
    };
    // Old scenes' "cat" is cat 0, pixel for pixel.
    EXPECT_TRUE(same(idle("cat_idle"), idle("cat0_idle")));
    EXPECT_TRUE(same(idle("cat_run_2"), idle("cat0_run_2")));
    for (int i = 0; i < game::kCatLookCount; ++i) {
        // Starting at i + 1 compares each pair once and no look with itself: 190 pairs for 20
        // looks.
        for (int j = i + 1; j < game::kCatLookCount; ++j) {
            EXPECT_FALSE(same(idle(game::cat_prefix(i) + "_idle"), idle(game::cat_prefix(j) + "_idle"))) << i << " " << j;
        }
    }
}

TEST(ShopLook, TheChosenCatRunsInTheLevel) {
    // The process id keeps test runs going on at the same time apart. Clearing the folder first
    // matters because a failed ASSERT below returns before the final remove_all.
    const fs::path dir = fs::temp_directory_path() / ("shop_look_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The inner block closes this store before the game starts on the same folder.
        engine::PreferenceStore store(dir / "prefs.sqlite");
        store.set_int(game::keys::SelChar, 7);
    }
    {
        app::GameConfig cfg = test_config();
        cfg.frame_time = 0.02;
        cfg.data_dir = dir.string();
        app::Game game(std::move(cfg));
        ASSERT_TRUE(game.boot("test_flat")) << game.scenes().last_error();
        std::set<std::string> drawn;
        // 60 frames of 0.02 s make 1.2 s of play, with the draw list read after each frame.
        for (int f = 0; f < 60; ++f) {
            game.run_frames(1);
            for (const engine::DrawRecord& r : game.renderer().last_frame()) {
                // rfind with position 0 is a prefix test. Matching plain "cat" also collects the
                // wrong cats, so they fail below instead of being filtered out.
                if (r.kind == engine::DrawKind::Sprite && r.texture.rfind("cat", 0) == 0) drawn.insert(r.texture);
            }
        }
        // With an empty set the loop below would check nothing and pass.
        ASSERT_FALSE(drawn.empty());
        for (const std::string& t : drawn) EXPECT_EQ(t.rfind("cat7_", 0), 0u) << t;
        EXPECT_TRUE(drawn.count("cat7_run_0") + drawn.count("cat7_run_1") + drawn.count("cat7_run_2") > 0);
    }
    fs::remove_all(dir);
}

// A runner built by hand: root (tagged) / Visual / Sprite with the animator and the enabler.
struct Runner {
    // Borrowed from the world given to make_runner, so a Runner is usable only while that world
    // lives.
    engine::GameObject* root = nullptr;
    game::CharacterEnabler* enabler = nullptr;
    game::CatAnimator* anim = nullptr;
};

Runner make_runner(engine::World& w, const std::string& tag, int seed) {
    Runner r;
    r.root = w.create_dormant("Runner");
    r.root->set_tag(tag);
    engine::GameObject* visual = w.create_dormant("Visual", r.root);
    engine::GameObject* sprite = w.create_dormant("Sprite", visual);
    // A height other than zero lets the last test see that a large drawing is moved to the centre.
    sprite->set_local_position({0.0f, 0.15f, 0.0f});
    r.anim = sprite->add_component<game::CatAnimator>();
    r.enabler = sprite->add_component<game::CharacterEnabler>();
    for (int i = 0; i < 20; ++i) r.enabler->AnimControllers.push_back("cat" + std::to_string(i));
    r.enabler->seed = seed;
    // Woken last, so the enabler already finds its tag, seed and twenty controller names in place.
    w.awaken(*r.root);
    return r;
}

TEST(ShopLook, TheBotLooksLikeAShopNeighbourOfThePlayersCat) {
    struct Case {
        int selected;
        std::set<int> allowed;
    };
    // The ends have neighbours on one side only: cat 0 gets one of the two cats after it, cat 19
    // only 18, while cat 5 may get either side.
    const Case cases[] = {{0, {1, 2}}, {5, {4, 6}}, {19, {18}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("SelChar " + std::to_string(c.selected));
        engine::World w;
        auto store = engine::PreferenceStore::in_memory();
        w.provide<engine::PreferenceStore>(&store);
        store.set_int(game::keys::SelChar, c.selected);
        std::set<int> seen;
        for (int seed = 1; seed <= 40; ++seed) {
            Runner bot = make_runner(w, "AIBot", seed);
            seen.insert(bot.enabler->charnumber);
            EXPECT_EQ(bot.anim->framePrefix, "cat" + std::to_string(bot.enabler->charnumber));
            EXPECT_EQ(game::CharacterEnabler::bot_names().size(), 8u);
            // begin() and end() come from separate calls, so bot_names() has to return the same
            // container each time.
            EXPECT_NE(std::find(game::CharacterEnabler::bot_names().begin(), game::CharacterEnabler::bot_names().end(),
                                bot.enabler->displayName),
                      game::CharacterEnabler::bot_names().end());
        }
        // Equality asks for both directions: no cat outside the set, and each allowed cat picked
        // by at least one of the 40 seeds.
        EXPECT_EQ(seen, c.allowed);
    }
}

TEST(ShopLook, PlayerLabelAndBadStoredIndex) {
    engine::World w;
    auto store = engine::PreferenceStore::in_memory();
    w.provide<engine::PreferenceStore>(&store);
    store.set_int(game::keys::SelChar, 12);
    Runner player = make_runner(w, "Player", 1);
    EXPECT_EQ(player.enabler->displayName, "You");
    EXPECT_EQ(player.enabler->charnumber, 12);
    EXPECT_EQ(player.anim->framePrefix, "cat12");

    // A stored index with no look, or a value of the wrong type, falls back with a log line.
    struct Bad {
        std::function<void()> write;
        int expected;
    };
    // An index out of range goes to the nearer end, 25 to 19 and -3 to 0; text cannot be read as a
    // number and gives 0.
    const Bad bad[] = {{[&] { store.set_int(game::keys::SelChar, 25); }, 19},
                       {[&] { store.set_int(game::keys::SelChar, -3); }, 0},
                       {[&] { store.set_string(game::keys::SelChar, "seven"); }, 0}};
    for (const Bad& b : bad) {
        b.write();
        // Capturing starts after the write, so the line must come from waking the runner.
        engine::log::Capture log;
        Runner r = make_runner(w, "Player", 1);
        EXPECT_EQ(r.enabler->charnumber, b.expected);
        EXPECT_EQ(r.anim->framePrefix, "cat" + std::to_string(b.expected));
        EXPECT_FALSE(log.lines().empty());
    }

    // Drawings the scene marks as large are shown scaled down, centred on the runner.
    store.set_int(game::keys::SelChar, 17);
    Runner big = make_runner(w, "Player", 1);
    EXPECT_FLOAT_EQ(big.enabler->game_object().local_scale().x, 0.6f);
    EXPECT_FLOAT_EQ(big.enabler->game_object().local_position().y, 0.0f);
}

}  // namespace
}  // namespace scenario
