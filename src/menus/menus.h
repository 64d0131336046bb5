#pragma once
// Menus and progression: the sound service and the settings page (for now).
#include "menus/common/page_link.h"
#include "menus/settings/settings.h"
#include "menus/sound/pe_sound.h"
#include "menus/sound/sound_manager.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_menu_components(engine::ComponentRegistry& registry);

}  // namespace game
