// Writes the templates every level shares into assets/prefabs/Level/, the game's scenes and
// the level solutions into assets/scenes/ and the small test scenes (test_*) into
// tests/scenes/, so the game ships only its own. The output is committed; run
// this after changing a template or a level and commit the result:
//   build/default/tools/level_gen assets/scenes [--test-scenes DIR] [level ...]
// With level names, only those levels are rebuilt (and the other scenes rewritten). The test
// scenes go to <the folder holding assets>/tests/scenes unless --test-scenes says where.
#include "endless_kit.h"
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

// The race of a level: the bot's marks repaired until it finishes alone, then its speed row
// moved (from the one its difficulty gives) until the race against the solution is fair: the
// solution wins the easy half of each theme, never loses by more than 10 %, and the bot
// alone takes at most 1.5 times the solution's time. Small safety shares keep the figures
// clear of the validator's limits.
bool race_level(const std::string& dir, const std::string& assets, const levelgen::LevelPlan& plan,
                levelgen::BuiltLevel& level, const levelgen::RunOutcome& solution) {
    const std::string file = dir + "/" + plan.name + ".json";
    std::vector<levelgen::BotMark> marks = level.bot_marks;
    int row = level.bot_speed;
    std::set<int> tried;
    std::string verdict;
    for (int attempt = 0; attempt < 6; ++attempt) {
        tried.insert(row);
        levelgen::set_bot_speed(level.scene, row);
        // A row whose bot cannot get through, or whose bot spoils the way for the cat (a
        // balance stick left tipped, say), gives way to a slower one, then a faster one.
        const auto other_row = [&] {
            for (const int r : {row - 1, row + 1}) {
                if (r >= 0 && r <= 5 && tried.count(r) == 0) return r;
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
        const levelgen::BotRun alone = levelgen::run_bot(assets, plan.name, nullptr, false);
        const levelgen::BotRun race = levelgen::run_bot(assets, plan.name, &solution.script, false);
        if (race.cat_frames == 0 || alone.frames == 0) {
            std::fprintf(stderr, "level_gen: %s: the race does not finish (bot alone %llu frames; the cat %llu)\n",
                         plan.name.c_str(), static_cast<unsigned long long>(alone.frames),
                         static_cast<unsigned long long>(race.cat_frames));
            if ((row = other_row()) >= 0) continue;
            break;
        }
        const double cat = static_cast<double>(race.cat_frames);
        const double bot = race.frames > 0 ? static_cast<double>(race.frames) : 1e9;
        const double margin = (bot - cat) / bot;
        const bool easy = plan.number <= 5;
        const bool too_slow = static_cast<double>(alone.frames) > 1.45 * cat;
        const bool too_fast = margin < (easy ? 0.02 : -0.08);
        char buf[160];
        std::snprintf(buf, sizeof buf, "speed row %d, bot alone %.1f s, race cat %.1f s bot %.1f s, margin %+.1f %%", row,
                      static_cast<double>(alone.frames) / 60.0, cat / 60.0, bot / 60.0, margin * 100.0);
        verdict = buf;
        int next = row;
        if (too_fast && !too_slow) next = row - 1;
        if (too_slow && !too_fast) next = row + 1;
        if (next == row || next < 0 || next > 5 || tried.count(next) > 0) break;
        std::printf("level_gen: %s: %s; trying row %d\n", plan.name.c_str(), buf, next);
        row = next;
    }
    std::printf("level_gen: %s race: %s\n", plan.name.c_str(), verdict.c_str());
    levelgen::set_bot_marks(level.scene, marks);
    return write(dir, plan.name, level.scene);
}

// Builds one level, writes it, plays it and writes the script that finishes it.
bool make_level(const std::string& dir, const std::string& assets, const levelgen::LevelPlan& plan) {
    levelgen::BuiltLevel level = levelgen::build_level(plan);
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
    return race_level(dir, assets, plan, level, run);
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
    namespace fs = std::filesystem;
    // The runs load the scenes just written, from the assets folder that holds them.
    fs::path scenes_path = fs::absolute(fs::path(dir)).lexically_normal();
    if (scenes_path.filename().empty()) scenes_path = scenes_path.parent_path();  // "assets/scenes/"
    const fs::path assets_path = scenes_path.parent_path();
    const std::string assets = assets_path.string();
    std::string test_dir = (assets_path.parent_path() / "tests" / "scenes").string();
    std::set<std::string> only;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--test-scenes" && i + 1 < argc) {
            test_dir = argv[++i];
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
                if (!make_level(dir, assets, todo[i])) ok = false;
            }
        });
    }
    for (std::thread& t : workers) t.join();
    // The endless run's script, once its scene and pieces are written (rounds of its track
    // well into the hardening); "Endless" among the names asks for it alone.
    if ((only.empty() || only.count("Endless") > 0) && !levelgen::make_endless_solution(dir, assets, kEndlessScriptMetres)) ok = false;
    return ok ? 0 : 1;
}
