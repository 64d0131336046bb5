/*
 * Turns its object about z on each update and, for a slow star, runs a repeating flash in which
 * SpriteEnable shows the picture and books SpriteDisable to hide it again.
 */
#include "results/animations/lc_star_effect.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "results/common/screen_kit.h"

namespace game {

void LcStarEffect::declare(engine::FieldTable<LcStarEffect>& t) {
    t.field("Speed", &LcStarEffect::Speed).range(0, 100)
        .action("SpriteEnable", &LcStarEffect::SpriteEnable)
        .action("SpriteDisable", &LcStarEffect::SpriteDisable);
}

void LcStarEffect::start() {
    // Speed is also the first delay: at 1 the flashes come at 1, 4 and 7 s. It is read once here,
    // so a later change alters only the turning.
    if (Speed < kFlashSlowest) invoke_repeating(Speed, kFlashEvery, &LcStarEffect::SpriteEnable);
}

void LcStarEffect::update() {
    engine::GameObject& o = game_object();
    engine::Vec3 r = o.local().rotation;
    // Scaling by elapsed design frames keeps the rate independent of the frame rate: at Speed 1 a
    // frame of 1/30 s turns 2 degrees.
    r.z += Speed * clock().design_frames();
    o.set_local_rotation(r);
}

void LcStarEffect::SpriteEnable() {
    if (auto* img = game_object().get_component<engine::UiImage>()) img->set_enabled(true);
    if (SoundManager* sm = results::sound(world())) sm->LcWinDingSound();
    invoke(kFlashLength, &LcStarEffect::SpriteDisable);
}

void LcStarEffect::SpriteDisable() {
    if (auto* img = game_object().get_component<engine::UiImage>()) img->set_enabled(false);
}

}  // namespace game
