// The login scene and the login service: the agreements checked in order, guest and
// sign-in both moving on to the next scene, the stored login type, sign-out, and the scene
// never handing over to itself.
#include "signin_fixture.h"

namespace {

using namespace signin_test;
using game::LoginType;

// calls() dereferences what it finds, so it and tick() may be used only while the Login scene is
// up. After the move to the menu the tests go through login(), which is still there.
class LoginScene : public SignInTest {
protected:
    game::LoginSceneCalls& calls() { return *at<game::LoginSceneCalls>("LoginCanvas"); }
    void tick(bool privacy, bool agreement) {
        at<engine::Toggle>("LoginCanvas/Panel/Privacy/Box")->set_is_on(privacy);
        at<engine::Toggle>("LoginCanvas/Panel/Agreement/Box")->set_is_on(agreement);
    }
    bool stored() { return prefs().has(game::keys::login_page_authetication_type); }
};

TEST_F(LoginScene, TheAgreementsAreCheckedInOrderOnEveryButton) {
    struct Case {
        bool privacy, agreement;
        const char* toast;
    };
    for (const Case c : {Case{false, false, "Please Agree Privacy Policy"}, Case{false, true, "Please Agree Privacy Policy"},
                         Case{true, false, "Please Agree User Agreement"}}) {
        // A fresh game for each case, so a toast or login type left by the case before cannot
        // satisfy the checks.
        boot("Login");
        tick(c.privacy, c.agreement);
        // The three buttons are called through member pointers, so each one meets the same checks.
        // With both boxes empty the privacy message wins, and it still does when only the
        // agreement is ticked.
        for (void (game::LoginSceneCalls::*press)() :
             {&game::LoginSceneCalls::Guest, &game::LoginSceneCalls::Facebook, &game::LoginSceneCalls::Twitter}) {
            (calls().*press)();
            EXPECT_EQ(toast(), c.toast);
        }
        // Facebook() and Twitter() were pressed as well, so the type still being GUEST shows that
        // the refusal comes before the choice is recorded.
        EXPECT_EQ(login().loginType, LoginType::GUEST);
        EXPECT_EQ(sdk().dialogs_opened(), 0);
        // A few frames in which a scene change that was wrongly started would show.
        frames(3);
        EXPECT_EQ(scene(), "Login");
    }
}

TEST_F(LoginScene, AGuestGoesOnToTheMenuAndStaysUnauthenticated) {
    boot("Login");
    std::vector<std::string> names;
    bool empty_picture = false;
    // Subscribed before Guest(), which raises both events during the call. empty_picture starts
    // false, so it turns true only if the event really comes and carries an empty sprite.
    auto a = login().LoadName.subscribe([&](const std::string& n) { names.push_back(n); });
    auto b = login().LoadPicture.subscribe([&](const game::Sprite& s) { empty_picture = !s; });
    tick(true, true);
    calls().Guest();
    EXPECT_EQ(names, std::vector<std::string>{"Guest"});
    EXPECT_TRUE(empty_picture);
    EXPECT_FALSE(stored());
    EXPECT_FALSE(login().isAuthenticated());
    // A guest needs no answer from the server, so the wait is limited to 20 frames and not to
    // pump()'s 15 s.
    ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; }, 20));
    EXPECT_TRUE(find("Canvas/MenuPage")->active_in_hierarchy());
}

TEST_F(LoginScene, SigningInStoresTheTypeAndSigningOutForgetsIt) {
    boot("Login");
    tick(true, true);
    calls().Facebook();
    ASSERT_TRUE(sdk().dialog_shown());
    sdk().Continue();
    // The default of -1 keeps a missing key from passing for a stored type. The number 1 stands
    // for FACEBOOK, and the Friends tests store the same value.
    EXPECT_EQ(prefs().get_int(game::keys::login_page_authetication_type, -1), 1);
    EXPECT_TRUE(login().isAuthenticated());
    EXPECT_EQ(login().getAuthenticatedType(), LoginType::FACEBOOK);
    EXPECT_TRUE(find("LoginCanvas/Loading")->active_self());
    // The name comes from the server, so this wait goes by wall time. Once it is stored, the scene
    // has to change within 20 frames.
    ASSERT_TRUE(pump([&] { return prefs().get_string(game::keys::player_name) == "Mia Fischer"; }));
    ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; }, 20));

    engine::log::Capture log;
    // Called from the menu, after the login scene is gone: the service outlives the scene. Signing
    // out removes the player's name along with the type.
    login().SignOut();
    EXPECT_TRUE(log.contains("Sign OUt Successfully"));
    EXPECT_FALSE(stored());
    EXPECT_FALSE(prefs().has(game::keys::player_name));
    EXPECT_EQ(login().getAuthenticatedType(), LoginType::GUEST);
}

TEST_F(LoginScene, ARefusedSignInSaysSoAndStillLetsThePlayerIn) {
    boot("Login");
    tick(true, true);
    calls().Facebook();
    // Cancelling the dialog differs from having no network: nothing is stored in either case, but
    // here the player goes on to the menu and there the scene stays.
    sdk().Cancel();
    EXPECT_EQ(toast(), "Authentication Failed");
    EXPECT_FALSE(stored());
    ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; }, 20));
}

TEST_F(LoginScene, WithoutANetworkSignInStaysOnTheScene) {
    boot("Login", {.online = false});
    tick(true, true);
    // Refused with a toast, and the five frames after it give a wrong scene change time to appear.
    calls().Facebook();
    EXPECT_EQ(toast(), "Network Not Available");
    frames(5);
    EXPECT_EQ(scene(), "Login");
}

TEST_F(LoginScene, TwitterOnlyRecordsTheChoice) {
    boot("Login");
    tick(true, true);
    calls().Twitter();
    // The type is changed in memory only; nothing is stored and the scene does not move on.
    EXPECT_EQ(login().loginType, LoginType::TWITTER);
    EXPECT_EQ(toast(), "");
    frames(5);
    EXPECT_EQ(scene(), "Login");
    EXPECT_FALSE(stored());
}

TEST_F(LoginScene, TheAgreementPagesOpenTheirSettingsAddresses) {
    boot("Login");
    // Both pages open without a box being ticked. The addresses are those boot() wrote to the
    // settings file, and the bridge keeps them in the order of the calls.
    calls().PrivacyPolicy();
    calls().UserAgreements();
    EXPECT_EQ(bridge_.urls, (std::vector<std::string>{"https://example.test/privacy", "https://example.test/eula"}));
}

TEST_F(LoginScene, ANextSceneNamingTheLoginSceneGoesToTheMenuInstead) {
    boot("Login", {.next_scene = "login"});
    // The capture starts after boot(), so the line it finds was logged when the scene was moving
    // on and not while the settings were read.
    engine::log::Capture log;
    tick(true, true);
    calls().Guest();
    ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; }, 20));
    EXPECT_TRUE(log.contains("the next scene 'login' is this scene or none"));
}

TEST_F(LoginScene, TheLanguageButtonOpensThePopUp) {
    boot("Login");
    EXPECT_FALSE(find("LoginCanvas/LanguageSelection")->active_self());
    at<engine::Button>("LoginCanvas/Language")->click();
    EXPECT_TRUE(find("LoginCanvas/LanguageSelection")->active_self());
}

TEST_F(LoginScene, TheMenuLeadsToTheSignInScenesAndBack) {
    boot("MainMenu");
    // Looks the page up anew each time and dereferences it, so the menu's canvas has to exist in
    // the other scenes too, where it is merely hidden.
    auto menu_shown = [&] { return find("Canvas/MenuPage")->active_in_hierarchy(); };
    at<engine::Button>("Canvas/MenuPage/SignIn")->click();
    ASSERT_TRUE(pump([&] { return scene() == "Login"; }, 20));
    EXPECT_FALSE(menu_shown());
    tick(true, true);
    calls().Guest();
    ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; }, 20));
    EXPECT_TRUE(menu_shown());

    // Reached as a guest: the friends page opens without a sign-in, and its Back button returns to
    // the menu.
    at<engine::Button>("Canvas/MenuPage/Friends")->click();
    ASSERT_TRUE(pump([&] { return scene() == "Friends"; }, 20));
    EXPECT_FALSE(menu_shown());
    at<engine::Button>("FriendsCanvas/Back")->click();
    ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; }, 20));
    EXPECT_TRUE(menu_shown());
}

}  // namespace
