/*
 * Registers the two sound components here and leaves the localisation ones to their own function.
 */
#include "game_core/game_core.h"

#include "engine/scene/registry.h"

namespace game {

void register_core_components(engine::ComponentRegistry& registry) {
    registry.add<SoundManager>();
    registry.add<PEsound>();
    register_localization_components(registry);
}

}  // namespace game
