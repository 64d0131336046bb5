/*
 * Moves the view after a target and layers a scene-enter transition and a shake on top. Camera and
 * CameraRig2D each publish themselves as the world's instance on waking. The rig's late_update
 * works in a fixed order: take off the old shake, follow the target, advance the transition, add
 * the new shake. The transition does not move the object; it writes the zoom of a Camera on the
 * same object and a fade value that the renderer reads.
 */
#include "engine/graphics/camera.h"

#include "engine/core/game_object.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Camera::declare(FieldTable<Camera>& t) {
    t.field("halfHeight", &Camera::halfHeight).unit("units").positive(10000).field("background", &Camera::background);
}

void Camera::awake() { world().set_instance(this); }

void Camera::on_destroy() { world().drop_instance(this); }

void CameraRig2D::declare(FieldTable<CameraRig2D>& t) {
    t.field("target", &CameraRig2D::target)
        .field("offset", &CameraRig2D::offset).unit("units").range(-10000, 10000)
        .field("flippedOffsetY", &CameraRig2D::flippedOffsetY).unit("units").range(-10000, 10000)
        .field("horizontalSmoothness", &CameraRig2D::horizontalSmoothness).unit("s").range(0, 60)
        .field("verticalSmoothness", &CameraRig2D::verticalSmoothness).unit("s").range(0, 60)
        .field("minY", &CameraRig2D::minY).unit("units").range(-1e6, 1e6)
        .field("maxY", &CameraRig2D::maxY).unit("units").range(-1e6, 1e6)
        .field("enterDuration", &CameraRig2D::enterDuration).unit("s").range(0, 60)
        .field("enterZoom", &CameraRig2D::enterZoom).positive(100);
}

void CameraRig2D::awake() { world().set_instance(this); }

void CameraRig2D::on_destroy() { world().drop_instance(this); }

void CameraRig2D::start() { snap(); }

// A target drawn upside down (negative y scale) looks the other way: the rig's height
// offset turns round with it, so the view keeps showing the surface the target runs on.
float CameraRig2D::height_offset(const GameObject& t) const {
    return t.lossy_scale().y < 0.0f ? flippedOffsetY : offset.y;
}

// Jumps to the goal without smoothing, and sets the height even while vertical follow is off. The
// object's own z is kept, and std::clamp needs minY <= maxY.
void CameraRig2D::snap() {
    shake_offset_ = {};
    if (GameObject* t = target.get()) {
        const Vec3 p = t->position();
        const Vec3 own = game_object().position();
        game_object().set_position({p.x + offset.x, std::clamp(p.y + height_offset(*t), minY, maxY), own.z});
    }
}

namespace {
// Exponential approach: closes about 95 % of the gap in `smooth` seconds, independent of
// the frame rate.
float approach(float from, float to, float smooth, float dt) {
    // Zero smoothing locks to the goal and also keeps the division below from dividing by zero.
    if (smooth <= 0.0f) return to;
    // The gap left after a step is exp(-3 * dt / smooth), so two short steps leave the same gap as
    // one long one. With smooth 0.08 and dt 0.02, k is 1 - exp(-0.75), about 0.53.
    const float k = 1.0f - std::exp(-3.0f * dt / smooth);
    return from + (to - from) * k;
}
}  // namespace

void CameraRig2D::late_update() {
    const float dt = clock().delta();
    // Last frame's shake comes off first, so the follow smooths from where it really was.
    if (shake_offset_.x != 0.0f || shake_offset_.y != 0.0f) {
        game_object().set_position(game_object().position() - Vec3{shake_offset_.x, shake_offset_.y, 0.0f});
        shake_offset_ = {};
    }
    GameObject* t = target.get();
    if (t != nullptr) {
        const Vec3 p = t->position();
        const Vec3 own = game_object().position();
        const float x = approach(own.x, p.x + offset.x, horizontalSmoothness, dt);
        float y = own.y;
        // With vertical follow off the rig holds its present height while x keeps following.
        if (vertical_follow_) {
            y = approach(own.y, std::clamp(p.y + height_offset(*t), minY, maxY), verticalSmoothness, dt);
        }
        game_object().set_position({x, y, own.z});
    }
    if (transition_t_ >= 0.0f) {
        // Counts unscaled time, unlike the follow and the shake, which use the game delta.
        transition_t_ += clock().unscaled_delta();
        const float f = enterDuration > 0.0f ? std::min(transition_t_ / enterDuration, 1.0f) : 1.0f;
        // Halfway through, f = 0.5 gives e = 0.875: an enterZoom of 1.35 has come down to about
        // 1.04 and the fade to 0.125.
        const float e = 1.0f - (1.0f - f) * (1.0f - f) * (1.0f - f);  // out-cubic
        if (Camera* cam = game_object().get_component<Camera>()) cam->zoom = enterZoom + (1.0f - enterZoom) * e;
        fade_ = 1.0f - e;
        if (f >= 1.0f) {
            // A negative time marks the transition as idle, so later frames leave the zoom alone.
            transition_t_ = -1.0f;
            fade_ = 0.0f;
        }
    }
    if (shake_t_ >= 0.0f) {
        shake_t_ += dt;
        if (shake_t_ >= shake_duration_) {
            shake_t_ = -1.0f;
        } else {
            // A fixed wobble, not a random one: replays stay byte-identical.
            const float fade = 1.0f - shake_t_ / shake_duration_;
            // Squaring makes the shake die away quickly: at half its duration a quarter of the
            // amplitude is left.
            const float a = shake_amplitude_ * fade * fade;
            shake_offset_ = {a * std::sin(shake_t_ * 71.0f), a * std::cos(shake_t_ * 53.0f)};
            game_object().set_position(game_object().position() + Vec3{shake_offset_.x, shake_offset_.y, 0.0f});
        }
    }
}

void CameraRig2D::shake(float amplitude, float duration) {
    // A positive duration is required because late_update divides by it. A new shake replaces a
    // running one; the displacement already applied is taken off by the next late_update.
    if (duration <= 0.0f || amplitude <= 0.0f) return;
    shake_amplitude_ = amplitude;
    shake_duration_ = duration;
    shake_t_ = 0.0f;
}

// Sets zoom, fade and position at once, so a frame drawn before the next late_update already shows
// the start of the transition.
void CameraRig2D::PlayEnterTransition() {
    ++transitions_;
    transition_t_ = 0.0f;
    fade_ = 1.0f;
    if (Camera* cam = game_object().get_component<Camera>()) cam->zoom = enterZoom;
    snap();
}

}  // namespace engine
