#pragma once
// A button that moves between pages or scenes: on click it hides one page, shows another,
// and optionally loads a scene, with the button sound.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"

#include <string>

namespace engine {
class Button;
}

namespace game {

class PageLink : public engine::Component {
public:
    ENGINE_COMPONENT(PageLink)

    engine::Ref<engine::GameObject> show;  ///< page shown on click (optional)
    engine::Ref<engine::GameObject> hide;  ///< page hidden on click (optional)
    std::string scene;                     ///< scene loaded on click (optional)

    static void declare(engine::FieldTable<PageLink>& t);
    void awake() override;

    void Follow();

private:
    engine::Subscription click_;
};

}  // namespace game
