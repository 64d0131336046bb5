#pragma once
// A stone the cat can stand on that drops once the cat has left it, and is removed when it
// lands on something tagged "Destroyer". Needs a Rigidbody2D that starts Static or
// Kinematic (a Dynamic one simply falls at once, as the spawner's stones do).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class FallingStones : public engine::Component {
public:
    ENGINE_COMPONENT(FallingStones)

    /// Seconds between the cat leaving the stone and the stone dropping.
    static constexpr float kFallDelay = 0.07f;

    static void declare(engine::FieldTable<FallingStones>&) {}  // no scene fields

    void awake() override;
    void on_collision_enter(const engine::Collision& c) override;
    void on_collision_exit(const engine::Collision& c) override;

    /// Lets the stone fall under gravity (its body becomes dynamic).
    void FallStone();

private:
    engine::Rigidbody2D* body_ = nullptr;
};

}  // namespace game
