// The character shop on a small menu canvas: the first opening, the price tags, buying with
// coins and diamonds, the carousel arrows and their re-enable delay, and the way out to the
// level map.
#include "app/game.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "game_core/links/links.h"
#include "menus/character_shop/character_selelction.h"
#include "menus/main_menu/main_menu.h"
#include "game_core/sound/sound_manager.h"
#include "persistence/persistence.h"
#include "test_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace scenario {
namespace {

using engine::GameObject;
using game::CharacterSelelction;

// Drives the shop page of a booted game through its buttons and reads the outcome from the page's
// objects and the preference store. SetUp boots a new game for each test, and the lookup helpers
// find objects by their path below Canvas. press() needs the page on screen, so each test calls
// open() before it; go_to() jumps straight to a cat without the arrows. Balances and ownership are
// written directly into the preferences, which the shop reads and changes when a cat is shown or
// bought. Waiting is counted in frames of fixed length, so the timing checks depend on the frame
// time set in SetUp.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::GameConfig cfg = test_config();
        // The frame counts in the tests rest on this value: 25 frames are half a second, 50 a full
        // one.
        cfg.frame_time = 0.02;
        game = std::make_unique<app::Game>(std::move(cfg));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // canvas.
        ASSERT_TRUE(game->boot("test_shop")) << game->scenes().last_error();
        canvas = game->world().find("Canvas");
        ASSERT_NE(canvas, nullptr);
    }
    void TearDown() override {
        game.reset();
    }

    engine::PreferenceStore& prefs() { return game->prefs(); }
    GameObject* obj(const std::string& path) {
        // EXPECT is used because ASSERT cannot return from a function with a result. A null can
        // therefore come back: shown() and text() handle it, while shop() and slot() need the
        // object to exist.
        GameObject* o = canvas->find_child(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Counts hidden parents too: Buy is not shown while CharSelPage is off. A mistyped path also
    // gives false, but obj() has already failed the test by then.
    bool shown(const std::string& path) {
        GameObject* o = obj(path);
        return o != nullptr && o->active_in_hierarchy();
    }
    std::string text(const std::string& path) {
        GameObject* o = obj(path);
        auto* t = o != nullptr ? o->get_component<engine::UiText>() : nullptr;
        return t != nullptr ? t->text : "<no text>";
    }
    CharacterSelelction& shop() { return *obj("CharSelPage")->get_component<CharacterSelelction>(); }
    GameObject* cat(int i) { return obj("CharSelPage/Stage/Cat" + std::to_string(i)); }
    // Slot 0 is on the left, 1 in the middle and 2 on the right.
    engine::Vec3 slot(int s) { return obj("CharSelPage/Stage/Slot" + std::to_string(s))->local_position(); }

    /// Shows the page the way the start page's Play button does, and lets it settle.
    void open() {
        obj("MenuPage")->set_active(false);
        obj("CharSelPage")->set_active(true);
        // 40 frames are 0.8 s, longer than the half second for which the arrows stay hidden.
        frames(40);
    }
    // n must not be negative, as the cast would turn it into a huge count.
    void frames(int n) { game->run_frames(static_cast<std::uint64_t>(n)); }
    /// Clicks a shop button; it must be on screen to be clicked.
    void press(const std::string& name) {
        const std::string path = "CharSelPage/" + name;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(shown(path)) << name << " is hidden";
        ASSERT_TRUE(obj(path)->get_component<engine::Button>()->click()) << name;
        frames(1);
    }
    void go_to(int index) {
        // The index is set without a range check, so callers must pass 0 to 19. CheckChar then
        // brings the page in line with it.
        shop().index = index;
        shop().CheckChar();
        frames(40);
    }

    std::unique_ptr<app::Game> game;
    GameObject* canvas = nullptr;
};

TEST_F(ShopTest, FirstOpeningOwnsCatZeroAndShowsTheCarousel) {
    // The key must be absent now, or finding it after open() would not prove that the opening
    // created it. The value 0 alone proves nothing, since an absent key can read as 0 too.
    ASSERT_FALSE(prefs().has(game::keys::DIAMOND));
    engine::log::Capture log;
    open();
    EXPECT_TRUE(log.contains("CHARACTER SELECTION PAGE"));
    EXPECT_EQ(prefs().get_int(game::keys::Char(0)), 1);
    EXPECT_TRUE(prefs().has(game::keys::DIAMOND));
    EXPECT_EQ(prefs().get_int(game::keys::DIAMOND), 0);

    EXPECT_EQ(text("CharSelPage/Name"), "Boo Boo");
    EXPECT_TRUE(shown("CharSelPage/CoinTag"));
    EXPECT_FALSE(shown("CharSelPage/DiamondTag"));
    EXPECT_EQ(text("CharSelPage/CoinTag/Text"), "Available");
    EXPECT_TRUE(shown("CharSelPage/Play"));
    EXPECT_FALSE(shown("CharSelPage/Buy"));
    EXPECT_FALSE(shown("CharSelPage/Prev"));
    EXPECT_TRUE(shown("CharSelPage/Next"));

    // Cat 0 runs in the middle, cat 1 stands idle on the right, cat 19 small on the left.
    EXPECT_TRUE(shop().is_animated(0));
    EXPECT_NEAR(cat(0)->local_position().x, slot(1).x, 0.5f);
    EXPECT_FLOAT_EQ(cat(0)->local_scale().x, 0.8f);
    EXPECT_TRUE(cat(1)->active_self());
    EXPECT_NEAR(cat(1)->local_position().x, slot(2).x, 0.5f);
    EXPECT_EQ(cat(1)->get_component<engine::UiImage>()->sprite, "cat1_idle");
    EXPECT_TRUE(cat(19)->active_self());
    EXPECT_FLOAT_EQ(cat(19)->local_scale().x, 0.6f);
    // The pictures wrap round, so cat 19 stands to the left of cat 0 although Prev is hidden
    // there.
    EXPECT_LT(cat(19)->local_position().x, slot(1).x - 200.0f);
    EXPECT_FALSE(shop().is_animated(19));
    for (int i = 2; i < 19; ++i) EXPECT_FALSE(cat(i)->active_self()) << i;
    // The middle cat's picture cycles through its run frames.
    EXPECT_EQ(cat(0)->get_component<engine::UiImage>()->sprite.rfind("cat0_run_", 0), 0u);

    press("Next");
    EXPECT_EQ(text("CharSelPage/Name"), "Jelly");
    EXPECT_EQ(text("CharSelPage/CoinTag/Text"), "250");
    EXPECT_TRUE(shown("CharSelPage/Buy"));
    EXPECT_FALSE(shown("CharSelPage/Play"));
    EXPECT_TRUE(shown("CharSelPage/Prev"));
    // Cat 0 has moved to the left place, so cat 19 is no longer a neighbour.
    EXPECT_FALSE(cat(19)->active_self());
}

TEST_F(ShopTest, DiamondCatsShowTheDiamondTag) {
    open();
    // Every fourth cat is sold for diamonds, those whose index leaves 3 when divided by 4.
    for (int i : {3, 7, 11, 15, 19}) {
        go_to(i);
        EXPECT_TRUE(shown("CharSelPage/DiamondTag")) << i;
        EXPECT_FALSE(shown("CharSelPage/CoinTag")) << i;
    }
    go_to(3);
    EXPECT_EQ(text("CharSelPage/DiamondTag/Text"), "3");
    go_to(4);
    EXPECT_TRUE(shown("CharSelPage/CoinTag"));
    EXPECT_FALSE(shown("CharSelPage/DiamondTag"));
}

TEST_F(ShopTest, BuyingNeedsMoreThanThePriceAndSpendsOnlyItsCurrency) {
    struct Case {
        int cat;
        std::string_view pays, other;
        int price;
    };
    const Case cases[] = {{1, game::keys::TotalCoins, game::keys::DIAMOND, 250},
                          {3, game::keys::DIAMOND, game::keys::TotalCoins, 3}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE("cat " + std::to_string(c.cat));
        // Exactly the price is not enough: 250 coins are refused for cat 1, while 251 buy it and
        // leave 1.
        prefs().set_int(c.pays, c.price);
        // Enough of the other currency to pay with, so a purchase that looked at the wrong balance
        // would show up.
        prefs().set_int(c.other, 5000);
        go_to(c.cat);
        press("Buy");
        EXPECT_EQ(prefs().get_int(game::keys::Char(c.cat)), 0);
        EXPECT_EQ(prefs().get_int(c.pays), c.price);
        EXPECT_TRUE(shown("CharSelPage/Buy"));

        prefs().set_int(c.pays, c.price + 1);
        press("Buy");
        EXPECT_EQ(prefs().get_int(game::keys::Char(c.cat)), 1);
        EXPECT_EQ(prefs().get_int(c.pays), 1);
        EXPECT_EQ(prefs().get_int(c.other), 5000);
        EXPECT_FALSE(shown("CharSelPage/Buy"));
        EXPECT_TRUE(shown("CharSelPage/Play"));
        EXPECT_EQ(text(c.cat == 3 ? "CharSelPage/DiamondTag/Text" : "CharSelPage/CoinTag/Text"), "Available");

        // An owned cat is never paid for twice.
        prefs().set_int(c.pays, 10000);
        // Called directly because Buy is hidden by now and press() would fail. With 10000 in hand,
        // only the ownership check can stop the payment.
        shop().BuyVehicle();
        EXPECT_EQ(prefs().get_int(c.pays), 10000);
    }
}

TEST_F(ShopTest, ARefusedBuyShakesThePriceTagAndSaysWhatIsShort) {
    struct Case {
        int cat;
        std::string_view pays;
        std::string tag, message;
    };
    const Case cases[] = {{1, game::keys::TotalCoins, "CoinTag", "Not enough coins"},
                          {3, game::keys::DIAMOND, "DiamondTag", "Not enough diamonds"}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prefs().set_int(c.pays, 0);
        go_to(c.cat);
        auto* tag = obj("CharSelPage/" + c.tag)->get_component<engine::RectTransform>();
        // Read before the first shake, as the position to which the tag must return.
        const engine::Vec2 rest = tag->anchoredPosition;
        EXPECT_FALSE(shown("CharSelPage/NoFunds"));

        press("Buy");
        // A second tap while it shakes starts again from the resting place.
        frames(3);
        press("Buy");
        EXPECT_TRUE(shown("CharSelPage/NoFunds"));
        EXPECT_EQ(text("CharSelPage/NoFunds/Text"), c.message);
        float widest = 0.0f;
        for (int f = 0; f < 30; ++f) {
            frames(1);
            // The widest swing is collected over all the frames, because in a single frame the tag
            // may be passing its resting place.
            widest = std::max(widest, std::fabs(tag->anchoredPosition.x - rest.x));
            EXPECT_EQ(tag->anchoredPosition.y, rest.y);
        }
        EXPECT_GT(widest, 4.0f);
        // Compared exactly: a small remainder left by each refusal would add up and let the tag
        // drift.
        EXPECT_EQ(tag->anchoredPosition.x, rest.x);  // back at rest once the shake is over
        EXPECT_TRUE(shown("CharSelPage/NoFunds"));   // 0.64 s in: still up
        // With the frame in press() and the 30 above, this makes 81 frames or 1.62 s since the
        // second tap.
        frames(50);
        EXPECT_FALSE(shown("CharSelPage/NoFunds"));  // gone after 1.5 s
    }

    // Leaving the page mid-shake puts the tag back and takes the message down.
    auto* tag = obj("CharSelPage/CoinTag")->get_component<engine::RectTransform>();
    const engine::Vec2 rest = tag->anchoredPosition;
    go_to(1);
    // Coins are still 0 from the loop, so this purchase is refused as well.
    press("Buy");
    frames(2);
    obj("CharSelPage")->set_active(false);
    // No frame has run since the page was hidden, so hiding it must itself put the tag back.
    EXPECT_EQ(tag->anchoredPosition.x, rest.x);
    // The page has to be on again for the next check, since under a hidden page the message would
    // count as hidden anyway.
    obj("CharSelPage")->set_active(true);
    frames(1);
    EXPECT_FALSE(shown("CharSelPage/NoFunds"));

    // Enough coins: no message.
    prefs().set_int(game::keys::TotalCoins, 100000);
    press("Buy");
    EXPECT_EQ(prefs().get_int(game::keys::Char(1)), 1);
    EXPECT_FALSE(shown("CharSelPage/NoFunds"));
}

TEST_F(ShopTest, ArrowsHideForHalfASecondAndNextStaysHiddenAtTheLastCat) {
    open();
    press("Next");
    EXPECT_EQ(shop().index, 1);
    EXPECT_FALSE(shown("CharSelPage/Next"));
    // press() has already run one frame: 21 frames are 0.42 s, and the 7 below bring it to 0.56 s,
    // past the half second.
    frames(20);  // 0.4 s
    EXPECT_FALSE(shown("CharSelPage/Next"));
    frames(7);
    EXPECT_TRUE(shown("CharSelPage/Next"));

    press("Prev");
    EXPECT_EQ(shop().index, 0);
    // 0.6 s is longer than the delay, so Prev is hidden by its position and not by the wait.
    frames(30);
    EXPECT_FALSE(shown("CharSelPage/Prev")) << "no cat before the first";

    go_to(18);
    press("Next");
    EXPECT_EQ(shop().index, 19);
    frames(30);
    EXPECT_FALSE(shown("CharSelPage/Next"));
    EXPECT_TRUE(shown("CharSelPage/Prev"));
    EXPECT_EQ(text("CharSelPage/Name"), "King Leo");
    // Cat 0 stands on the right, cat 18 on the left.
    EXPECT_TRUE(cat(0)->active_self());
    EXPECT_GT(cat(0)->local_position().x, slot(1).x + 200.0f);
    EXPECT_NEAR(cat(18)->local_position().x, slot(0).x, 0.5f);
    // The size in the middle differs by cat: 0.7 for cat 19, 0.8 for cat 0.
    EXPECT_FLOAT_EQ(cat(19)->local_scale().x, 0.7f);
    // Called directly because the button is hidden. The index stops at 19 even though the pictures
    // wrap round to cat 0.
    shop().Next();
    EXPECT_EQ(shop().index, 19);
}

TEST_F(ShopTest, ContinueStoresTheCatAndOpensTheLevelMap) {
    prefs().set_int(game::keys::Char(12), 1);
    open();
    go_to(13);
    EXPECT_FALSE(shown("CharSelPage/Play")) << "cat 13 is not owned";
    go_to(12);
    press("Play");
    EXPECT_EQ(prefs().get_int(game::keys::SelChar), 12);
    EXPECT_FALSE(shown("CharSelPage"));
    EXPECT_TRUE(shown("LevelSelPage"));
    // active_self looks at each cat's own flag, so hiding the page alone would not satisfy this.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(cat(i)->active_self()) << i;
    ASSERT_NE(game::SoundManager::Instance(game->world()), nullptr);
    ASSERT_NE(game::MainMenu::Instance(game->world()), nullptr);
    EXPECT_EQ(game::SoundManager::Instance(game->world())->MuiscAudioSource->get_clip(), game::MainMenu::Instance(game->world())->LSBg.ptr);

    // Coming back keeps the carousel where it was.
    obj("LevelSelPage")->set_active(false);
    obj("CharSelPage")->set_active(true);
    frames(1);
    // The index stays with the shop component while the page is hidden; showing it again does not
    // start over at cat 0.
    EXPECT_EQ(shop().index, 12);
    EXPECT_EQ(text("CharSelPage/Name"), "Pepper");
}

TEST_F(ShopTest, BackReturnsToTheStartPage) {
    open();
    press("Back");
    EXPECT_FALSE(shown("CharSelPage"));
    EXPECT_TRUE(shown("MenuPage"));
    EXPECT_EQ(game::SoundManager::Instance(game->world())->MuiscAudioSource->get_clip(), game::MainMenu::Instance(game->world())->MenuBG.ptr);
}

}  // namespace
}  // namespace scenario
