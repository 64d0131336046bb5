#pragma once
// Tutorial pages inside the levels. A Tutorial is a trigger: when the cat runs into it and
// fewer than five pages were ever shown ("TUTOR", counted over all levels and launches), it
// shows its page, hides itself and freezes the game (time scale 0). The page's
// TutorialPage takes the next press (a tap anywhere, Space or A) as the page's OK button:
// the game runs again and, on a page with IsJumpNeed, the cat jumps at once, so the tap
// that closes a jump page is the jump it teaches, and holding it makes the jump higher.
// Races show no pages.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/fields.h"

namespace game {

class Tutorial : public engine::Component {
public:
    ENGINE_COMPONENT(Tutorial)

    /// Pages shown at most, over all levels and launches.
    static constexpr int kMaxPages = 5;

    engine::Ref<engine::GameObject> TutPage;  ///< the hint page
    bool IsJumpNeed = false;                  ///< the cat jumps when the page is closed

    /// The tutorial whose page is showing (the game is frozen under it); null when none.
    static Tutorial* Open(const engine::World& world) { return world.instance<Tutorial>(); }

    static void declare(engine::FieldTable<Tutorial>& t);
    void start() override;
    void on_trigger_enter(engine::GameObject& other) override;
    void on_destroy() override;

    /// The page's OK: the game runs again, the page hides, and the cat jumps when asked to.
    void OnOkBtnClicked();
    bool open() const { return open_; }

private:
    bool open_ = false;
};

/// On a tutorial page: the first press after the page opened closes it. Read after every
/// frame update, so the cat (which ignores presses while the game is frozen) never also
/// takes the same press as a tap of its own.
class TutorialPage : public engine::Component {
public:
    ENGINE_COMPONENT(TutorialPage)

    static void declare(engine::FieldTable<TutorialPage>&) {}  // no scene fields
    void late_update() override;
};

}  // namespace game
