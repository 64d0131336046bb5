#pragma once
// The forty level scenes: four themes of ten, each laid out from segment templates by its
// seed and difficulty, and the solution that finishes each one.
#include "bot_course.h"
#include "course.h"
#include "level_kit.h"
#include "simulate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

struct LevelPlan {
    std::string name;     ///< "f1".."l10"
    std::string theme;    ///< "Forest", "Cave", "Snow", "Lava"
    int number = 1;       ///< 1..10 inside the theme
    float difficulty = 0; ///< 0..1 over all forty
    std::uint64_t seed = 0;
};

/// All forty, in order: f1..f10, c1..c10, s1..s10, l1..l10.
std::vector<LevelPlan> level_plans();

struct BuiltLevel {
    Json scene;
    std::vector<Tap> taps;
    std::vector<PlacedSegment> segments;
    float finish_x = 0.0f;
    std::vector<BotMark> bot_marks;  ///< the race bot's marks, as first laid from the taps
    int bot_speed = 0;               ///< the bot's row of the speed table, by difficulty
};

BuiltLevel build_level(const LevelPlan& plan);

/// Plays the written scene with the level's taps and, where the cat dies or sticks, tries
/// nearby variants of the taps there until it gets through. Returns the script of the first
/// run that finishes; empty `finished` when no variant helped.
RunOutcome solve_level(const std::string& assets_dir, const std::string& scene, BuiltLevel& level);

}  // namespace levelgen
