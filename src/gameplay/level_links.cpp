/*
 * Holds the default links and the table through which the level reaches them. The table starts out
 * pointing at four static objects defined here; a subsystem replaces a pointer to install its own
 * behaviour, and reset points all four back. The table holds plain pointers and deletes nothing,
 * so an installed link must live as long as it is in use.
 */
#include "gameplay/level_links.h"

#include "menus/common/menu_link.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "gameplay/cat/cat_movement.h"
#include "engine/ui/ui.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "gameplay/number_format.h"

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

void write_run_figures(CatMovement& cat, const engine::Ref<engine::GameObject>& screen) {
    engine::GameObject* s = screen.get();
    const InGameUIManager* hud = InGameUIManager::Instamce;
    if (s == nullptr) return;
    const auto put = [s](const char* path, const std::string& value) {
        if (engine::GameObject* o = s->find_child(path)) {
            if (auto* t = o->get_component<engine::UiText>()) t->set_text(value);
        }
    };
    put("Panel/Coins/Value", std::to_string(cat.Coins));
    put("Panel/Distance/Value", whole_number_text(cat.Distance));
    put("Panel/Diamonds/Value", std::to_string(hud ? hud->diamond : 0));
}

}  // namespace

void ScreensLink::LcOpened(CatMovement& cat) {
    if (InGameUIManager* hud = InGameUIManager::Instamce) write_run_figures(cat, hud->Lc);
}

void ScreensLink::LfOpened(CatMovement& cat) {
    if (InGameUIManager* hud = InGameUIManager::Instamce) write_run_figures(cat, hud->Lf);
}

namespace {
ScreensLink g_screens;
RunStateLink g_run_state;
BotLink g_bot;
WorldChangeLink g_world_change;
LevelLinks g_links{&g_screens, &g_run_state, &g_bot, &g_world_change};
}  // namespace

int RunStateLink::Themetag() const {
    const int chosen = MenuLink::get()->Themetag();
    // With themetag 3, a menu choice of 2 gives 2, while a menu choice of 0 falls back to 3.
    return chosen > 0 ? chosen : themetag;
}

LevelLinks& LevelLinks::get() { return g_links; }

void LevelLinks::reset() {
    // The default run state is one lasting object, so its themetag has to be cleared by hand;
    // pointing the table back at it would keep the old theme.
    g_run_state.themetag = 0;
    // The table is assigned in place, so references handed out by get stay valid and see the
    // defaults.
    g_links = {&g_screens, &g_run_state, &g_bot, &g_world_change};
}

}  // namespace game
