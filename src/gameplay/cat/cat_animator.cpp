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
        .field("strideLength", &CatAnimator::strideLength)
        .field("landTime", &CatAnimator::landTime);
}

void CatAnimator::update() {
    engine::Animator* a = animator.get();
    engine::SpriteRenderer* s = sprite.get();
    if (a == nullptr || s == nullptr) return;
    const float dt = clock().delta();
    const bool grounded = a->GetBool("Grounded");
    // HorizontalSpeed is 4 x squared speed: take the speed back out for the stride pace.
    const float speed = std::sqrt(std::max(0.0f, a->GetFloat("HorizontalSpeed")) / 4.0f);
    if (grounded && !was_grounded_) land_left_ = landTime;
    was_grounded_ = grounded;
    land_left_ -= dt;
    std::string frame;
    if (!grounded) {
        frame = a->GetFloat("VerticalSpeed") > 0.0f ? "_jump" : "_fall";
    } else if (land_left_ > 0.0f) {
        frame = "_land";
    } else if (speed < 0.5f) {
        frame = "_idle";
    } else {
        cycle_ += dt * speed / std::max(strideLength, 0.1f);
        cycle_ -= std::floor(cycle_);
        frame = "_run_" + std::to_string(static_cast<int>(cycle_ * 4.0f) % 4);
    }
    frame_ = framePrefix + frame;
    s->sprite = frame_;
}

}  // namespace game
