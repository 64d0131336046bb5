#pragma once
// The race bot's way through a level: its jump and flip marks, laid first from the solution's
// taps and then repaired by running the bot alone (as the cat's taps are), and the speed row
// that gives the race its balance against a player who follows the solution.
#include "level_kit.h"
#include "simulate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

/// A "JumpColliders" mark: a jump held `hold` physics steps, or a flip (1 up, -1 down).
struct BotMark {
    float x = 0.0f;
    int hold = 10;
    int flip = 0;
};

/// Writes the marks (the "BotJumps" group) and the bot's speed row into a level scene.
void set_bot_marks(Json& scene, const std::vector<BotMark>& marks);
void set_bot_speed(Json& scene, int speed_level);
/// Floors for the bot alone under the bridges that break and the slabs that fall, where the
/// player's cat ahead of it would leave it nothing to run on.
void add_bot_floors(Json& scene);

struct BotRun {
    bool finished = false;
    std::uint64_t frames = 0;      ///< frames until the bot touched the finish (0: never)
    std::uint64_t cat_frames = 0;  ///< with a player: frames until the cat finished (0: never)
    float fail_x = 0.0f;           ///< where the bot first died or stuck
    float stuck_x = -1e9f;         ///< where it stopped getting on for good (or the furthest it got)
    int deaths = 0;
    int checkpoints = 0;           ///< checkpoints the bot took (each a place a rewind brings it back to)
};

/// Runs the written scene in race mode until the bot finishes (and the cat, when `player`
/// taps are given), the bot first fails (when `stop_at_failure`), or the frame cap. With
/// `rewind_after` n > 0 the bot dies once, 3 m past the n-th checkpoint it takes, so that
/// its way on from the rewind there is tried.
BotRun run_bot(const std::string& assets_dir, const std::string& scene, const std::vector<ScriptTap>* player,
               bool stop_at_failure, float until_x = 1e9f, std::uint64_t max_frames = 60 * 150, int rewind_after = 0);

/// Repairs the marks until the bot alone reaches the finish without a death, rewriting
/// `scene_file` for each try. False when no nearby change gets it past a place.
bool solve_bot(const std::string& assets_dir, const std::string& scene, const std::string& scene_file, Json& level_scene,
               std::vector<BotMark>& marks, float finish_x);

/// The second repair: the bot races a player who taps `player` (whose flips reach it as the
/// game passes them on) and the marks are repaired until it reaches the finish there too,
/// without a death where marks can manage that, and still finishes alone without one; then
/// until it reaches the finish from each checkpoint it can be rewound to. False when some
/// race stays short (the marks keep every change that got further).
bool solve_race(const std::string& assets_dir, const std::string& scene, const std::string& scene_file, Json& level_scene,
                std::vector<BotMark>& marks, float finish_x, const std::vector<ScriptTap>& player);

/// Whether the bot, dying once past each of its first `checkpoints` checkpoints in turn,
/// still reaches the finish racing `player`.
bool race_rewinds_arrive(const std::string& assets_dir, const std::string& scene, const std::vector<ScriptTap>& player,
                         int checkpoints);

/// The marks and speed row a written level scene holds; false when it has no bot.
bool read_bot_course(const Json& scene, std::vector<BotMark>& marks, int& speed_level);

}  // namespace levelgen
