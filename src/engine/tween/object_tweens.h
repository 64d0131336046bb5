#pragma once
// Tweens bound to an object: they read their start when they start (after any delay), stop
// by themselves when the object is destroyed, and can be killed by the object
// (TweenManager::kill_target(&object)).
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace engine {

/// Starting values of a tween are read from the object when the tween starts.
TweenHandle tween_move(TweenManager& tweens, GameObject& obj, Vec3 to, float duration);
TweenHandle tween_local_move(TweenManager& tweens, GameObject& obj, Vec3 to, float duration);
TweenHandle tween_scale(TweenManager& tweens, GameObject& obj, Vec3 to, float duration);
/// Turns the object about z to `degrees` (world rotation).
TweenHandle tween_rotate(TweenManager& tweens, GameObject& obj, float degrees, float duration);
/// A float value owned by the object's lifetime (e.g. a component field).
TweenHandle tween_value(TweenManager& tweens, GameObject& owner, float from, float to, float duration,
                        std::function<void(float)> setter);
TweenHandle tween_int(TweenManager& tweens, GameObject& owner, int from, int to, float duration,
                      std::function<void(int)> setter);

/// Binds a tween to an object's life: the object's address is its kill key.
TweenHandle bind_to(TweenHandle handle, GameObject& obj);

}  // namespace engine
