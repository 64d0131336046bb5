#include "level_objects/level_objects.h"

#include "engine/scene/registry.h"

namespace game {

void register_level_object_components(engine::ComponentRegistry& registry) { registry.add<ShuttleMover>(); }

}  // namespace game
