// The level-complete screen: what a completion banks and stores, the theme unlocks and the
// half-way popup, the gift-box progress, the ways on, and the 3X video.
#include "results_fixture.h"

namespace scenario {
namespace {

using game::keys::theme_key;

// Each test opens a scene through the fixture, sets the theme and level with playing, and calls
// complete to bring the screen up. Results are then read from the preferences, the panel's texts,
// the scene load log and the recorders hub and sdk. Stored values and the race flag have to be set
// before complete, because the completion acts on them. A click on a way out takes effect on the
// next frame, so tests run a frame before they look at the loaded scene. The table tests open the
// scene afresh for each row.
TEST_F(ResultsTest, CompletionBanksTheCoinsOnceAndShowsTheFigures) {
    open();
    playing(1, 6);
    prefs().set_int(game::keys::TotalCoins, 100);
    prefs().set_int(game::keys::TotalKeys, 4);
    game->world().clock().set_time_scale(0.5f);  // the slowed finish
    complete(7, 2, 36.5f);
    EXPECT_EQ(game->world().clock().time_scale(), 1.0f);
    EXPECT_FALSE(hud().Hud->active_self());
    // The 7 coins of the run land on the 100 stored before: 100 + 7 = 107.
    EXPECT_EQ(coins(), 107);
    EXPECT_EQ(text("Lc/Panel/Coins/Value"), "7");
    // 36.5 lies exactly between two whole numbers; rounding halves up would show 37, so this input
    // tells the two rules apart.
    EXPECT_EQ(text("Lc/Panel/Distance/Value"), "36") << "halves round to even";
    EXPECT_EQ(text("Lc/Panel/Diamonds/Value"), "2");
    // The keys figure is the stored total, not something passed to complete.
    EXPECT_EQ(text("Lc/Panel/Keys/Value"), "4");
    EXPECT_EQ(text("Lc/Balance/Value"), "107");
    // The offer is three times the run's coins, 3 x 7 = 21, and leaves the balance out of it.
    EXPECT_EQ(text("Lc/Panel/WatchVideo/Offer/Value"), "21");
    // The whole list is compared, so an extra report or a changed order fails as well.
    EXPECT_EQ(hub.pages, (std::vector<std::string>{"LEVEL completed", "LEVEL completed Diamonds-2",
                                                   "LEVEL completed Level no7"}));
    // Shown again (a test, a pause over it): nothing is banked twice.
    hud().Lc->set_active(false);
    hud().Lc->set_active(true);
    // Banking on every activation would leave 114 coins here, and advancing again would leave
    // level 8 below.
    EXPECT_EQ(coins(), 107);
    EXPECT_EQ(prefs().get_int(theme_key(1)), 7);
}

TEST_F(ResultsTest, ThemeLevelsUnlocksAndTheHalfWayPopup) {
    struct Case {
        const char* name;
        int theme, stored;  // the level being completed
        bool race;
        int next_stored;    // stored under the theme afterwards
        // Level stored under the following theme before and after the completion; 0 means the
        // theme is still closed.
        int next_theme_before, next_theme_after;
        bool unlocked, popup;
    };
    // Completing forest 4 stores 5 and lifts the caves from 0 to 1. Cave 6 stores 7 but leaves the
    // snow at 3, so a theme that is already open keeps its level. The race row uses forest 4
    // again: outside a race it would open the caves, in a race it stores nothing new and opens
    // nothing.
    const Case cases[] = {
        {"Forest 4 opens the caves", 1, 4, false, 5, 0, 1, true, false},
        {"Forest 2: half-way", 1, 2, false, 3, 0, 0, false, true},
        {"Forest 3: no popup", 1, 3, false, 4, 0, 0, false, false},
        {"Snow 3: half-way", 3, 3, false, 4, 0, 0, false, true},
        {"Snow 5 opens the lava", 3, 5, false, 6, 0, 1, true, false},
        {"Cave 6 with the snow open", 2, 6, false, 7, 3, 3, false, false},
        {"Lava 9: nothing further", 4, 9, false, 10, 0, 0, false, false},
        {"a race keeps the level", 1, 4, true, 4, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("test_results", true, true);
        race(c.race);
        playing(c.theme, c.stored);
        // Themes run from 1 to 4 and wrap: 1 gives 2, 3 gives 4, and 4 gives 1.
        const int next_theme = c.theme % 4 + 1;
        // After theme 4 the formula wraps to the forest, which the completion is not expected to
        // open, so that row neither seeds nor checks a following theme.
        if (c.theme < 4) prefs().set_int(theme_key(next_theme), c.next_theme_before);
        engine::log::Capture log;
        complete();
        EXPECT_EQ(lc().current_level(), c.next_stored);
        EXPECT_EQ(prefs().get_int(theme_key(c.theme)), c.next_stored);
        if (c.theme < 4) {
            EXPECT_EQ(prefs().get_int(theme_key(next_theme)), c.next_theme_after);
        }
        EXPECT_EQ(lc().themeUnlocked, c.unlocked);
        // The two waits bracket the half second: 0.45 s is just short of it, 0.55 s in total just
        // past it.
        seconds(0.45f);
        EXPECT_EQ(menu_pages(), "") << "nothing before the half second";
        seconds(0.1f);
        // A row that unlocks a theme expects no page here either; that page appears once Next has
        // gone to the menu.
        EXPECT_EQ(menu_pages(), c.popup ? "halfthemeunlock" : "") << "the pop-up shows on the menu canvas";
    }
}

TEST_F(ResultsTest, GiftProgressAdvancesAQuarterPerCompletionAndResetsAtTheGift) {
    struct Case {
        bool race;
        // Percent stored before the completion and straight after it.
        float stored, after;
        const char* shown;   // PercentText at opening
        const char* typed;   // PercentText after the 2 s type-out
        bool gift;
    };
    // With 75 stored the new quarter makes 100: the text runs from 75% to 100%, the gift comes,
    // and the stored value is already back at 0. With 50 stored it only moves to 75.
    const Case cases[] = {
        {false, 0.0f, 25.0f, "0%", "25%", false},
        {false, 50.0f, 75.0f, "50%", "75%", false},
        {false, 75.0f, 0.0f, "75%", "100%", true},
        {false, 100.0f, 25.0f, "0%", "25%", false},  // a full bar left over counts as empty
        {true, 75.0f, 0.0f, "75%", "100%", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.race ? "race " : "") + c.shown);
        // The race row expects the other bar at 0 although the row before it stored 25 there, so
        // each row relies on open starting from fresh preferences.
        open();
        race(c.race);
        playing(1, 6);
        // Races and normal runs fill separate bars; a completion may move only the one of its own
        // mode.
        const std::string_view key = c.race ? game::keys::MultiPlayerPercent : game::keys::Percent;
        const std::string_view other = c.race ? game::keys::Percent : game::keys::MultiPlayerPercent;
        prefs().set_float(key, c.stored);
        complete();
        // Checked before any time passes: the new value is stored at once, while the bar and its
        // text are still to animate from the old one.
        EXPECT_FLOAT_EQ(prefs().get_float(key), c.after);
        EXPECT_TRUE(prefs().has(other)) << "both progress keys exist after a completion";
        EXPECT_FLOAT_EQ(prefs().get_float(other), 0.0f);
        EXPECT_EQ(text("Lc/Panel/GiftProgress/PercentText"), c.shown);
        const auto* bar = at("Lc/Panel/GiftProgress/Fill").get_component<engine::UiImage>();
        seconds(0.96f);
        EXPECT_FALSE(shown("Lc/RewardPanel"));
        seconds(0.1f);
        EXPECT_EQ(shown("Lc/RewardPanel"), c.gift) << "the gift box comes 1 s after the opening";
        // Brings the total to 2.06 s, past the end of the 2 s type-out.
        seconds(1.0f);
        // The fill is worked out from the stored value, because after a gift the preference holds
        // 0 while the bar stands full: 75 gives 1.0, and a leftover 100 gives 0.25.
        EXPECT_FLOAT_EQ(bar->fillAmount, std::min(1.0f, (c.stored == 100.0f ? 25.0f : c.stored + 25.0f) / 100.0f));
        EXPECT_EQ(text("Lc/Panel/GiftProgress/PercentText"), c.typed);
    }
}

TEST_F(ResultsTest, NextGoesOnByTheLevelRuleOrToTheMenusPages) {
    struct Case {
        const char* name;
        int theme, stored;
        bool race;
        // Three states matter: absent, 0 (race mode not yet announced) and 1 (announced).
        int multiplayer_shown;  // -1: key absent
        int next_theme_before;  // stored level of the theme after this one
        const char* scene;
        int theme_after;
        int next_theme_after;
        const char* pages;      // the menu pages shown, when Next goes to the menu
    };
    // Level 6 becomes 7 and loads f7; level 13 becomes 14, which plays c4. Completing forest 5
    // goes to the menu with the race announcement only while the key is 0; with 1 it loads f6.
    // After forest 50 the run moves to the caves at c1 though their stored level stays 3, and
    // after lava 50 a closed forest goes from 0 to 1.
    const Case cases[] = {
        {"next level", 1, 6, false, -1, 1, "f7", 1, 1, nullptr},
        {"level 13 plays scene 4", 2, 13, false, -1, 1, "c4", 2, 1, nullptr},
        {"theme unlocked: the unlock page", 1, 4, false, -1, 0, "MainMenu", 1, 1, "ThemeUnlockPage"},
        {"race: the main page", 1, 6, true, -1, 1, "MainMenu", 1, 1, "MenuPage"},
        {"race mode just became available", 1, 5, false, 0, 1, "MainMenu", 1, 1, "MenuPage MultiplayerUnlockPage"},
        {"race mode already announced", 1, 5, false, 1, 1, "f6", 1, 1, nullptr},
        {"after level 50 the next theme, whose level stays", 1, 50, false, -1, 3, "c1", 2, 3, nullptr},
        {"after the lava the forest, opened at level 1", 4, 50, false, -1, 0, "f1", 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("test_results", true, true);
        race(c.race);
        playing(c.theme, c.stored);
        const std::string_view next_key = theme_key(c.theme % 4 + 1);
        // Seeded for theme 4 too, unlike in the unlock test, since Next can lead from the lava
        // into the forest.
        prefs().set_int(next_key, c.next_theme_before);
        // The menu creates the key as 0 on its first start.
        if (c.multiplayer_shown >= 0) {
            prefs().set_int(game::keys::MultiPlayerShown, c.multiplayer_shown);
        } else {
            // Removing the key is not the same as storing 0: with 0 the completion of level 5
            // would announce race mode.
            prefs().remove(game::keys::MultiPlayerShown);
        }
        complete();
        ASSERT_TRUE(click("Lc/Panel/Next"));
        frames(1);
        EXPECT_EQ(last_load(), c.scene);
        EXPECT_EQ(game->run_state().theme(), c.theme_after);
        EXPECT_EQ(prefs().get_int(next_key), c.next_theme_after);
        // The finished theme still advances past its last level, 50 to 51, even though play goes
        // on elsewhere.
        if (c.stored == 50) {
            EXPECT_EQ(prefs().get_int(theme_key(c.theme)), 51);
        }
        if (c.pages != nullptr) {
            frames(60);  // past the menu's camera second
            EXPECT_EQ(menu_pages(), c.pages);
        }
    }
}

TEST_F(ResultsTest, ASecondTapBeforeTheNextSceneLoadsIsIgnored) {
    for (const char* second : {"Lc/Panel/Next", "Lc/Panel/Home", "Lc/Panel/Retry"}) {
        SCOPED_TRACE(second);
        open();
        playing(1, 6);
        complete();
        // Counted after the opening, so that just the loads caused by the two taps are compared.
        const std::size_t loads = game->scenes().loaded_log().size();
        engine::log::Capture log;
        ASSERT_TRUE(click("Lc/Panel/Next"));
        // No frame runs between the taps, so the second reaches a button that still responds while
        // the first load is pending. The first tap must win: one load, and it is f7 whichever
        // button came second.
        ASSERT_TRUE(click(second));
        EXPECT_TRUE(log.contains("ignored, the screen is already being left"));
        frames(1);
        EXPECT_EQ(game->scenes().loaded_log().size(), loads + 1);
        EXPECT_EQ(last_load(), "f7");
    }
}

TEST_F(ResultsTest, HomeAndRetryLeaveTheLevel) {
    struct Case {
        const char* button;
        bool race;
        const char* scene;
        int home_key;
        const char* pages;  // shown on the menu canvas afterwards
    };
    // Home leaves the Home key at 1, and the menu opens the level selection, or its main page
    // after a race. Retry loads the scene that was playing, not the next level, and leaves the key
    // at 0.
    const Case cases[] = {{"Lc/Panel/Home", false, "MainMenu", 1, "LevelSelPage"},
                          {"Lc/Panel/Home", true, "MainMenu", 1, "MenuPage"},
                          {"Lc/Panel/Retry", false, "test_results", 0, ""},
                          {"Lc/Panel/Retry", true, "test_results", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.race ? " in a race" : ""));
        open("test_results", true, true);
        race(c.race);
        playing(1, 6);
        complete();
        ASSERT_TRUE(click(c.button));
        frames(1);
        EXPECT_EQ(last_load(), c.scene);
        EXPECT_EQ(prefs().get_int(game::keys::Home), c.home_key);
        frames(60);
        EXPECT_EQ(menu_pages(), c.pages);
        EXPECT_EQ(game->run_state().multiPlayerSelected, c.race) << "the run stays what it was";
    }
}

TEST_F(ResultsTest, TheInterstitialComesOneSecondAfterTheOpeningEvenIfThePlayerLeftAtOnce) {
    for (const char* leave : {"", "Lc/Panel/Next", "Lc/Panel/Home"}) {
        SCOPED_TRACE(leave);
        open();
        // Reset after open so each row counts from zero.
        sdk.interstitials_shown = 0;
        complete();
        // The rows with a button replace the scene during the wait, so the one-second delay has to
        // outlive the screen that started it.
        if (*leave != '\0') {
            ASSERT_TRUE(click(leave));
        }
        seconds(0.96f);
        EXPECT_EQ(sdk.interstitials_shown, 0);
        seconds(0.1f);
        EXPECT_EQ(sdk.interstitials_shown, 1);
    }
}

TEST_F(ResultsTest, TripleCoinsComeOnTopOfTheCreditOnceThenGoOn) {
    open();
    playing(1, 6);
    prefs().set_int(game::keys::TotalCoins, 10);
    complete(7);
    EXPECT_EQ(coins(), 17);
    ASSERT_TRUE(click("Lc/Panel/WatchVideo"));
    EXPECT_EQ(sdk.videos_shown, 1);
    frames(3);
    EXPECT_EQ(coins(), 17) << "nothing before the reward";
    sdk.earn();
    // The balance must end at 17 + 21 = 38; paying both events would give 59. The 21 is added to
    // the 7 already banked, not put in its place.
    sdk.earn();  // a second reward event for the same video
    frames(1);   // the ad manager hands the reward over; Next queues the load
    EXPECT_EQ(coins(), 17 + 21);
    EXPECT_EQ(last_load(), "f7") << "the reward goes on like Next";
}

TEST_F(ResultsTest, ARewardThatArrivesAfterTheScreenWasLeftIsDropped) {
    open();
    playing(1, 6);
    complete(7);
    ASSERT_TRUE(click("Lc/Panel/WatchVideo"));
    ASSERT_TRUE(click("Lc/Panel/Retry"));
    frames(1);  // the level starts again: its own screen is not showing
    // Read after the reload, so the comparison covers just what the late reward does.
    const int before = coins();
    engine::log::Capture log;
    sdk.earn();
    frames(2);
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(log.contains("the level-complete screen is gone; the reward is dropped"));
}

TEST_F(ResultsTest, WithoutAnAdManagerTheVideoGivesNothing) {
    open("test_results", false);
    complete(7);
    const int before = coins();
    engine::log::Capture log;
    // The button still accepts the tap; only the log tells that nothing can be played.
    ASSERT_TRUE(click("Lc/Panel/WatchVideo"));
    seconds(1.2f);
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(log.contains("level complete 3X: no ad manager, so no rewarded video and no reward"));
    // The screen must not count as being left, or the other buttons would be ignored from here on.
    EXPECT_FALSE(lc().leaving());
}

TEST_F(ResultsTest, SharingGoesToTheServiceHub) {
    open();
    complete();
    struct SharingHub : RecordingHub {
        std::vector<game::NativeShare> shares;
        void NativeShareGame(game::NativeShare kind) override { shares.push_back(kind); }
    } sharing;
    // Swapped in after the screen has opened, so the share buttons have to look the hub up when
    // they are tapped.
    game->world().provide<game::ServiceHub>(&sharing);
    ASSERT_TRUE(click("Lc/Share"));
    ASSERT_TRUE(click("Lc/FShare"));
    // The local hub dies at the end of this test while the game lives on, so the fixture's hub
    // goes back first.
    game->world().provide<game::ServiceHub>(&hub);
    EXPECT_EQ(sharing.shares, (std::vector<game::NativeShare>{game::NativeShare::COMMON, game::NativeShare::FACEBOOK}));
}

}  // namespace
}  // namespace scenario
