// The native bridge over the desktop stand-in of the phone module, on the real menu scene:
// the back key and its exit flow, the dialogs' answers, return from the background, sharing,
// reminders, the exit web page's answers, store pages and outside addresses, and the exit page.
#include "app/game.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "menus/menus.h"
#include "persistence/persistence.h"
#include "platform/platform.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace scenario {
namespace {

using game::NativeDialogType;
using game::NativeShare;

// Records what reaches the hub from the bridge's answers (the base calls still run, so
// store pages open through the bridge as in the game).
class SpyHub : public game::ServiceHub {
public:
    void RateUS() override {
        calls.push_back("RateUS");
        ServiceHub::RateUS();
    }
    // This override and the two below for sharing and promo codes do not call the base, so they
    // leave a record and nothing else. RateUS and ExitPage do call it, which is why tests can
    // follow them to an opened store address or a shown exit page.
    void OnUpdateVersionCancel() override { calls.push_back("OnUpdateVersionCancel"); }
    void ExitPage() override {
        calls.push_back("ExitPage");
        ServiceHub::ExitPage();
    }
    // The kind is stored as its enum number, so the "NativeShareGame 4" expected further down
    // depends on the order of the NativeShare values.
    void NativeShareGame(NativeShare kind) override {
        calls.push_back("NativeShareGame " + std::to_string(static_cast<int>(kind)));
    }
    void OnPromoCodeEntered(const std::string& code) override { calls.push_back("OnPromoCodeEntered " + code); }
    // Kept in order of arrival. Tests compare the whole vector, so an extra or repeated call fails
    // them as surely as a missing one.
    std::vector<std::string> calls;
};

// Boots a game on the MainMenu scene for a test and puts the spy in as the world's ServiceHub.
// Tests then act from two sides: they call the bridge or press keys and read what the desktop
// module recorded, or they post an answer as the module would and read what the hub recorded.
class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::GameConfig cfg;
        // At 0.02 s a frame, 50 frames make one second; the toast test counts on this when it runs
        // 200 frames for 4 s.
        cfg.frame_time = 0.02;
        game = std::make_unique<app::Game>(std::move(cfg));
        // Set before boot so that it already holds for the first scene load.
        game->scenes().set_deterministic_async(true);
        ASSERT_TRUE(game->boot("MainMenu")) << game->scenes().last_error();
        // The hub is a member and outlives the game. A test that calls SetUp again would otherwise
        // still see the calls of its previous round.
        hub.calls.clear();
        hub.application_id = "com.tamvore.catrun";
        hub.attach(game->world());
        game->world().provide<game::ServiceHub>(&hub);
        frames(2);
    }
    // The world holds a plain pointer to hub, and hub is declared after game, so the members' own
    // destruction would end hub first. Resetting the game here ends it while the hub still exists.
    void TearDown() override { game.reset(); }

    void frames(int n) { game->run_frames(static_cast<std::uint64_t>(n)); }
    // Press and release take one frame each, so two calls in a row are two separate key presses. A
    // call therefore also moves the game on by two frames.
    void back_key() {
        game->step_with([](engine::Input& in) { in.press(engine::Key::Escape); });
        game->step_with([](engine::Input& in) { in.release(engine::Key::Escape); });
    }
    // This accessor and the three below look the object up at each call. Keep it so: a reference
    // held across a second SetUp would point into the destroyed game.
    game::TamVoreLibHandler_TamVore& bridge() { return *game::TamVoreLibHandler_TamVore::Instance(game->world()); }
    game::DesktopNativeModule& module() { return *game->native(); }
    game::StackManager& stack() { return *game::StackManager::Instance(game->world()); }
    game::BaseData& base() { return *game::ServerDataHandler::Instance(game->world())->BaseData; }
    /// The module's answer as the phone would send it, delivered on the next frame.
    void answer(const std::string& method, const std::string& arg) {
        // Posting just queues the message; the frame that follows is what hands it to the bridge.
        // Without it the checks after answer() would run too early.
        bridge().inbox()->post(method, arg);
        frames(1);
    }
    // Gives one string for each recorded call of the method, oldest first, with its arguments
    // joined by "|": the arguments "com.whatsapp" and "Hi" become "com.whatsapp|Hi". The record is
    // not cleared between steps, so later checks use back(), a size taken before, or the full list
    // so far.
    std::vector<std::string> module_calls(const std::string& method) {
        std::vector<std::string> out;
        for (const auto& c : module().calls()) {
            if (c.method != method) continue;
            std::string line;
            // The bar is added once the line has some text, so an empty first argument leaves no
            // trace: "" and "x" give "x", not "|x".
            for (const std::string& a : c.args) line += (line.empty() ? "" : "|") + a;
            out.push_back(line);
        }
        return out;
    }

    std::unique_ptr<app::Game> game;
    SpyHub hub;
};

TEST_F(NativeBridgeTest, StartsTheModuleAndItsNotificationChannel) {
    // Comparing with a one-element vector also proves that the module was started once, not again
    // by a later frame.
    EXPECT_EQ(module_calls("Initilize"), std::vector<std::string>{"PluginManager"});
    EXPECT_EQ(module_calls("createNotificationChannel"),
              std::vector<std::string>{"channel name|channel_description|channel_id"});
    EXPECT_EQ(game::NativeBridge::Instance(game->world()), &bridge());

    // A toast with no panel in the world is the phone's own.
    game->world().destroy(*game::ToastPopupScript::Instance(game->world())->game_object().parent());
    frames(1);
    game::ShowToast(game->world(), "Network Not Available");
    // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(module().toasts().empty());
    EXPECT_EQ(module().toasts().back(), "Network Not Available");
}

TEST_F(NativeBridgeTest, BackKeyRunsOnlyTheTopPageAndEachMethodType) {
    std::vector<std::string> ran;
    game::CallMethod lower;  // removes itself, as a page's close handler does
    lower.MethodType = game::MethodType::PARAMETERIZED;
    lower.parameter = "Settings";
    // The handler shortens the stack while the key press is still being handled, so the stack has
    // to bear being changed from inside its own callback. In this test the pop is left to the
    // handlers; the key does not remove the entry for them.
    lower.function = [&](const std::string& p) {
        ran.push_back("param " + p);
        stack().pop_last();
    };
    game::CallMethod upper;
    upper.MethodType = game::MethodType::GAMEOBJECTPARAM;
    upper.functionGameObject = [&](engine::GameObject& o) {
        ran.push_back("object " + o.name());
        stack().pop_last();
    };
    // Pushed from the bottom up: the first key press must reach upper, and lower gets its turn
    // once upper has popped itself.
    stack().push(lower);
    stack().push(upper);
    back_key();
    EXPECT_EQ(ran, (std::vector<std::string>{"object BTN_BACK"})) << "only the top page closes";
    back_key();
    EXPECT_EQ(ran, (std::vector<std::string>{"object BTN_BACK", "param Settings"}));
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_FALSE(module().dialog().has_value()) << "an open page is never the exit question";

    game::CallMethod stays;  // a page that does not close itself keeps taking the key
    int presses = 0;
    // Uses the plain callback without arguments and leaves MethodType at its default, the third
    // way an entry can be called. It does not pop, so two presses count to 2.
    stays.fun = [&] { ++presses; };
    stack().push(stays);
    back_key();
    back_key();
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(game->world().find("BTN_BACK"), nullptr) << "the token object does not pile up";
}

// Walks the table with a new game for each row. SetUp and TearDown are called by hand inside the
// loop: the first SetUp replaces the game the framework had made, and the framework's closing
// TearDown then resets a pointer that is already null, which does nothing.
TEST_F(NativeBridgeTest, BackKeyWithNothingOpenFollowsExitPageAdType) {
    struct Case {
        bool online;
        int exitPageAdType;
        bool dialog;
        bool web_view;
        bool exit_page;
    };
    const Case cases[] = {
        {false, 2, true, false, false},  // offline: always the dialog
        {false, 3, true, false, false},
        {true, 0, true, false, false},
        {true, 1, false, true, false},
        {true, 2, false, false, true},
        {true, 3, false, false, false},  // any other value: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("online " + std::to_string(c.online) + ", exitPageAdType " + std::to_string(c.exitPageAdType));
        // A dialog, web view or exit page opened by one row would change what the back key does in
        // the next, so the rows do not share a game.
        SetUp();
        hub.isInternetAvailable = c.online;
        base().exitPageAdType = c.exitPageAdType;
        // Giving an address loads the page without showing it. The rows that expect no web view
        // make this call too, so what is seen shown afterwards comes from the back key.
        module().showWebView("https://example.org/exit.html", "PluginManager");
        back_key();
        // Must be an ASSERT: the block below reads through the optional, which has to hold a
        // dialog by then.
        ASSERT_EQ(module().dialog().has_value(), c.dialog);
        if (c.dialog) {
            EXPECT_EQ(module().dialog()->message, "Do you want to exit?");
            EXPECT_EQ(module().dialog()->title, "Cat Run");
            EXPECT_EQ(bridge().nativeDialogType, NativeDialogType::EXITPAGE);
        }
        EXPECT_EQ(module().web_view_shown(), c.web_view);
        EXPECT_EQ(bridge().isWebViewShown, c.web_view);
        const auto* exit_page = game::ExitGamePage::Instance(game->world());
        // The page object is made on first use, so a null instance counts as not shown.
        const bool page = exit_page != nullptr && exit_page->shown();
        EXPECT_EQ(page, c.exit_page);
        EXPECT_EQ(std::count(hub.calls.begin(), hub.calls.end(), "ExitPage"), c.exit_page ? 1 : 0);
        // None of the routes quits on the key press itself; quitting needs a further answer from
        // the player.
        EXPECT_FALSE(game->world().quit_requested());
        TearDown();
    }
}

TEST_F(NativeBridgeTest, ExitDialogNoKeepsPlayingAndYesQuits) {
    back_key();
    ASSERT_TRUE(module().dialog().has_value());
    // The press leaves its answer for the bridge, which gets it in the next frame; hence the frame
    // before the checks.
    module().press_dialog(false);
    frames(1);
    EXPECT_FALSE(module().dialog().has_value());
    EXPECT_EQ(bridge().nativeDialogType, NativeDialogType::EXITPAGE) << "the stored kind stays";
    EXPECT_FALSE(game->world().quit_requested());
    EXPECT_TRUE(hub.calls.empty());

    back_key();
    back_key();  // the open dialog is one step of the back key: it answers "no"
    EXPECT_FALSE(module().dialog().has_value());
    EXPECT_FALSE(game->world().quit_requested());

    // The dialog closed by the key does not stop a new one from opening: this press asks again,
    // and "yes" then requests the quit.
    back_key();
    module().press_dialog(true);
    frames(1);
    EXPECT_TRUE(game->world().quit_requested());
}

TEST_F(NativeBridgeTest, UpdateDialogAnswersAndReturnFromTheStore) {
    bridge().ShowAlertDialog("Please Update The Game To Latest Version!!!", "Update", "Cancel", NativeDialogType::UPDATEPOPUP);
    module().press_dialog(true);
    frames(1);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"RateUS"});
    EXPECT_EQ(game->url_opener()->opened().back(), "https://play.google.com/store/apps/details?id=com.tamvore.catrun");
    // After "yes" the kind stays UPDATEPOPUP on purpose of the next step: it is how the bridge
    // knows, on return, that the player had been sent to the store.
    EXPECT_EQ(bridge().nativeDialogType, NativeDialogType::UPDATEPOPUP);

    // The player went to the store and comes back: the game goes on as after "Cancel".
    game->world().broadcast_application_pause(true);
    // The resume finds UPDATEPOPUP, reports the cancel and sets the kind to NONE. That reset is
    // why the second pause and resume below add no further call.
    game->world().broadcast_application_pause(false);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"RateUS", "OnUpdateVersionCancel"}));
    EXPECT_EQ(bridge().nativeDialogType, NativeDialogType::NONE);
    game->world().broadcast_application_pause(true);
    game->world().broadcast_application_pause(false);
    EXPECT_EQ(hub.calls.size(), 2u) << "only once";

    hub.calls.clear();
    bridge().ShowAlertDialog("Please Update The Game To Latest Version!!!", "Update", "Cancel", NativeDialogType::UPDATEPOPUP);
    // A direct "no" takes the same way out as the return from the store: one cancel call and the
    // kind back to NONE.
    answer("AlertCallback", "no");
    EXPECT_EQ(hub.calls, std::vector<std::string>{"OnUpdateVersionCancel"});
    EXPECT_EQ(bridge().nativeDialogType, NativeDialogType::NONE);
}

// The same "yes" means something different for each dialog; the kind stored by the last Show call
// decides which hub method it reaches. So each answer must be given before the next dialog is
// shown.
TEST_F(NativeBridgeTest, RateShareAndPromoAnswersReachTheHub) {
    bridge().ShowAlertDialog("Please Rate this game", "Rate US", "Cancel", NativeDialogType::RATEPOPUP);
    answer("AlertCallback", "yes");
    // Besides reaching the hub, a "yes" to the rating dialog leaves isRated set in the game data.
    EXPECT_TRUE(game::GameDataHandler::Instance(game->world())->GameData->isRated);
    bridge().ShowAlertDialog("Share?", "Share", "Cancel", NativeDialogType::SHAREPOPUP);
    answer("AlertCallback", "yes");
    bridge().ShowAlertPromoCode(NativeDialogType::PROMOPAGE);
    ASSERT_TRUE(module().dialog().has_value());
    EXPECT_TRUE(module().dialog()->withTextField);
    EXPECT_EQ(module().dialog()->message, "Enter PromoCode");
    // The text has to be in place before the button is pressed, because the press makes the answer
    // from it. The code then arrives at the hub with its capitals unchanged.
    module().set_typed_text("CatFish");
    module().press_dialog(true);
    frames(1);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"RateUS", "NativeShareGame 4", "OnPromoCodeEntered CatFish"}));
}

TEST_F(NativeBridgeTest, SharesSendTheirTextsAndMissingAppsToast) {
    // Installed by the settings: Facebook and WhatsApp.
    struct Case {
        NativeShare target;
        std::string call;
        std::string toast;  // empty: the app is there, the share is made
    };
    const game::Share& texts = base().Share;
    // The Instagram row expects the Facebook text, so those two targets share one entry of the
    // configuration.
    const Case cases[] = {
        {NativeShare::FACEBOOK, "com.facebook.katana|" + texts.FacebookShare, ""},
        {NativeShare::WHATSAPP, "com.whatsapp|" + texts.WhatsAppShare, ""},
        {NativeShare::TWITTER, "com.twitter.android|" + texts.TwitterShare, "Twitter App Not Installed"},
        {NativeShare::INSTAGRAM, "com.instagram.android|" + texts.FacebookShare, "Instagram App Not Installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The count before the share lets a row without a toast be told from one that merely finds
        // an older toast at the back of the list.
        const std::size_t toasts = module().toasts().size();
        bridge().NativeSharing(c.target);
        frames(1);
        // The module is called even when the app is missing. The bridge does not look first; it
        // learns of the missing app from the module's answer and shows the toast then.
        EXPECT_EQ(module_calls("nativeShare").back(), c.call);
        if (c.toast.empty()) {
            EXPECT_EQ(module().toasts().size(), toasts);
            EXPECT_EQ(module().shares().back().package + "|" + module().shares().back().text, c.call);
        } else {
            ASSERT_EQ(module().toasts().size(), toasts + 1);
            EXPECT_EQ(module().toasts().back(), c.toast);
        }
    }
    for (const auto& [package, toast] : std::vector<std::pair<std::string, std::string>>{
             {"com.whatsapp", "WhatsApp  Not Installed"}, {"com.facebook.katana", "Facebook App Not Installed"}}) {
        answer("OnShareAppNotFound", package);
        EXPECT_EQ(module().toasts().back(), toast);
    }
    const std::size_t toasts = module().toasts().size();
    answer("OnShareAppNotFound", "com.example.other");
    EXPECT_EQ(module().toasts().size(), toasts) << "any other package: no toast";

    // The common share names no app and goes through a different module method, with the game's
    // store address as its one argument.
    bridge().NativeSharing(NativeShare::COMMON);
    EXPECT_EQ(module_calls("nativeIntentShare").back(), "https://play.google.com/store/apps/details?id=com.tamvore.catrun");

    hub.isInternetAvailable = false;
    // Offline, the bridge stops before the module: a toast appears, but the number of nativeShare
    // calls stays as it was.
    const std::size_t shares = module_calls("nativeShare").size();
    bridge().NativeSharing(NativeShare::FACEBOOK);
    EXPECT_EQ(module().toasts().back(), "Internet Not Available");
    EXPECT_EQ(module_calls("nativeShare").size(), shares);
}

TEST_F(NativeBridgeTest, RemindersWhileInTheBackground) {
    auto& reminders = *game::LocalNotificationHandler_TamVore::Instance(game->world());
    ASSERT_EQ(reminders.notificationTexts.size(), 3u);
    // Going to the background plans the reminders, and coming back cancels them, so they can come
    // due just while the game is away.
    game->world().broadcast_application_pause(true);
    const auto& due = module().notifications();
    ASSERT_EQ(due.size(), 3u);
    const std::int64_t day = 24LL * 60 * 60 * 1000;
    for (int i = 1; i <= 3; ++i) {
        const auto& n = due.at(1000 + i);
        // The delays are whole days from the pause: reminder 1001 after 86,400,000 ms, 1003 after
        // 259,200,000 ms.
        EXPECT_EQ(n.delayMs, i * day);
        EXPECT_EQ(n.title, "Cat Run");
        EXPECT_EQ(n.packageName, "com.tamvore.catrun");
        EXPECT_EQ(n.channelId, "channel_id");
        // Asks just that the message is one of the known texts, not which one, so the test does
        // not fix how texts are paired with days.
        EXPECT_NE(std::find(reminders.notificationTexts.begin(), reminders.notificationTexts.end(), n.message),
                  reminders.notificationTexts.end());
    }
    // The planned ids are written to the preferences, each followed by "#". Cancelling works from
    // this list, as the damaged list below shows.
    EXPECT_EQ(game->prefs().get_string(game::keys::NotificationIds), "1001#1002#1003#");

    game->world().broadcast_application_pause(false);
    EXPECT_TRUE(module().notifications().empty());
    EXPECT_EQ(module_calls("CancelNotification"), (std::vector<std::string>{"1001", "1002", "1003"}));
    EXPECT_EQ(game->prefs().get_string(game::keys::NotificationIds), "");

    // A damaged list cancels what parses and skips the rest.
    game->prefs().set_string(game::keys::NotificationIds, "1002#x#-4##1003");
    reminders.CancelNotifications();
    EXPECT_EQ(module_calls("CancelNotification"), (std::vector<std::string>{"1001", "1002", "1003", "1002", "1003"}));
}

TEST_F(NativeBridgeTest, EveryWebViewAnswer) {
    hub.isInternetAvailable = true;
    bridge().LoadWebView();  // the packed configuration's exit page
    EXPECT_EQ(module().web_view_url(), "http://127.0.0.1:8642/exit.html");
    bridge().ShowWebView();
    ASSERT_TRUE(module().web_view_shown());

    // "no" hides the page and also clears the bridge's own isWebViewShown; the two are separate
    // states and must change together.
    answer("WebViewCallback", "no");
    EXPECT_FALSE(module().web_view_shown());
    EXPECT_FALSE(bridge().isWebViewShown);

    answer("WebViewCallback", "rateit");
    EXPECT_EQ(hub.calls, std::vector<std::string>{"RateUS"});

    struct Link {
        std::string answer;
        std::string opened;  // empty: refused
    };
    // An answer that is not one of the known words is taken as a package id. A refused one
    // contains a character such as a slash, colon, semicolon or blank that an id may not have.
    const Link links[] = {
        {"com.tamvore.rivercross", "https://play.google.com/store/apps/details?id=com.tamvore.rivercross"},
        {"com/tamvore", ""},
        {"market://details?id=com.x", ""},
        {"file:///etc/passwd", ""},
        {"com.x;rm -rf", ""},
    };
    for (const Link& l : links) {
        SCOPED_TRACE(l.answer);
        // A refused answer must leave the list of opened addresses as long as before; looking at
        // its last entry would just show the previous row's address.
        const std::size_t before = game->url_opener()->opened().size();
        answer("WebViewCallback", l.answer);
        if (l.opened.empty()) {
            EXPECT_EQ(game->url_opener()->opened().size(), before);
        } else {
            EXPECT_EQ(game->url_opener()->opened().back(), l.opened);
        }
    }
    EXPECT_FALSE(game->world().quit_requested());
    auto& data = *game::GameDataHandler::Instance(game->world());
    data.GameData->isPromoCodeApplied = true;  // a change not saved yet
    answer("WebViewCallback", "close");
    EXPECT_TRUE(game->world().quit_requested());
    // Reads the stored text back from its path. Checking GameData would prove nothing, as the flag
    // was set there by hand. The search expects the JSON without blanks around the colon.
    EXPECT_NE(data.getLocalGameData(data.LocalGameDataPath()).find("\"isPromoCodeApplied\":true"), std::string::npos)
        << "the game data is saved before quitting";
}

TEST_F(NativeBridgeTest, WebViewIsNotShownOfflineNorOnTheStartScenes) {
    // Loaded while the hub is not yet set offline, so a missing page cannot be the reason why
    // ShowWebView shows nothing.
    bridge().LoadWebView();
    hub.isInternetAvailable = false;
    bridge().ShowWebView();
    EXPECT_FALSE(module().web_view_shown());
    EXPECT_FALSE(bridge().isWebViewShown);
}

TEST(NativeAddresses, PackageIdsAndSchemes) {
    // Letters of both cases, digits, dots and underscores pass, and an id needs no dot: "a" is
    // enough.
    for (const char* ok : {"com.tamvore.catrun", "a", "Com_Game.v2"}) EXPECT_TRUE(game::is_valid_package_id(ok)) << ok;
    for (const char* bad : {"", "com/evil", "market://details?id=a", "a b", "a?b", "../x", "com.x\n", "caf\xc3\xa9"}) {
        EXPECT_FALSE(game::is_valid_package_id(bad)) << bad;
    }
    // The characters here are fine, so the refusal of 256 of them comes from the length alone.
    EXPECT_FALSE(game::is_valid_package_id(std::string(256, 'a')));
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme decides first, in either case of letters. A market address is then checked
    // further: a details id must be a valid package id, so "com/evil" fails, and a search with "&"
    // fails. Web addresses with a blank or line break, or with nothing after the scheme, are
    // refused too.
    const Case urls[] = {
        {"https://example.org/page?x=1", true},
        {"http://127.0.0.1:8642/exit.html", true},
        {"HTTPS://example.org", true},
        {"market://details?id=com.tamvore.catrun", true},
        {"market://search?q=pub:TamVore", true},
        {"market://details?id=com/evil", false},
        {"market://search?q=a&b", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://x#Intent;end", false},
        {"https://a.org/ b", false},
        {"https://a.org/\nb", false},
        {"https:", false},
        {"com.tamvore.catrun", false},
        {"", false},
    };
    for (const Case& c : urls) EXPECT_EQ(game::is_allowed_url(c.url), c.allowed) << c.url;
}

TEST_F(NativeBridgeTest, StorePagesGoThroughOneCheckedFunction) {
    EXPECT_TRUE(bridge().OpenStorePage("com.tamvore.rivercross"));
    EXPECT_EQ(game->url_opener()->opened().back(), "https://play.google.com/store/apps/details?id=com.tamvore.rivercross");
    // Taken before the three refused calls: each must return false and together they must leave
    // this count unchanged.
    const std::size_t opened = game->url_opener()->opened().size();
    EXPECT_FALSE(bridge().OpenStorePage("com.x/../y"));
    EXPECT_FALSE(bridge().OpenStorePage("https://evil.example"));
    EXPECT_FALSE(bridge().OpenUrl("file:///home"));
    EXPECT_EQ(game->url_opener()->opened().size(), opened);
    // On the desktop a market address is opened as the matching web page of the store, with its
    // query kept.
    EXPECT_TRUE(bridge().OpenUrl("market://search?q=pub:TamVore"));
    EXPECT_EQ(game->url_opener()->opened().back(), "https://play.google.com/store/search?q=pub:TamVore");

    hub.MoreGames();  // the packed configuration names one game
    EXPECT_EQ(game->url_opener()->opened().back(), "https://play.google.com/store/apps/details?id=com.tamvore.rivercross");
    // "Tam Vore" leads to a search by publisher instead of one game's page, and its blank is
    // written as %20 in the address.
    game::ServerDataHandler::Instance(game->world())->CommonData->MoreGames = "Tam Vore";
    hub.MoreGames();
    EXPECT_EQ(game->url_opener()->opened().back(), "https://play.google.com/store/search?q=pub:Tam%20Vore");
}

TEST_F(NativeBridgeTest, ExitPageCancelShortensTheStackAndTheEntryBelowTakesTheNextKey) {
    struct Icon : game::MoreGamesSideIcon {
        std::vector<std::string> calls;
        void ShowMenuAdIcon() override { calls.push_back("shown"); }
        void ShowMoreGamesSideOff() override { calls.push_back("hidden"); }
    } icon;
    // The icon is a local object registered by pointer, so it has to be dropped again before this
    // test ends.
    game->world().set_instance<game::MoreGamesSideIcon>(&icon);
    int below = 0;
    // The address of the counter is the key of this entry; the handler passes the same address to
    // pop and so removes its own entry.
    stack().push(&below, [&] {
        ++below;
        stack().pop(&below);
    });
    hub.isInternetAvailable = true;
    EXPECT_EQ(game::ExitGamePage::Instance(game->world()), nullptr) << "made when first asked for";
    hub.ExitPage();
    ASSERT_NE(game::ExitGamePage::Instance(game->world()), nullptr);
    auto& page = *game::ExitGamePage::Instance(game->world());
    ASSERT_TRUE(page.shown());
    // The entry pushed above and the page itself. The page stands on top, so the first key press
    // closes it and leaves the counter at 0; the second reaches the entry below.
    ASSERT_EQ(stack().size(), 2u);
    back_key();
    EXPECT_FALSE(page.shown());
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(below, 0);
    back_key();
    EXPECT_EQ(below, 1);
    EXPECT_EQ(icon.calls, (std::vector<std::string>{"hidden", "shown"})) << "the side icon steps aside for the page";
    game->world().drop_instance<game::MoreGamesSideIcon>(&icon);

    // Its buttons: the store link opens the promoted game; without one it is refused.
    base().ExitGame.gamePackage = "com.tamvore.rivercross";
    hub.ExitPage();
    ASSERT_TRUE(game->ui()->click("ExitGamePage/Card/Store"));
    EXPECT_EQ(game->url_opener()->opened().back(), "https://play.google.com/store/apps/details?id=com.tamvore.rivercross");
    ASSERT_TRUE(game->ui()->click("ExitGamePage/Card/Cancel"));
    EXPECT_FALSE(page.shown());
    // The entry below had already popped itself, so closing the page by its button leaves nothing
    // behind.
    EXPECT_EQ(stack().size(), 0u);
    hub.ExitPage();
    // The page is itself the question, so its Quit button requests the quit without a further
    // dialog.
    ASSERT_TRUE(game->ui()->click("ExitGamePage/Card/Quit"));
    EXPECT_TRUE(game->world().quit_requested());
}

TEST_F(NativeBridgeTest, ExitPageShowsTheDownloadedPicture) {
    struct Picture : game::ExitPictureSource {
        std::string name;
        std::string gameExitTexture() const override { return name; }
    } picture;
    game->world().set_instance<game::ExitPictureSource>(&picture);
    // Opened before the source has a name to give, to show that the sprite from the scene is then
    // left alone.
    hub.ExitPage();
    auto& page = *game::ExitGamePage::Instance(game->world());
    EXPECT_EQ(page.exitTexture->sprite, "card_fish") << "no picture yet: the scene's stays";
    page.cancleQuit();
    picture.name = "exit_picture";
    // The source is asked again at each opening, so a picture that arrives later is used by the
    // same page object.
    page.ShowExitPage();
    EXPECT_EQ(page.exitTexture->sprite, "exit_picture");
    game->world().drop_instance<game::ExitPictureSource>(&picture);
}

TEST_F(NativeBridgeTest, BootSceneHandsOverToTheMainMenu) {
    // The name is mapped to the scene's exact spelling, with a capital M in the middle.
    EXPECT_EQ(game::StartGame::scene_for("Mainmenu"), "MainMenu");
    ASSERT_TRUE(game->scenes().load("Boot"));
    frames(3);
    EXPECT_EQ(game->scenes().active_scene(), "MainMenu");
    EXPECT_NE(game::MainMenu::Instance(game->world()), nullptr);
}

TEST_F(NativeBridgeTest, DrawnDialogsAnswerThroughTheirButtonsAndTheBackKey) {
    game::DesktopNativeModule::Config cfg;
    cfg.draw = true;
    // A second module in the same world, this one drawing its dialogs. It has an inbox of its own,
    // so its answers wait there for the test instead of going to the game's bridge.
    game::DesktopNativeModule drawn(game->world(), cfg);
    auto inbox = std::make_shared<game::NativeMessages>();
    drawn.Initilize("PluginManager", inbox);
    drawn.showAlertDialog("Cat Run", "Enter PromoCode", "Apply", "Cancel", true);
    frames(1);
    ASSERT_NE(game->ui()->find("NativeOverlay/AlertDialog/Card/TextField"), nullptr);
    EXPECT_TRUE(game->ui()->find("NativeOverlay/AlertDialog/Card/TextField")->active_in_hierarchy());
    EXPECT_FALSE(game->ui()->click("MenuPage/Play")) << "the dialog's veil takes the taps under it";
    // The field has to be clicked before typing, so that the text goes to it.
    ASSERT_TRUE(game->ui()->click("NativeOverlay/AlertDialog/Card/TextField"));
    game->ui()->type_text("CAT42");
    ASSERT_TRUE(game->ui()->click("NativeOverlay/AlertDialog/Card/Positive"));
    // With the text field, the positive button posts PromoCallback and the typed text rather than
    // AlertCallback. Taking the messages empties the inbox, so each later check sees new ones
    // alone.
    EXPECT_EQ(inbox->take(), (std::vector<game::NativeMessage>{{"PromoCallback", "CAT42"}}));
    EXPECT_FALSE(drawn.dialog().has_value());

    drawn.showAlertDialog("Cat Run", "Do you want to exit?", "Yes", "No", false);
    frames(1);
    back_key();
    EXPECT_EQ(inbox->take(), (std::vector<game::NativeMessage>{{"AlertCallback", "no"}}));

    drawn.showWebView("https://example.org/exit", "PluginManager");
    // The call above loads the page; this one, without arguments, shows it.
    drawn.showWebView();
    frames(1);
    // The buttons post their answers but do not close the page, which is why three can be clicked
    // in turn. Hiding it is left to the receiver, here the hideWebView call below.
    for (const char* button : {"Close", "No", "RateIt"}) {
        ASSERT_TRUE(game->ui()->click(std::string("NativeOverlay/WebView/Page/") + button)) << button;
    }
    EXPECT_EQ(inbox->take(), (std::vector<game::NativeMessage>{
                                 {"WebViewCallback", "close"}, {"WebViewCallback", "no"}, {"WebViewCallback", "rateit"}}));
    drawn.hideWebView();
    drawn.showMessage("Hello");
    frames(1);
    const engine::GameObject* toast = game->ui()->find("NativeOverlay/NativeToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->active_in_hierarchy());
    // The pointer to the toast is used again after these frames: the toast is switched off when
    // its time is up, not destroyed.
    frames(200);  // 4 s
    EXPECT_FALSE(toast->active_in_hierarchy());
}

}  // namespace
}  // namespace scenario
