#pragma once
// The level HUD and its screens, the gift-box coin burst, the soul counter and the FPS figure.
namespace engine {
class ComponentRegistry;
}

namespace game {

void register_hud_components(engine::ComponentRegistry& registry);

}  // namespace game
