/*
 * Builds tweens that read and write one object's transform, or feed a caller's setter, through
 * TweenManager::to. Each helper passes its new handle through bind_to(), which ties the tween to
 * the object's life and makes it killable by address.
 */
#include "engine/tween/object_tweens.h"

namespace engine {

// The manager runs this check before the getter or setter in each step. Calling alive() or
// target() again on the returned handle replaces the check or the kill key.
TweenHandle bind_to(TweenHandle handle, GameObject& obj) {
    Ref<GameObject> ref = obj.ref();
    return handle.target(&obj).alive([ref] { return static_cast<bool>(ref); });
}

TweenHandle tween_move(TweenManager& tweens, GameObject& obj, Vec3 to, float duration) {
    GameObject* o = &obj;  // only used while alive() holds
    return bind_to(tweens.to<Vec3>([o] { return o->position(); }, to, duration, [o](Vec3 v) { o->set_position(v); }),
                   obj);
}

TweenHandle tween_local_move(TweenManager& tweens, GameObject& obj, Vec3 to, float duration) {
    GameObject* o = &obj;
    return bind_to(
        tweens.to<Vec3>([o] { return o->local_position(); }, to, duration, [o](Vec3 v) { o->set_local_position(v); }),
        obj);
}

TweenHandle tween_scale(TweenManager& tweens, GameObject& obj, Vec3 to, float duration) {
    GameObject* o = &obj;
    return bind_to(
        tweens.to<Vec3>([o] { return o->local_scale(); }, to, duration, [o](Vec3 v) { o->set_local_scale(v); }), obj);
}

// Angles are mixed as plain numbers, without wrapping: from 350 to 10 the object turns back
// through 180.
TweenHandle tween_rotate(TweenManager& tweens, GameObject& obj, float degrees, float duration) {
    GameObject* o = &obj;
    return bind_to(
        tweens.to<float>([o] { return o->rotation_z(); }, degrees, duration, [o](float v) { o->set_rotation_z(v); }),
        obj);
}

TweenHandle tween_value(TweenManager& tweens, GameObject& owner, float from, float to, float duration,
                        std::function<void(float)> setter) {
    return bind_to(tweens.to(from, to, duration, std::move(setter)), owner);
}

TweenHandle tween_int(TweenManager& tweens, GameObject& owner, int from, int to, float duration,
                      std::function<void(int)> setter) {
    // Values are rounded to nearest: 0 to 10 at position 0.26 passes 3 to the setter.
    return bind_to(tweens.to<int>(from, to, duration, std::move(setter)), owner);
}

}  // namespace engine
