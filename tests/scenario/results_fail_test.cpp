// A failed run: the revive offer and its advertisement rotation, the offline case, and the
// level-failed screen's single credit, repeating 2X reward and ways back.
#include "results_fixture.h"

namespace scenario {
namespace {

// Plays failed runs from the cat's death to the revive panel, and from there to a revive or the
// level-failed screen. die() brings the panel up, taps go through the scene's own buttons, and
// revived_within() steps frames until the rewind starts, so time it spends adds up across calls.
// The stored AD number decides what a revive costs and moves on at the tap. Videos pay only when a
// test calls earn().
class FailTest : public ResultsTest {
protected:
    /// A death without revive credit: the cat freezes and, after its hit reaction, the
    /// revive panel opens.
    void die() {
        // The death is triggered directly, without credit. ASSERT leaves only this helper, so a
        // test carries on after a failure here.
        cat().NinjaDies();
        ASSERT_FALSE(cat().enabled());
        // Waits at most 50 frames, 1 s at 0.02 s each, and stops on the first frame that shows the
        // panel.
        for (int i = 0; i < 50 && !shown("SaveMe"); ++i) frames(1);
        ASSERT_TRUE(shown("SaveMe"));
    }
    /// Whether the cat came back within the time (the revive starts its rewind).
    bool revived_within(float s) {
        // Adding 0.5 rounds to the nearest frame instead of cutting down: 0.1 s gives 5 frames,
        // 1.1 s gives 55.
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) {
            frames(1);
            if (cat().IsRewind) return true;
        }
        return cat().IsRewind;
    }
    int ad() { return prefs().get_int(game::keys::AD); }
};

TEST_F(FailTest, RevivesCostTwoInterstitialsThenARewardedVideo) {
    open();
    EXPECT_FALSE(prefs().has(game::keys::AD));
    frames(20);
    die();
    EXPECT_EQ(ad(), 1) << "written when the panel first opens";

    // 1 -> 2 and 2 -> 3: an interstitial, the revive 1 s later.
    for (const int expected_ad : {2, 3}) {
        SCOPED_TRACE(expected_ad);
        const int shown_before = sdk.interstitials_shown;
        ASSERT_TRUE(click("SaveMe/Panel/Revive"));
        // The button still accepts this tap, so the proof is in the counts below: AD moves one
        // step and one interstitial is shown, not two.
        ASSERT_TRUE(click("SaveMe/Panel/Revive"));  // an impatient second tap pays nothing more
        EXPECT_EQ(ad(), expected_ad);
        EXPECT_EQ(sdk.interstitials_shown, shown_before + 1);
        // The two waits follow on from each other, so the revive must start between roughly 0.95 s
        // and 1.05 s after the taps.
        EXPECT_FALSE(revived_within(0.95f));
        EXPECT_TRUE(revived_within(0.1f));
        EXPECT_FALSE(shown("SaveMe"));
        EXPECT_EQ(cat().NumberOfLives, 0) << "the credit is used by the revive";
        // Gives the rewind up to 2 s to end, so that the next death starts from a running cat.
        for (int i = 0; i < 100 && cat().IsRewind; ++i) frames(1);
        die();
    }

    // 3 -> 1: a rewarded video; no reward, no revive.
    ASSERT_TRUE(click("SaveMe/Panel/Revive"));
    // The rotation has already wrapped from 3 to 1 here, before any reward: the tap moves it, not
    // the payment.
    EXPECT_EQ(ad(), 1);
    EXPECT_EQ(sdk.videos_shown, 1);
    EXPECT_FALSE(revived_within(2.0f));
    EXPECT_TRUE(shown("SaveMe"));
    sdk.earn();
    EXPECT_TRUE(revived_within(0.1f));
}

TEST_F(FailTest, AVideoClosedBeforeItsRewardLeavesTheReviveButtonWorking) {
    open();
    frames(20);
    // Stored before the death, because the panel writes 1 only when there is no value yet; with 3
    // in place the first tap asks for a video.
    prefs().set_int(game::keys::AD, 3);
    die();
    ASSERT_TRUE(click("SaveMe/Panel/Revive"));
    EXPECT_EQ(sdk.videos_shown, 1);
    sdk.close_early();
    EXPECT_FALSE(revived_within(1.5f)) << "no reward, no revive";
    ASSERT_TRUE(shown("SaveMe"));

    // The next tap is a new try, at the rotation's next price: an interstitial.
    ASSERT_TRUE(click("SaveMe/Panel/Revive"));
    // The abandoned video had already moved AD from 3 to 1, so this tap pays the price of 1, an
    // interstitial, and leaves 2.
    EXPECT_EQ(sdk.interstitials_shown, 1);
    EXPECT_EQ(ad(), 2);
    EXPECT_TRUE(revived_within(1.1f));
}

TEST_F(FailTest, OfflineTheReviveButtonDoesNothing) {
    open();
    frames(20);
    die();
    // Goes offline only once the panel is up, so the connection has to be checked at the tap and
    // not just when the panel opens.
    hub.isInternetAvailable = false;
    const int before = ad();
    ASSERT_TRUE(click("SaveMe/Panel/Revive"));
    EXPECT_EQ(ad(), before);
    EXPECT_EQ(sdk.interstitials_shown + sdk.videos_shown, 0);
    EXPECT_FALSE(revived_within(2.0f));
    EXPECT_TRUE(shown("SaveMe"));
    ASSERT_TRUE(click("SaveMe/Panel/Skip")) << "closing still works";
    EXPECT_TRUE(shown("Lf"));
}

TEST_F(FailTest, WithoutAnAdManagerTheInterstitialRevivesAndTheVideoDoesNot) {
    // 1 stands for the interstitial step and 3 for the video step. With no manager, the first
    // still revives within 1.2 s, while the second has nobody to grant its reward.
    for (const int stored_ad : {1, 3}) {
        SCOPED_TRACE(stored_ad);
        open("test_results", false);
        prefs().set_int(game::keys::AD, stored_ad);
        frames(20);
        die();
        ASSERT_TRUE(click("SaveMe/Panel/Revive"));
        EXPECT_EQ(revived_within(1.2f), stored_ad == 1);
    }
}

TEST_F(FailTest, GivingUpOpensTheFailedScreenWhichBanksTheCoinsOnce) {
    open("test_results_fail");
    prefs().set_int(game::keys::TotalCoins, 50);
    // The cat runs into the pit by itself here, without die(), so the limit is long: 600 frames,
    // or 12 s.
    for (int i = 0; i < 600 && !shown("SaveMe"); ++i) frames(1);
    ASSERT_TRUE(shown("SaveMe")) << "the cat fell into the pit";
    EXPECT_EQ(cat().Coins, 3);
    EXPECT_EQ(coins(), 50) << "nothing is banked while a revive is offered";
    ASSERT_TRUE(click("SaveMe/Panel/Skip"));
    EXPECT_FALSE(shown("SaveMe"));
    ASSERT_TRUE(shown("Lf"));
    EXPECT_EQ(coins(), 53);
    EXPECT_EQ(text("Lf/Panel/Coins/Value"), "3");
    EXPECT_EQ(text("Lf/Panel/Total/Value"), "53");
    EXPECT_EQ(text("Lf/Balance/Value"), "53");
    // The offer is twice the run's coins, 2 x 3 = 6, not twice the balance.
    EXPECT_EQ(text("Lf/Panel/WatchVideo/Offer/Value"), "6");
    EXPECT_EQ(text("Lf/Panel/Diamonds/Value"), "0");
    EXPECT_EQ(text("Lf/Panel/Distance/Value"), game::whole_number_text(cat().Distance));
    EXPECT_EQ(sdk.interstitials_shown, 1) << "at once";
    // Compares the whole list, so an extra, missing or reordered page report fails the test.
    EXPECT_EQ(hub.pages, (std::vector<std::string>{"LEVEL FAILED", "LEVEL FAILED Diamonds-0", "LEVEL FAILED Level no1"}));
    cat().NinjaDies();  // dying again behind the screen opens the panel, not a second credit
    ASSERT_TRUE(click("SaveMe/Panel/Skip"));
    EXPECT_EQ(coins(), 53);
}

TEST_F(FailTest, DoubleCoinsRepeatWithEveryRewardUntilTheScreenIsLeft) {
    open();
    // Balance and run coins must be set before the screen is activated, since activation banks
    // them: 10 + 4 = 14.
    prefs().set_int(game::keys::TotalCoins, 10);
    cat().Coins = 4;
    hud().Lf->set_active(true);
    EXPECT_EQ(coins(), 14);
    // Each reward adds twice the run's 4 coins: 14 + 8 = 22, then 22 + 8 = 30. The amount does not
    // grow with the balance.
    for (const int expected : {22, 30}) {
        ASSERT_TRUE(click("Lf/Panel/WatchVideo"));
        sdk.earn();
        frames(1);
        EXPECT_EQ(coins(), expected);
        EXPECT_EQ(text("Lf/Balance/Value"), std::to_string(expected));
    }
    EXPECT_EQ(hub.pages.back(), "LEVEL FAILED clicked reward video");
    // This video is left unpaid while Retry leaves the screen; the fake SDK keeps its events, so
    // earn() below can still deliver the late reward.
    ASSERT_TRUE(click("Lf/Panel/WatchVideo"));
    ASSERT_TRUE(click("Lf/Panel/Retry"));
    frames(1);
    sdk.earn();
    frames(1);
    EXPECT_EQ(coins(), 30) << "a reward after the screen was left is dropped";
}

TEST_F(FailTest, TheWaysBackLoadTheirSceneOnce) {
    struct Case {
        const char* button;
        bool race;
        const char* scene;
        const char* pages;  // shown on the menu canvas afterwards
    };
    // Back leads to the level selection after an ordinary level but to the menu page after a race.
    // Retry stays in the level, so no menu page may show.
    const Case cases[] = {{"Lf/Panel/Retry", false, "test_results", ""},
                          {"Lf/Panel/Home", false, "MainMenu", "MenuPage"},
                          {"Lf/Panel/Back", false, "MainMenu", "LevelSelPage"},
                          {"Lf/Panel/Back", true, "MainMenu", "MenuPage"},
                          {"Lf/Panel/Home", true, "MainMenu", "MenuPage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.race ? " in a race" : ""));
        // Starts from the menu so its canvas exists; otherwise menu_pages() would answer "no menu"
        // for each case.
        open("test_results", true, true);
        race(c.race);
        playing(1, 6);
        hud().Lf->set_active(true);
        // Counted before both taps, so loads + 1 shows that the second tap starts no second load.
        const std::size_t loads = game->scenes().loaded_log().size();
        ASSERT_TRUE(click(c.button));
        ASSERT_TRUE(click(c.button));
        frames(1);
        EXPECT_EQ(game->scenes().loaded_log().size(), loads + 1);
        EXPECT_EQ(last_load(), c.scene);
        // 60 frames are 1.2 s, past the second a way back needs to settle.
        frames(60);
        EXPECT_EQ(menu_pages(), c.pages);
    }
}

}  // namespace
}  // namespace scenario
