/*
 * Adds the HUD's component types to the engine's registry, one call for each type.
 */
#include "gameplay/hud/hud.h"

#include "engine/scene/registry.h"

namespace game {

void register_hud_components(engine::ComponentRegistry& registry) {
    registry.add<InGameUIManager>();
    registry.add<Coinsmanager>();
    registry.add<MainEventsLog>();
    registry.add<FPSHUD>();
}

}  // namespace game
