#pragma once
// Plays a level headless: the designer's solution script, or a naive player who taps on a
// fixed beat. A run ends when the cat reaches the finish, or as soon as it is plain that it
// will not (a death in the solution, no progress, the frame cap).
#include "engine/base/math.h"
#include "engine/input/input_script.h"
#include "gameplay/hud/standalone_screens.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
class Game;
}
namespace engine {
class Input;
}
namespace engine::log {
class Capture;
}

namespace levelcheck {

/// Level runs use the game's own frame.
inline constexpr double kFrameTime = 1.0 / 60.0;
/// No level is meant to take longer than this (150 s).
inline constexpr std::uint64_t kMaxFrames = 150 * 60;
/// A solution whose cat gains no ground for this long (20 s) will not finish.
inline constexpr std::uint64_t kStallFrames = 20 * 60;
/// The level-complete screen opens 1 s after the finish is touched; more than this and it never will.
inline constexpr std::uint64_t kScreenWaitFrames = 3 * 60;
/// The naive player taps every this many frames...
inline constexpr std::uint64_t kNaiveTapEvery = 45;
/// ...and holds each tap this long.
inline constexpr std::uint64_t kNaiveHold = 8;
/// A cat in play whose x gains less than kHeldGain over this long (2 s) is held still by
/// the level: no level may trap a cat that misses a jump.
inline constexpr std::uint64_t kHeldFrames = 2 * 60;
inline constexpr float kHeldGain = 0.5f;

/// A way of tapping: a tap every `every` frames (0: never), each held `hold` frames.
struct TapPattern {
    std::uint64_t every = 0;
    std::uint64_t hold = 0;
    std::string name() const;
};
/// The players every level must never hold still: no taps, steady beats, long holds.
std::vector<TapPattern> held_still_patterns();

/// A booted level with the log watched from before the load. Owns the game: one at a time,
/// the game's statics are global.
class Session {
public:
    /// Boots `scene` from assets_dir (or one of extra_scene_dirs); ok() says whether it loaded.
    Session(const std::string& assets_dir, const std::string& scene, std::vector<std::string> extra_scene_dirs = {});
    /// Boots `from`, runs it for from_frames frames, then loads `scene` as a player entering
    /// it would; ok() says whether both loaded.
    Session(const std::string& assets_dir, const std::string& scene, const std::string& from, int from_frames,
            std::vector<std::string> extra_scene_dirs = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return ok_; }
    /// Why the load failed (empty when it did not).
    const std::string& error() const { return error_; }
    app::Game& game() { return *game_; }
    /// Warning and error lines logged so far, and those of the load alone (booting and the
    /// first frame, where every start-up runs).
    std::vector<std::string> log_lines() const;
    const std::vector<std::string>& load_lines() const { return load_lines_; }
    /// Replays this script from the next frame on (frames count from the scene's first).
    void set_script(engine::InputScript script);
    /// One frame: the script's input when one is set, else `feed`'s.
    void step(const std::function<void(engine::Input&)>& feed = {});
    /// Runs the first frame if none ran yet, so that the load's share of the log is complete.
    void finish_load();

private:
    bool enter(const std::string& scene, const std::string& from, int from_frames);

    std::unique_ptr<engine::log::Capture> capture_;
    game::StandaloneScreens standalone_screens_;  // outlives the game that points at it
    std::unique_ptr<app::Game> game_;
    std::vector<std::string> load_lines_;
    bool ok_ = false;
    bool load_done_ = false;
    bool scripted_ = false;
    std::uint64_t scene_start_ = 0;  // game frames run before the scene's first
    std::string error_;
};

struct RunResult {
    bool reached = false;            ///< the cat touched the finish trigger
    bool completed = false;          ///< the level-complete screen opened (or there is no HUD to open it)
    std::uint64_t frames = 0;        ///< frames run
    std::uint64_t reach_frames = 0;  ///< frames until the finish was touched (0: never)
    int deaths = 0;
    float furthest_x = 0.0f;                ///< the cat's largest x in the run
    engine::Vec2 furthest;                  ///< where the cat was then
    std::vector<engine::Vec2> path;         ///< the cat's position after each frame
    std::vector<std::uint64_t> tap_frames;  ///< frames on which a tap began
    std::vector<engine::Vec2> death_points;
    std::string failure;                    ///< why the run does not count as a pass (empty: it does)
    std::string held;                       ///< where a tapping player was held still (empty: never)
};

/// Plays the script from the session's first frame (the load has not run it yet) until the
/// level-complete screen opens, the cat dies, stalls or passes the finish without touching
/// it, or max_frames.
RunResult run_solution(Session& s, engine::InputScript script, std::uint64_t max_frames = kMaxFrames);

/// Taps on the naive beat until the finish is touched or max_frames; deaths do not end it
/// (the level carries the cat back to its checkpoint by itself).
RunResult run_naive(Session& s, std::uint64_t max_frames);

/// Taps on `pattern` until the finish is touched or max_frames, and says in `held` where
/// (and for how long) the cat in play gained no ground for kHeldFrames.
RunResult run_pattern(Session& s, const TapPattern& pattern, std::uint64_t max_frames);

/// A race: who of the two runners touched the finish, and when.
struct RaceResult {
    std::uint64_t bot_frames = 0;  ///< frames until the bot reached the finish (0: never)
    std::uint64_t cat_frames = 0;  ///< frames until the cat touched it (0: never, or no player)
    bool bot_present = false;      ///< the scene has a running race bot
    float bot_furthest_x = 0.0f;   ///< the bot's largest x in the run
    int bot_deaths = 0;            ///< rewinds the bot started
    int bot_checkpoints = 0;       ///< checkpoints the bot took before the finish
};

/// Plays the level in race mode from the session's first frame until the bot and (with a
/// script) the cat have reached the finish, or max_frames. Without a script the bot runs
/// alone: nobody taps. With `rewind_after` n > 0 the bot is made to die once, 3 units past
/// the n-th checkpoint it takes (as a player's play can make it anywhere), and the run ends
/// when the bot arrives: what counts is that its way on from the rewind leads to the finish.
RaceResult run_race(Session& s, std::optional<engine::InputScript> script, std::uint64_t max_frames = kMaxFrames,
                    int rewind_after = 0);

}  // namespace levelcheck
