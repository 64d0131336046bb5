#pragma once
// A trigger that sets off a rock fall: when the cat enters it, the object's Animator is
// enabled (the falling-rock animation on the object starts; see RockFall) and the rock-fall
// sound plays. A second entry enables the animator again, which changes nothing.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Animator;
}

namespace game {

class Rocks : public engine::Component {
public:
    ENGINE_COMPONENT(Rocks)

    static void declare(engine::FieldTable<Rocks>&) {}  // no scene fields

    void start() override;
    void on_trigger_enter(engine::GameObject& other) override;

private:
    engine::Animator* animator_ = nullptr;
};

}  // namespace game
