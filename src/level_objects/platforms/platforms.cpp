/*
 * Registers the platform component types with the registry; a new platform type needs its own line
 * here.
 */
#include "level_objects/platforms/platforms.h"

#include "engine/scene/registry.h"

namespace game {

void register_platform_components(engine::ComponentRegistry& registry) {
    registry.add<ShuttleMover>();
    registry.add<BalanceStick>();
    registry.add<BreakableStick>();
    registry.add<MovingPlatform>();
    registry.add<AutoRotator>();
}

}  // namespace game
