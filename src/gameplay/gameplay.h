#pragma once
// Gameplay core: the player's cat, its ground anchor and animation, the camera pieces and
// the contacts that kill. Other subsystems talk to the cat through CatMovement::Instance
// and the level links.
#include "gameplay/camera/camera_follow_target.h"
#include "gameplay/camera/smooth_rigidbody_render.h"
#include "gameplay/cat/cat_animator.h"
#include "gameplay/cat/cat_movement.h"
#include "gameplay/cat/ninja_platform_root.h"
#include "gameplay/contacts/contacts.h"
#include "gameplay/hud/hud.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "game_core/game_core.h"
#include "gameplay/power_up_type.h"
#include "gameplay/power_ups/power_ups.h"
#include "gameplay/ghost/ghost_file.h"
#include "gameplay/ghost/ghost_replay.h"
#include "gameplay/ghost/ghost_run.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_gameplay_components(engine::ComponentRegistry& registry);

}  // namespace game
