// The gift panel of every fourth completion: the claim, the surprise boxes and their fixed
// table of coins, the extra keys for a video, and the columns carried between panels.
#include "results_fixture.h"

namespace scenario {
namespace {

// Drives the gift panel from a completed level through the claim to the surprise boxes.
// open_boxes() brings the boxes up, and tap() measures each payment as a change in the stored
// balance. Payments follow the order of the taps, not the box tapped, and come from a column
// chosen by a stored index, one for the first three keys and another for the extra keys. Those
// indexes last between panels as long as the same game is kept.
class GiftTest : public ResultsTest {
protected:
    /// A completion that fills the bar; the gift is claimed and the boxes come up. The
    /// first call starts the game; later ones play the level again in the same game.
    void open_boxes() {
        if (game == nullptr) {
            open();
        } else {
            ASSERT_TRUE(game->scenes().load("test_results"));
            frames(2);
            // The earlier panel must be gone, or the checks below could pass on what the last
            // completion left showing.
            ASSERT_FALSE(shown("Lc"));
        }
        playing(1, 6);
        // Must be stored before complete(), so that this single completion fills the bar.
        prefs().set_float(game::keys::Percent, 75.0f);
        complete();
        seconds(1.1f);
        ASSERT_TRUE(shown("Lc/RewardPanel/Claim"));
        ASSERT_TRUE(click("Lc/RewardPanel/Claim"));
        EXPECT_FALSE(shown("Lc/RewardPanel/Claim"));
        // With the 0.2 s below, this pins the change from keys to boxes between 3.9 s and 4.1 s
        // after the claim.
        seconds(3.9f);
        EXPECT_TRUE(shown("Lc/RewardPanel/rewardHolder/Keys")) << "the gift turned into keys";
        EXPECT_FALSE(shown("Lc/RewardPanel/SurpriseHolder"));
        seconds(0.2f);
        ASSERT_TRUE(shown("Lc/RewardPanel/SurpriseHolder"));
        EXPECT_FALSE(shown("Lc/RewardPanel/rewardHolder"));
        frames(1);  // the boxes' own start
    }
    /// Taps a box; returns what it paid (the balance moves at once).
    int tap(int box) {
        // A refused tap leaves the balance alone and gives 0, which the tests use to show that no
        // key was left.
        const int before = coins();
        click("Lc/RewardPanel/SurpriseHolder/Box" + std::to_string(box));
        return coins() - before;
    }
};

TEST_F(GiftTest, FirstPanelPaysTheFirstColumnAndTheNextPanelTheSecond) {
    open_boxes();
    EXPECT_EQ(tap(2), 500);
    EXPECT_EQ(text("Lc/RewardPanel/SurpriseHolder/Box2/Amount"), "+500");
    EXPECT_TRUE(shown("Lc/RewardPanel/SurpriseHolder/Box2/Opened"));
    EXPECT_FALSE(shown("Lc/RewardPanel/ExtraKeys"));
    EXPECT_EQ(tap(4), 700);
    EXPECT_EQ(tap(4), 800) << "a key opens whatever box is tapped";
    EXPECT_EQ(tap(1), 0) << "three keys, three boxes";
    EXPECT_TRUE(shown("Lc/RewardPanel/ExtraKeys"));
    EXPECT_TRUE(shown("Lc/RewardPanel/Close"));
    // The index moves on with the third box, before Close is tapped.
    EXPECT_EQ(prefs().get_int(game::keys::KeyIndex), 1);
    ASSERT_TRUE(click("Lc/RewardPanel/Close"));
    EXPECT_FALSE(shown("Lc/RewardPanel"));

    open_boxes();  // the next gift panel
    EXPECT_EQ(lc().KeyIndex, 1);
    // The second column pays 600, 500, 700, where the first paid 500, 700, 800.
    EXPECT_EQ(tap(1), 600);
    EXPECT_EQ(tap(2), 500);
    EXPECT_EQ(tap(3), 700);
    EXPECT_EQ(prefs().get_int(game::keys::KeyIndex), 2);
}

TEST_F(GiftTest, ClosingBeforeTheThirdBoxKeepsTheColumn) {
    for (const int opened : {1, 2}) {
        SCOPED_TRACE(opened);
        // Drops the game so that open_boxes() starts a new one for each case; the second call in
        // the same pass then reuses it and its stored values.
        game.reset();
        open_boxes();
        for (int i = 0; i < opened; ++i) tap(i + 1);
        lc().CloseSurpriseBox();
        EXPECT_FALSE(prefs().has(game::keys::KeyIndex));
        open_boxes();
        // 500 opens the first column; had the index moved on, this tap would pay 600.
        EXPECT_EQ(tap(1), 500) << "the next panel starts from the same column";
    }
}

TEST_F(GiftTest, TheBoxesSitOnTheirOwnPanelUnderATitleThatCountsDown) {
    open_boxes();
    const std::string title = "Lc/RewardPanel/SurpriseHolder/Title";
    EXPECT_TRUE(shown("Lc/RewardPanel/Panel")) << "the level-complete rows do not show through";
    EXPECT_EQ(text(title), "Open 3 boxes!");
    const std::pair<int, const char*> opened[] = {{1, "Open 2 boxes!"}, {2, "Open 1 box!"}, {3, "All keys used!"}};
    for (const auto& [box, after] : opened) {
        tap(box);
        EXPECT_EQ(text(title), after);
    }
    ASSERT_TRUE(click("Lc/RewardPanel/ExtraKeys"));
    sdk.earn();
    frames(1);
    EXPECT_EQ(text(title), "Open 3 boxes!") << "the extra keys";
    tap(4);
    EXPECT_EQ(text(title), "Open 2 boxes!") << "four open";
}

TEST_F(GiftTest, ExtraKeysForAVideoOpenThreeMoreBoxesThenThePanelCloses) {
    open_boxes();
    tap(1);
    tap(2);
    tap(3);
    ASSERT_TRUE(click("Lc/RewardPanel/ExtraKeys"));
    EXPECT_EQ(sdk.videos_shown, 1);
    // The early tap must not use up the box either: box 4 still pays 500 once the reward is in.
    EXPECT_EQ(tap(4), 0) << "no extra key before the reward";
    sdk.earn();
    frames(1);
    EXPECT_TRUE(lc().extraKeysCollected);
    EXPECT_FALSE(shown("Lc/RewardPanel/ExtraKeys"));
    EXPECT_FALSE(shown("Lc/RewardPanel/Close"));
    EXPECT_EQ(tap(4), 500);
    EXPECT_EQ(tap(5), 200);
    EXPECT_EQ(tap(6), 300);
    EXPECT_EQ(prefs().get_int(game::keys::ExtraKeyIndex), 1);
    EXPECT_EQ(tap(1), 0) << "no box opens after the sixth";
    // The fake SDK keeps the last video's events, so earn() can fire the same reward twice.
    sdk.earn();  // a late second reward must not hand out three more keys
    frames(1);
    EXPECT_EQ(tap(2), 0);
    // One frame has passed since the sixth box, so this check falls at 0.46 s and the next at 0.56
    // s: the panel closes itself about half a second after that box.
    seconds(0.44f);
    EXPECT_TRUE(shown("Lc/RewardPanel"));
    seconds(0.1f);
    EXPECT_FALSE(shown("Lc/RewardPanel"));
    EXPECT_EQ(prefs().get_int(game::keys::KeyIndex), 1);
}

TEST_F(GiftTest, TheBalanceIsBankedAtOnceAndOnlyTheTextCountsUp) {
    open_boxes();
    const int before = coins();
    const std::string shown_before = text("Lc/Balance/Value");
    EXPECT_EQ(tap(1), 500);
    EXPECT_EQ(coins(), before + 500);
    seconds(0.96f);
    EXPECT_EQ(text("Lc/Balance/Value"), shown_before) << "the count waits 1 s";
    // Reads the text 1.96 s after the tap, in the middle of the count; by 3.06 s it must have
    // reached the full sum.
    seconds(1.0f);
    const int mid = std::stoi(text("Lc/Balance/Value"));
    EXPECT_GT(mid, before);
    EXPECT_LT(mid, before + 500);
    seconds(1.1f);
    EXPECT_EQ(text("Lc/Balance/Value"), std::to_string(before + 500));
}

TEST_F(GiftTest, ColumnsWrapAfterTheSeventhSet) {
    open();
    // Index 6 is the seventh and last column in both tables, so finishing a set must bring each
    // index back to 0, not to 7.
    prefs().set_int(game::keys::KeyIndex, 6);
    prefs().set_int(game::keys::ExtraKeyIndex, 6);
    prefs().set_float(game::keys::Percent, 75.0f);
    playing(1, 6);
    complete();
    seconds(1.1f);
    click("Lc/RewardPanel/Claim");
    seconds(4.2f);
    frames(1);
    EXPECT_EQ(tap(1), 500);
    EXPECT_EQ(tap(2), 800);
    EXPECT_EQ(tap(3), 500);
    EXPECT_EQ(prefs().get_int(game::keys::KeyIndex), 0);
    click("Lc/RewardPanel/ExtraKeys");
    sdk.earn();
    frames(1);
    // C++ leaves the order of these three calls open, but the sum is 700 in any order, because the
    // payment depends on how many keys are used and not on the box.
    EXPECT_EQ(tap(1) + tap(2) + tap(3), 200 + 300 + 200);
    EXPECT_EQ(prefs().get_int(game::keys::ExtraKeyIndex), 0);
}

}  // namespace
}  // namespace scenario
