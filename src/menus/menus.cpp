/*
 * Adds the menu component types to the engine's registry in a single call, so that the registry
 * knows them by the time a scene asks for them.
 */
#include "menus/menus.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui.h"

namespace game {

// The types arrive through menus.h, so a new menu component needs its header there and a line
// here. One that is left out compiles but is not registered by this call.
void register_menu_components(engine::ComponentRegistry& registry) {
    registry.add<Settings>();
    registry.add<PageLink>();
    registry.add<MainMenu>();
    registry.add<Loading>();
    registry.add<LevelSelection>();
    registry.add<ThemeData>();
    registry.add<LSManager>();
    registry.add<CharacterSelelction>();
    registry.add<MenuCat>();
    registry.add<SliderMenuAdHandler>();
    registry.add<SliderView_Tamvore>();
    registry.add<SliderView_Item_tamvore>();
    registry.add<LanguageSelection>();
    registry.add<SelectLanguageHandler>();
    registry.add<ThemeSelection>();
    registry.add<LoginSceneCalls>();
    registry.add<FacebookRequestFriendsHandler>();
    registry.add<FacebookFriendsHandler>();
    registry.add<UserItem>();
    registry.add<StartGame>();
    registry.add<ExitGamePage>();
    registry.add<RatePopUp_Tamvore>();
    registry.add<OnClickRate>();
    registry.add<RateUs>();
    registry.add<menupopup>();
}

}  // namespace game
