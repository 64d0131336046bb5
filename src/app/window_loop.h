#pragma once
// The windowed game loop (SDL2 window, audio device, device input) and screenshots of
// headless runs.
#include "app/cli.h"

#include <string>

namespace app {

class Game;

/// Opens the window and runs until the player quits; returns the exit code.
int run_window(const Options& options);
/// Draws the current frame off-screen and saves it as PNG (headless runs).
bool save_headless_screenshot(Game& game, const std::string& path);

}  // namespace app
