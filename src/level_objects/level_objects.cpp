/*
 * Gathers the component registration of the level object groups into one call, handing the same
 * registry to each group in turn.
 */
#include "level_objects/level_objects.h"

#include "engine/scene/registry.h"

namespace game {

void register_level_object_components(engine::ComponentRegistry& registry) {
    register_hazard_components(registry);
    register_platform_components(registry);
    register_collectible_components(registry);
    register_endless_components(registry);
    register_decoration_components(registry);
}

}  // namespace game
