#pragma once
// The seam between a level and the replay of its best run. The replay plays the stored input
// script in a game of its own (headless, silent, its own physics), one frame at a time beside
// the level, and says where its cat is; the level draws a ghost there. The app provides the
// host, which knows how to make such a game; without one (tools, tests that do not ask for
// it) levels have no ghosts.
#include "engine/base/math.h"
#include "engine/input/input_script.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

/// Where the replayed cat is and how it looks after a frame.
struct GhostPose {
    engine::Vec3 position;     ///< the cat's drawing (its sprite), world units
    bool upside_down = false;  ///< running on a ceiling
    std::string sprite;        ///< the frame its animation shows
    bool flip_x = false;
    engine::Vec2 size{2.4f, 2.4f};
    bool finished = false;     ///< it has reached the finish
};

class GhostReplay {
public:
    virtual ~GhostReplay() = default;
    /// One frame of the replay (the stored script's input of that frame).
    virtual void step() = 0;
    /// The cat after the last frame; nullopt when the replay has none (it failed to load).
    virtual std::optional<GhostPose> pose() const = 0;
    /// The replayed cat's root position (what a recording of the run saw).
    virtual std::optional<engine::Vec3> cat_position() const = 0;
};

class GhostHost {
public:
    virtual ~GhostHost() = default;
    /// Whether ghosts are shown at all (the "ghost" setting).
    virtual bool ghosts_enabled() const = 0;
    /// The data folder the ghosts live in; empty: none (preferences in memory), no ghosts.
    virtual std::string data_dir() const = 0;
    /// Starts a replay of `scene` with the script; null when it cannot be made.
    virtual std::unique_ptr<GhostReplay> start(const std::string& scene, engine::InputScript script) = 0;
};

}  // namespace game
