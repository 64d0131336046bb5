/*
 * Plays one level scene through a series of fresh sessions and gathers what they show into a
 * SceneResult. check_scene reads the structure, counts and map before the solution is replayed,
 * then goes on to the menu entries, the naive player, the other tap patterns and the race. The
 * solution's replay steers these later steps: its frame count sets their limits, and the entries
 * and the race are skipped unless it completed. Faults are appended as text to the failures list,
 * and the level passes only when that list is empty.
 */
#include "check_scene.h"

#include "game_core/game_core.h"

#include "canvas_text.h"
#include "entry_phases.h"
#include "level_map.h"
#include "overview.h"
#include "palette.h"
#include "replay.h"

#include "app/game.h"
#include "engine/core/world.h"
#include "gameplay/cat/cat_movement.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace levelcheck {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWarningSamples = 5;  // run warnings kept per scene

std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Takes a share, not a percentage: 0.1 gives "10.0 %".
std::string percent(double share) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %%", share * 100.0);
    return buf;
}

/// The level's number inside its theme ("c7" -> 7); 0 for other names.
int level_number(const std::string& scene) {
    // The first letter must be one of the four theme letters and the rest digits only, so "c7b"
    // gives 0 and escapes the easy-half rule in check_race.
    if (scene.size() < 2 || std::string("fcsl").find(scene[0]) == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = 1; i < scene.size(); ++i) {
        if (scene[i] < '0' || scene[i] > '9') return 0;
        // For "c10" n goes 0, 1, 10.
        n = n * 10 + (scene[i] - '0');
    }
    return n;
}

std::string plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// The solution script, or nullopt with the reason in `failure`.
std::optional<engine::InputScript> load_solution(const fs::path& file, std::string& failure) {
    std::ifstream in(file);
    if (!in) {
        failure = "missing solution file " + file.filename().string();
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto script = engine::InputScript::parse(ss.str(), error);
    if (!script) {
        failure = "broken solution file " + file.filename().string() + ": " + error;
        return std::nullopt;
    }
    bool taps = false;
    // One Tap event anywhere is enough; a script that parses but holds only other kinds of event
    // is refused as a solution.
    for (const engine::ScriptEvent& e : script->events()) taps = taps || e.kind == engine::ScriptEvent::Kind::Tap;
    if (!taps) {
        failure = "the solution file " + file.filename().string() + " has no taps";
        return std::nullopt;
    }
    return script;
}

/// The theme a scene names for itself ("theme" in its file), for scenes whose name tells none.
std::string declared_theme(const fs::path& file) {
    std::ifstream in(file);
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value and
    // the theme just stays empty.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return {};
    const auto t = j.find("theme");
    return t != j.end() && t->is_string() ? t->get<std::string>() : std::string();
}

std::vector<std::string> figures(const SceneResult& r) {
    // length_s stays 0 unless the solution completed, so this entry doubles as the notice that it
    // did not.
    return {r.length_s > 0.0 ? fixed1(r.length_s) + " s to LC" : "LC not reached",
            plural(r.counts.coins, "coin", "coins"),
            plural(r.counts.diamonds, "diamond", "diamonds"),
            plural(r.counts.checkpoints, "checkpoint", "checkpoints"),
            plural(r.counts.hazards, "hazard", "hazards"),
            plural(r.counts.platforms, "platform", "platforms"),
            "naive player (tap every " + std::to_string(kNaiveTapEvery) + " frames): " +
                plural(r.naive_deaths, "death", "deaths") +
                (r.naive_finished ? ", finished" : ", did not finish (got to x=" + fixed1(r.naive_furthest_x) + ")")};
}

}  // namespace

std::vector<std::string> level_names() {
    std::vector<std::string> names;
    for (int theme = 1; theme <= game::run_rules::kThemeCount; ++theme) {
        for (int i = 1; i <= 10; ++i) names.push_back(game::run_rules::scene_of(theme, i));
    }
    return names;
}

// The race: the bot alone, then the bot against a player who follows the solution.
void check_race(const CheckOptions& options, const std::string& scene, const engine::InputScript& solution,
                std::uint64_t solution_frames, SceneResult& r) {
    // The cast drops part frames: a solution of 1000 frames gives a limit of 1500. The runs below
    // are given twice that, 3000, so a bot that is merely late can still be reported with the time
    // it takes.
    const std::uint64_t limit = static_cast<std::uint64_t>(static_cast<double>(solution_frames) * kBotTimeLimit);
    RaceResult alone;
    {
        // The session lives only in this block, so it is gone before the next one loads the same
        // scene.
        Session s(options.assets_dir, scene);
        if (!s.ok()) return;
        s.game().world().set_rendering(false);
        alone = run_race(s, std::nullopt, 2 * limit);
    }
    // A scene without a bot leaves r.race false and adds no failure.
    if (!alone.bot_present) return;
    r.race = true;
    r.bot_alone_s = static_cast<double>(alone.bot_frames) * kFrameTime;
    // 0 means the bot never arrived and needs its own test, as it would slip under the limit. The
    // function does not return on this failure, so a late bot is still raced.
    if (alone.bot_frames == 0 || alone.bot_frames > limit) {
        r.failures.push_back("race: the bot alone does not reach LC within " + fixed1(kBotTimeLimit) +
                             "x the solution's " + fixed1(static_cast<double>(solution_frames) * kFrameTime) + " s" +
                             (alone.bot_frames == 0 ? " (it got to x=" + fixed1(alone.bot_furthest_x) + ", " +
                                                            plural(alone.bot_deaths, "death", "deaths") + ")"
                                                      : " (it takes " + fixed1(r.bot_alone_s) + " s)"));
    }
    RaceResult race;
    {
        Session s(options.assets_dir, scene);
        if (!s.ok()) return;
        s.game().world().set_rendering(false);
        race = run_race(s, solution, 2 * limit);
    }
    r.race_cat_s = static_cast<double>(race.cat_frames) * kFrameTime;
    r.race_bot_s = static_cast<double>(race.bot_frames) * kFrameTime;
    // Without a time for the cat there is no margin to work out, so r.race_margin keeps its 0.
    if (race.cat_frames == 0) {
        r.failures.push_back("race: the solution's cat does not reach LC beside the bot");
        return;
    }
    // A race the bot never finishes is no contest, whatever the margin says.
    if (race.bot_frames == 0) {
        // No return yet: the margin is still filled in below for the result, and only the
        // checkpoint runs are skipped.
        r.failures.push_back("race: racing the solution the bot does not reach LC (it got to x=" +
                             fixed1(race.bot_furthest_x) + ", " + plural(race.bot_deaths, "death", "deaths") + ")");
    }
    // A bot that never arrives has lost by the whole race.
    const double bot = static_cast<double>(race.bot_frames);
    // The bot's own frames divide, which is why 0 must be kept out. Bot 1000 and cat 900 give 0.1;
    // bot 1000 and cat 1100 give -0.1, which is just within kBotLeadLimit.
    r.race_margin = race.bot_frames > 0 ? (bot - static_cast<double>(race.cat_frames)) / bot : 1.0;
    const int number = level_number(scene);
    // A tie has margin 0 and counts as lost here. Scenes without a level number have 0 and are
    // exempt.
    if (number >= 1 && number <= kEasyHalf && r.race_margin <= 0.0) {
        r.failures.push_back("race: on an easy level the bot beats the solution (margin " + percent(r.race_margin) + ")");
    }
    // This applies to scenes of any number, so an easy level lost by more than the limit gets both
    // failures.
    if (r.race_margin < -kBotLeadLimit) {
        r.failures.push_back("race: the bot beats the solution by more than " + percent(kBotLeadLimit) + " (" +
                             percent(-r.race_margin) + ")");
    }
    if (race.bot_frames == 0) return;
    // A player who plays otherwise can make the bot die anywhere: a bot that cannot go on
    // from some checkpoint would loop its deaths there and leave the player to win alone.
    for (int n = 1; n <= race.bot_checkpoints; ++n) {
        // Each checkpoint needs a session of its own, since a race changes the world it is run in.
        // The loop goes on after a failure, so every checkpoint that fails is named.
        Session s(options.assets_dir, scene);
        if (!s.ok()) return;
        s.game().world().set_rendering(false);
        const RaceResult rewound = run_race(s, solution, 2 * limit, n);
        if (rewound.bot_frames == 0) {
            r.failures.push_back("race: the bot rewound to checkpoint " + std::to_string(n) +
                                 " does not reach LC (it got to x=" + fixed1(rewound.bot_furthest_x) + ", " +
                                 plural(rewound.bot_deaths, "death", "deaths") + ")");
        }
    }
}

SceneResult check_scene(const CheckOptions& options, const std::string& scene) {
    SceneResult r;
    r.scene = scene;
    r.theme = theme_of(scene);
    const fs::path scenes = fs::path(options.assets_dir) / "scenes";
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be read is reported as a missing
    // scene instead of ending the caller.
    if (!fs::is_regular_file(scenes / (scene + ".json"), ec)) {
        r.failures.push_back("missing scene file");
        return r;
    }
    if (r.theme.empty()) r.theme = declared_theme(scenes / (scene + ".json"));
    std::string solution_failure;
    // A missing or broken solution is not reported yet. The reason waits in solution_failure while
    // the scene is still loaded, so its structure and load faults are reported as well.
    std::optional<engine::InputScript> solution = load_solution(scenes / (scene + ".solution.txt"), solution_failure);

    OverviewData view;
    std::vector<std::string> structure;
    RunResult played;
    {
        Session s(options.assets_dir, scene);
        if (!s.ok()) {
            r.failures.push_back("the scene does not load: " + s.error());
            return r;
        }
        r.loaded = true;
        // The structure, the counts and the map must be taken before the replay, which can move or
        // remove the objects they look at.
        structure = check_structure(s.game().world());
        r.counts = count_objects(s.game().world());
        view.map = capture_map(s.game().world());
        // Without a cat or a finish the structure faults already say why nothing can run.
        const bool runnable = game::CatMovement::Instance(s.game().world()) != nullptr && s.game().world().find_with_tag("LC") != nullptr;
        if (solution && runnable) {
            played = run_solution(s, *solution);
        } else {
            // With no replay to drive the session, the load is finished by hand before its log is
            // read.
            s.finish_load();
        }
        const std::vector<std::string>& load = s.load_lines();
        if (!load.empty()) {
            r.failures.push_back("the load logs " + plural(static_cast<int>(load.size()), "warning or error", "warnings or errors") +
                                 ", first: " + load.front());
        }
        const std::vector<std::string> all = s.log_lines();
        // The load's lines are the head of the full log, so starting at load.size() leaves what
        // was logged while playing. With 2 load lines and 9 in all, 7 are counted and 5 kept as
        // samples. These warnings do not fail the level.
        for (std::size_t i = load.size(); i < all.size(); ++i) {
            ++r.run_warnings;
            if (r.run_warning_samples.size() < kWarningSamples) r.run_warning_samples.push_back(all[i]);
        }
    }
    for (std::string& f : structure) r.failures.push_back(std::move(f));
    // At most one cause comes out of this chain: no usable solution, else a failed replay, else
    // failed entries from the menu.
    if (!solution) {
        r.failures.push_back(solution_failure);
    } else if (!played.failure.empty()) {
        r.failures.push_back(played.failure);
    } else if (played.completed && !options.entry_scene.empty()) {
        // Only a solution that works from boot is worth trying from the menu.
        const std::string entries =
            entry_failure(run_entries(options.assets_dir, scene, options.entry_scene, *solution), options.entry_scene);
        if (!entries.empty()) r.failures.push_back(entries);
    }
    if (played.completed) {
        r.frames_to_lc = played.reach_frames;
        r.length_s = static_cast<double>(played.reach_frames) * kFrameTime;
    }

    RunResult naive;
    {
        Session s(options.assets_dir, scene);
        if (s.ok()) {
            // The naive player gets twice the solution's time, so 900 frames allow 1800. Without a
            // finished solution there is nothing to measure by and kMaxFrames applies.
            const std::uint64_t limit = played.completed ? 2 * played.reach_frames : kMaxFrames;
            s.game().world().set_rendering(false);  // drawing changes no game state
            naive = run_naive(s, limit);
        }
    }
    r.held = naive.held;
    // Other players must not be trapped either; the first trap found is enough.
    for (const TapPattern& pattern : held_still_patterns()) {
        // This also covers a trap the naive player already found, in which case no pattern is run
        // at all.
        if (!r.held.empty()) break;
        Session s(options.assets_dir, scene);
        if (!s.ok()) break;
        s.game().world().set_rendering(false);
        const RunResult run = run_pattern(s, pattern, played.completed ? 2 * played.reach_frames : kMaxFrames);
        r.held = run.held;
    }
    // A cat that misses a jump must fall or find a lower way on; a level that holds it
    // still leaves the player with nothing to do but quit.
    if (!r.held.empty()) r.failures.push_back(r.held);
    // A completed replay guarantees both that solution holds a script and that reach_frames can
    // serve as the race's yardstick.
    if (played.completed) check_race(options, scene, *solution, played.reach_frames, r);
    r.naive_deaths = naive.deaths;
    r.naive_finished = naive.completed;
    r.naive_frames = naive.frames;
    r.naive_furthest_x = naive.furthest_x;
    // This must come after the held and race checks, since both can add failures.
    r.passed = r.failures.empty();

    if (!options.out_dir.empty()) {
        view.scene = scene;
        view.theme = r.theme;
        view.passed = r.passed;
        view.failures = r.failures;
        // The figures are read from r, so the counts, the length and the naive results have to be
        // in place by now.
        view.figures = figures(r);
        // The path is moved out of played, so the tap loop below has to read view.path.
        view.path = std::move(played.path);
        for (const std::uint64_t f : played.tap_frames) {
            // Where the cat is as the tap comes in: after the frame before it.
            if (f == 0) {
                view.taps.push_back(view.map.cat_start);
            } else if (f <= view.path.size()) {
                // The path holds a position for each frame, so a tap on frame 30 is marked at
                // path[29]. A tap past the end of the path gets no mark.
                view.taps.push_back(view.path[f - 1]);
            }
        }
        view.deaths = played.death_points;
        view.naive_deaths = naive.death_points;
        // A naive run without a single frame, as when its session did not load, leaves no stop
        // mark.
        if (!naive.completed && naive.frames > 0) view.naive_stop = naive.furthest;
        CanvasText text;
        const engine::Image picture = draw_overview(view, text);
        const fs::path file = fs::path(options.out_dir) / (scene + ".png");
        if (picture.save_png(file.string())) {
            r.overview = file.string();
        } else {
            r.failures.push_back("the overview could not be written to " + file.string());
            // passed was settled before the picture was drawn, so this late failure has to clear
            // it too.
            r.passed = false;
        }
    }
    return r;
}

}  // namespace levelcheck
