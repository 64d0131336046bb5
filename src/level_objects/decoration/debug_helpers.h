#pragma once
// Two helpers for trying things out in a scene: an object that eases toward a target
// (test) and a fill that answers the pointer (u). Neither is placed in a shipped level.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/tween/tween.h"

namespace engine {
class UiImage;
}

namespace game {

class test : public engine::Component {
public:
    ENGINE_COMPONENT(test)

    static constexpr float kShare = 0.1f;  ///< part of the way covered each frame

    engine::Ref<engine::GameObject> Target;  ///< position reference

    static void declare(engine::FieldTable<test>& t);
    void update() override;
};

/// The primary pointer is the first touch (the mouse's left button); the secondary is a
/// second touch held at the same time, the desktop having no other button wired.
class u : public engine::Component {
public:
    ENGINE_COMPONENT(u)

    engine::Ref<engine::UiImage> fill;  ///< the image whose fill amount moves

    static void declare(engine::FieldTable<u>& t);
    void update() override;

private:
    // One tween per button at a time: the press restarts nothing while its tween runs.
    engine::TweenHandle up_;
    engine::TweenHandle down_;
};

}  // namespace game
