// The rate, share, more-games and promo-code prompts: the level rules, the in-level rate page
// and its stars, the main menu's rate-us pop-up and the half-way pop-up's holder, and a
// promo code that pays its coins once, also across a restart and an interrupted payment.
#include "menus/rate/rate_pop_up.h"
#include "menus/rate/rate_us.h"
#include "results_fixture.h"
#include "recording_bridge.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

namespace scenario {
namespace {

namespace fs = std::filesystem;

using FakeBridge = test_support::RecordingBridge;

// The per-game configuration the tests start from: rating at 3, 7 and 10 with the later
// button, sharing at 5 and 8, a promo code worth 250 coins.
constexpr const char* kBase = R"({
  "Promo": {"isEnabled": true, "PromoCoins": 250, "PromoCode": "CatRun25"},
  "RatePopUp": {"isEnabled": true, "levelNumbers": [3, 7, 10], "isNotNowButton": true},
  "SharePopUp": {"levelNumbers": [5, 8], "message": "Cat Run&#10;  Please Share!"}
})";

// Each test calls start() itself, so it can choose the configuration and the data directory. The
// recording bridge takes the place of the native side, and the tests read dialogs, toasts and
// store pages from it.
class PromptsTest : public ResultsTest {
protected:
    /// A game on the test level (its HUD holds the rate page), with the fake bridge and the
    /// given per-game configuration in place of the packed one.
    void start(const std::string& base = kBase, const std::string& data_dir = "") {
        // Without a directory the inherited open() is enough. With one, the game is booted here so
        // that its saves land in a place that a second launch can read again.
        if (data_dir.empty()) {
            open();
        } else {
            app::GameConfig cfg = test_config();
            cfg.frame_time = 0.02;
            cfg.data_dir = data_dir;
            game = std::make_unique<app::Game>(std::move(cfg));
            ASSERT_TRUE(game->boot("test_results")) << game->scenes().last_error();
            frames(1);
        }
        // The world belongs to the game just booted, so the bridge has to be registered again
        // after every start, and before anything asks for a dialog.
        game->world().set_instance<game::NativeBridge>(&bridge);
        configure(base);
    }
    void configure(const std::string& base) {
        game::ServerDataHandler* server = game::ServerDataHandler::Instance(game->world());
        ASSERT_NE(server, nullptr);
        // Replaces the whole configuration. Parts absent from the text are then absent from the
        // game too; nothing is carried over from kBase.
        server->BaseData = game::parse_base_data(base);
        ASSERT_TRUE(server->BaseData);
    }
    // Looked up on each call and not kept, because a test may replace the game, and its world with
    // it, between two uses.
    game::Prompts& prompts() { return *game::Prompts::Instance(game->world()); }
    game::GameData& record() { return *game::GameDataHandler::Instance(game->world())->GameData; }
    std::vector<game::NativeDialogType> dialog_kinds() const {
        std::vector<game::NativeDialogType> out;
        for (const auto& d : bridge.dialogs) out.push_back(d.kind);
        return out;
    }
    /// The rate page, made the first time a level asks for it; null before.
    engine::GameObject* page_object() { return game->world().find("HUDCanvas")->find_child("RatePopUp"); }
    // False both when the page has not been made yet and when it is hidden, so tests can ask at
    // any moment.
    bool page_shown() { return page_object() != nullptr && page_object()->active_in_hierarchy(); }
    void hide_page() {
        if (engine::GameObject* p = page_object()) p->set_active(false);
    }
    // Dereferences the page directly, so call it only after a level has asked for the page.
    game::RatePopUp_Tamvore& page() { return *page_object()->get_component<game::RatePopUp_Tamvore>(); }
    /// Stars 1..5 filled, as a string of 1s and 0s.
    std::string filled() {
        std::string out;
        // The star objects are named 0 to 4 from the left, so three chosen stars read 11100.
        for (int i = 0; i < 5; ++i) out += shown("RatePopUp/Panel/Stars/" + std::to_string(i) + "/Filled") ? '1' : '0';
        return out;
    }
    void screen_open() {
        // Stops on the first frame that shows the screen, so that waits in the tests are counted
        // from its opening and not from the end of the level.
        for (int i = 0; i < 200 && !shown("Lc"); ++i) frames(1);
        ASSERT_TRUE(shown("Lc"));
    }
    // Hands the text to the service's callback, as if the player had confirmed the native entry
    // dialog.
    void enter(const std::string& code) { game::ServiceHub::get(game->world()).OnPromoCodeEntered(code); }

    FakeBridge bridge;
};

using Rate = game::NativeDialogType;

TEST_F(PromptsTest, TheNativeRateDialogComesAtListedLevelsUntilRated) {
    start();
    // Each row differs from a showing case in one respect: level 8 is not listed, the rated rows
    // use listed levels, and the last row has only the switch turned off.
    const struct {
        int level;
        bool rated;
        bool enabled;
        bool dialog;
    } cases[] = {{7, false, true, true},   {8, false, true, false}, {3, false, true, true},
                 {10, true, true, false},  {7, true, true, false},  {7, false, false, false}};
    for (const auto& c : cases) {
        record().isRated = c.rated;
        // Level 7 stays in the list of the disabled configuration, so it is isEnabled alone that
        // refuses the dialog.
        configure(c.enabled ? kBase : R"({"RatePopUp": {"isEnabled": false, "levelNumbers": [3, 7, 10]}})");
        bridge.dialogs.clear();
        EXPECT_EQ(prompts().ShowRatePopUp(c.level), c.dialog) << "level " << c.level << " rated " << c.rated;
        EXPECT_EQ(game::RatePopHandler::Instance(game->world())->ShowRatePopUp(c.level), c.dialog)
            << "the in-level page follows the same rule, level " << c.level;
        hide_page();
        if (c.dialog) {
            // Both the native prompt and the page have been asked by now, so exactly one dialog
            // also proves that the page does not raise one of its own.
            ASSERT_EQ(bridge.dialogs.size(), 1u);
            EXPECT_EQ(bridge.dialogs[0].msg, "Please Rate this game");
            EXPECT_EQ(bridge.dialogs[0].yes, "Rate US");
            EXPECT_EQ(bridge.dialogs[0].kind, Rate::RATEPOPUP);
        }
    }
}

TEST_F(PromptsTest, ShareDialogAtItsLevelsEveryTimeWithTheLineBreakDecoded) {
    start();
    for (int round = 0; round < 2; ++round) {
        // Levels 5 and 8 are listed and 4 is not, so two rounds give 2 * 2 = 4 dialogs. Unlike
        // rating, sharing is not remembered.
        for (int level : {4, 5, 8}) prompts().ShowSharePopUp(level);
    }
    ASSERT_EQ(dialog_kinds(), (std::vector<Rate>(4, Rate::SHAREPOPUP)));
    EXPECT_EQ(bridge.dialogs[0].msg, "Cat Run\n  Please Share!");
    EXPECT_EQ(bridge.dialogs[0].yes, "Share");
}

TEST_F(PromptsTest, ConfigurationWithMissingOrWrongTypedPartsAsksNothing) {
    start();
    const struct {
        const char* text;
        const char* named;  // what the parser names as passed over ("" for plain gaps)
    } bad[] = {
        {R"({})", ""},
        {R"({"RatePopUp": "yes", "SharePopUp": [5]})", "RatePopUp"},
        {R"({"RatePopUp": {"isEnabled": true, "levelNumbers": "3,7,10"}, "SharePopUp": {"levelNumbers": {"a": 5}}})",
         "RatePopUp.levelNumbers"},
        {R"({"RatePopUp": {"isEnabled": true, "levelNumbers": [3, "7", 10]}, "SharePopUp": {"levelNumbers": [5.5]}})",
         "SharePopUp.levelNumbers"},
        {R"({"RatePopUp": null, "SharePopUp": {"levelNumbers": null}, "Promo": "CatRun25"})", "Promo"},
    };
    // The parser has to succeed for every row and pass over just the unusable part. An empty named
    // matches at position 0 of any text, so the first row puts no demand on the message.
    for (const auto& [text, named] : bad) {
        std::string why;
        const auto parsed = game::parse_base_data(text, &why);
        ASSERT_TRUE(parsed) << text;
        EXPECT_NE(why.find(named), std::string::npos) << why;
        game::ServerDataHandler::Instance(game->world())->BaseData = parsed;
        bridge.dialogs.clear();
        // These are the levels that would ask under kBase: 3, 7 and 10 for rating and 5 for
        // sharing. Silence here therefore comes from the broken configuration.
        for (int level : {3, 5, 7, 10}) prompts().ShowLevelPrompts(level);
        EXPECT_TRUE(bridge.dialogs.empty()) << text;
        EXPECT_FALSE(page_shown()) << text;
        enter("CatRun25");
        EXPECT_EQ(bridge.toasts.back(), "Invalid PromoCode") << "no code configured matches nothing: " << text;
    }
}

TEST_F(PromptsTest, TheLevelCompleteScreenAsksWithTheFinishedLevel) {
    start();
    playing(1, 7);  // level 7 is played; the screen steps the run on to 8
    EXPECT_EQ(page_object(), nullptr) << "the page is made when a level first asks for it";
    complete();
    screen_open();
    // The two waits bracket the delay: no page 1.2 s after the screen opens, but there by 1.6 s.
    seconds(1.2f);
    EXPECT_FALSE(page_shown()) << "the result is seen first";
    seconds(0.4f);
    EXPECT_TRUE(page_shown());
    EXPECT_TRUE(bridge.dialogs.empty()) << "the page in the level stands for the native dialog";
}

TEST_F(PromptsTest, AShareLevelAfterRatingGivesTheShareDialogNotThePage) {
    start();
    record().isRated = true;
    // Level 5 is on the share list and not on the rate list. The wait below is as long as the one
    // after which the page appears in the test above.
    playing(1, 5);
    complete();
    screen_open();
    seconds(1.6f);
    EXPECT_FALSE(page_shown());
    EXPECT_EQ(dialog_kinds(), (std::vector<Rate>{Rate::SHAREPOPUP}));
}

TEST_F(PromptsTest, StarsChooseTheViewAndFillFromTheLeft) {
    start();
    ASSERT_TRUE(game::RatePopHandler::Instance(game->world())->ShowRatePopUp(3));
    frames(1);
    EXPECT_EQ(filled(), "00000");
    EXPECT_FALSE(shown("RatePopUp/Panel/Rate"));
    EXPECT_FALSE(shown("RatePopUp/Panel/ThankYou"));
    EXPECT_TRUE(shown("RatePopUp/Panel/Later")) << "isNotNowButton is on";
    // Star n selects n + 1. Four or more lead to the Rate view and fewer to ThankYou. The order of
    // presses goes up and down, so stars must also empty again and the view must switch back.
    const struct {
        int star;  // object name
        int selected;
        bool rate_view;
        const char* filled;
    } presses[] = {{2, 3, false, "11100"}, {4, 5, true, "11111"}, {3, 4, true, "11110"}, {0, 1, false, "10000"}};
    for (const auto& p : presses) {
        ASSERT_TRUE(click("RatePopUp/Panel/Stars/" + std::to_string(p.star)));
        EXPECT_EQ(page().selectedStars, p.selected) << "star " << p.star;
        EXPECT_EQ(shown("RatePopUp/Panel/Rate"), p.rate_view) << "star " << p.star;
        EXPECT_EQ(shown("RatePopUp/Panel/ThankYou"), !p.rate_view) << "star " << p.star;
        EXPECT_EQ(filled(), p.filled) << "star " << p.star;
    }
}

TEST_F(PromptsTest, LaterKeepsThePlayerUnratedAndThePageComesBackAtTheNextLevel) {
    start();
    auto& handler = *game::RatePopHandler::Instance(game->world());
    ASSERT_TRUE(handler.ShowRatePopUp(3));
    ASSERT_TRUE(click("RatePopUp/Panel/Stars/4"));
    ASSERT_TRUE(click("RatePopUp/Panel/Later"));
    EXPECT_FALSE(page_shown());
    EXPECT_FALSE(record().isRated);
    EXPECT_EQ(hub.pages.back(), "New_RatePop_later_Button_Clicked");
    ASSERT_TRUE(handler.ShowRatePopUp(7));
    // Star 4 had set the choice to 5 before the page was put off, so 0 here shows that the old
    // choice was cleared.
    EXPECT_EQ(page().selectedStars, 0) << "each showing starts afresh";
    EXPECT_EQ(filled(), "00000");

    configure(R"({"RatePopUp": {"isEnabled": true, "levelNumbers": [3], "isNotNowButton": false}})");
    // The page from level 7 is still open. Hiding it makes the next call a fresh showing, which
    // has to pick up the changed button setting.
    hide_page();
    ASSERT_TRUE(handler.ShowRatePopUp(3));
    EXPECT_FALSE(shown("RatePopUp/Panel/Later"));
}

TEST_F(PromptsTest, TheAnswersMarkTheRecordRatedAndLeadOnByTheirStars) {
    const struct {
        int star;
        const char* button;
        const char* event;
        bool store;
    } cases[] = {{1, "ThankYou", "New_RatePop_Thankyou_Button_Clicked", false},
                 {3, "Rate", "New_RatePop_Rate_Button_Clicked", true}};
    // Every case needs a new game: the first one marks the record as rated, and the page would
    // then be refused in the second.
    for (const auto& c : cases) {
        start();
        ASSERT_TRUE(game::RatePopHandler::Instance(game->world())->ShowRatePopUp(10));
        ASSERT_TRUE(click("RatePopUp/Panel/Stars/" + std::to_string(c.star)));
        ASSERT_TRUE(click(std::string("RatePopUp/Panel/") + c.button));
        EXPECT_FALSE(page_shown()) << c.button;
        EXPECT_TRUE(record().isRated) << c.button;
        EXPECT_EQ(hub.pages.back(), c.event);
        EXPECT_EQ(bridge.store_pages, c.store ? std::vector<std::string>{"com.tamvore.catrun"} : std::vector<std::string>{})
            << c.button;
        EXPECT_FALSE(game::RatePopHandler::Instance(game->world())->ShowRatePopUp(10)) << "rated: never again";
        // Assigning empties the records but keeps the object at its address, so a bridge already
        // registered stays usable and the next case counts its store pages from none.
        bridge = FakeBridge{};
    }
}

TEST_F(PromptsTest, MoreGamesOpensAGamePageOrAPublisherSearch) {
    start();
    // A dotted package name opens its store page and a plain name becomes a publisher search with
    // the space written as %20. A name containing & opens nothing, since it would add a parameter
    // of its own to the address.
    const struct {
        const char* more_games;
        std::vector<std::string> store_pages, urls;
    } cases[] = {
        {"com.tamvore.rivercross", {"com.tamvore.rivercross"}, {}},
        {"Tamvore Games", {}, {"market://search?q=pub:Tamvore%20Games"}},
        {"Tamvore&x=1", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        game::ServerDataHandler::Instance(game->world())->CommonData->MoreGames = c.more_games;
        bridge = FakeBridge{};
        game::ServiceHub::get(game->world()).MoreGames();
        EXPECT_EQ(bridge.store_pages, c.store_pages) << c.more_games;
        EXPECT_EQ(bridge.urls, c.urls) << c.more_games;
    }
}

TEST_F(PromptsTest, APromoCodeInAnyCasePaysOnceAndIsRefusedOfflineOrWrong) {
    start();
    prefs().set_int(game::keys::TotalCoins, 40);
    // The rows are one continuous story, not separate cases: the balance stays at 40 through three
    // refusals, the fourth entry makes it 40 + 250 = 290, and the fifth must leave it there.
    const struct {
        const char* typed;
        bool online;
        std::vector<std::string> toasts;
        int coins;
        bool applied;
    } steps[] = {
        {"CatRun25", false, {"Internet Not Available"}, 40, false},
        {"catrun26", true, {"Invalid PromoCode"}, 40, false},
        {"", true, {"Invalid PromoCode"}, 40, false},
        {"cATrUN25", true, {"Promo Code Applied Successfully..!"}, 290, true},
        {"CatRun25", true, {"Promo Code is valid for one time..!"}, 290, true},
    };
    for (const auto& s : steps) {
        // The first row types the right code while offline and gets the network message, so the
        // connection is checked before an answer about the code is given.
        game::ServiceHub::get(game->world()).isInternetAvailable = s.online;
        bridge.toasts.clear();
        enter(s.typed);
        EXPECT_EQ(bridge.toasts, s.toasts) << s.typed;
        EXPECT_EQ(coins(), s.coins) << s.typed;
        EXPECT_EQ(record().isPromoCodeApplied, s.applied) << s.typed;
    }
}

TEST_F(PromptsTest, OfflineTheRefusalIsInTheInterfaceLanguageAndTheCodeIsNeverLogged) {
    start();
    game::select_language(*game::LanguageHandler::Instance(game->world()), "fr");
    game::ServiceHub::get(game->world()).isInternetAvailable = false;
    engine::log::Capture log;
    enter("CatRun25");
    // Online again so that the successful path runs under the log capture too, not just the
    // refusal.
    game::ServiceHub::get(game->world()).isInternetAvailable = true;
    enter("CatRun25");
    ASSERT_EQ(bridge.toasts.size(), 2u);
    EXPECT_EQ(bridge.toasts[0], "Internet indisponible");
    // The search leaves out the first letter, so a line with that letter in either case is caught.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("atRun25"), std::string::npos) << line;
}

// Uses a real directory on disk, so that what one launch wrote can be read by the next.
class PromoStoreTest : public PromptsTest {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's saves. What
        // an earlier run with the same id left behind is removed before use.
        dir = fs::temp_directory_path() / ("catrun_promo_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The game goes first, so that it no longer uses the directory when the files are deleted.
        game.reset();
        fs::remove_all(dir);
    }
    /// The launch ends as a crash would: nothing more is written.
    void restart() {
        game.reset();
        // Emptied so that the toasts and dialogs seen afterwards belong to the new launch alone.
        bridge = FakeBridge{};
        start(kBase, dir.string());
    }
    fs::path dir;
};

TEST_F(PromoStoreTest, TheCoinsArePaidExactlyOnceAcrossARestart) {
    start(kBase, dir.string());
    prefs().set_int(game::keys::TotalCoins, 10);
    enter("CATRUN25");
    EXPECT_EQ(coins(), 260);
    restart();
    EXPECT_TRUE(record().isPromoCodeApplied) << "the flag is in the file";
    enter("catrun25");
    EXPECT_EQ(bridge.toasts, (std::vector<std::string>{"Promo Code is valid for one time..!"}));
    EXPECT_EQ(coins(), 260);
}

// Sets up the stored state by hand, starts again and checks that the payment is settled without a
// code being entered. Then it tries the code and one more start, neither of which may change the
// balance.
TEST_F(PromoStoreTest, AnInterruptedPaymentIsFinishedOnceAtTheNextStart) {
    // Each row is the state a crash left: the journal, the balance, the record's flag.
    const struct {
        // While a payment runs, the journal holds the balance before it and the amount. With
        // "paying 10 250", a balance of 10 means the coins are still owed, 260 means they arrived,
        // and any other value is left alone.
        const char* journal;
        int balance;
        bool flag;
        int balance_after;
    } crashes[] = {
        {"paying 10 250", 10, false, 260},   // before the coins were written
        {"paying 10 250", 260, false, 260},  // after the coins, before "paid"
        {"paying 10 250", 400, false, 400},  // the balance moved on since: left as it is
        {"paid", 260, false, 260},           // before the flag reached the file
        {"paid", 260, true, 260},            // all done
        {"garbled", 10, false, 10},          // unknown progress: never paid twice
    };
    for (const auto& c : crashes) {
        start(kBase, dir.string());
        prefs().set_string(game::keys::PromoReward, c.journal);
        prefs().set_int(game::keys::TotalCoins, c.balance);
        record().isPromoCodeApplied = c.flag;
        // Saves the record before the restart, because dropping the game is meant to write nothing
        // more and the flag of this row would be lost.
        game::GameDataHandler::Instance(game->world())->CheckInItSave();
        restart();
        EXPECT_EQ(coins(), c.balance_after) << c.journal << " / " << c.balance;
        // Holds for the garbled journal as well: when progress cannot be read, the code counts as
        // used and no coins are added.
        EXPECT_TRUE(record().isPromoCodeApplied) << c.journal << " / " << c.balance;
        EXPECT_EQ(prefs().get_string(game::keys::PromoReward), "paid") << c.journal;
        enter("CatRun25");
        EXPECT_EQ(coins(), c.balance_after) << "a second use pays nothing: " << c.journal;
        restart();
        EXPECT_EQ(coins(), c.balance_after) << "nor does a second start: " << c.journal;
        // Game and files are both cleared, so the next row does not start from this row's journal,
        // balance or flag.
        game.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

// --- the main menu --------------------------------------------------------------------------

class MenuPromptsTest : public SceneTest {
protected:
    void boot_menu() {
        app::GameConfig cfg = test_config();
        cfg.frame_time = 0.02;
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot("MainMenu")) << game->scenes().last_error();
        game->world().set_instance<game::NativeBridge>(&bridge);
        frames(1);
    }
    engine::GameObject& canvas() { return *game->world().find("Canvas"); }
    FakeBridge bridge;
};

TEST_F(MenuPromptsTest, ASecondMainMenuLoadMakesNoSecondHolder) {
    boot_menu();
    game::menupopup* first = game::menupopup::Instance(game->world());
    ASSERT_NE(first, nullptr);
    // Leaves the menu and comes back, so the menu scene, which brings a holder with it, is loaded
    // a second time.
    for (const char* scene : {"test_results", "MainMenu"}) {
        ASSERT_TRUE(game->scenes().load(scene));
        frames(2);
    }
    EXPECT_EQ(game::menupopup::Instance(game->world()), first);
    int holders = 0;
    // Walks the whole tree, since Instance returns one holder and would not reveal another.
    // Objects already marked destroyed are not counted. The std::function is what lets the lambda
    // call itself.
    std::function<void(engine::GameObject&)> count = [&](engine::GameObject& o) {
        holders += o.name() == "menupopup" && !o.destroyed();
        for (engine::GameObject* c : o.children()) count(*c);
    };
    for (engine::GameObject* root : game->world().roots()) count(*root);
    EXPECT_EQ(holders, 1);
    // Looked up after the reload, so the holder kept from the first load has to act on the pop-up
    // of the new scene.
    engine::GameObject* half = canvas().find_child("halfthemeunlock");
    half->set_active(true);
    first->okaybutton();
    EXPECT_FALSE(half->active_self());
}

TEST_F(MenuPromptsTest, TheRateUsPopUpDrawsAttentionAfterAMomentAndOpensTheStorePage) {
    boot_menu();
    engine::GameObject* opener = canvas().find_child("MenuPage/RateUs");
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(opener->get_component<engine::Button>()->click());
    frames(1);
    engine::GameObject* page = canvas().find_child("RateUsPage");
    engine::GameObject* effect = page->find_child("Panel/Effect");
    ASSERT_TRUE(page->active_in_hierarchy());
    EXPECT_TRUE(canvas().find_child("MenuPage")->active_self()) << "the main page stays below the pop-up";
    // With the frame after the click this makes 36 frames, or 0.72 s. The 7 below bring it to 0.86
    // s, so the effect has to start between the two.
    frames(35);  // 0.7 s
    EXPECT_FALSE(effect->active_self());
    frames(7);
    ASSERT_TRUE(effect->active_self());
    const float turned = effect->child(0)->rotation_z();
    frames(10);
    EXPECT_NE(effect->child(0)->rotation_z(), turned) << "the rays turn";

    // Opening the store does not close the pop-up, which is why Later can still be clicked
    // afterwards.
    ASSERT_TRUE(page->find_child("Panel/Rate")->get_component<engine::Button>()->click());
    EXPECT_EQ(bridge.store_pages, (std::vector<std::string>{"com.tamvore.catrun"}));
    ASSERT_TRUE(page->find_child("Panel/Later")->get_component<engine::Button>()->click());
    EXPECT_FALSE(page->active_self());
    EXPECT_FALSE(effect->active_self()) << "the effect goes with the pop-up";
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// The about tab of the settings page is where a player enters a code.
TEST_F(PromptsTest, TheSettingsPagesPromoButtonAsksForACode) {
    // Boots the main menu directly instead of calling start(), because the settings page is
    // reached from there and not from the test level.
    app::GameConfig cfg = test_config();
    game = std::make_unique<app::Game>(std::move(cfg));
    ASSERT_TRUE(game->boot("MainMenu")) << game->scenes().last_error();
    frames(1);
    game->world().set_instance<game::NativeBridge>(&bridge);
    engine::GameObject* canvas = game->world().find("Canvas");
    // The order is the player's path: each click opens the page or tab on which the next button is
    // found, and the two frames let it appear.
    for (const char* path : {"MenuPage/SettingsButton", "SettingsPage/Panel/AboutTab", "SettingsPage/Panel/AboutPage/PromoCode"}) {
        engine::GameObject* button = canvas->find_child(path);
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->get_component<engine::Button>()->click()) << path;
        frames(2);
    }
    // Compares the complete list, so the clicks on the way must not have raised any dialog of
    // their own.
    EXPECT_EQ(dialog_kinds(), std::vector<game::NativeDialogType>{game::NativeDialogType::PROMOPAGE});
}

}  // namespace
}  // namespace scenario
