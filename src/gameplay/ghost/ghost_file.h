#pragma once
// A level's best run, kept as the input script that plays it: runs are deterministic, so the
// taps are the whole run. One small text file per level in the data folder:
//   catrun-ghost 1
//   scene <name>
//   frames <frames to the finish>
//   sum <hash of the script text, 16 hex digits>
//   <the input script>
// A file that is damaged, cut short, of another level or another format is refused with the
// reason, never replayed.
#include "engine/input/input_script.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct GhostFile {
    std::string scene;
    std::uint64_t frames = 0;  ///< frames from the level's first to the finish
    std::string script;        ///< the run's input script, as text
};

/// The text of a ghost file.
std::string ghost_text(const GhostFile& g);
/// Reads a ghost file's text; nullopt with the reason in `error` when it is not a sound ghost
/// of `scene` whose script parses.
std::optional<GhostFile> parse_ghost(const std::string& text, const std::string& scene, std::string& error);

/// Where a level's ghost lives inside the data folder.
std::string ghost_path(const std::string& data_dir, const std::string& scene);
/// Reads a level's ghost; nullopt when there is none, or (with a log line) when it is refused.
std::optional<GhostFile> load_ghost(const std::string& data_dir, const std::string& scene);
/// Writes a level's ghost atomically (a temporary file renamed over the old), so a crash
/// leaves the old best or the new one, never half of either. False (and a log line) on failure.
bool save_ghost(const std::string& data_dir, const GhostFile& g);

}  // namespace game
