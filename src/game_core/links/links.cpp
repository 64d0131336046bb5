/*
 * Finds a world's Links and supplies the default way back to the menu through the scene manager.
 */
#include "game_core/links/links.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace game {

Links& links(engine::World& world) { return world.ensure_service<Links>(); }

// The requested page is ignored here, since this default has no canvas to open it on.
bool MenuLink::BackToMenu(engine::World& world, Return) {
    auto* scenes = world.service<engine::SceneManager>();
    if (scenes == nullptr) {
        engine::log::warn("no scene manager: cannot load \"MainMenu\"");
        return false;
    }
    engine::log::info("no menu canvas: loading \"MainMenu\" at its start page");
    return scenes->load("MainMenu");
}

}  // namespace game
