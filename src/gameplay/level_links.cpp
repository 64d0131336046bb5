#include "gameplay/level_links.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "gameplay/cat/cat_movement.h"
#include "gameplay/hud/in_game_ui_manager.h"

namespace game {

void ScreensLink::SaveMeOpened(CatMovement& cat) {
    engine::log::info("revive screen has no behaviour yet: the cat revives in 1 s");
    cat.invoke(1.0f, [&cat] {
        if (InGameUIManager* hud = InGameUIManager::Instamce) {
            if (engine::GameObject* s = hud->SaveMe.get()) s->set_active(false);
        }
        cat.NumberOfLives = 1;
        cat.NinjaDies();
    });
}

namespace {
ScreensLink g_screens;
RunStateLink g_run_state;
BotLink g_bot;
WorldChangeLink g_world_change;
LevelLinks g_links{&g_screens, &g_run_state, &g_bot, &g_world_change};
}  // namespace

LevelLinks& LevelLinks::get() { return g_links; }

void LevelLinks::reset() {
    g_run_state.themetag = 0;
    g_links = {&g_screens, &g_run_state, &g_bot, &g_world_change};
}

}  // namespace game
