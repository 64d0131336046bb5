#pragma once
// The in-game rate page's holder: shows the page (RatePopObj) after a finished level when
// the rate rule holds. It lives on an active object of the level's canvas. The page is made
// from its template the first time it is needed, as the holder's last child (drawn over the
// screens before it): most levels never ask, and objects made at every level load would be
// paid for by all of them.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class RatePopHandler : public engine::Component {
public:
    ENGINE_COMPONENT(RatePopHandler)

    engine::Ref<engine::GameObject> RatePopObj;  ///< the rate page; empty until first made
    std::string RatePopPrefab;                   ///< the page's template, made on first need

    /// The world's live holder (the latest one created); null when none.
    static RatePopHandler* Instance(const engine::World& world);
    static void declare(engine::FieldTable<RatePopHandler>& t);

    void awake() override;
    void on_destroy() override;

    /// Shows the page when the rate rule holds for levelNumber. True when shown.
    bool ShowRatePopUp(int levelNumber);
};

}  // namespace game
