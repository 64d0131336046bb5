#pragma once
// A lava ball that bursts when the cat touches its trigger: a burst effect one unit to its
// right, the stone-break sound, and the ball is gone 0.1 s later.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"

namespace game {

class LavaBall : public engine::Component {
public:
    ENGINE_COMPONENT(LavaBall)

    /// Template of the burst, loaded when the ball is created.
    static constexpr const char* kEffectPrefab = "LavaBallFx";
    /// Where the burst appears, relative to the ball (world units).
    static constexpr engine::Vec3 kEffectOffset{1.0f, 0.0f, 0.0f};
    /// Seconds from the burst to the ball's removal.
    static constexpr float kDestroyDelay = 0.1f;

    engine::Res<engine::Prefab> Effect;  ///< the burst template (set from kEffectPrefab when created)

    static void declare(engine::FieldTable<LavaBall>& t) { t.field("Effect", &LavaBall::Effect); }

    void awake() override;
    void on_trigger_enter(engine::GameObject& other) override;

    /// Removes the ball.
    void Destroythis();
};

}  // namespace game
