#pragma once
// The revive offer over a frozen cat. Each revive costs an advertisement, in a stored
// rotation: two interstitials (the revive follows 1 s later whether or not one showed),
// then a rewarded video (the revive waits for its reward). Offline the button does
// nothing; closing the panel opens the level-failed screen.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class SaveMe : public engine::Component {
public:
    ENGINE_COMPONENT(SaveMe)

    engine::Ref<engine::GameObject> SaveBtn;  ///< the revive button; not used by the code

    static constexpr float kInterstitialReviveDelay = 1.0f;  ///< seconds from the ad to the revive

    static void declare(engine::FieldTable<SaveMe>& t);
    void on_enable() override;

    void OnSaveMeBtnClicked();
    /// The advertisement's end: revives the cat through the running level's revive panel.
    static void revive();
    void resumeGameAfterWatchVideo();
    void OnClose();

    /// A revive has been paid for and not yet carried out (or the panel closed since).
    bool revive_pending() const { return pending_; }

private:
    bool pending_ = false;
};

}  // namespace game
