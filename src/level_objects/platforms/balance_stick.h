#pragma once
// A plank on a hinge that tips under the cat. While the cat touches it the cat weighs
// 1.5 kg (so it tips the plank further); once the cat leaves it weighs 1 kg, and a second
// later the plank snaps back to the pose it had when the cat last landed on it.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class BalanceStick : public engine::Component {
public:
    ENGINE_COMPONENT(BalanceStick)

    engine::Vec3 pos;  ///< world position at the cat's latest landing, units; rewritten on each landing
    engine::Vec3 rot;  ///< Euler pose to return to, degrees; z rewritten on each landing, x and y from the scene

    static void declare(engine::FieldTable<BalanceStick>& t);
    void awake() override;
    void on_collision_enter(const engine::Collision& c) override;
    void on_collision_exit(const engine::Collision& c) override;

    /// Puts the stick back at `pos` / `rot`, at rest.
    void ResetPos();

private:
    engine::Rigidbody2D* body_ = nullptr;  // null: the scene gave the stick no body; it does nothing
};

}  // namespace game
