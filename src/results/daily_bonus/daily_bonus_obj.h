#pragma once
// One day of the daily-bonus calendar: its day and bonus labels and its button, which hands
// the day to the page's manager.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class Button;
class UiText;
}  // namespace engine

namespace game {

class DailyBonusManager;

class DailyBonusObj : public engine::Component {
public:
    ENGINE_COMPONENT(DailyBonusObj)

    engine::Ref<engine::UiText> dayText;         ///< the day label (its number)
    engine::Ref<engine::UiText> valueText;       ///< the bonus label
    engine::Ref<engine::Button> getOfferButton;  ///< the day's button
    engine::Ref<DailyBonusManager> manager;      ///< the page's manager the button reports to

    static void declare(engine::FieldTable<DailyBonusObj>& t);
    /// Bound to getOfferButton in the scene.
    void Collect();
};

}  // namespace game
