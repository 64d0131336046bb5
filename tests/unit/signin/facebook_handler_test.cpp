// The sign-in handler over the stand-in SDK and the maker's Graph endpoint: the login's
// events and their order, no internet, the share dialog's mode, page events, and Graph
// answers that are broken, refused or never come.
#include "signin_fixture.h"

namespace {

using namespace signin_test;
using game::ShareDialogMode;

using FacebookHandler = SignInTest;

TEST_F(FacebookHandler, ALoginRaisesAuthenticatedAndShareAtOnceThenNameAndPicture) {
    boot("Login");
    // The log is attached before Login() so that events raised inside the call are caught as well.
    EventLog events(fb());
    fb().Login();
    ASSERT_TRUE(sdk().dialog_shown());
    EXPECT_EQ(sdk().last_permissions(), (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    EXPECT_TRUE(events.seen.empty());
    sdk().Continue();
    // No frame runs between Continue() and this check, so both events must be raised inside that
    // call, in this order.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"authenticated", "share"}));
    // Name and picture come from separate requests that may finish in either order, so they are
    // counted and not compared as a list.
    ASSERT_TRUE(pump([&] { return events.count("name") == 1 && events.count("picture") == 1; }));
    EXPECT_EQ(events.name, "Mia Fischer");
    EXPECT_EQ(fb().userName, "Mia Fischer");
    // An ASSERT, because the lines below reach through the picture to its texture.
    ASSERT_TRUE(events.picture);
    EXPECT_EQ(events.picture.texture->width(), 96);
    EXPECT_EQ(events.picture.rect, (engine::Rect{0, 0, 96, 96}));
    EXPECT_EQ(events.picture.pivot, (engine::Vec2{0, 0}));
}

TEST_F(FacebookHandler, ALoginWhileSignedInRaisesAuthenticatedWithoutTheDialog) {
    boot("Login");
    fb().Login();
    sdk().Continue();
    // Attached after the first login, so the list further down holds the events of the second one
    // alone.
    EventLog events(fb());
    fb().Login();
    EXPECT_FALSE(sdk().dialog_shown());
    // The one dialog belongs to the first login; a second would make this 2.
    EXPECT_EQ(sdk().dialogs_opened(), 1);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"authenticated", "share"}));
}

TEST_F(FacebookHandler, WithoutInternetTheToastShowsAndNothingIsRaised) {
    boot("Login", {.online = false});
    EventLog events(fb());
    fb().Login();
    EXPECT_EQ(toast(), "Internet Not Available");
    EXPECT_EQ(sdk().dialogs_opened(), 0);
    // Gives a late answer the chance to arrive before the list is taken as empty.
    settle(100);
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(FacebookHandler, TheShareDialogOpensOnTheWebWhenTheAppIsMissingWhateverTheLoginDid) {
    struct Case {
        bool online;
        bool app_installed;
        ShareDialogMode mode;
    };
    // The first two rows differ just in the connection and expect the same mode; the third has the
    // app installed and expects the other, so the app decides and not the login.
    for (const Case c : {Case{false, false, ShareDialogMode::WEB}, Case{true, false, ShareDialogMode::WEB},
                         Case{false, true, ShareDialogMode::AUTOMATIC}}) {
        // The bridge belongs to the fixture and outlasts each boot, so the set is emptied for
        // every row and filled before booting.
        bridge_.installed.clear();
        if (c.app_installed) bridge_.installed.insert("com.facebook.katana");
        boot("Login", {.online = c.online});
        fb().Login();
        // Without a connection no dialog opens, so there is nothing to cancel in the offline rows.
        if (sdk().dialog_shown()) sdk().Cancel();  // refused
        EXPECT_EQ(sdk().GetShareDialogMode(), c.mode) << "online " << c.online << ", installed " << c.app_installed;
    }
}

TEST_F(FacebookHandler, ALoginAnsweredAfterTheConnectionWentGivesNoNameOrPicture) {
    boot("Login");
    EventLog events(fb());
    fb().Login();
    // The connection goes while the dialog is open, after Login() has made its own check. The
    // login itself still succeeds, but the follow-up requests must not start.
    game::ServiceHub::get(world()).isInternetAvailable = false;
    sdk().Continue();
    settle();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"authenticated", "share"}));
    // Zero hits show that the requests were never sent, not merely that their answers were
    // dropped.
    EXPECT_EQ(server().hits("/graph/me"), 0);
    EXPECT_EQ(server().hits("/graph/me/picture"), 0);
}

TEST_F(FacebookHandler, ARefusedOrCancelledLoginRaisesFailed) {
    // Two causes lead to the same single event: the player cancels, or the SDK has no token to
    // give.
    for (const bool with_token : {true, false}) {
        boot("Login", {.token = with_token ? kToken : ""});
        EventLog events(fb());
        fb().Login();
        // Without a token the stand-in refuses even a Continue.
        if (with_token) sdk().Cancel(); else sdk().Continue();
        EXPECT_EQ(events.seen, std::vector<std::string>{"failed"}) << "token " << with_token;
        EXPECT_FALSE(sdk().IsLoggedIn());
    }
}

TEST_F(FacebookHandler, PageEventsGoOutOnceTheSdkIsInitialised) {
    boot("Login");
    // Initialisation completes while frames run, so the events below wait for it.
    ASSERT_TRUE(pump([&] { return fb().isInitialized; }));
    EXPECT_EQ(sdk().activations(), 1);
    // The number travels as a parameter under the event's own name, {"MENU PAGE": 3}, while the
    // event's value stays 1. The next call passes no number and gets no parameters.
    fb().LogEvent("MENU PAGE", 3);
    fb().LogEvent("SHOP PAGE");
    ASSERT_EQ(sdk().app_events().size(), 2u);
    const auto& level = sdk().app_events()[0];
    EXPECT_EQ(level.name, "MENU PAGE");
    EXPECT_FLOAT_EQ(level.value, 1.0f);
    EXPECT_EQ(level.parameters, (std::map<std::string, int>{{"MENU PAGE", 3}}));
    EXPECT_TRUE(sdk().app_events()[1].parameters.empty());
    // A second initialisation only reports the activation again.
    fb().Initialize();
    EXPECT_EQ(sdk().activations(), 2);
}

TEST_F(FacebookHandler, BrokenGraphAnswersAreLoggedAndRaiseNothing) {
    struct Case {
        const char* path;
        std::string body;
        const char* logged;
    };
    // The bodies fail at successive stages: not JSON, a missing field, "data" of the wrong type,
    // no address in it, an address that is not web, and a web address that leads to no picture.
    const std::vector<Case> cases{
        {"/graph/me", "<html>down for maintenance</html>", "the name answer is unusable (the answer is not JSON)"},
        {"/graph/me", R"({"id":"1000"})", "the name answer is unusable (the answer has no \"name\")"},
        {"/graph/me/picture", R"({"data":"https://x.test/p.png"})", "\"data\" is not an object"},
        {"/graph/me/picture", R"({"data":{"width":128}})", "\"data\" has no \"url\""},
        {"/graph/me/picture", R"({"data":{"url":"file:///etc/passwd"}})", "not an http or https address"},
        {"/graph/me/picture", "", "not a PNG or JPEG picture"},  // the url names a web page
    };
    for (const Case& c : cases) {
        // A new server for each row drops the broken body set by the row before.
        server_.reset();
        maker::MakerServer& s = server();
        // The last row needs the server's own address, whose port is known just once it runs, so
        // its body is put together here.
        s.set_body(c.path, c.body.empty() ? R"({"data":{"url":")" + s.base_url() + R"(/"}})" : c.body);
        boot("Login");
        engine::log::Capture log;
        EventLog events(fb());
        fb().Login();
        sdk().Continue();
        // One path begins with the other, so the whole text is compared. Making a std::string
        // compares the characters and not the pointers.
        const bool name_broken = std::string(c.path) == "/graph/me";
        // The other request is not affected.
        ASSERT_TRUE(pump([&] { return events.count(name_broken ? "picture" : "name") == 1 && log.contains(c.logged); }))
            << c.body;
        // The broken request could still raise its event late, so some time passes before the
        // count of zero is trusted.
        settle(100);
        EXPECT_EQ(events.count(name_broken ? "name" : "picture"), 0) << c.body;
    }
}

TEST_F(FacebookHandler, ARefusedTokenIsLoggedWithoutTheToken) {
    // The server is built by hand because it must expect a token other than the one the game
    // sends, and it is in place before the boot.
    maker::ServerOptions o;
    o.graph_token = "someothertoken";
    server_ = std::make_unique<maker::MakerServer>(o);
    ASSERT_TRUE(server_->start());
    boot("Login");
    engine::log::Capture log;
    EventLog events(fb());
    fb().Login();
    sdk().Continue();
    ASSERT_TRUE(pump([&] { return log.contains("the name request failed: HTTP 401: Invalid OAuth access token."); }));
    ASSERT_TRUE(pump([&] { return log.contains("the picture request failed: HTTP 401"); }));
    // One refusal for the name and one for the picture: the first failure does not hold back the
    // second request.
    EXPECT_EQ(server_->graph_refused(), 2);
    // A refused Graph request does not undo the login, so no "failed" event follows.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"authenticated", "share"}));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(FacebookHandler, ASilentEndpointTimesOutAndTheGameGoesOn) {
    server(maker::Mode::Hang);
    // The 0.3 s given here is the "300 ms" in the log line awaited below, so the two must change
    // together.
    boot("Login", {.timeout = 0.3f});
    engine::log::Capture log;
    EventLog events(fb());
    fb().Login();
    sdk().Continue();
    ASSERT_TRUE(pump([&] { return log.contains("the name request failed: no answer: no answer within 300 ms"); }));
    EXPECT_EQ(events.count("name"), 0);
    frames(5);  // still running
}

}  // namespace
