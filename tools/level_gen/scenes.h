#pragma once
// Every scene the generator writes, collected from the kit files.
#include "level_kit.h"

#include <string>
#include <utility>
#include <vector>

namespace levelgen {

using SceneList = std::vector<std::pair<std::string, Json>>;

/// Small scenes that each isolate one object kind for the scenario tests.
void add_hazard_test_scenes(SceneList& out);
void add_platform_test_scenes(SceneList& out);
void add_pickup_test_scenes(SceneList& out);
void add_hud_test_scenes(SceneList& out);
/// The character shop on a minimal menu canvas ("test_shop").
void add_shop_scenes(SceneList& out);
void add_menu_scenes(SceneList& out);
/// "StartScene" (the service hub and a waiting screen while its start-up chain runs) and
/// "BaseScene" (the full-screen house ad), in startup_kit.cpp.
void add_startup_scenes(SceneList& out);

/// The templates every level shares, by template name ("Level/HUDCanvas" is written to
/// assets/prefabs/Level/HUDCanvas.json).
void add_hud_templates(SceneList& out);
void add_level_templates(SceneList& out);
/// The exit page ("Native/ExitGamePage") and the boot scene.
void add_boot_exit_templates(SceneList& out);
void add_boot_scenes(SceneList& out);

}  // namespace levelgen
