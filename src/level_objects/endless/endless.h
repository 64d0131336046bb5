#pragma once
// The endless path: the track generator with its world change, and the run's end screen.
#include "level_objects/endless/endless_result.h"
#include "level_objects/endless/endless_runner_game_manager.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_endless_components(engine::ComponentRegistry& registry);

}  // namespace game
