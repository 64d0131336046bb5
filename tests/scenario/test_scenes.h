#pragma once
// The small scenes the tests run on live in tests/scenes/, out of the shipped assets; a
// game made for a test finds them after the game's own.
#include "app/game.h"

#include <string>

namespace scenario {

inline std::string test_scenes_dir() { return CATRUN_TEST_SCENES_DIR; }

/// A headless game configuration that also finds the test scenes.
inline app::GameConfig test_config() {
    app::GameConfig cfg;
    cfg.extra_scene_dirs.push_back(test_scenes_dir());
    return cfg;
}

}  // namespace scenario
