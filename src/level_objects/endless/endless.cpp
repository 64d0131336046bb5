/*
 * Makes both endless-mode component types available to scenes through the registry passed in.
 */
#include "level_objects/endless/endless.h"

#include "engine/scene/registry.h"

namespace game {

void register_endless_components(engine::ComponentRegistry& registry) {
    registry.add<EndlessRunnerGameManager>();
    registry.add<EndlessResult>();
}

}  // namespace game
