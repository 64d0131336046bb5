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
    static void revive(engine::World& world);
    void resumeGameAfterWatchVideo();
    void OnClose();

    /// An advertisement has been asked for and its revive not yet carried out.
    bool revive_pending() const { return waiting_ != Waiting::None; }

private:
    // What the panel waits on. An interstitial's revive comes surely a second later, so
    // taps meanwhile are ignored; a video may end without a reward, so taps after it count.
    enum class Waiting { None, Interstitial, Video };
    Waiting waiting_ = Waiting::None;
};

}  // namespace game
