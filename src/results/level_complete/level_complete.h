#pragma once
// The level-complete screen: on opening it banks the level's coins, advances and stores the
// theme's level, unlocks the next theme, moves the gift-box progress bar on by a quarter and
// shows the figures; its buttons lead on (next level, menu, retry, triple coins for a video).
// It also runs the gift panel that opens every fourth completion: a gift that turns into
// three keys, surprise boxes paying from a fixed table, and three more keys for a video.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class LevelComplete : public engine::Component {
public:
    ENGINE_COMPONENT(LevelComplete)

    // --- wired in the scene ------------------------------------------------------------
    engine::Ref<engine::UiText> Coins;            ///< coins of this level
    engine::Ref<engine::UiText> Distance;         ///< the distance run
    engine::Ref<engine::UiText> TotalKeys;        ///< the stored key total
    engine::Ref<engine::UiText> TotalEarnings;    ///< not written
    engine::Ref<engine::UiText> diamondearnings;  ///< diamonds of this level
    engine::Ref<engine::GameObject> RewardPanel;  ///< the gift panel
    engine::Ref<engine::GameObject> ExtraKeys;    ///< three more keys for a video
    engine::Ref<engine::GameObject> Closebutton;  ///< closes the gift panel
    engine::Ref<engine::UiImage> giftprogressbar; ///< gift progress, by fill amount
    engine::Ref<engine::UiText> PercentText;      ///< gift progress in percent
    engine::Ref<engine::GameObject> keyObject, giftObject, claimButton, rewardHolder, SurpriseHolder;
    engine::Res<engine::AudioClip> LevelComplate;  ///< music of the screen
    engine::Ref<engine::UiText> CoinsText;           ///< the coin balance
    engine::Ref<engine::UiText> watchVideoCoinsText; ///< 3 x the level's coins
    engine::Ref<engine::GameObject> rays, rays1;     ///< light rays behind the result / the gift
    engine::Ref<engine::GameObject> nexthint;        ///< not used

    // --- state -----------------------------------------------------------------------------
    bool extraKeysCollected = false;   ///< the video's three extra keys were earned
    float ProgressBarFillAmount = 0;   ///< not used
    float ProgressPercent = 0;         ///< gift progress after this completion, percent
    int keyCount = 0;                  ///< boxes opened on this screen, 0..6
    int KeyIndex = 0;                  ///< reward table column of the regular boxes, 0..6
    int ExtraKeyIndex = 0;             ///< reward table column of the extra boxes, 0..6
    std::vector<std::vector<int>> KeysDataList;  ///< six rows (box opened) of seven columns, coins
    bool themeUnlocked = false;        ///< this completion unlocked a theme
    float value = 0;                   ///< gift progress before this completion, percent

    static constexpr int kColumns = 7;
    static constexpr float kProgressStep = 25.0f;  ///< percent per completion

    static void declare(engine::FieldTable<LevelComplete>& t);
    void on_enable() override;

    // --- operations ----------------------------------------------------------------------
    void saveLevel();
    void UnlockCaveTheme();
    void UnlockSnowTheme();
    void UnlockLavaTheme();
    void updateKeysData();
    void FillProgressBar();
    void popuphalf();
    void Next();
    void Home();
    void retry();
    void WatchVideo();
    static void lcreward(engine::World& world);
    void Add3XCoinsAfterWatchVideo();
    void Share();
    void FShare();
    void RateUs();
    void TwoXCoions();
    /// The rate or share prompt for the level just finished (the hub's level rules).
    void ShowLevelPrompts();

    // gift panel
    void ShowGiftBox();
    void ShowKeys();
    void ShowSurpriseBox();
    void OnThreeKeysCollected();
    void PlayVideoToGetKeys();
    static void keysreward(engine::World& world);
    void GetExtraKeys();
    void CloseSurpriseBox();
    /// The boxes' title counts down the boxes the keys still open ("Open 2 boxes!").
    void update_boxes_title();

    /// The level number the screen opened with (after the step to the next level).
    int current_level() const { return level_; }
    /// The coins this completion credited.
    int level_coins() const { return coins_; }
    /// A way out was taken (a scene load is on its way): later taps are ignored.
    bool leaving() const { return leaving_; }

private:
    void open();
    void unlock(int theme);
    /// True (and marks the screen as left) the first time; logs and refuses after that.
    bool begin_leaving(const char* what);

    bool opened_ = false;
    bool leaving_ = false;
    engine::Subscription leave_failed_;  // a load asked for by a way out that failed
    bool tripled_ = false;
    int coins_ = 0;
    int theme_ = 0;
    int level_ = 1;
    bool race_ = false;
};

}  // namespace game
