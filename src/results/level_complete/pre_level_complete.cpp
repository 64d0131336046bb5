/*
 * Starts the panel's music whenever it is enabled and hands over by showing the HUD's Lc object,
 * the one that carries the level-complete screen.
 */
#include "results/level_complete/pre_level_complete.h"

#include "engine/base/log.h"
#include "gameplay/gameplay.h"
#include "game_core/game_core.h"
#include "results/common/screen_kit.h"

namespace game {

void PreLevelComplete::declare(engine::FieldTable<PreLevelComplete>& t) {
    t.field("PreLevelComplate", &PreLevelComplete::PreLevelComplate)
        .action("ThreeXBtnClicked", &PreLevelComplete::ThreeXBtnClicked)
        .action("PreLcNextBtnClicked", &PreLevelComplete::PreLcNextBtnClicked);
}

void PreLevelComplete::on_enable() {
    if (SoundManager* sm = results::sound(world())) sm->MusicPlay(PreLevelComplate);
}

void PreLevelComplete::ThreeXBtnClicked() { engine::log::info("pre level complete: 3X pressed"); }

void PreLevelComplete::PreLcNextBtnClicked() {
    // Without an in-game UI manager the tap does nothing. The panel does not hide itself here.
    if (InGameUIManager* hud = InGameUIManager::Instamce(world())) engine::show(hud->Lc, true);
}

}  // namespace game
