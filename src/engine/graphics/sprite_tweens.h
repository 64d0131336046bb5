#pragma once
// Colour and alpha tweens of sprites, bound to the sprite's object.
#include "engine/graphics/sprite_renderer.h"
#include "engine/tween/object_tweens.h"

namespace engine {

/// Fades the sprite's alpha to `alpha` (0..1).
TweenHandle tween_fade(TweenManager& tweens, SpriteRenderer& sprite, float alpha, float duration);
TweenHandle tween_color(TweenManager& tweens, SpriteRenderer& sprite, Color to, float duration);

}  // namespace engine
