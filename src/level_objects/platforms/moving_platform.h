#pragma once
// A platform that shuttles for ever between where it starts and its far end (the object
// `MovePosition`, read once at creation), at constant speed, turning the moment it arrives.
// It sets its transform directly each physics step; a Rigidbody2D on it (kinematic) or a
// plain collider follows through the physics transform sync before the step, and the cat
// rides along through its ground anchor.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class MovingPlatform : public engine::Component {
public:
    ENGINE_COMPONENT(MovingPlatform)

    float speed = 0.0f;                            ///< travel speed, units/s, >= 0 (0: stays put). Default 0
    engine::Ref<engine::GameObject> MovePosition;  ///< the far end of the route; required
    engine::Vec3 StartPosition;                    ///< own world position at creation (set then)
    engine::Vec3 EndPosition;                      ///< MovePosition's world position at creation (set then)
    bool OnTheMove = false;                        ///< false: heading to EndPosition; true: back to StartPosition

    static void declare(engine::FieldTable<MovingPlatform>& t);
    void awake() override;
    void fixed_update() override;

private:
    engine::Rigidbody2D* body_ = nullptr;  // a kinematic body moves by velocity, else the transform
    bool valid_ = false;  // false: the scene values make no route; the platform stays put
};

}  // namespace game
