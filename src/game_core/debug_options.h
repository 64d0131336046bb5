#pragma once
// What a developer may switch on for a run (settings file or command line); players see
// none of it by default. One set per world, provided by the app.
namespace engine {
class World;
}

namespace game {

struct DebugOptions {
    bool show_fps = false;  ///< the frames-per-second readout in a level's corner
};

/// The world's options (all off when the app provided none).
DebugOptions& debug_options(engine::World& world);

}  // namespace game
