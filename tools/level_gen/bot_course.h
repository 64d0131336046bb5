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
    int deaths = 0;
};

/// Runs the written scene in race mode until the bot finishes (and the cat, when `player`
/// taps are given), the bot first fails (when `stop_at_failure`), or the frame cap.
BotRun run_bot(const std::string& assets_dir, const std::string& scene, const std::vector<ScriptTap>* player,
               bool stop_at_failure, float until_x = 1e9f, std::uint64_t max_frames = 60 * 150);

/// Repairs the marks until the bot alone reaches the finish without a death, rewriting
/// `scene_file` for each try. False when no nearby change gets it past a place.
bool solve_bot(const std::string& assets_dir, const std::string& scene, const std::string& scene_file, Json& level_scene,
               std::vector<BotMark>& marks, float finish_x);

}  // namespace levelgen
