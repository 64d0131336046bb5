#include "hazard_kit.h"
#include "scenes.h"

namespace levelgen {

void add_hazard_test_scenes(SceneList&) {}

}  // namespace levelgen
