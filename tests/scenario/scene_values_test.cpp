// Scene values from outside on real scenes: values that would break the running game are
// refused at load with one line naming the field, and the level already running goes on
// with a sound cat; every committed scene loads under the field tables' ranges.
#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "gameplay/gameplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace scenario {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The real assets, with room for scenes written by the test.
class SceneValuesTest : public ::testing::Test {
protected:
    // Builds a private assets folder so that tests can write broken scenes without touching the
    // real ones. The prefabs are linked, and only the build list and f1 are copied. The process id
    // in the name keeps test processes running side by side apart.
    void SetUp() override {
        real_ = app::Game::default_assets_dir();
        dir_ = fs::temp_directory_path() / ("scene_values_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        // The target is made absolute because a relative one would be resolved from the link's own
        // folder.
        fs::create_symlink(fs::absolute(fs::path(real_) / "prefabs"), dir_ / "prefabs");
        for (const char* f : {"build.json", "f1.json"}) fs::copy_file(fs::path(real_) / "scenes" / f, dir_ / "scenes" / f);
        app::GameConfig cfg;
        cfg.assets_dir = dir_.string();
        cfg.frame_time = 0.02;
        game_ = std::make_unique<app::Game>(std::move(cfg));
    }
    // The game goes before the folder it reads from. remove_all deletes the prefabs link itself
    // and does not follow it into the real assets.
    void TearDown() override {
        game_.reset();
        fs::remove_all(dir_);
    }
    // Parsed anew on every call, so each case edits an untouched copy of f1.
    json level() const {
        std::ifstream in(dir_ / "scenes" / "f1.json");
        return json::parse(in);
    }
    // Returns a reference into the scene, which holds only until the objects array grows. An
    // unknown name throws, so a renamed object stops the test instead of leaving an edit without
    // effect.
    static json& object(json& scene, const std::string& name) {
        for (json& o : scene["objects"]) {
            if (o["name"] == name) return o;
        }
        throw std::runtime_error("no " + name);
    }
    /// The object's entry for that component: its own, or an override of its template's.
    static json& component(json& object, const std::string& type) {
        if (!object.contains("components")) object["components"] = json::array();
        for (json& c : object["components"]) {
            if (c["type"] == type) return c;
        }
        // Without an entry of its own the object gets a bare one, to which the caller adds the
        // field under test.
        object["components"].push_back({{"type", type}});
        return object["components"].back();
    }
    // An infinite or NaN position is how a bad number that reached the physics would show.
    bool cat_is_sound() const {
        const game::CatMovement* cat = game::CatMovement::Instance(game_->world());
        if (cat == nullptr) return false;
        const auto p = cat->game_object().position();
        return std::isfinite(p.x) && std::isfinite(p.y);
    }

    std::string real_;
    fs::path dir_;
    std::unique_ptr<app::Game> game_;
};

TEST_F(SceneValuesTest, ValuesThatWouldBreakTheGameAreRefusedAndTheLevelRunsOn) {
    const std::string long_name(300, 't');
    // 70000 levels against a limit of 256: the reader has to stop early, since recursing all the
    // way down could exhaust the stack.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    struct Case {
        const char* expect;  // fragment of the one log line
        std::function<void(json&)> edit;
        std::string raw_tail;  // appended as a raw JSON text instead (values json cannot hold)
    };
    // 3e38 still fits a float, so only the field's range can refuse it, while 1e39 is beyond any
    // finite float. The layer 4294967304 is 2^32 + 8: cut to 32 bits it would turn into 8, a valid
    // layer, so the check has to come before any narrowing.
    const std::vector<Case> cases = {
        {"object 'Cat', component 'CatMovement', field 'JumpForce': 3e+38 is outside 0..200 units/s (float)",
         [](json& s) { component(object(s, "Cat"), "CatMovement")["JumpForce"] = 3e38; }, {}},
        {"field 'JumpForce': -3e+38 is outside", [](json& s) { component(object(s, "Cat"), "CatMovement")["JumpForce"] = -3e38; }, {}},
        {"object 'Cat', component 'Rigidbody2D', field 'mass': 3e+38 is outside 0.0001..10000 kg",
         [](json& s) { component(object(s, "Cat"), "Rigidbody2D")["mass"] = 3e38; }, {}},
        {"object 'Wheel', component 'SpikeWheel', field 'Speed': 1e+39 is outside -100..100 turns",
         [](json& s) { s["objects"].push_back({{"name", "Wheel"}, {"components", {{{"type", "SpikeWheel"}, {"Speed", 1e39}}}}}); }, {}},
        {"object 'Cat', field 'layer': expected an integer from 0 to 31", [](json& s) { object(s, "Cat")["layer"] = 4294967304ULL; }, {}},
        {"object 'Cat', field 'position': 1e+39 is beyond the float range",
         [](json& s) { object(s, "Cat")["position"] = {1e39, 0.0, 0.0}; }, {}},
        {"object 'Big', field 'prefab': no template named 'ttt",
         [&](json& s) { s["objects"].push_back({{"name", "Big"}, {"prefab", long_name}}); }, {}},
        {"values nested deeper than 256 levels", {},
         R"({"name": "Deep", "prefab": "Prefabs/FallingStones", "note": )" + deep + "}"},
    };
    ASSERT_TRUE(game_->boot("f1")) << game_->scenes().last_error();
    game_->run_frames(30);
    const game::CatMovement* cat = game::CatMovement::Instance(game_->world());
    ASSERT_TRUE(cat_is_sound());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        json scene = level();
        // The raw-text case has no edit, and calling an empty std::function would throw.
        if (c.edit) c.edit(scene);
        std::string text = scene.dump();
        if (!c.raw_tail.empty()) {
            // dump without an indent writes no spaces, so this exact text is found. The raw object
            // goes in as the first element, and the comma after it relies on the list not being
            // empty.
            const std::string key = "\"objects\":[";
            text.insert(text.find(key) + key.size(), c.raw_tail + ",");
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the load reads it.
        std::ofstream(dir_ / "scenes" / "bad.json") << text;
        engine::log::Capture log;
        EXPECT_FALSE(game_->scenes().load_now("bad"));
        // Stops the test here if it fails, because the next check reads the first line.
        ASSERT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_NE(log.lines()[0].find(c.expect), std::string::npos) << log.lines()[0];
        EXPECT_EQ(game_->scenes().active_scene(), "f1");
        game_->run_frames(20);
        // An unchanged address shows that the running level was kept, not torn down and loaded
        // again; the frames before it give a bad value time to reach the cat.
        EXPECT_EQ(game::CatMovement::Instance(game_->world()), cat) << "the same cat runs on";
        EXPECT_TRUE(cat_is_sound());
    }
}

TEST_F(SceneValuesTest, EveryCommittedSceneLoadsWithinTheFieldRanges) {
    ASSERT_TRUE(game_->boot("f1")) << game_->scenes().last_error();
    int loaded = 0;
    for (const auto& e : fs::directory_iterator(fs::path(real_) / "scenes")) {
        const fs::path p = e.path();
        // build.json sits among the scenes but is not one itself.
        if (p.extension() != ".json" || p.filename() == "build.json") continue;
        SCOPED_TRACE(p.filename().string());
        // The game reads from the private folder, so each scene is brought there first; f1 is
        // already present, hence the overwrite.
        fs::copy_file(p, dir_ / "scenes" / p.filename(), fs::copy_options::overwrite_existing);
        EXPECT_TRUE(game_->scenes().load_now(p.stem().string())) << game_->scenes().last_error();
        ++loaded;
    }
    // Keeps the test from passing on an empty or wrong folder, where the loop would check nothing.
    EXPECT_GT(loaded, 40);
}

}  // namespace
}  // namespace scenario
