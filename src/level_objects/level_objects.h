#pragma once
// Scripted objects placed in level scenes.
#include "level_objects/platforms/shuttle_mover.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_level_object_components(engine::ComponentRegistry& registry);

}  // namespace game
