/*
 * Keeps the "Player" tag in one place, so finding the cat and recognising it on contact agree.
 */
#include "level_objects/hazards/hazard_motion.h"

#include "engine/core/world.h"

#include <cmath>

namespace game::hazards {

using engine::Vec3;

engine::GameObject* find_player(engine::World& world) { return world.find_with_tag("Player"); }

bool is_player(const engine::GameObject& other) { return other.compare_tag("Player"); }

}  // namespace game::hazards
