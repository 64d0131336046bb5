// The interstitial and rewarded rotations and the level-result interstitials, on a headless
// game whose per-game record the test writes itself.
#include "hub_fixture.h"

#include "engine/base/log.h"

namespace {

using namespace hub_test;
using game::ADS;
using game::ADSHOWINGTYPE;

// Boots an offline game straight into MainMenu, past the start-up chain, so that a test can
// overwrite the ad record through base() and drive the hub's request and show calls itself.
// Results are read from the hub's public fields, its counters and the captured log; delayed
// effects need run_frames() first.
class Rotation : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        make(false);
        start("MainMenu");
        // Tests write into the record only once the handler is initialised; a failed ASSERT here
        // keeps the test body from running.
        ASSERT_TRUE(pump([&] { return game::ServerDataHandler::Instance(world())->isInitilized; }));
    }
    game::BaseData& base() { return *game::ServerDataHandler::Instance(world())->BaseData; }
};

// Each request steps the cursor before using it. With a backup count of 2 over four entries it
// goes from -1 to 0, then 1, then back to 0, so entries 2 and 3 are not reached; a count of 9 over
// three entries is bounded by the list and gives 0, 1, 2, 0.
TEST_F(Rotation, TheCursorsStartBeforeTheFirstEntryAndWrapAtTheirBound) {
    struct Case {
        const char* what;
        ADSHOWINGTYPE type;
        int backup_count;
        std::size_t list;
        std::vector<int> cursor;
    };
    const std::vector<Case> cases{
        {"rotational over three", ADSHOWINGTYPE::ROTATIONAL, 0, 3, {0, 1, 2, 0}},
        {"backup rotational, count 2 of four", ADSHOWINGTYPE::BACKUP_ROTATIONAL, 2, 4, {0, 1, 0, 1}},
        {"backup count beyond the list", ADSHOWINGTYPE::BACKUP_ROTATIONAL, 9, 3, {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::PluginManager& pm = hub();
        // The first case runs on the launch's own cursors; the others start them afresh.
        if (&c != &cases.front()) {
            // -1 is the place before entry 0. Without this a case would go on from where the
            // previous one left its cursor.
            pm.RotationInterstitialAdsPreference = -1;
            pm.RotationRewardedAdsPreference = -1;
        }
        base().InterstitialAdsShowingType = c.type;
        base().RewardedAdsShowingType = c.type;
        base().BackupRotationalInterstitialAdsCount = c.backup_count;
        base().BackupRotationalRewardedAdsCount = c.backup_count;
        base().InterstitialAds.assign(c.list, ADS::IRONSOURCE);
        base().RewardVideoAds.assign(c.list, ADS::IRONSOURCE);
        std::vector<int> seen, seen_rewarded;
        for (std::size_t i = 0; i < c.cursor.size(); ++i) {
            // A request is ignored while the state is LOADING, so without this reset the second
            // pass would leave the index where the first one put it.
            pm.LoadedAd = ADS::NONE;  // as if the last one had been shown
            pm.LoadedRewardedAd = ADS::NONE;
            pm.RequestInterstitial();
            pm.RequestRewardedVideoAd();
            seen.push_back(pm.RequestInterstitialIndex);
            seen_rewarded.push_back(pm.RewardedVideoAdIndex);
            EXPECT_EQ(pm.LoadedAd, ADS::LOADING) << "a network entry: the request ends waiting";
        }
        EXPECT_EQ(seen, c.cursor);
        EXPECT_EQ(seen_rewarded, c.cursor);
        // Plain rotation wraps as well, yet leaves this count at 0; both backup cases end on 1,
        // although nothing here resets it between them.
        EXPECT_EQ(pm.BackupRotationalInterstitialAdsCountInGame, c.type == ADSHOWINGTYPE::BACKUP_ROTATIONAL ? 1 : 0);
    }
}

TEST_F(Rotation, ARequestWhileOneRunsChangesNothing) {
    game::PluginManager& pm = hub();
    base().InterstitialAds = {ADS::IRONSOURCE, ADS::IRONSOURCE};
    pm.RequestInterstitial(1);
    ASSERT_EQ(pm.LoadedAd, ADS::LOADING);
    // Asks for a different entry than the running request, so an index of 0 would give away a
    // second request that got through.
    pm.RequestInterstitial(0);
    EXPECT_EQ(pm.RequestInterstitialIndex, 1);
    EXPECT_EQ(pm.LoadedAd, ADS::LOADING);
    pm.ShowInterstialAd();
    EXPECT_EQ(pm.LoadedAd, ADS::LOADING) << "showing never releases a running request";
}

// A house entry at index 1 sends the request back to entry 0. If that is a network, it ends
// LOADING there; if it is another house entry, the request gives up with NONE instead of going
// round again.
TEST_F(Rotation, EntriesThatNameNoNetworkRestartOnceThenEnd) {
    struct Case {
        const char* what;
        std::vector<ADS> list;
        int index;
        ADS state;
        int request_index;
    };
    const std::vector<Case> cases{
        {"house entry, network first", {ADS::IRONSOURCE, ADS::TAMVORE}, 1, ADS::LOADING, 0},
        {"house entries only", {ADS::TAMVORE, ADS::TAMVORE}, 1, ADS::NONE, 0},
        {"a state value first", {ADS::NONE}, 0, ADS::NONE, 0},
        {"beyond the list", {ADS::IRONSOURCE}, 3, ADS::NONE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub().LoadedAd = ADS::NONE;
        hub().RequestInterstitialIndex = 0;
        base().InterstitialAds = c.list;
        hub().RequestInterstitial(c.index);
        EXPECT_EQ(hub().LoadedAd, c.state);
        EXPECT_EQ(hub().RequestInterstitialIndex, c.request_index);
    }
}

TEST_F(Rotation, AlternateFailureAdsComeOnTheFirstThirdAndFifthFailure) {
    base().isalterAds = true;
    base().AdsDelay.LevelFailedDelay = 0.5f;
    game::PluginManager& pm = hub();
    std::vector<int> routines;
    int pages = 0;
    for (int failure = 1; failure <= 5; ++failure) {
        // A fresh capture for each failure keeps an odd one's lines from being found again on the
        // even one after it.
        engine::log::Capture log;
        pm.ShowLevelFailedInterstitialAd();
        routines.push_back(pm.level_routines_started());
        pages += log.contains("analytics page: LF_page") ? 1 : 0;
        EXPECT_EQ(log.contains("Level Failed Ad Called"), failure % 2 == 1) << "failure " << failure;
    }
    // Running totals: failures 1, 3 and 5 each start one routine, 2 and 4 start none.
    EXPECT_EQ(routines, (std::vector<int>{1, 1, 2, 2, 3}));
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(pm.LevelFailCount, 5);
    // Online, each routine waits its delay and then releases the interstitial state.
    EXPECT_EQ(pm.interstitials_released(), 0);
    game_->run_frames(60);
    EXPECT_EQ(pm.interstitials_released(), 3);
}

TEST_F(Rotation, OfflineTheResultRoutinesEndAtOnceAndTheRewardedEntryToasts) {
    game::PluginManager& pm = hub();
    pm.isInternetAvailable = false;
    base().AdsDelay.LevelCompletedDelay = 0.1f;
    pm.ShowLevelCompletedInterstitialAd();
    pm.ShowPauseToHomeInterstitalAd();
    game_->run_frames(30);
    // A routine that waited out its delay instead of ending would show up here as a release.
    EXPECT_EQ(pm.interstitials_released(), 0);
    auto* panel = game::ToastPopupScript::Instance(world());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->text(), nullptr);
    pm.ShowRewardedVideoAd(game::RewardType_TamVore::Coins);
    EXPECT_EQ(panel->text()->text, "Network Not Available");
    pm.isInternetAvailable = true;
    pm.ShowRewardedVideoAd(game::RewardType_TamVore::Coins);  // nothing loaded yet
    EXPECT_EQ(panel->text()->text, "Please Wait Ad Loading");
}

TEST_F(Rotation, TheCheckListCallsEveryEntryPointOnce) {
    base().InterstitialAds = {ADS::IRONSOURCE};
    engine::log::Capture log;
    engine::GameObject* obj = world().create_object("CheckList");
    auto* list = obj->add_component<game::CheckList>();
    game_->run_frames(2);
    EXPECT_EQ(hub().LoadedAd, ADS::LOADING);
    EXPECT_EQ(hub().LevelFailCount, 1);
    EXPECT_EQ(hub().level_routines_started(), 3);
    EXPECT_TRUE(log.contains("analytics page: CheckList"));
    EXPECT_NE(list->seen, game::DateTime{});
}

TEST_F(Rotation, TheRewardedHookRestoresTimeAndAsksForTheNextVideo) {
    engine::GameObject* obj = world().create_object("BridgeManager");
    obj->add_component<game::BridgeManager_Tamvore>();
    base().InterstitialAdsShowingType = ADSHOWINGTYPE::NORMAL;
    base().RewardVideoAds = {ADS::IRONSOURCE};
    // Stops game time first, so the 1 read below has to come from the hook.
    world().clock().set_time_scale(0.0f);
    std::thread adapter([&] { hub().OnRewardedVideoFinished(); });  // an ad SDK's own thread
    // The call has returned before the main thread steps on; its effects are looked for only after
    // two frames.
    adapter.join();
    game_->run_frames(2);
    EXPECT_EQ(world().clock().time_scale(), 1.0f);
    EXPECT_EQ(hub().LoadedRewardedAd, ADS::LOADING);
}

}  // namespace
