#pragma once
// A launcher: a grounded runner that enters it jumps with the pad's force and speed factor.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class JumpPad : public engine::Component {
public:
    ENGINE_COMPONENT(JumpPad)

    float JumpForce = 40.0f;  ///< jump speed for the launch, units/s
    float Speed = 1.0f;       ///< horizontal velocity factor for the launch step

    static void declare(engine::FieldTable<JumpPad>& t);
    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace game
