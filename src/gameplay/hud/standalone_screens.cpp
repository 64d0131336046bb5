/*
 * Stands in for the result screens by acting on the cat and on the current HUD. A revive is
 * delayed through the cat's own invoke, while the complete and failed screens are filled at once
 * by one shared helper that finds the texts by path below the screen.
 */
#include "gameplay/hud/standalone_screens.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "gameplay/cat/cat_movement.h"
#include "gameplay/hud/in_game_ui_manager.h"

namespace game {

void StandaloneScreens::SaveMeOpened(CatMovement& cat) {
    engine::log::info("revive screen has no behaviour yet: the cat revives in 1 s");
    cat.invoke(1.0f, [&cat] {
        // The HUD is looked up when the second is over, not captured at the start, so one that has
        // gone by then is skipped.
        if (InGameUIManager* hud = InGameUIManager::Instamce(cat.world())) {
            if (engine::GameObject* s = hud->SaveMe.get()) s->set_active(false);
        }
        // The life is given before NinjaDies is called, so that call already sees a count of 1.
        cat.NumberOfLives = 1;
        cat.NinjaDies();
    });
}

namespace {

void write_run_figures(CatMovement& cat, const engine::Ref<engine::GameObject>& screen) {
    engine::GameObject* s = screen.get();
    const InGameUIManager* hud = InGameUIManager::Instamce(cat.world());
    if (s == nullptr) return;
    const auto put = [s](const char* path, const std::string& value) {
        // A screen without this child, or whose child has no UiText, just doesn't show the figure.
        if (engine::GameObject* o = s->find_child(path)) {
            if (auto* t = o->get_component<engine::UiText>()) t->set_text(value);
        }
    };
    put("Panel/Coins/Value", std::to_string(cat.Coins));
    put("Panel/Distance/Value", whole_number_text(cat.Distance));
    put("Panel/Diamonds/Value", std::to_string(hud ? hud->diamond : 0));
}

}  // namespace

void StandaloneScreens::LcOpened(CatMovement& cat) {
    if (InGameUIManager* hud = InGameUIManager::Instamce(cat.world())) write_run_figures(cat, hud->Lc);
}

void StandaloneScreens::LfOpened(CatMovement& cat) {
    if (InGameUIManager* hud = InGameUIManager::Instamce(cat.world())) write_run_figures(cat, hud->Lf);
}

}  // namespace game
