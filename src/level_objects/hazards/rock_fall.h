#pragma once
// The falling-rock animation of a Rocks trigger. The Animator only stores parameters, so
// this plays the fall itself: each time the Animator on the same object turns on, the rock
// drops from where the scene placed it by `Drop` units, bouncing as it lands and turning
// on the way down. While the Animator stays off, the rock waits.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Animator;
}

namespace game {

class RockFall : public engine::Component {
public:
    ENGINE_COMPONENT(RockFall)

    float Drop = 12.0f;       ///< units the rock falls, > 0. Default 12
    float Duration = 0.9f;    ///< seconds from the start of the fall to rest, incl. the bounce, > 0. Default 0.9
    float Spin = -160.0f;     ///< degrees the rock turns while falling (negative: clockwise). Default -160
    engine::Ref<engine::GameObject> Rock;  ///< the falling piece; empty: the object's first child

    static void declare(engine::FieldTable<RockFall>& t) {
        t.field("Drop", &RockFall::Drop).unit("units").positive(10000)
            .field("Duration", &RockFall::Duration).unit("s").positive(60)
            .field("Spin", &RockFall::Spin).unit("deg").range(-36000, 36000)
            .field("Rock", &RockFall::Rock);
    }

    void start() override;
    void update() override;

    /// Whether a fall has started since the scene began.
    bool played() const { return plays_ > 0; }
    int plays() const { return plays_; }

private:
    void play();

    engine::Animator* animator_ = nullptr;
    engine::Vec3 rest_from_;      // the rock's local position before its first fall
    float rest_rotation_ = 0.0f;  // and its local z rotation
    bool was_on_ = false;
    bool idle_ = false;
    int plays_ = 0;
};

}  // namespace game
