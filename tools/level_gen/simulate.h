#pragma once
// Runs a written scene headless with taps triggered by the cat's position, and turns them
// into the frame-exact input script the game replays. Templates describe their taps by
// place ("jump 2 m before the edge"); only a run can say on which frame the cat is there.
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

/// A press when the cat first reaches x (and stands on something, when `grounded`), held
/// for `hold` frames.
struct Tap {
    float x = 0.0f;
    int hold = 6;
    bool grounded = true;
};

struct ScriptTap {
    std::uint64_t frame = 0;
    int hold = 0;
};

struct RunOutcome {
    bool finished = false;        ///< passed finish_x alive
    bool died = false;
    bool stuck = false;           ///< stopped moving forward for good
    std::uint64_t frames = 0;     ///< frames run
    float fail_x = 0.0f;          ///< where it died or got stuck
    std::vector<ScriptTap> script;
};

struct RunLimits {
    double frame_time = 1.0 / 60.0;
    std::uint64_t max_frames = 60 * 150;
    std::uint64_t stuck_frames = 240;  ///< this long without 0.5 m of progress is stuck
    /// A cat whose centre sinks below this has fallen into a pit, whatever happens next: no
    /// standing surface is lower, and a solution must not count on a scramble up a pit wall.
    float fall_y = -1.6f;
    float trace_from = 1e9f;  ///< prints the cat's state every frame between these x (design aid)
    float trace_to = -1e9f;
};

/// Boots `scene` from assets_dir and runs it with the taps until the cat passes finish_x,
/// dies, gets stuck or runs out of frames.
RunOutcome run_with_taps(const std::string& assets_dir, const std::string& scene, const std::vector<Tap>& taps,
                         float finish_x, const RunLimits& limits = {});

/// The input script text of a run ("<frame> tap" / "<frame> release" lines).
std::string script_text(const std::vector<ScriptTap>& script);

}  // namespace levelgen
