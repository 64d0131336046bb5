#pragma once
// The level-failed screen: banks the level's coins once when it opens, shows the figures
// and an interstitial, and offers double coins for a video (again after every reward), a
// retry, the main page and the level map.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"

namespace engine {
class UiText;
}

namespace game {

class LevelFail : public engine::Component {
public:
    ENGINE_COMPONENT(LevelFail)

    // --- wired in the scene ------------------------------------------------------------
    engine::Ref<engine::UiText> DistanceText;        ///< the distance run
    engine::Ref<engine::UiText> CoinsText;           ///< coins of this level
    engine::Ref<engine::UiText> TotalEarningsText;   ///< the balance after the credit
    engine::Ref<engine::UiText> hudCoinsText;        ///< the balance, again after each reward
    engine::Ref<engine::UiText> watchVideoCoinsText; ///< 2 x the level's coins
    engine::Ref<engine::UiText> diamondtxt;          ///< diamonds of this level
    engine::Res<engine::AudioClip> LF;               ///< music of the screen

    static void declare(engine::FieldTable<LevelFail>& t);
    void on_enable() override;
    void on_disable() override;

    void OnWatchVideoBtnClicked();
    static void lfreward(engine::World& world);
    void Add2XCoinsAfterWatchVideo();
    void OnRetryBtnClicked();
    void OnHomeBtnClicked();
    void OnBackTapped();

    int level_coins() const { return coins_; }
    bool leaving() const { return leaving_; }

private:
    void open();
    bool begin_leaving(const char* what);

    bool opened_ = false;
    bool leaving_ = false;
    engine::Subscription leave_failed_;  // a load asked for by a way out that failed
    int coins_ = 0;
};

}  // namespace game
