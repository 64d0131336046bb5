#pragma once
// A level must play the same however the player got to it. Booted directly, its first frame
// is the game's first; entered from the menu, it starts on whatever frame the player got
// there. The physics step (0.02 s) and the frame (1/60 s) line up every 6 frames, so entering
// after 1..5 frames of the menu, with the direct boot, meets every phase between the two.
#include "replay.h"

#include "engine/input/input_script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace levelcheck {

/// Phases of the physics step against the frame; the direct boot is phase 0.
inline constexpr int kEntryPhases = 6;

struct EntryRun {
    int menu_frames = 0;  ///< frames of the entry scene before the level loaded
    RunResult run;
};

/// Replays the solution (frames counted from the level's first) with the level entered
/// after menu_frames frames of `from`. A load failure comes back as the run's failure.
RunResult run_entered(const std::string& assets_dir, const std::string& scene, const std::string& from,
                      int menu_frames, const engine::InputScript& solution, std::uint64_t max_frames = kMaxFrames);

/// Replays the solution entered after 1..kEntryPhases-1 frames of `from`, in order.
std::vector<EntryRun> run_entries(const std::string& assets_dir, const std::string& scene, const std::string& from,
                                  const engine::InputScript& solution, std::uint64_t max_frames = kMaxFrames);

/// One failure line for the entries whose replay failed, naming them and the first one's
/// cause; empty when every entry finished.
std::string entry_failure(const std::vector<EntryRun>& runs, const std::string& from);

}  // namespace levelcheck
