/*
 * Adds the hazard component types to the registry it is given, and keeps no state of its own. The
 * registry belongs to the caller.
 */
#include "level_objects/hazards/hazards.h"

#include "engine/scene/registry.h"
#include "level_objects/hazards/creeper_ball.h"
#include "level_objects/hazards/eagle.h"
#include "level_objects/hazards/enemy_flying_a.h"
#include "level_objects/hazards/falling_stones.h"
#include "level_objects/hazards/falling_stones_manager.h"
#include "level_objects/hazards/lava_ball.h"
#include "level_objects/hazards/rock_fall.h"
#include "level_objects/hazards/rocks.h"
#include "level_objects/hazards/spike_wheel.h"
#include "level_objects/hazards/wing_flap.h"
#include "level_objects/hazards/wooden_wheel.h"

namespace game {

void register_hazard_components(engine::ComponentRegistry& registry) {
    // Types are listed by hand: a new hazard needs its header included above and its own add line
    // here, and a renamed or removed one has to be changed in both places.
    registry.add<FallingStones>();
    registry.add<FallingStonesManager>();
    registry.add<CreperBall>();
    registry.add<LavaBall>();
    registry.add<Rocks>();
    registry.add<RockFall>();
    registry.add<SpikeWheel>();
    registry.add<WoodenWheel>();
    registry.add<Enemy_FlyingA>();
    registry.add<Eagle>();
    registry.add<WingFlap>();
}

}  // namespace game
