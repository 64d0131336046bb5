#pragma once
// Spins its object about z at a constant rate. With a kinematic Rigidbody2D the body turns
// by its angular velocity and the physics writes the angle back after each step (a turn set
// on the transform would teleport the body every frame); otherwise the transform turns
// once per frame.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class AutoRotator : public engine::Component {
public:
    ENGINE_COMPONENT(AutoRotator)

    float RotationSpeed = 0.0f;  ///< degrees per second about z, counter-clockwise > 0, any value. Default 0

    static void declare(engine::FieldTable<AutoRotator>& t) { t.field("RotationSpeed", &AutoRotator::RotationSpeed).unit("deg/s").range(-100000, 100000); }
    void awake() override;
    void fixed_update() override;
    void update() override;

private:
    /// The kinematic body that turns, or nullptr (the transform turns).
    engine::Rigidbody2D* spinning_body() const;

    engine::Rigidbody2D* body_ = nullptr;
    float applied_speed_ = 0.0f;  // deg/s given to the body
};

}  // namespace game
