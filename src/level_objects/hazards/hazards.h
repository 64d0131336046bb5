#pragma once
// Scripted hazards: falling stones and their spawner, rotating balls and wheels, lava balls,
// rocks, the flying enemy and the eagle.
namespace engine {
class ComponentRegistry;
}

namespace game {

void register_hazard_components(engine::ComponentRegistry& registry);

}  // namespace game
