/*
 * Builds tweens that read and write a sprite's colour through lambdas, targeted at the sprite's
 * object. The lambdas capture a raw pointer, so each tween also carries a Ref that its alive check
 * tests.
 */
#include "engine/graphics/sprite_tweens.h"

namespace engine {

TweenHandle tween_fade(TweenManager& tweens, SpriteRenderer& sprite, float alpha, float duration) {
    SpriteRenderer* s = &sprite;
    Ref<SpriteRenderer> ref = sprite.ref<SpriteRenderer>();
    // Only the alpha is touched, so red, green and blue can change independently during a fade.
    return tweens.to<float>([s] { return s->color.a; }, alpha, duration, [s](float a) { s->color.a = a; })
        .target(&sprite.game_object())
        .alive([ref] { return static_cast<bool>(ref); });
}

TweenHandle tween_color(TweenManager& tweens, SpriteRenderer& sprite, Color to, float duration) {
    SpriteRenderer* s = &sprite;
    Ref<SpriteRenderer> ref = sprite.ref<SpriteRenderer>();
    // Tweens the whole colour including alpha, so it writes the same channel as a fade running on
    // the same sprite.
    return tweens.to<Color>([s] { return s->color; }, to, duration, [s](Color c) { s->color = c; })
        .target(&sprite.game_object())
        .alive([ref] { return static_cast<bool>(ref); });
}

}  // namespace engine
