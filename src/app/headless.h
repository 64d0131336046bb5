#pragma once
// The headless run of catrun: a game on the virtual clock, then its report, screenshot and
// summary. Returns the process exit code.
#include "app/cli.h"

#include <cstdint>

namespace app {

class Game;

/// Exit codes: 0 done, 2 bad input script, 3 first scene missing, 4 report not written,
/// 5 screenshot not written. Each failure prints one line to stderr.
int run_headless(const Options& options);

/// Runs a booted game's headless frames: drawn only in the last frame when a picture is
/// wanted (drawing changes no game state), else not at all. The benchmarks time this loop.
void run_headless_frames(Game& game, std::uint64_t frames, bool picture_wanted);

/// Writes a run's output file; false after printing "catrun: cannot write <what> '<path>'
/// (<cause>)" to stderr.
bool write_output(const std::string& path, std::string_view bytes, const char* what);

}  // namespace app
