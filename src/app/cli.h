#pragma once
// The command line of catrun.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool demo = false;            ///< the scripted headless run of the README, with a summary
    bool fullscreen = false;
    std::string scene;            ///< first scene; empty = the game's start scene
    std::int64_t frames = -1;     ///< stop after this many frames (headless default: 600)
    std::string input;            ///< input script replayed instead of the device
    std::string report;           ///< JSON report written at the end
    std::string data_dir;         ///< persistent data folder (default: XDG data dir)
    std::string screenshot;       ///< PNG of the last frame
    std::string frame_times;      ///< window runs: each frame's work time in ms, one line a frame
    double frame_time = 1.0 / 60.0;  ///< virtual frame length of headless runs, seconds
    std::string ads;              ///< stand-in ads behaviour: fill, watch, close_early, fail (default: settings)
    bool offline = false;         ///< run as if the launch found no connection
    bool show_fps = false;        ///< the frames-per-second readout in levels
    bool help = false;
};

/// Parses argv; on a bad option returns nullopt and sets error.
std::optional<Options> parse_command_line(int argc, char** argv, std::string& error);
const char* usage();

}  // namespace app
