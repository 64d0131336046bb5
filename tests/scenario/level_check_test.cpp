// The level validator on small real scenes: each kind of fault gives exactly one failure
// line, a sound level passes with its figures, the map sorts level objects into the kinds
// the overview draws, and results survive the trip between processes.
#include "level_check/check_scene.h"
#include "level_check/entry_phases.h"
#include "level_check/level_map.h"
#include "level_check/overview.h"
#include "level_check/replay.h"
#include "level_check/report.h"

#include "app/game.h"
#include "gameplay/bot/bot_controller.h"
#include "engine/core/world.h"
#include "test_scenes.h"
#include "engine/render/image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace scenario {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using levelcheck::Kind;

/// A throw-away assets folder: the real templates, text table and build list, scenes written per test.
class LevelCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        real_ = app::Game::default_assets_dir();
        // The process id keeps test processes running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("level_check_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        // Links are enough for what the tests only read. The path is made absolute because a
        // relative target would be resolved from the folder that holds the link, not from the
        // working directory.
        fs::create_symlink(fs::absolute(fs::path(real_) / "prefabs"), dir_ / "prefabs");
        fs::create_symlink(fs::absolute(fs::path(real_) / "MultiLanguageData.txt"), dir_ / "MultiLanguageData.txt");
        fs::create_symlink(fs::absolute(fs::path(real_) / "config"), dir_ / "config");  // the packed configuration
        // Copied rather than linked, because scenes is a real folder here: the tests write their
        // own levels into it.
        fs::copy_file(fs::path(real_) / "scenes" / "build.json", dir_ / "scenes" / "build.json");
        // Where the solutions are also entered from.
        fs::copy_file(fs::path(real_) / "scenes" / "MainMenu.json", dir_ / "scenes" / "MainMenu.json");
    }
    // remove_all deletes symbolic links without following them, so the real assets stay untouched.
    void TearDown() override { fs::remove_all(dir_); }

    /// Flat ground with coins, a diamond and a key; End and LC at x 90. The cat runs there by itself.
    json pickups() const {
        // Parsed from disk on each call, so every test and every case edits a copy of its own.
        std::ifstream in(fs::path(test_scenes_dir()) / "test_pickups.json");
        return json::parse(in);
    }
    void write(const std::string& name, const std::string& text, const std::string& ext = ".json") const {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a check reads it.
        std::ofstream(dir_ / "scenes" / (name + ext)) << text;
    }
    // A solution line is a frame number and an event: the default presses at frame 30 and lets go
    // at 33. An empty string writes no solution file at all.
    void write_level(const std::string& name, const json& scene, const std::string& solution = "30 tap\n33 release\n") const {
        write(name, scene.dump());
        if (!solution.empty()) write(name, solution, ".solution.txt");
    }
    // out is the folder that receives the overview picture; most tests leave it empty.
    levelcheck::SceneResult check(const std::string& name, const std::string& out = {}) const {
        return levelcheck::check_scene({dir_.string(), out}, name);
    }
    // Returns the first object of that name by reference, so edits go into the scene itself. A
    // wrong name throws and fails the test instead of leaving the level sound without notice.
    static json& root(json& scene, const std::string& name) {
        for (json& o : scene["objects"]) {
            if (o["name"] == name) return o;
        }
        throw std::runtime_error("no " + name);
    }

    std::string real_;
    fs::path dir_;
};

TEST_F(LevelCheckTest, ASoundLevelPassesWithItsFiguresAndOverview) {
    write_level("good", pickups());
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const levelcheck::SceneResult r = check("good", out.string());
    EXPECT_TRUE(r.passed) << (r.failures.empty() ? "" : r.failures.front());
    EXPECT_TRUE(r.failures.empty());
    // About 90 m at the cat's running speed: a few seconds, counted to the touch of LC.
    EXPECT_GT(r.length_s, 2.0);
    EXPECT_LT(r.length_s, 15.0);
    // The time is derived from the frame count at 60 frames a second, so 600 frames would be
    // exactly 10 s.
    EXPECT_DOUBLE_EQ(r.length_s, static_cast<double>(r.frames_to_lc) / 60.0);
    EXPECT_EQ(r.counts.coins, 8);
    EXPECT_EQ(r.counts.diamonds, 1);
    EXPECT_EQ(r.counts.hazards, 0);
    // The flat course needs no jump, so the naive run, which does not tap, must also get through
    // without dying.
    EXPECT_EQ(r.naive_deaths, 0);
    EXPECT_TRUE(r.naive_finished);
    const auto picture = engine::Image::load((out / "good.png").string());
    // An ASSERT, because the picture is dereferenced next.
    ASSERT_TRUE(picture.has_value());
    // One row of the ~110 m course at the overview's scale, plus margins.
    EXPECT_NEAR(picture->width(), 110.0 * levelcheck::kPxPerMetre, 150.0);
}

TEST_F(LevelCheckTest, EachFaultGivesOneFailureLineNamingItsCause) {
    const std::string tap = "30 tap\n33 release\n";
    // Each case turns the sound level into its faulty one (no text: no scene file at all).
    struct Case {
        const char* name;
        // Takes the scene by value and returns text, not JSON, so that a case can also give a torn
        // file or, with an empty string, no file.
        std::function<std::string(json)> scene;
        std::string solution;
        // Only a part of the failure line; figures that depend on the exact run are cut short or
        // left out.
        const char* cause;
    };
    // Turns an edit in place into a scene function. The edit is captured by copy because the
    // returned function outlives this call's argument.
    const auto with = [](const std::function<void(json&)>& edit) {
        return [edit](json s) {
            edit(s);
            return s.dump();
        };
    };
    // A trigger from x 39.5 to 40.5 and from the ground to 2 m, so the cat touches it before 40
    // and the expected text stops at "x=3". The extra braces around the component make a JSON
    // array of one object; without them the library would build a plain object.
    const json enemy_block = {{"name", "Block"},
                              {"tag", "Enemy"},
                              {"position", {40, 1, 0}},
                              {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 2}}, {"isTrigger", true}}}}};
    // Each case breaks one thing and leaves the rest sound. In overlc, for instance, LC keeps its
    // x of 90 but is lifted to y 40, so the cat runs by underneath and the level fails for not
    // being touched.
    const std::vector<Case> cases = {
        {"nofile", [](const json&) { return std::string(); }, tap, "missing scene file"},
        {"torn", [](const json& s) { return s.dump().substr(0, 300); }, tap, "the scene does not load"},
        {"nosolution", with([](json&) {}), "", "missing solution file nosolution.solution.txt"},
        {"badsolution", with([](json&) {}), "10 tap\n20 jump\n",
         "broken solution file badsolution.solution.txt: line 2: unknown event 'jump'"},
        {"twoends", with([](json& s) { s["objects"].push_back({{"name", "End"}, {"position", {50, 2, 0}}}); }), tap,
         "two objects named End"},
        {"nolc", with([](json& s) { root(s, "LC")["tag"] = "Untagged"; }), tap, "no object tagged LC"},
        {"stray", with([](json& s) { s["objects"].push_back({{"name", "Stray"}, {"position", {30, 200, 0}}}); }), tap,
         "'Stray' at x=30.0 y=200.0 is outside the level"},
        {"warns", with([](json& s) {
             // This object does not stop the level from loading; the one warning it logs is enough
             // to fail it.
             s["objects"].push_back({{"name", "Lift"},
                                     {"position", {40, 6, 0}},
                                     {"components", {{{"type", "MovingPlatform"}, {"speed", 2.0}}}}});
         }),
         tap, "the load logs 1 warning or error, first: MovingPlatform on 'Lift'"},
        {"dies", with([&](json& s) { s["objects"].push_back(enemy_block); }), tap, "the solution dies at x=3"},
        {"overlc", with([](json& s) { root(s, "LC")["position"] = {90, 40, 0}; }), tap, "without touching it"},
        {"outofrange", with([](json& s) {
             // An override of the cat template's CatMovement.
             json& cat = root(s, "Cat");
             // The cat may come from its template with no component list of its own, so one is
             // made before the override is added. 3e38 still fits in a float, whose largest value
             // is about 3.4e38, so it is refused by the field's own range and not by overflow.
             if (!cat.contains("components")) cat["components"] = json::array();
             cat["components"].push_back({{"type", "CatMovement"}, {"JumpForce", 3e38}});
         }),
         tap, "the scene does not load: scene 'outofrange.json': object 'Cat', component 'CatMovement', field 'JumpForce': 3e+38 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh sound level, so no case carries over another's fault.
        const std::string scene = c.scene(pickups());
        if (!scene.empty()) write(c.name, scene);
        if (!c.solution.empty()) write(c.name, c.solution, ".solution.txt");
        const levelcheck::SceneResult r = check(c.name);
        EXPECT_FALSE(r.passed);
        std::string all;
        for (const std::string& f : r.failures) all += f + " | ";
        // One fault must not set off further lines from the later checks. All lines are joined for
        // the message, to show which one came on top.
        ASSERT_EQ(r.failures.size(), 1u) << all;
        EXPECT_NE(r.failures.front().find(c.cause), std::string::npos) << r.failures.front();
        const auto lines = levelcheck::failure_lines({r});
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 looks only at the start of the string, so this tests that the line
        // begins with the scene's name.
        EXPECT_EQ(lines.front().rfind(std::string(c.name) + ": ", 0), 0u) << lines.front();
    }
}

TEST_F(LevelCheckTest, ARaceWhoseBotNeverReachesLcFailsThoughTheSolutionWins) {
    json s = pickups();
    // Starts 2 m behind the cat's x of 0, on the same flat ground.
    s["objects"].push_back({{"name", "Bot"},
                            {"prefab", "Level/Bot"},
                            {"position", {-2.0, 0.95, 0.0}},
                            {"components", {{{"type", "BotController"}, {"_speedController", 2}}}}});
    // A wall on the bot's own floor layer: the cat runs through it, the bot never gets past.
    s["objects"].push_back({{"name", "BotWall"},
                            {"layer", game::BotController::kBotFloorLayer},
                            {"position", {50, 5, 0}},
                            {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 10}}}}}});
    write_level("botwall", s);
    const levelcheck::SceneResult r = check("botwall");
    EXPECT_FALSE(r.passed);
    // In these two times 0 means that the runner did not reach LC.
    EXPECT_GT(r.race_cat_s, 0.0) << "the solution finishes beside the bot";
    EXPECT_EQ(r.race_bot_s, 0.0);
    // Looks for the line among all failures rather than asking for exactly one, since a bot held
    // by the wall may fail other checks as well.
    const bool named = std::any_of(r.failures.begin(), r.failures.end(), [](const std::string& f) {
        return f.find("racing the solution the bot does not reach LC") != std::string::npos;
    });
    EXPECT_TRUE(named);
}

TEST_F(LevelCheckTest, TheNaivePlayerKeepsGoingAfterADeath) {
    json s = pickups();
    // Too tall to jump: every try ends there.
    s["objects"].push_back({{"name", "Wall"},
                            {"tag", "Enemy"},
                            {"position", {40, 10, 0}},
                            {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 20}}, {"isTrigger", true}}}}});
    write_level("block", s);
    // Goes to the session and the naive run directly; no solution is played here.
    levelcheck::Session session(dir_.string(), "block");
    ASSERT_TRUE(session.ok()) << session.error();
    const levelcheck::RunResult naive = levelcheck::run_naive(session, 1200);
    // It dies there again after every rewind, for the whole run.
    EXPECT_GE(naive.deaths, 2);
    // 1200 is the limit passed in, 20 s at 60 frames a second. A run that never finishes must use
    // all of it rather than end at the first death.
    EXPECT_EQ(naive.frames, 1200u);
    ASSERT_FALSE(naive.death_points.empty());
    // The wall spans 39.5 to 40.5 and the cat's own width comes before it, hence the 2 m
    // tolerance.
    EXPECT_NEAR(naive.death_points.front().x, 40.0f, 2.0f);
    EXPECT_FALSE(naive.completed);
}

TEST_F(LevelCheckTest, ALevelThatHoldsACatStillFails) {
    // A bare 2 m wall: the solution jumps it, a cat that never taps stops against it.
    std::ifstream in(fs::path(test_scenes_dir()) / "test_trap.json");
    write_level("trap", json::parse(in), "200 tap\n206 release\n");
    const levelcheck::SceneResult r = check("trap");
    EXPECT_FALSE(r.passed);
    // Shows that the failure comes from the run without taps and not from the solution, which does
    // clear the wall.
    EXPECT_GT(r.length_s, 0.0) << "the solution itself finishes";
    ASSERT_EQ(r.failures.size(), 1u) << (r.failures.empty() ? "held: " + r.held : r.failures.front());
    EXPECT_EQ(r.failures.front().rfind("no taps: the cat is held still at x=39.0", 0), 0u) << r.failures.front();
    // The held text is itself the failure line, so the two must be the same word for word.
    EXPECT_EQ(r.failures.front(), r.held);
}

// --- entering a level from another scene ------------------------------------------------

TEST_F(LevelCheckTest, ASolutionPlaysTheSameWhateverFrameTheLevelIsEnteredOn) {
    write_level("good", pickups());
    std::string err;
    const auto script = engine::InputScript::parse("30 tap\n33 release\n", err);
    ASSERT_TRUE(script) << err;
    levelcheck::RunResult booted;
    {
        // The inner block ends this session before the entry runs start; only its result is kept
        // for comparison.
        levelcheck::Session s(dir_.string(), "good");
        ASSERT_TRUE(s.ok()) << s.error();
        booted = levelcheck::run_solution(s, *script);
    }
    // The booted run is the yardstick for all the others, so there is nothing to compare if it did
    // not finish.
    ASSERT_TRUE(booted.completed) << booted.failure;
    // Every phase of the physics step against the frame: the cat is where it was from boot,
    // frame for frame.
    for (const levelcheck::EntryRun& e : levelcheck::run_entries(dir_.string(), "good", "MainMenu", *script)) {
        SCOPED_TRACE(e.menu_frames);
        EXPECT_TRUE(e.run.completed) << e.run.failure;
        // Equal lengths keep the index below within both paths.
        ASSERT_EQ(e.run.path.size(), booted.path.size());
        // The path's size stands for "no difference found". The loop stops at the first frame that
        // differs, and positions are compared exactly, since even a small drift would mean the
        // entry frame matters.
        std::size_t first_off = booted.path.size();
        for (std::size_t i = 0; i < booted.path.size() && first_off == booted.path.size(); ++i) {
            if (e.run.path[i].x != booted.path[i].x || e.run.path[i].y != booted.path[i].y) first_off = i;
        }
        EXPECT_EQ(first_off, booted.path.size()) << "the cat's path parts from the booted one at frame " << first_off;
    }
}

TEST_F(LevelCheckTest, ASolutionThatFailsOnlyWhenEnteredFromTheMenuIsAFaultOfTheLevel) {
    write_level("good", pickups());
    // A lobby that leaves a wall behind on the cat's way: entered through it, the level dies.
    write("Lobby", json({{"format", 1},
                         {"objects",
                          {{{"name", "Wall"},
                            {"tag", "Enemy"},
                            {"persistent", true},
                            {"position", {40, 10, 0}},
                            {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 20}}, {"isTrigger", true}}}}}}}})
                       .dump());
    // Built by hand because the check helper does not set an entry scene.
    levelcheck::CheckOptions options{dir_.string(), {}};
    // The entry runs now pass through the lobby, whose persistent wall stays in the world when the
    // level loads.
    options.entry_scene = "Lobby";
    const levelcheck::SceneResult r = levelcheck::check_scene(options, "good");
    EXPECT_FALSE(r.passed);
    // All five entry runs fail, but they are gathered into one line that lists their frame counts.
    ASSERT_EQ(r.failures.size(), 1u);
    // Compared only up to "x=", so the exact place of death is left open.
    EXPECT_EQ(r.failures.front().rfind("entered after 1, 2, 3, 4, 5 frame(s) of Lobby the solution fails (after 1: "
                                       "the solution dies at x=",
                                       0),
              0u)
        << r.failures.front();
    // The run from boot never passes through the lobby and so meets no wall.
    EXPECT_GT(r.length_s, 0.0) << "from boot it still finishes";
}

// --- the map ---------------------------------------------------------------------------

class LevelMapTest : public ::testing::Test {
protected:
    // The test scenes folder is handed over as an extra place to look, beside the real assets. If
    // the session fails to open, an empty map comes back, so the test goes on to report failed
    // counts.
    levelcheck::LevelMap map_of(const std::string& scene) {
        levelcheck::Session s(app::Game::default_assets_dir(), scene, {test_scenes_dir()});
        EXPECT_TRUE(s.ok()) << s.error();
        return s.ok() ? levelcheck::capture_map(s.game().world()) : levelcheck::LevelMap{};
    }
    static int count(const levelcheck::LevelMap& m, Kind k) {
        return static_cast<int>(std::count_if(m.shapes.begin(), m.shapes.end(), [k](const auto& s) { return s.kind == k; }));
    }
};

TEST_F(LevelMapTest, SortsLevelObjectsIntoTheKindsTheOverviewDraws) {
    const levelcheck::LevelMap pickups = map_of("test_pickups");
    EXPECT_EQ(count(pickups, Kind::Coin), 8);
    EXPECT_EQ(count(pickups, Kind::Diamond), 1);
    EXPECT_EQ(count(pickups, Kind::Pickup), 1) << "the key";
    EXPECT_EQ(count(pickups, Kind::End), 1);
    EXPECT_EQ(count(pickups, Kind::Finish), 1);
    // At least one, since how many boxes make up the ground is no concern of this test.
    EXPECT_GE(count(pickups, Kind::Solid), 1);
    EXPECT_FLOAT_EQ(pickups.end_x, 90.0f);
    EXPECT_FLOAT_EQ(pickups.cat_start.x, 0.0f);

    const levelcheck::LevelMap checkpoint = map_of("test_checkpoint");
    EXPECT_EQ(count(checkpoint, Kind::Checkpoint), 1);
    EXPECT_EQ(count(checkpoint, Kind::Hazard), 1);
    EXPECT_EQ(count(checkpoint, Kind::KillFloor), 1);
}

TEST_F(LevelMapTest, DoorsAndMoversGetTheirRoutesAndReverseZonesTheirBand) {
    const levelcheck::LevelMap doors = map_of("test_door");
    // Stops the test here if a link is missing, as both are read by index below.
    ASSERT_EQ(doors.links.size(), 2u);
    EXPECT_EQ(doors.links[0].kind, Kind::Door);
    // A link runs from the door to where it puts the cat: from x 10 to x 30, while the second door
    // leads to x 80.
    EXPECT_FLOAT_EQ(doors.links[0].from.x, 10.0f);
    EXPECT_FLOAT_EQ(doors.links[0].to.x, 30.0f);
    EXPECT_FLOAT_EQ(doors.links[0].to.y, 5.0f) << "one unit over the exit's ground at 4";
    EXPECT_FLOAT_EQ(doors.links[1].to.x, 80.0f);

    const levelcheck::LevelMap lift = map_of("test_platform_moving");
    ASSERT_FALSE(lift.links.empty());
    EXPECT_EQ(lift.links[0].kind, Kind::Moving);
    // Only the length of the route is checked, so the lift may travel in any direction.
    EXPECT_GT((lift.links[0].to - lift.links[0].from).length(), 0.5f);

    const levelcheck::LevelMap reverse = map_of("test_reverse");
    ASSERT_EQ(reverse.reverse_bands.size(), 1u);
    // Strict order on both axes: a band without width or height would not be visible in the
    // overview.
    EXPECT_LT(reverse.reverse_bands[0].x0, reverse.reverse_bands[0].x1);
    EXPECT_LT(reverse.reverse_bands[0].y0, reverse.reverse_bands[0].y1);
}

// --- pieces ----------------------------------------------------------------------------

TEST(LevelCheckRows, TheCourseIsCutIntoEqualRowsThatFitTheLimit) {
    struct Case {
        float x0, x1;
        std::size_t rows;
    };
    // Spans of 100 and 190 m fit in one row, while 191 m needs two, which puts the limit at 190 m
    // or just above. The last course is 931 m: four rows would be 232.75 m each, so it takes five
    // of 186.2 m.
    for (const Case c : {Case{0, 100, 1}, Case{-8, 182, 1}, Case{-8, 183, 2}, Case{-4, 927, 5}}) {
        const auto rows = levelcheck::overview_rows(c.x0, c.x1);
        // An ASSERT, because front and back need at least one row.
        ASSERT_EQ(rows.size(), c.rows) << c.x0 << ".." << c.x1;
        EXPECT_FLOAT_EQ(rows.front().x0, c.x0);
        // Compared with a tolerance, as the last edge is the result of arithmetic on the row width
        // and can carry rounding.
        EXPECT_NEAR(rows.back().x1, c.x1, 1e-3);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_LE(rows[i].x1 - rows[i].x0, levelcheck::kMaxRowMetres + 1e-3f);
            if (i > 0) {
                // Each row begins where the one before it ends, so no part of the course is lost
                // or drawn twice.
                EXPECT_FLOAT_EQ(rows[i].x0, rows[i - 1].x1);
            }
        }
    }
}

TEST(LevelCheckReport, ResultsSurviveTheTripBetweenProcesses) {
    // Nearly every field gets a value away from its default, so one that is dropped on the way
    // shows up as a difference.
    levelcheck::SceneResult r;
    r.scene = "c3";
    r.theme = "Cave";
    r.failures = {"two objects named End", "the solution dies at x=412.3 (frame 2210)"};
    r.loaded = true;
    r.length_s = 61.5;
    // Agrees with the length above: 3690 / 60 = 61.5 s.
    r.frames_to_lc = 3690;
    r.counts = {120, 3, 4, 9, 2};
    r.naive_deaths = 7;
    r.naive_finished = true;
    r.naive_frames = 7380;
    r.naive_furthest_x = 512.5f;
    r.run_warnings = 2;
    r.run_warning_samples = {"a", "b"};
    r.race = true;
    r.bot_alone_s = 70.5;
    r.race_cat_s = 61.5;
    r.race_bot_s = 66.0;
    // A fraction, not a percentage: (66.0 - 61.5) / 66.0 is about 0.068, which the table prints as
    // +6.8 %.
    r.race_margin = 0.068;
    // Goes through text and back, as it would between two processes, instead of handing over the
    // JSON value directly.
    const levelcheck::SceneResult back = levelcheck::result_from_json(json::parse(levelcheck::to_json(r).dump()));
    // Compares the two as JSON, so a field that is written but not read back makes them differ.
    EXPECT_EQ(levelcheck::to_json(back), levelcheck::to_json(r));
    EXPECT_EQ(levelcheck::failure_lines({back}),
              (std::vector<std::string>{"c3: two objects named End", "c3: the solution dies at x=412.3 (frame 2210)"}));
    // Input of the wrong shape must give an empty result and not throw.
    EXPECT_TRUE(levelcheck::result_from_json(json("not an object")).failures.empty());
    EXPECT_NE(levelcheck::markdown_table({back}).find("| 70.5 | 66.0 | +6.8 % |"), std::string::npos)
        << levelcheck::markdown_table({back});
    // The number comes from run_warnings and the text from the first sample; the second sample is
    // not in this line.
    EXPECT_EQ(levelcheck::note_lines({back}).front(), "c3: note: 2 warnings or errors while playing, first: a");
}

}  // namespace
}  // namespace scenario
