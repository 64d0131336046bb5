#include "gameplay/level_links.h"

#include "engine/base/log.h"
#include "gameplay/cat/cat_movement.h"

namespace game {

void PowerUpLink::BosterCall(CatMovement& cat) {
    // Without the dash the shortcut simply returns the cat to normal running.
    cat.runStatus = false;
    cat._powerUpType = powerUpType::NOPOWERUP;
    cat.PowerUpManager(powerUpType::NOPOWERUP);
}

void PowerUpLink::FollowFairyPath(CatMovement& cat) {
    cat._powerUpType = powerUpType::NOPOWERUP;
    cat.PowerUpManager(powerUpType::NOPOWERUP);
}

void PowerUpLink::AssignCoinScript(CatMovement&) {}

void HudLink::WriteRunFigures(CatMovement&) {}

void HudLink::ShowSaveMe(CatMovement& cat) {
    engine::log::info("no revive screen in this scene: the cat revives in 1 s");
    cat.invoke(1.0f, [&cat] {
        cat.NumberOfLives = 1;
        cat.NinjaDies();
    });
}

void HudLink::OnTriggerTag(CatMovement&, engine::GameObject&) {}

namespace {
PowerUpLink g_power_ups;
HudLink g_hud;
RunStateLink g_run_state;
WorldChangeLink g_world_change;
LevelLinks g_links{&g_power_ups, &g_hud, &g_run_state, &g_world_change};
}  // namespace

LevelLinks& LevelLinks::get() { return g_links; }

void LevelLinks::reset() {
    g_run_state.themetag = 0;
    g_links = {&g_power_ups, &g_hud, &g_run_state, &g_world_change};
}

}  // namespace game
