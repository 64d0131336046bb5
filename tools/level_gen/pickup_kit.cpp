#include "pickup_kit.h"
#include "scenes.h"

namespace levelgen {

void add_pickup_test_scenes(SceneList&) {}

}  // namespace levelgen
