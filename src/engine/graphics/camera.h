#pragma once
// The orthographic camera and its 2D follow rig. The rig follows a target with smoothing
// and offers the switches gameplay flips: vertical follow on/off, vertical smoothness,
// enabled (a disabled rig stands still), and a scene-enter transition.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/fields.h"

namespace engine {

class Camera : public Component {
public:
    ENGINE_COMPONENT(Camera)

    float halfHeight = 9.0f;              ///< half the visible height, units (16:9 view)
    Color background = Color::rgb(0x87CEEB);

    static void declare(FieldTable<Camera>& t);
    void awake() override;
    void on_destroy() override;

    /// The world's main camera, the latest awake (nullptr when none).
    static Camera* main(const World& world) { return world.instance<Camera>(); }
    /// The view actually used this frame (the rig's transition may zoom it).
    float view_half_height() const { return halfHeight * zoom; }
    float zoom = 1.0f;
};

class CameraRig2D : public Component {
public:
    ENGINE_COMPONENT(CameraRig2D)

    Ref<GameObject> target;               ///< followed object
    Vec2 offset{6.0f, 2.0f};              ///< camera position relative to the target, units
    /// Camera height relative to a target drawn upside down (it runs on a ceiling), units.
    /// Smaller than the mirrored offset.y, so the surface it runs on stays clear of the
    /// screen's top strip, where overlays sit.
    float flippedOffsetY = -2.0f;
    float horizontalSmoothness = 0.08f;   ///< seconds to close most of the gap, >= 0 (0 = locked)
    float verticalSmoothness = 0.2f;      ///< seconds; 0 locks the height (while a script carries the target)
    float minY = -1000.0f;                ///< lowest camera height, units
    float maxY = 1000.0f;                 ///< highest camera height, units
    float enterDuration = 0.8f;           ///< scene-enter transition length, seconds
    float enterZoom = 1.35f;              ///< view scale at the start of the transition

    static void declare(FieldTable<CameraRig2D>& t);
    void awake() override;
    void start() override;
    void late_update() override;
    void on_destroy() override;

    /// The level's rig; nullptr when the scene has none.
    static CameraRig2D* Instance(const World& world) { return world.instance<CameraRig2D>(); }

    void set_vertical_follow(bool on) { vertical_follow_ = on; }
    bool vertical_follow() const { return vertical_follow_; }
    void set_vertical_smoothness(float s) { verticalSmoothness = s < 0.0f ? 0.0f : s; }
    /// Zooms in from enterZoom and fades from the background colour over enterDuration.
    void PlayEnterTransition();
    /// 0 while no transition runs, else the fade amount 1 -> 0 (drawn by the renderer).
    float transition_fade() const { return fade_; }
    /// Times the transition was played (reports and tests).
    int transitions_played() const { return transitions_; }
    /// Shakes the view by up to `amplitude` units, dying away over `duration` seconds of
    /// game time (a pause holds it). It rides on top of the follow and leaves it undisturbed.
    void shake(float amplitude, float duration);
    /// The shake's displacement of the view this frame (zero when none runs).
    Vec2 shake_offset() const { return shake_offset_; }

private:
    void snap();
    float height_offset(const GameObject& t) const;
    bool vertical_follow_ = true;
    float transition_t_ = -1.0f;
    float fade_ = 0.0f;
    int transitions_ = 0;
    float shake_amplitude_ = 0.0f;
    float shake_duration_ = 0.0f;
    float shake_t_ = -1.0f;  // < 0: no shake
    Vec2 shake_offset_;
};

}  // namespace engine
