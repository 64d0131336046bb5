#include "platform_kit.h"
#include "scenes.h"

namespace levelgen {

void add_platform_test_scenes(SceneList&) {}

}  // namespace levelgen
