/*
 * Registers the soul and card-piece pickups in the component registry handed in.
 */
#include "level_objects/collectibles/collectibles.h"

#include "engine/scene/registry.h"

namespace game {

void register_collectible_components(engine::ComponentRegistry& registry) {
    registry.add<NinjaCollectible>();
    registry.add<SpecialCollectibleObject>();
}

}  // namespace game
