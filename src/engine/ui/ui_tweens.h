#pragma once
// UI tweens: image fade and fill, text colour fade and typed-out text, bound to the
// element's object.
#include "engine/tween/object_tweens.h"
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

TweenHandle tween_fade(TweenManager& tweens, UiImage& image, float alpha, float duration);
TweenHandle tween_fade(TweenManager& tweens, UiText& text, float alpha, float duration);
/// Image fill amount to `fill` (0..1).
TweenHandle tween_fill(TweenManager& tweens, UiImage& image, float fill, float duration);
/// Types `to` out character by character (UTF-8 aware) over `duration`.
TweenHandle tween_text(TweenManager& tweens, UiText& text, std::string to, float duration);

}  // namespace engine
