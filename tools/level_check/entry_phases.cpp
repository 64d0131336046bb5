/*
 * Replays a level's solution once for each entry delay and boils the outcomes down to one line of
 * text. run_entered does one replay in a session of its own, run_entries repeats it for each
 * delay, and entry_failure reads the resulting list. A level that does not load fills the same
 * failure field as a failed replay, so a single test finds both.
 */
#include "entry_phases.h"

#include "app/game.h"
#include "engine/core/world.h"

namespace levelcheck {

RunResult run_entered(const std::string& assets_dir, const std::string& scene, const std::string& from,
                      int menu_frames, const engine::InputScript& solution, std::uint64_t max_frames) {
    Session s(assets_dir, scene, from, menu_frames);
    if (!s.ok()) {
        RunResult r;
        r.failure = "the level does not load from " + from + ": " + s.error();
        return r;
    }
    // Drawing changes no game state and only the outcome counts here.
    s.game().world().set_rendering(false);
    return run_solution(s, solution, max_frames);
}

std::vector<EntryRun> run_entries(const std::string& assets_dir, const std::string& scene, const std::string& from,
                                  const engine::InputScript& solution, std::uint64_t max_frames) {
    std::vector<EntryRun> runs;
    for (int k = 1; k < kEntryPhases; ++k) {
        runs.push_back({k, run_entered(assets_dir, scene, from, k, solution, max_frames)});
    }
    return runs;
}

std::string entry_failure(const std::vector<EntryRun>& runs, const std::string& from) {
    std::string frames;
    const EntryRun* first = nullptr;
    for (const EntryRun& e : runs) {
        if (e.run.failure.empty()) continue;
        if (first == nullptr) first = &e;
        frames += (frames.empty() ? "" : ", ") + std::to_string(e.menu_frames);
    }
    // Failures after 2 and 5 frames read "entered after 2, 5 frame(s)", followed by the cause of
    // the run after 2 only.
    if (first == nullptr) return {};
    return "entered after " + frames + " frame(s) of " + from + " the solution fails (after " +
           std::to_string(first->menu_frames) + ": " + first->run.failure + ")";
}

}  // namespace levelcheck
