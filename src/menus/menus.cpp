#include "menus/menus.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui.h"

namespace game {

void register_menu_components(engine::ComponentRegistry& registry) {
    registry.add<SoundManager>();
    registry.add<PEsound>();
    registry.add<Settings>();
    registry.add<PageLink>();
}

}  // namespace game
