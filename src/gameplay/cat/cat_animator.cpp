/*
 * Turns the animator's parameters into one of eight texture names each frame. Being airborne
 * outranks the landing squash, which outranks running, and idle is what remains. The landing timer
 * and the run phase carry over between frames.
 */
#include "gameplay/cat/cat_animator.h"

#include "engine/graphics/animator.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

namespace game {

void CatAnimator::declare(engine::FieldTable<CatAnimator>& t) {
    t.field("animator", &CatAnimator::animator)
        .field("sprite", &CatAnimator::sprite)
        .field("framePrefix", &CatAnimator::framePrefix)
        .field("strideLength", &CatAnimator::strideLength).unit("units").range(0.1, 1000)
        .field("landTime", &CatAnimator::landTime).unit("s").range(0, 10);
}

void CatAnimator::update() {
    engine::Animator* a = animator.get();
    engine::SpriteRenderer* s = sprite.get();
    if (a == nullptr || s == nullptr) return;
    // An animator switched off (a door ride, an eagle's carry) holds the picture it shows.
    if (!a->enabled()) return;
    const float dt = clock().delta();
    const bool grounded = a->GetBool("Grounded");
    // HorizontalSpeed is 4 x squared speed: take the speed back out for the stride pace.
    const float speed = std::sqrt(std::max(0.0f, a->GetFloat("HorizontalSpeed")) / 4.0f);
    // Only a change from air to ground starts the squash; was_grounded_ begins true, so a cat that
    // starts on the ground shows none.
    if (grounded && !was_grounded_) land_left_ = landTime;
    was_grounded_ = grounded;
    land_left_ -= dt;
    // Filled on the first pass, so later changes to framePrefix have no effect. The frame numbers
    // below index this order.
    if (names_.empty()) {
        for (const char* suffix : {"_run_0", "_run_1", "_run_2", "_run_3", "_jump", "_fall", "_land", "_idle"}) {
            names_.push_back(framePrefix + suffix);
        }
    }
    std::size_t frame = 7;  // idle
    if (!grounded) {
        frame = a->GetFloat("VerticalSpeed") > 0.0f ? 4 : 5;
    } else if (land_left_ > 0.0f) {
        frame = 6;
    } else if (speed >= 0.5f) {
        cycle_ += dt * speed / strideLength;
        // Keeps the phase below one turn: 1.1 becomes 0.1, and 0.6 picks run frame 2.
        cycle_ -= std::floor(cycle_);
        frame = static_cast<std::size_t>(cycle_ * 4.0f) % 4;
    }
    if (s->sprite != names_[frame]) s->sprite = names_[frame];
}

}  // namespace game
