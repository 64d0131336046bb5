#pragma once
// Scene decoration and tutorial helpers: scrolling textures, the pointer highlight, timed
// switches, the debug helpers, and the tutorial pages with their typewriter.
#include "level_objects/decoration/debug_helpers.h"
#include "level_objects/decoration/gyzmo.h"
#include "level_objects/decoration/scrolling_textures.h"
#include "level_objects/decoration/timed_helpers.h"
#include "level_objects/tutorial/tutorial.h"
#include "level_objects/tutorial/type_write.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_decoration_components(engine::ComponentRegistry& registry);

}  // namespace game
