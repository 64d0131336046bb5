#include "gameplay/hud/hud.h"

#include "engine/scene/registry.h"

namespace game {

void register_hud_components(engine::ComponentRegistry&) {}

}  // namespace game
