#include "results/level_fail/save_me.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "gameplay/gameplay.h"
#include "persistence/persistence.h"
#include "results/common/screen_kit.h"
#include "services/services.h"

namespace game {

using namespace results;

void SaveMe::declare(engine::FieldTable<SaveMe>& t) {
    t.field("SaveBtn", &SaveMe::SaveBtn)
        .action("OnSaveMeBtnClicked", &SaveMe::OnSaveMeBtnClicked)
        .action("OnClose", &SaveMe::OnClose);
}

void SaveMe::on_enable() {
    waiting_ = Waiting::None;
    if (engine::PreferenceStore* prefs = prefs_of(world())) prefs::ensure_int(*prefs, keys::AD, 1);
}

void SaveMe::OnSaveMeBtnClicked() {
    engine::PreferenceStore* prefs = prefs_of(world());
    const int ad = prefs ? prefs->get_int(keys::AD, 1) : 1;
    if (!ServiceHub::get(world()).isInternetAvailable) {
        engine::log::info("revive: no connection, so no advertisement and no revive");
        return;
    }
    // One advertisement per revive: a second tap while one is on its way would pay twice.
    // A video covers the screen while it plays; a tap after it ended without its reward is
    // a new try (the rotation has moved on to an interstitial).
    if (waiting_ == Waiting::Interstitial) {
        engine::log::info("revive: already on its way");
        return;
    }
    switch (ad) {
        case 1:
        case 2:
            if (prefs) prefs->set_int(keys::AD, ad + 1);
            waiting_ = Waiting::Interstitial;
            show_interstitial(world());
            invoke(kInterstitialReviveDelay, [&w = world()] { SaveMe::revive(w); });
            break;
        case 3:
            if (prefs) prefs->set_int(keys::AD, 1);
            waiting_ = Waiting::Video;
            show_rewarded(world(), "revive", [&w = world()] { revive(w); });
            break;
        default:
            engine::log::warn("revive: stored \"AD\" is {}, not 1..3; no advertisement and no revive", ad);
            break;
    }
}

void SaveMe::revive(engine::World& world) {
    InGameUIManager* hud = InGameUIManager::Instamce(world);
    SaveMe* panel = hud && hud->SaveMe ? hud->SaveMe->get_component<SaveMe>() : nullptr;
    // Revive only a cat still waiting on this offer: the player may have given up meanwhile.
    if (panel == nullptr || !shown(hud->SaveMe) || panel->waiting_ == Waiting::None) {
        engine::log::info("revive: the revive panel is gone; nothing to revive");
        return;
    }
    panel->resumeGameAfterWatchVideo();
}

void SaveMe::resumeGameAfterWatchVideo() {
    waiting_ = Waiting::None;
    game_object().set_active(false);
    if (CatMovement* cat = CatMovement::Instance(world())) {
        cat->NumberOfLives = 1;
        cat->NinjaDies();
    }
}

void SaveMe::OnClose() {
    waiting_ = Waiting::None;
    game_object().set_active(false);
    if (InGameUIManager* hud = InGameUIManager::Instamce(world())) show(hud->Lf, true);
}

}  // namespace game
