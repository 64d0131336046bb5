#pragma once
// Scripted objects placed in level scenes: hazards, platforms, collectibles, decoration, the
// tutorial pages and the endless path.
#include "level_objects/collectibles/collectibles.h"
#include "level_objects/decoration/decoration.h"
#include "level_objects/endless/endless.h"
#include "level_objects/hazards/hazards.h"
#include "level_objects/platforms/platforms.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_level_object_components(engine::ComponentRegistry& registry);

}  // namespace game
