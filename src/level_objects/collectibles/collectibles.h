#pragma once
// Scripted collectibles besides coins, diamonds and keys: souls and card pieces.
#include "level_objects/collectibles/ninja_collectible.h"
#include "level_objects/collectibles/special_collectible_object.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_collectible_components(engine::ComponentRegistry& registry);

}  // namespace game
