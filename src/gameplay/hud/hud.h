#pragma once
// The level HUD and its screens, the gift-box coin burst, the soul counter and the FPS figure.
#include "gameplay/hud/coins_manager.h"
#include "gameplay/hud/fps_hud.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "gameplay/hud/main_events_log.h"
#include "gameplay/hud/standalone_screens.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_hud_components(engine::ComponentRegistry& registry);

}  // namespace game
