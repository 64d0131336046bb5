#pragma once
// Spins its object about z at a constant rate, once per frame.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class AutoRotator : public engine::Component {
public:
    ENGINE_COMPONENT(AutoRotator)

    float RotationSpeed = 0.0f;  ///< degrees per second about z, counter-clockwise > 0, any value. Default 0

    static void declare(engine::FieldTable<AutoRotator>& t) { t.field("RotationSpeed", &AutoRotator::RotationSpeed).unit("deg/s").range(-100000, 100000); }
    void update() override;
};

}  // namespace game
