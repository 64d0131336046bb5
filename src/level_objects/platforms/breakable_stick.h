#pragma once
// A stick made of pieces (its direct children, each with a body and a box collider) that
// falls apart under the cat. Touching it breaks it: every piece turns dynamic and drops.
// Landing in its trigger (a sensor on the stick itself) also takes the pieces' colliders
// away a second later, so the debris falls through whatever is below; after a plain contact
// the pieces keep colliding. The stick is whole again only when the level is reloaded.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class BreakableStick : public engine::Component {
public:
    ENGINE_COMPONENT(BreakableStick)

    static void declare(engine::FieldTable<BreakableStick>& t);
    void awake() override;
    void on_collision_enter(const engine::Collision& c) override;
    void on_trigger_enter(engine::GameObject& other) override;

    /// Disables the box collider of every direct child.
    void DisableCollider();

private:
    void Break();
    bool has_pieces_ = false;  // false: the scene gave the stick no pieces; it does nothing
};

}  // namespace game
