// Writes the templates every level shares into assets/prefabs/Level/, the game's scenes and
// the level solutions into assets/scenes/ and the small test scenes (test_*) into
// tests/scenes/, so the game ships only its own. The output is committed; run
// this after changing a template or a level and commit the result:
//   build/default/tools/level_gen assets/scenes [--test-scenes DIR] [--marks-from DIR | --fresh] [level ...]
// With level names, only those levels are rebuilt (and the other scenes rewritten). The test
// scenes go to <the folder holding assets>/tests/scenes unless --test-scenes says where.
// A level's race bot keeps the jump marks and speed row of its scene as last written (read
// from the output folder, or from --marks-from) while they still make a fair race; only
// then is its course solved again. --fresh solves every course.
#include "endless_kit.h"
#include "gameplay/bot/bot_controller.h"
#include "decor_kit.h"
#include "hazard_kit.h"
#include "hud_kit.h"
#include "level_kit.h"
#include "levels.h"
#include "pickup_kit.h"
#include "platform_kit.h"
#include "rate_kit.h"
#include "scenes.h"
#include "social_kit.h"
#include "ui_kit.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using levelgen::LevelKit;

// Well into the hardening of the track, as far as a solver run of 150 s goes.
constexpr float kEndlessScriptMetres = 2000.0f;

// "Settings": the settings page with a small start page in front of it, until the menu
// canvas takes the page over.
nlohmann::json build_settings() {
    using namespace levelgen;
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_ground(-30, 30, -3.0f, 10.0f);
    Json scene = k.scene("Settings");
    Json cam{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Json::array({0, 3, -10})},
             {"components", Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0}, {"background", "#8fd3ff"}}})}};
    scene["objects"].push_back(cam);

    Json canvas{{"name", "Canvas"}, {"components", Json::array({Json{{"type", "Canvas"}, {"sortOrder", 0}}})}};
    // --- start page ---
    Json menu = ui_object("MenuPage", kStretch, 0, 0, 0, 0);
    Json title = ui_object("Title", kTop, 0, 150, 900, 120);
    title["components"].push_back(text("catrun", 96, true, "#ffffff"));
    title["components"].back()["outline"] = true;
    title["components"].back()["outlineWidth"] = 4.0;
    title["components"].back()["outlineColor"] = "#3a2a1a";
    add_child(menu, title);
    Json hint = ui_object("Hint", kTop, 0, 240, 900, 40);
    hint["components"].push_back(text("Tap to jump, hold to jump higher. Flip gravity in the purple bands!", 24, false, "#ffffff"));
    hint["components"].back()["outline"] = true;
    add_child(menu, hint);
    add_start_buttons(menu);
    add_child(canvas, menu);

    add_child(canvas, settings_page());
    scene["objects"].push_back(canvas);
    return scene;
}

// Small scenes for scenario tests: each shows one behaviour.
nlohmann::json build_test_flat() {
    LevelKit k(levelgen::theme_by_name("Forest"));
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 600);
    k.add_end(590, 0.0f);
    return k.scene("test_flat");
}

nlohmann::json build_test_reverse() {
    LevelKit k(levelgen::theme_by_name("Cave"));
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 600);
    k.add_ceiling(-20, 600, 6.0f);
    k.add_reverse_zone(4, 590, -1.0f, 7.0f);
    return k.scene("test_reverse");
}

// A race on flat ground: the bot 2 m behind the cat, a checkpoint at 20, a coin at 30 and
// the finish at 60.
nlohmann::json build_test_race() {
    LevelKit k(levelgen::theme_by_name("Forest"));
    k.add_cat(0.0f, 0.0f);
    k.add_bot(-2.0f, 0.0f, 2, 35.0f, 6000.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 600);
    levelgen::add_checkpoint(k, 20.0f, 0.0f);
    levelgen::add_coin(k, 30.0f, 1.0f);
    levelgen::add_finish(k, 60.0f, 0.0f);
    k.add_end(60.0f, 0.0f);
    levelgen::add_hud(k);
    return k.scene("test_race");
}

// Both runners under a ceiling inside one long reverse-gravity zone.
nlohmann::json build_test_race_reverse() {
    LevelKit k(levelgen::theme_by_name("Cave"));
    k.add_cat(0.0f, 0.0f);
    k.add_bot(-2.0f, 0.0f, 2, 35.0f, 6000.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 600);
    k.add_ceiling(-20, 600, 6.0f);
    k.add_reverse_zone(4, 590, -1.0f, 7.0f);
    return k.scene("test_race_reverse");
}

// A level that traps: a wall 2 m high with no pit before it, as steps once were. A jump
// clears it; a cat that never taps is held against it for good.
nlohmann::json build_test_trap() {
    LevelKit k(levelgen::theme_by_name("Forest"));
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 40);
    k.add_ground(40, 140, 2.0f);
    k.add_end(100, 2.0f);
    levelgen::add_finish(k, 100, 2.0f);
    return k.scene("test_trap");
}

bool write(const std::string& dir, const std::string& name, const nlohmann::json& scene) {
    const std::string path = dir + "/" + name + ".json";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "level_gen: cannot write %s\n", path.c_str());
        return false;
    }
    out << scene.dump(1) << "\n";
    std::printf("level_gen: wrote %s\n", path.c_str());
    return true;
}

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "level_gen: cannot write %s\n", path.c_str());
        return false;
    }
    out << text;
    return true;
}

// The bot's course of a level as its scene was last written.
struct CommittedCourse {
    std::vector<levelgen::BotMark> marks;
    int speed = 0;
};

std::optional<CommittedCourse> read_committed_course(const std::string& dir, const std::string& name) {
    if (dir.empty()) return std::nullopt;
    std::ifstream in(dir + "/" + name + ".json", std::ios::binary);
    if (!in) return std::nullopt;
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    CommittedCourse c;
    if (scene.is_discarded() || !scene.is_object()) {
        std::fprintf(stderr, "level_gen: %s/%s.json is not a scene; its bot's course is solved afresh\n", dir.c_str(), name.c_str());
        return std::nullopt;
    }
    try {
        if (!levelgen::read_bot_course(scene, c.marks, c.speed)) return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "level_gen: the bot's course in %s/%s.json does not read (%s); solved afresh\n", dir.c_str(),
                     name.c_str(), e.what());
        return std::nullopt;
    }
    return c;
}

// How a race stands with a speed row: the bot alone and against a player who follows the
// solution. Small safety shares keep the figures clear of the validator's limits: the
// solution wins the easy half of each theme, never loses by more than 10 %, the bot alone
// takes at most 1.5 times the solution's time, and it reaches the finish in the race too.
struct RaceVerdict {
    bool runs = false;      ///< the bot finishes alone without a death, and both finish the race
    /// The bot reaches the finish from each checkpoint it is rewound to: one that cannot
    /// would loop its deaths there and leave the player to win alone.
    bool rewinds = false;
    bool too_slow = false;
    bool too_fast = false;
    std::string figures;
    bool fair() const { return runs && rewinds && !too_slow && !too_fast; }
};

RaceVerdict judge_race(const std::string& assets, const levelgen::LevelPlan& plan, const levelgen::RunOutcome& solution,
                       int row) {
    RaceVerdict v;
    const levelgen::BotRun alone = levelgen::run_bot(assets, plan.name, nullptr, false);
    const levelgen::BotRun race = levelgen::run_bot(assets, plan.name, &solution.script, false);
    v.runs = alone.finished && alone.deaths == 0 && race.finished && race.cat_frames > 0;
    if (!v.runs) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "speed row %d: the race does not finish (bot alone %llu frames, %d deaths; in the race %llu; the cat %llu)",
                      row, static_cast<unsigned long long>(alone.frames), alone.deaths,
                      static_cast<unsigned long long>(race.frames), static_cast<unsigned long long>(race.cat_frames));
        v.figures = buf;
        return v;
    }
    v.rewinds = levelgen::race_rewinds_arrive(assets, plan.name, solution.script, race.checkpoints);
    const double cat = static_cast<double>(race.cat_frames);
    const double bot = static_cast<double>(race.frames);
    const double margin = (bot - cat) / bot;
    const bool easy = plan.number <= 5;
    v.too_slow = static_cast<double>(alone.frames) > 1.45 * cat;
    v.too_fast = margin < (easy ? 0.02 : -0.08);
    char buf[260];
    std::snprintf(buf, sizeof buf,
                  "speed row %d, bot alone %.1f s, race cat %.1f s bot %.1f s (%d deaths), margin %+.1f %%%s", row,
                  static_cast<double>(alone.frames) / 60.0, cat / 60.0, bot / 60.0, race.deaths, margin * 100.0,
                  v.rewinds ? "" : "; from some checkpoint a rewound bot does not arrive");
    v.figures = buf;
    return v;
}

// The next row of the speed table one way (-1 slower, +1 faster) that runs differently:
// rows with the same values make the same race. -1 past either end.
int step_row(int row, int dir) {
    const game::BotSpeed from = game::bot_speed_row(row);
    for (int r = row + dir; r >= 0 && r <= 5; r += dir) {
        const game::BotSpeed to = game::bot_speed_row(r);
        if (to.start != from.start || to.max != from.max || to.jump != from.jump) return r;
    }
    return -1;
}

// The race of a level: the bot's marks repaired until it finishes alone, then again until it
// reaches the finish racing the solution, then its speed row moved (from the one its
// difficulty gives) until the race is fair. A committed course (the marks and row of the
// scene as last written) that still makes a fair race is kept as it is, without the search:
// the search would only find it again.
bool race_level(const std::string& dir, const std::string& assets, const levelgen::LevelPlan& plan,
                levelgen::BuiltLevel& level, const levelgen::RunOutcome& solution, const CommittedCourse* committed) {
    const std::string file = dir + "/" + plan.name + ".json";
    if (committed != nullptr) {
        levelgen::set_bot_speed(level.scene, committed->speed);
        levelgen::set_bot_marks(level.scene, committed->marks);
        if (!write(dir, plan.name, level.scene)) return false;
        const RaceVerdict v = judge_race(assets, plan, solution, committed->speed);
        if (v.fair()) {
            std::printf("level_gen: %s race (committed marks): %s\n", plan.name.c_str(), v.figures.c_str());
            return true;
        }
        std::printf("level_gen: %s: the committed marks no longer make a fair race (%s); solving\n", plan.name.c_str(),
                    v.figures.c_str());
    }
    std::vector<levelgen::BotMark> marks = level.bot_marks;
    int row = level.bot_speed;
    // A committed course that falls short somewhere is the better start: the repair then
    // changes only what no longer holds.
    if (committed != nullptr) {
        marks = committed->marks;
        row = committed->speed;
    }
    std::set<int> tried;
    std::string verdict;
    bool fair = false;
    // A course fair in all but its rewinds (from some checkpoint the bot falls short): kept
    // in case no other row does better.
    struct Course {
        std::vector<levelgen::BotMark> marks;
        int row = 0;
        std::string verdict;
    };
    std::optional<Course> short_of_rewinds;
    for (int attempt = 0; attempt < 6; ++attempt) {
        tried.insert(row);
        levelgen::set_bot_speed(level.scene, row);
        // A row whose bot cannot get through, or whose bot spoils the way for the cat (a
        // balance stick left tipped, say), gives way to a slower one, then a faster one.
        const auto other_row = [&] {
            for (const int way : {-1, 1}) {
                const int r = step_row(row, way);
                if (r >= 0 && tried.count(r) == 0) return r;
            }
            return -1;
        };
        if (!levelgen::solve_bot(assets, plan.name, file, level.scene, marks, level.finish_x)) {
            std::fprintf(stderr, "level_gen: %s: the bot (speed row %d) cannot finish alone\n", plan.name.c_str(), row);
            if ((row = other_row()) >= 0) {
                marks = level.bot_marks;
                continue;
            }
            break;  // written all the same: the validator says where the race falls short
        }
        if (!levelgen::solve_race(assets, plan.name, file, level.scene, marks, level.finish_x, solution.script)) {
            std::fprintf(stderr, "level_gen: %s: the bot (speed row %d) does not reach the finish in the race\n",
                         plan.name.c_str(), row);
        }
        const RaceVerdict v = judge_race(assets, plan, solution, row);
        verdict = v.figures;
        if (!v.runs) {
            std::fprintf(stderr, "level_gen: %s: %s\n", plan.name.c_str(), v.figures.c_str());
            if ((row = other_row()) >= 0) continue;
            break;
        }
        if (!v.too_fast && !v.too_slow && !v.rewinds) {
            if (!short_of_rewinds) short_of_rewinds = Course{marks, row, verdict};
            const int r = other_row();
            if (r < 0) break;
            std::printf("level_gen: %s: %s; trying row %d\n", plan.name.c_str(), v.figures.c_str(), r);
            row = r;
            continue;
        }
        fair = v.fair();
        int next = row;
        if (v.too_fast && !v.too_slow) next = step_row(row, -1);
        if (v.too_slow && !v.too_fast) next = step_row(row, 1);
        if (next == row || next < 0 || tried.count(next) > 0) break;
        std::printf("level_gen: %s: %s; trying row %d\n", plan.name.c_str(), v.figures.c_str(), next);
        row = next;
    }
    if (!fair && short_of_rewinds) {
        marks = short_of_rewinds->marks;
        verdict = short_of_rewinds->verdict;
        levelgen::set_bot_speed(level.scene, short_of_rewinds->row);
    }
    std::printf("level_gen: %s race: %s\n", plan.name.c_str(), verdict.c_str());
    levelgen::set_bot_marks(level.scene, marks);
    return write(dir, plan.name, level.scene);
}

// Builds one level, writes it, plays it and writes the script that finishes it.
bool make_level(const std::string& dir, const std::string& assets, const levelgen::LevelPlan& plan,
                const std::string& marks_from) {
    levelgen::BuiltLevel level = levelgen::build_level(plan);
    // Read before the scene is written over.
    const std::optional<CommittedCourse> committed = read_committed_course(marks_from, plan.name);
    if (!write(dir, plan.name, level.scene)) return false;
    const levelgen::RunOutcome run = levelgen::solve_level(assets, plan.name, level);
    if (!run.finished) {
        std::fprintf(stderr, "level_gen: %s cannot be finished (x=%.1f)\n", plan.name.c_str(), run.fail_x);
        return false;
    }
    const std::string text = "# " + plan.name + ": the taps that finish it, on 1/60 s frames (written by level_gen)\n" +
                             levelgen::script_text(run.script);
    std::printf("level_gen: %s finished in %.1f s with %zu taps\n", plan.name.c_str(),
                static_cast<double>(run.frames) / 60.0, run.script.size());
    if (!write_text(dir + "/" + plan.name + ".solution.txt", text)) return false;
    return race_level(dir, assets, plan, level, run, committed ? &*committed : nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/scenes";
    if (argc == 5 && std::string(argv[1]) == "--trace") {
        // level_gen --trace <level> <x0> <x1>: the cat's path through a stretch, with the
        // level's own taps (no repairs), for working on a template. Writes the level's scene
        // (run it from the source tree); its solution stays as it was.
        for (const levelgen::LevelPlan& plan : levelgen::level_plans()) {
            if (plan.name != argv[2]) continue;
            const levelgen::BuiltLevel level = levelgen::build_level(plan);
            if (!write("assets/scenes", plan.name, level.scene)) return 1;  // the run loads it from there
            levelgen::RunLimits lim;
            lim.trace_from = std::stof(argv[3]);
            lim.trace_to = std::stof(argv[4]);
            const levelgen::RunOutcome r = levelgen::run_with_taps(
                std::filesystem::absolute("assets").string(), plan.name, level.taps, lim.trace_to, lim);
            std::printf("%s at x=%.1f after %llu frames\n", r.finished ? "passed" : r.died ? "died" : "stuck", r.fail_x,
                        static_cast<unsigned long long>(r.frames));
            return 0;
        }
        return 1;
    }
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--race") {
        // level_gen --race <assets dir> <level> [n]: the written level raced against its
        // written solution, as the generator runs it (design aid); with n, the bot dies once
        // just past the n-th checkpoint it takes.
        std::ifstream in(std::string(argv[2]) + "/scenes/" + argv[3] + ".solution.txt");
        std::vector<levelgen::ScriptTap> taps;
        std::string line;
        while (std::getline(in, line)) {
            unsigned long long frame = 0;
            char word[16] = {};
            if (std::sscanf(line.c_str(), "%llu %15s", &frame, word) != 2) continue;
            if (std::string(word) == "tap") taps.push_back({frame, 0});
            if (std::string(word) == "release" && !taps.empty()) taps.back().hold = static_cast<int>(frame - taps.back().frame);
        }
        const int rewind_after = argc == 5 ? std::atoi(argv[4]) : 0;
        const levelgen::BotRun r = levelgen::run_bot(argv[2], argv[3], &taps, false, 1e9f, 60 * 150, rewind_after);
        std::printf("bot %s after %llu frames (%d deaths, stuck at x=%.1f); the cat after %llu\n",
                    r.finished ? "finished" : "did not finish", static_cast<unsigned long long>(r.frames), r.deaths,
                    r.stuck_x, static_cast<unsigned long long>(r.cat_frames));
        return 0;
    }
    namespace fs = std::filesystem;
    // The runs load the scenes just written, from the assets folder that holds them.
    fs::path scenes_path = fs::absolute(fs::path(dir)).lexically_normal();
    if (scenes_path.filename().empty()) scenes_path = scenes_path.parent_path();  // "assets/scenes/"
    const fs::path assets_path = scenes_path.parent_path();
    const std::string assets = assets_path.string();
    std::string test_dir = (assets_path.parent_path() / "tests" / "scenes").string();
    std::set<std::string> only;
    // Where the committed bot courses are read from (the scenes about to be written over,
    // unless the output goes elsewhere); --fresh solves every course anew.
    std::string marks_from = dir;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--test-scenes" && i + 1 < argc) {
            test_dir = argv[++i];
        } else if (std::string(argv[i]) == "--marks-from" && i + 1 < argc) {
            marks_from = argv[++i];
        } else if (std::string(argv[i]) == "--fresh") {
            marks_from.clear();
        } else {
            only.insert(argv[i]);
        }
    }
    std::error_code ec;
    fs::create_directories(test_dir, ec);
    levelgen::SceneList templates;
    levelgen::add_level_templates(templates);
    levelgen::add_hud_templates(templates);
    levelgen::add_endless_templates(templates);
    levelgen::add_social_templates(templates);
    levelgen::add_boot_exit_templates(templates);
    levelgen::add_rate_templates(templates);
    for (auto& [name, spec] : templates) {
        levelgen::observe_texts(spec);
        spec["note"] = "written by tools/level_gen: change the generator, not this file";
        if (!write((assets_path / "prefabs").string(), name, spec)) return 1;
    }
    levelgen::SceneList scenes{{"Settings", build_settings()},
                               {"test_flat", build_test_flat()},
                               {"test_reverse", build_test_reverse()},
                               {"test_trap", build_test_trap()},
                               {"test_race", build_test_race()},
                               {"test_race_reverse", build_test_race_reverse()}};
    levelgen::add_pickup_test_scenes(scenes);
    levelgen::add_hazard_test_scenes(scenes);
    levelgen::add_platform_test_scenes(scenes);
    levelgen::add_hud_test_scenes(scenes);
    levelgen::add_decor_test_scenes(scenes);
    levelgen::add_shop_scenes(scenes);
    levelgen::add_menu_scenes(scenes);
    levelgen::add_endless_scenes(scenes);
    levelgen::add_social_scenes(scenes);
    levelgen::add_startup_scenes(scenes);
    levelgen::add_boot_scenes(scenes);
    for (auto& [name, scene] : scenes) {
        levelgen::observe_texts(scene);
        if (!write(name.rfind("test_", 0) == 0 ? test_dir : dir, name, scene)) return 1;
    }
    // Each level is built and played by its own game, so they run side by side, one per
    // core (CATRUN_JOBS overrides); the files written do not depend on the order.
    std::vector<levelgen::LevelPlan> todo;
    for (const levelgen::LevelPlan& plan : levelgen::level_plans()) {
        if (only.empty() || only.count(plan.name) > 0) todo.push_back(plan);
    }
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    if (const char* env = std::getenv("CATRUN_JOBS"); env != nullptr && std::atoi(env) > 0) {
        jobs = static_cast<unsigned>(std::atoi(env));
    }
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(1, todo.size())));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < jobs; ++w) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < todo.size(); i = next++) {
                if (!make_level(dir, assets, todo[i], marks_from)) ok = false;
            }
        });
    }
    for (std::thread& t : workers) t.join();
    // The endless run's script, once its scene and pieces are written (rounds of its track
    // well into the hardening); "Endless" among the names asks for it alone.
    if ((only.empty() || only.count("Endless") > 0) && !levelgen::make_endless_solution(dir, assets, kEndlessScriptMetres)) ok = false;
    return ok ? 0 : 1;
}
