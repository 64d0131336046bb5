#pragma once
// Small timed pieces placed on scene objects: an object that removes itself after a while
// (DestroyObject), a switch for animation events (FlashEnable) and a coin-like flip of a
// picture about its x axis (RotationHelper).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class DestroyObject : public engine::Component {
public:
    ENGINE_COMPONENT(DestroyObject)

    float DestroyTime = 2.0f;  ///< seconds of game time from start to removal, default 2, >= 0

    static void declare(engine::FieldTable<DestroyObject>& t);
    void start() override;
};

class FlashEnable : public engine::Component {
public:
    ENGINE_COMPONENT(FlashEnable)

    engine::Ref<engine::GameObject> Flash;  ///< the object switched
    /// Seconds of game time on and off in a blink of its own, for a scene with no animation
    /// to call the switches: both > 0 starts it (on at once); 0 (default) leaves the
    /// switching to Enable and Disable.
    float blinkOn = 0.0f;
    float blinkOff = 0.0f;

    static void declare(engine::FieldTable<FlashEnable>& t);
    void start() override;
    void Enable();
    void Disable();
};

/// The engine draws in 2D, so the turn about x shows as the picture's height following
/// cos(angle): a flat picture seen edge-on halfway through each half turn.
class RotationHelper : public engine::Component {
public:
    ENGINE_COMPONENT(RotationHelper)

    float duration = 1.0f;  ///< seconds of game time per turn, default 1, > 0
    int rotation = 360;     ///< degrees added per turn, default 360

    static void declare(engine::FieldTable<RotationHelper>& t);
    void start() override;

    /// The angle about x so far, degrees (grows without end; drawn modulo 360).
    float angle() const { return angle_; }

private:
    void apply(float degrees);
    float angle_ = 0.0f;
    float base_scale_y_ = 1.0f;
};

}  // namespace game
