#pragma once
// Level results and rewards: the level-complete screen with its gift boxes, the revive
// offer and the level-failed screen, the daily-bonus page, and the entry animations of
// screens and pop-ups.
#include <nlohmann/json.hpp>

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

namespace game {

/// Registers the result components. The screens do their own work when the cat shows them,
/// so the world's screen link keeps its do-nothing default.
void register_result_components(engine::ComponentRegistry& registry);

/// The result screens present in the world, by their field names: {"level_complete":
/// {texts...}, "gift": {shown parts, counters, each box's label}, "level_failed": {...}}.
nlohmann::json results_report(engine::World& world);

}  // namespace game
