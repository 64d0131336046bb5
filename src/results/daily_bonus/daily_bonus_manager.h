#pragma once
// The daily-bonus page, display only: one button per calendar day, and only the first day's
// can be pressed. Pressing it writes the day and its value to the log; nothing is granted or
// stored.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <vector>

namespace game {

class DailyBonusObj;

class DailyBonusManager : public engine::Component {
public:
    ENGINE_COMPONENT(DailyBonusManager)

    std::vector<engine::Ref<DailyBonusObj>> dailyBonusButtons;  ///< the day buttons, in day order
    engine::Ref<engine::GameObject> Note;      ///< shown a moment after a press (optional)
    engine::Ref<engine::GameObject> BackPage;  ///< the page Back returns to (the main page)

    static void declare(engine::FieldTable<DailyBonusManager>& t);
    void start() override;
    void on_enable() override;  // the page was shown
    void on_disable() override;

    void CollectBonusButton(DailyBonusObj& currentButton);
    void OnBackBtnClicked();

private:
    void gate_buttons() const;
    int note_shown_ = 0;  // presses still waiting for their hide call
};

}  // namespace game
