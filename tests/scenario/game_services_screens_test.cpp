// The menu's achievements and leaderboard buttons open the game services' screens over the
// menu; the back key and the close button take them away before anything else.
#include "platform/platform.h"
#include "results_fixture.h"

namespace scenario {
namespace {

// Boots the real menu and calls its button handlers directly, then reads the outcome from the
// desktop game services: which screen is open, what overlay is drawn and how often a sign-in was
// made. Call open_menu() first, as menu() and services() dereference the running game.
class GameServicesScreensTest : public ResultsTest {
protected:
    void open_menu(bool online = true) {
        app::GameConfig cfg = test_config();
        cfg.frame_time = 0.02;
        cfg.online = online;
        // The new game is built before the assignment destroys the old one, so a test may call
        // this again to start afresh.
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot("MainMenu")) << game->scenes().last_error();
        frames(1);
        ASSERT_NE(game::MainMenu::Instance(game->world()), nullptr);
    }
    game::MainMenu& menu() { return *game::MainMenu::Instance(game->world()); }
    game::DesktopGameServices& services() { return *game->game_services(); }
};

TEST_F(GameServicesScreensTest, TheBackKeyAndTheCloseButtonCloseTheScreenAndLeaveTheMenu) {
    // The first pass ends with the leaderboard open; open_menu() starts the second pass on a new
    // game, so nothing of that carries over.
    for (const bool by_back_key : {true, false}) {
        SCOPED_TRACE(by_back_key ? "back key" : "close button");
        open_menu();
        menu().Ach();
        frames(1);
        EXPECT_EQ(services().screen(), "achievements");
        if (by_back_key) {
            key_down(engine::Key::Escape);
            key_up(engine::Key::Escape);
        } else {
            engine::GameObject* close = services().overlay()->find_child(game::DesktopGameServices::kCloseName);
            ASSERT_NE(close, nullptr);
            EXPECT_TRUE(close->get_component<engine::Button>()->click());
        }
        frames(2);
        EXPECT_EQ(services().screen(), "");
        EXPECT_TRUE(menu().MenuPage->active_self()) << "the menu is where it was";
        ASSERT_NE(game::back_keys(game->world()), nullptr);
        // A closed screen must also give up its hold on the back key, or the next press would go
        // to a screen that is gone instead of the menu.
        EXPECT_FALSE(game::back_keys(game->world())->holds(&services()));
        // Opening the other screen shows that closing left the services usable.
        menu().LB();
        EXPECT_EQ(services().screen(), "leaderboard");
    }
}

TEST_F(GameServicesScreensTest, OfflineTheButtonsOnlyToast) {
    open_menu(false);
    menu().Ach();
    menu().LB();
    frames(1);
    EXPECT_EQ(services().screen(), "");
    // Being offline has to stop the buttons before any sign-in is tried, not just hide the screen
    // afterwards.
    EXPECT_EQ(services().authentications(), 0);
    EXPECT_EQ(services().overlay(), nullptr) << "nothing drawn";
}

}  // namespace
}  // namespace scenario
