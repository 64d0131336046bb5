/*
 * Plays a four-frame run loop for the chosen character. Enabling it reads the stored choice and
 * builds the frame names; each update then picks one by unscaled time.
 */
#include "menus/main_menu/menu_cat.h"

#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/prefs/preference_store.h"
#include "persistence/persistence.h"

#include <algorithm>
#include <cmath>

namespace game {

void MenuCat::declare(engine::FieldTable<MenuCat>& t) {
    t.field("sprite", &MenuCat::sprite)
        .field("framePrefix", &MenuCat::framePrefix)
        .field("looks", &MenuCat::looks).range(1, 1000)
        .field("FrameSeconds", &MenuCat::FrameSeconds).unit("s").range(0.03, 0.3);
}

void MenuCat::on_enable() {
    int chosen = 0;
    if (auto* prefs = world().service<engine::PreferenceStore>()) chosen = prefs->get_int(keys::SelChar);
    // A stored number outside 0 to looks - 1 shows look 0.
    look_ = chosen >= 0 && chosen < looks ? chosen : 0;
    frames_.clear();
    for (int i = 0; i < 4; ++i) frames_.push_back(framePrefix + std::to_string(look_) + "_run_" + std::to_string(i));
}

void MenuCat::update() {
    engine::SpriteRenderer* s = sprite.get();
    if (s == nullptr || frames_.empty()) return;
    const float step = std::clamp(FrameSeconds, 0.03f, 0.3f);
    // Wrapping at four steps keeps the clock small: at 0.1 s a step, 0.25 s gives frame 2.
    clock_ = std::fmod(clock_ + clock().unscaled_delta(), 4.0f * step);
    // The cap keeps a rounded-up quotient inside the four names.
    const std::string& frame = frames_[static_cast<std::size_t>(std::min(3, static_cast<int>(clock_ / step)))];
    if (s->sprite != frame) s->sprite = frame;
}

}  // namespace game
