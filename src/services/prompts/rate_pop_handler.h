#pragma once
// The in-game rate page's holder: shows the page (RatePopObj) after a finished level when
// the rate rule holds. It lives on an active object of the level's canvas, beside the page
// it shows (an inactive object's components do not run).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class RatePopHandler : public engine::Component {
public:
    ENGINE_COMPONENT(RatePopHandler)

    engine::Ref<engine::GameObject> RatePopObj;  ///< the rate page, hidden until asked for

    /// The world's live holder (the latest one created); null when none.
    static RatePopHandler* Instance(const engine::World& world);
    static void declare(engine::FieldTable<RatePopHandler>& t);

    void awake() override;
    void on_destroy() override;

    /// Shows the page when the rate rule holds for levelNumber. True when shown.
    bool ShowRatePopUp(int levelNumber);
};

}  // namespace game
