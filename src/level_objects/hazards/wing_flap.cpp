/*
 * Steps a SpriteRenderer through the texture names in `frames`. start() picks the renderer and
 * shows the first frame; update() advances a running position and swaps the texture when it
 * reaches another frame.
 */
#include "level_objects/hazards/wing_flap.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/time/clock.h"

#include <cmath>

namespace game {

void WingFlap::declare(engine::FieldTable<WingFlap>& t) {
    t.field("fps", &WingFlap::fps).unit("1/s").positive(1000).field("frames", &WingFlap::frames).required().field("sprite", &WingFlap::sprite);
}

void WingFlap::start() {
    target_ = sprite ? sprite.get() : game_object().get_component<engine::SpriteRenderer>();
    const char* problem = nullptr;
    if (target_ == nullptr) {
        problem = "no SpriteRenderer to flap";
    } else if (frames.empty()) {
        problem = "no 'frames' set";
    }
    if (problem != nullptr) {
        engine::log::warn("WingFlap on '{}': {}; the picture stays as it is", game_object().path(), problem);
        // A null target_ is what makes update() return early, so an empty list found here never
        // reaches its modulo.
        target_ = nullptr;
        return;
    }
    target_->sprite = frames.front();
}

void WingFlap::update() {
    if (target_ == nullptr || target_->destroyed()) return;
    // clock_ counts frames, not seconds: at 8 fps a 0.1 s step adds 0.8, and with four frames 3.6
    // becomes 4.4 and wraps to 0.4, frame 0.
    clock_ = std::fmod(clock_ + clock().delta() * fps, static_cast<float>(frames.size()));
    const auto frame = static_cast<std::size_t>(clock_) % frames.size();
    if (frame != shown_) {
        shown_ = frame;
        target_->sprite = frames[frame];
    }
}

}  // namespace game
