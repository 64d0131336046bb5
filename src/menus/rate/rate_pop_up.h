#pragma once
// The in-game rate page of a level and its star buttons. Each showing starts afresh: no star
// chosen, neither the rate nor the thank-you button, the later button only when the
// configuration asks for it. Fewer than four stars lead to the thank-you button (a thank-you
// toast, no store), four or five to the rate button (the store page). Either answer marks the
// game data as rated; "later" does not, so the page may come again at the next listed level.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

namespace game {

class RatePopUp_Tamvore : public engine::Component {
public:
    ENGINE_COMPONENT(RatePopUp_Tamvore)

    /// The five stars in order; each one's first child is its filled picture.
    std::vector<engine::Ref<engine::GameObject>> Stars;
    engine::Ref<engine::GameObject> RateButton;
    engine::Ref<engine::GameObject> ThankYouButton;
    engine::Ref<engine::GameObject> LaterButton;
    int selectedStars = 0;  ///< 0 (none yet) to 5

    /// The world's live page (the latest one created); null when none.
    static RatePopUp_Tamvore* Instance(const engine::World& world);
    static void declare(engine::FieldTable<RatePopUp_Tamvore>& t);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    void EnableRate();
    void EnableThankYou();
    /// The page's buttons; each hides this page (the object the component is on).
    void RateButtonClicked();
    void ThankYouButtonClicked();
    void CloseButton();

    /// Shows the filled pictures of the first selectedStars stars and hides the others.
    void fill_stars();

private:
    void mark_rated();
};

/// One star button of the rate page, named by its 0-based position ("0" to "4").
class OnClickRate : public engine::Component {
public:
    ENGINE_COMPONENT(OnClickRate)

    engine::Ref<engine::Button> button;  ///< its own button, taken when created

    void awake() override;

    /// The star choice: selectedStars = position + 1, the matching view, the filled stars.
    void choose();

private:
    engine::Subscription click_;
};

}  // namespace game
