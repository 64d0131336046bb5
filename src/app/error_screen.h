#pragma once
// What the player sees when a scene cannot be loaded: the cause in plain words and a way
// back to the first level. Built from data in code, so it needs no file of its own.
#include <string>

namespace app {

class Game;

/// Replaces the current scene with the error screen. Returns false if even that failed.
bool show_error_screen(Game& game, const std::string& scene, const std::string& cause);

}  // namespace app
