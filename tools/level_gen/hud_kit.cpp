#include "hud_kit.h"
#include "scenes.h"

namespace levelgen {

void add_hud_test_scenes(SceneList&) {}

}  // namespace levelgen
