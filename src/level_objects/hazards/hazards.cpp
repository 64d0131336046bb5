#include "level_objects/hazards/hazards.h"

#include "engine/scene/registry.h"

namespace game {

void register_hazard_components(engine::ComponentRegistry&) {}

}  // namespace game
