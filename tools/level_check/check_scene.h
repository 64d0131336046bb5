#pragma once
// The whole check of one level scene: load it, check its structure, replay its solution,
// let a naive player try it, count its figures and draw its overview.
#include "scene_checks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace levelcheck {

struct CheckOptions {
    std::string assets_dir;  ///< folder with scenes/ and prefabs/
    std::string out_dir;     ///< where <scene>.png goes; empty: no picture
    /// The scene the solution is also replayed from, entering the level after each few
    /// frames of it (where players start); empty: the solution is replayed from boot only.
    std::string entry_scene = "MainMenu";
};

struct SceneResult {
    std::string scene;
    std::string theme;
    bool passed = false;
    std::vector<std::string> failures;  ///< causes, without the scene name
    bool loaded = false;
    double length_s = 0.0;              ///< frames to the finish / 60 (0: not reached)
    std::uint64_t frames_to_lc = 0;
    SceneCounts counts;
    int naive_deaths = 0;
    bool naive_finished = false;
    std::uint64_t naive_frames = 0;
    float naive_furthest_x = 0.0f;     ///< how far the naive player got
    /// Where a tapping player was held still by the level (empty: none was); also a failure.
    std::string held;
    int run_warnings = 0;                   ///< warnings and errors logged while playing
    std::vector<std::string> run_warning_samples;  ///< the first few of them
    std::string overview;                   ///< the picture's file, when one was written
    // Race mode (levels with a bot). Where the race breaks kBotTimeLimit, kBotLeadLimit or the
    // easy half's win, or the bot racing the solution never reaches LC, that is one of the failures.
    bool race = false;            ///< the scene has a race bot
    double bot_alone_s = 0.0;     ///< the bot's time to the finish with nobody tapping (0: never)
    double race_cat_s = 0.0;      ///< in a race against the solution: the cat's time (0: never)
    double race_bot_s = 0.0;      ///< ... and the bot's (0: never)
    /// How far the solution's cat is ahead at the finish: (bot - cat) / bot; negative when
    /// the bot wins. 0 without a race.
    double race_margin = 0.0;
};

/// The bot alone must finish within this many times the solution's time...
inline constexpr double kBotTimeLimit = 1.5;
/// ...and may beat the solution's cat by at most this share of its own time.
inline constexpr double kBotLeadLimit = 0.10;
/// Levels up to this number in each theme are the easy half, where the solution must win.
inline constexpr int kEasyHalf = 5;

/// The forty level names in play order: f1..f10, c1..c10, s1..s10, l1..l10.
std::vector<std::string> level_names();

/// Checks one scene. Bad or missing files give failures, never a crash of the caller.
SceneResult check_scene(const CheckOptions& options, const std::string& scene);

}  // namespace levelcheck
