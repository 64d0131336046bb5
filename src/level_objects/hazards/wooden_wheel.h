#pragma once
// A wooden wheel driven by a small constant clockwise torque on its own body; it spins up
// until the body's drag and material hold it.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class WoodenWheel : public engine::Component {
public:
    ENGINE_COMPONENT(WoodenWheel)

    /// Torque added every physics step, N·m (negative: clockwise).
    static constexpr float kTorque = -0.1f;

    engine::Ref<engine::Rigidbody2D> rb;  ///< the wheel's own body (looked up when created)

    static void declare(engine::FieldTable<WoodenWheel>& t);

    void awake() override;
    void fixed_update() override;
};

}  // namespace game
