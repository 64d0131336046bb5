#pragma once
// The app's side of the ghost seam: a replay is a second, headless and silent game of the
// same assets that plays the stored script, one frame per frame of play.
#include "gameplay/gameplay.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class PreferenceStore;
}

namespace app {

class GhostGameHost : public game::GhostHost {
public:
    struct Config {
        std::string assets_dir;
        std::vector<std::string> extra_scene_dirs;
        std::string data_dir;
        double frame_time = 1.0 / 60.0;
        bool enabled = true;
    };
    /// `prefs`: the player's store, whose chosen look the ghost takes (may be null).
    GhostGameHost(Config config, engine::PreferenceStore* prefs) : config_(std::move(config)), prefs_(prefs) {}

    bool ghosts_enabled() const override { return config_.enabled; }
    std::string data_dir() const override { return config_.data_dir; }
    std::unique_ptr<game::GhostReplay> start(const std::string& scene, engine::InputScript script) override;

private:
    Config config_;
    engine::PreferenceStore* prefs_;
};

}  // namespace app
