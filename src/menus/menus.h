#pragma once
// Menus and progression: the menu canvas and scene routing, the level map, the character
// shop, the theme shop, the settings page, the language pickers, the login scene and the friends page,
// the rate pop-ups with the half-way theme pop-up's holder, the more-games slider and the exit page.
#include "menus/character_shop/character_selelction.h"
#include "menus/friends/friends.h"
#include "menus/login/login_scene_calls.h"
#include "menus/main_menu/page_link.h"
#include "menus/exit_page/exit_game_page.h"
#include "menus/level_map/level_selection.h"
#include "menus/level_map/ls_manager.h"
#include "menus/level_map/theme_data.h"
#include "menus/localization/language_selection.h"
#include "menus/main_menu/loading.h"
#include "menus/main_menu/main_menu.h"
#include "menus/main_menu/menu_cat.h"
#include "menus/more_games/slider_menu_ad.h"
#include "menus/rate/rate_pop_up.h"
#include "menus/rate/rate_us.h"
#include "menus/settings/settings.h"
#include "menus/theme_shop/theme_selection.h"
#include "game_core/game_core.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_menu_components(engine::ComponentRegistry& registry);

}  // namespace game
