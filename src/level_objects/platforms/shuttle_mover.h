#pragma once
// A kinematic support that shuttles between its start and an offset, easing at the ends.
// Riders are carried by the physics (its velocity) and by the cat's ground anchor.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class ShuttleMover : public engine::Component {
public:
    ENGINE_COMPONENT(ShuttleMover)

    engine::Vec2 travel{8.0f, 0.0f};  ///< offset of the far end from the start, units
    float period = 4.0f;              ///< seconds for a full there-and-back, > 0
    float phase = 0.0f;               ///< 0..1 start point of the cycle

    static void declare(engine::FieldTable<ShuttleMover>& t) {
        t.field("travel", &ShuttleMover::travel).unit("units").range(-10000, 10000).field("period", &ShuttleMover::period).unit("s").positive(3600).field("phase", &ShuttleMover::phase).range(0, 1);
    }
    void awake() override;
    void fixed_update() override;

private:
    engine::Vec2 offset_at(double time) const;
    engine::Rigidbody2D* body_ = nullptr;
    engine::Vec2 origin_;
    double elapsed_ = 0.0;
};

}  // namespace game
