/*
 * On a click of the button on its own object, plays the button sound, swaps one page for another
 * and may load a scene; a target that is not set is skipped.
 */
#include "menus/main_menu/page_link.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"

namespace game {

void PageLink::declare(engine::FieldTable<PageLink>& t) {
    t.field("show", &PageLink::show).field("hide", &PageLink::hide).field("scene", &PageLink::scene);
}

void PageLink::awake() {
    if (auto* b = game_object().get_component<engine::Button>()) click_ = b->onClick.subscribe([this] { Follow(); });
}

void PageLink::Follow() {
    if (SoundManager::Instance(world())) SoundManager::Instance(world())->BtnSound();
    // Hiding comes before showing, so a page set as both ends up shown.
    if (engine::GameObject* h = hide.get()) h->set_active(false);
    if (engine::GameObject* s = show.get()) s->set_active(true);
    if (!scene.empty()) {
        if (auto* scenes = world().service<engine::SceneManager>()) scenes->load(scene);
    }
}

}  // namespace game
