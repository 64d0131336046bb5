#pragma once
// A trigger under the cat: coins it touches start flying to the magnet's parent (the cat).
// It needs its own kinematic body, so its touches are not taken for the cat's own.
#include "engine/core/component.h"

namespace game {

class MagentCollider : public engine::Component {
public:
    ENGINE_COMPONENT(MagentCollider)

    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace game
