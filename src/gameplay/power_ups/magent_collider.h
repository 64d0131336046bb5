#pragma once
// A trigger under the cat: coins it touches start flying to the magnet's parent (the cat).
// Its collider must not notify the cat's body (notifyBody false), or the cat would take its
// touches for its own and pick coins up at the magnet's range.
#include "engine/core/component.h"

namespace game {

class MagentCollider : public engine::Component {
public:
    ENGINE_COMPONENT(MagentCollider)

    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace game
