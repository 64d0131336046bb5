#pragma once
// Pops a screen's elements in one after another each time the screen is shown: element i
// starts growing to full size TimeToDelay + 0.12 (i + 1) + 0.5 s after the showing and gets
// there 0.25 s later, in real time. The elements are laid out small or at zero scale in the
// scene.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/time/routine.h"
#include "engine/tween/ease.h"

#include <string>
#include <vector>

namespace game {

class NewTweenManager : public engine::Component {
public:
    ENGINE_COMPONENT(NewTweenManager)

    // --- tuned in the scene ------------------------------------------------------------
    float TimeToDelay = 0.0f;       ///< seconds from the showing to the sequence, default 0, >= 0
    std::string mType = "Linear";   ///< ease of every pop-in, by name ("OutBack"), default Linear
    std::vector<engine::Ref<engine::GameObject>> TotalTweenObjects;  ///< the elements, in order

    static constexpr float kStep = 0.12f;      ///< seconds between two elements
    static constexpr float kGrowDelay = 0.5f;  ///< seconds before each element's growth
    static constexpr float kGrow = 0.25f;      ///< seconds an element takes to reach full size

    static void declare(engine::FieldTable<NewTweenManager>& t);
    void on_enable() override;
    void start() override;

    void TimeToDelayAnim();
    engine::Routine EntryAnimation();

private:
    engine::Routine AfterDelay();
    engine::Ease ease() const;
};

}  // namespace game
