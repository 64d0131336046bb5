/*
 * Adds the gameplay component types to the engine's registry, then passes the same registry on so
 * the HUD can add its own.
 */
#include "gameplay/gameplay.h"

#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/registry.h"
#include "gameplay/bot/bot_controller.h"
#include "gameplay/bot/bot_jump_mark.h"
#include "gameplay/cat/cat_shadow.h"
#include "gameplay/cat/character_enabler.h"

namespace game {

void register_gameplay_components(engine::ComponentRegistry& registry) {
    // GhostRun has no entry in this list: GhostRun::attach creates its object and adds the
    // component in code, once a level is loaded.
    registry.add<CatMovement>();
    registry.add<BotController>();
    registry.add<BotJumpMark>();
    registry.add<NinjaPlatformRoot>();
    registry.add<CatAnimator>();
    registry.add<CharacterEnabler>();
    registry.add<CatShadow>();
    registry.add<CameraFollowTarget>();
    registry.add<SmoothRigidbodyRender>();
    registry.add<KillZone>();
    registry.add<Checkpoint>();
    registry.add<JumpPad>();
    registry.add<DoorIn>();
    registry.add<FairyManager>();
    registry.add<FairyPickUp>();
    registry.add<FairyDrop>();
    registry.add<CoinsScript>();
    registry.add<MagentCollider>();
    register_hud_components(registry);
}

}  // namespace game
