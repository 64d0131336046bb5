/*
 * Adds GameDataHandler to the component registry the caller passes in.
 */
#include "persistence/persistence.h"

#include "engine/scene/registry.h"

namespace game {

void register_persistence_components(engine::ComponentRegistry& registry) { registry.add<GameDataHandler>(); }

}  // namespace game
