// The theme shop and the daily-bonus page on the real "MainMenu" scene, reached through
// their buttons: the fresh shop, the strictly-greater price rule, the restart at theme 1,
// the way on to the level map; the calendar's days and its one pressable button.
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "menus/menus.h"
#include "persistence/persistence.h"
#include "results/daily_bonus/daily_bonus_manager.h"
#include "results/daily_bonus/daily_bonus_obj.h"
#include "scenario_fixture.h"

#include <string>
#include <vector>

namespace scenario {
namespace {

using engine::GameObject;
using game::ThemeSelection;
namespace keys = game::keys;

class MenuPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::GameConfig cfg;
        cfg.frame_time = 0.02;
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot("MainMenu")) << game->scenes().last_error();
        frames(1);
        canvas = game->world().find("Canvas");
        ASSERT_NE(canvas, nullptr);
    }
    void TearDown() override { game.reset(); }

    void frames(int n) { game->run_frames(static_cast<std::uint64_t>(n)); }
    engine::PreferenceStore& prefs() { return game->prefs(); }
    GameObject* obj(const std::string& path) {
        GameObject* o = canvas->find_child(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool shown(const std::string& path) {
        GameObject* o = obj(path);
        return o != nullptr && o->active_in_hierarchy();
    }
    std::string text(const std::string& path) {
        GameObject* o = obj(path);
        auto* t = o != nullptr ? o->get_component<engine::UiText>() : nullptr;
        return t != nullptr ? t->text : "<no text>";
    }
    /// Clicks a button that must be on screen, as a player's tap would.
    void press(const std::string& path) {
        ASSERT_TRUE(shown(path)) << path << " is hidden";
        ASSERT_TRUE(obj(path)->get_component<engine::Button>()->click()) << path;
        frames(1);
    }
    void open_theme_shop() {
        press("MenuPage/Play");
        frames(30);
        press("CharSelPage/Themes");
    }
    ThemeSelection& shop() { return *obj("ThemeShopPage")->get_component<ThemeSelection>(); }
    /// The theme shown, as the player sees it: its preview, title, price tag and button.
    struct View {
        int preview;
        std::string price;
        bool buy, play;
    };
    View view() {
        int preview = 0;
        for (int i = 1; i <= 4; ++i) {
            if (shown("ThemeShopPage/Previews/Theme" + std::to_string(i))) preview = preview == 0 ? i : -1;
        }
        return {preview, text("ThemeShopPage/Price/Text"), shown("ThemeShopPage/Buy"), shown("ThemeShopPage/Play")};
    }

    /// Every stored key and value, as text.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        for (const auto& e : prefs().entries()) out.push_back(e.key + "=" + e.value_text());
        return out;
    }

    std::unique_ptr<app::Game> game;
    GameObject* canvas = nullptr;
};

TEST_F(MenuPagesTest, FreshThemeShopOwnsTheFirstAndPricesTheSecond) {
    ASSERT_FALSE(prefs().has(keys::Theme(1)));
    open_theme_shop();
    EXPECT_FALSE(shown("CharSelPage"));
    EXPECT_EQ(prefs().get_int(keys::Theme(1)), 1);
    View v = view();
    EXPECT_EQ(v.preview, 1);
    EXPECT_EQ(v.price, "Available");
    EXPECT_TRUE(v.play);
    EXPECT_FALSE(v.buy);
    EXPECT_FALSE(shown("ThemeShopPage/Prev"));
    EXPECT_EQ(text("ThemeShopPage/Name"), "Sunny Meadow");

    press("ThemeShopPage/Next");
    v = view();
    EXPECT_EQ(v.preview, 2);
    EXPECT_EQ(v.price, std::to_string(shop().ThemePrices[1]));
    EXPECT_TRUE(v.buy);
    EXPECT_FALSE(v.play);
    EXPECT_TRUE(shown("ThemeShopPage/Prev"));
}

// Buying needs more coins than the price: exactly the price changes nothing, one coin
// more buys it and leaves one coin.
TEST_F(MenuPagesTest, ThemeIsBoughtOnlyWithMoreCoinsThanItsPrice) {
    open_theme_shop();
    press("ThemeShopPage/Next");
    const int price = shop().ThemePrices[1];
    ASSERT_GT(price, 0);

    prefs().set_int(keys::TotalCoins, price);
    press("ThemeShopPage/Buy");
    EXPECT_EQ(prefs().get_int(keys::TotalCoins), price);
    EXPECT_EQ(prefs().get_int(keys::Theme(2)), 0);
    EXPECT_TRUE(view().buy);
    EXPECT_TRUE(shown("ThemeShopPage/NoFunds")) << "a refused purchase says why";
    frames(80);
    EXPECT_FALSE(shown("ThemeShopPage/NoFunds"));

    prefs().set_int(keys::TotalCoins, price + 1);
    press("ThemeShopPage/Buy");
    EXPECT_EQ(prefs().get_int(keys::TotalCoins), 1);
    EXPECT_EQ(prefs().get_int(keys::Theme(2)), 1);
    const View v = view();
    EXPECT_EQ(v.price, "Available");
    EXPECT_TRUE(v.play);
    frames(1);
    EXPECT_EQ(text("ThemeShopPage/Coins/Text"), "1");

    // Play stores the choice and opens the level map.
    press("ThemeShopPage/Play");
    EXPECT_EQ(prefs().get_int(keys::SelTheme), 2);
    EXPECT_FALSE(shown("ThemeShopPage"));
    EXPECT_TRUE(shown("LevelSelPage"));
}

// Wherever the player left off, the page opens again at theme 1; Back returns to the cat
// shop.
TEST_F(MenuPagesTest, ThemeShopStartsAgainAtTheFirstTheme) {
    open_theme_shop();
    press("ThemeShopPage/Next");
    press("ThemeShopPage/Next");
    EXPECT_EQ(view().preview, 3);
    press("ThemeShopPage/Back");
    EXPECT_FALSE(shown("ThemeShopPage"));
    EXPECT_TRUE(shown("CharSelPage"));

    press("CharSelPage/Themes");
    EXPECT_EQ(shop().index, 1);
    EXPECT_EQ(view().preview, 1);
    EXPECT_FALSE(shown("ThemeShopPage/Prev"));
}

// The calendar shows its days in order; only the first can be pressed, and pressing it
// changes no balance and no stored value.
TEST_F(MenuPagesTest, DailyBonusShowsTheDaysWithOnlyTheFirstPressable) {
    press("MenuPage/DailyBonus");
    ASSERT_TRUE(shown("DailyBonusPage"));
    EXPECT_FALSE(shown("MenuPage"));
    auto* manager = obj("DailyBonusPage")->get_component<game::DailyBonusManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->dailyBonusButtons.size(), 7u);
    std::vector<bool> pressable;
    for (std::size_t i = 0; i < manager->dailyBonusButtons.size(); ++i) {
        game::DailyBonusObj* day = manager->dailyBonusButtons[i].get();
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->dayText->text, std::to_string(i + 1));
        EXPECT_TRUE(day->dayText->game_object().active_in_hierarchy());
        EXPECT_FALSE(day->valueText->text.empty());
        pressable.push_back(day->getOfferButton->is_interactable());
    }
    EXPECT_EQ(pressable, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(text("DailyBonusPage/Days/Day1/Caption"), "Day");

    const std::vector<std::string> before = stored();
    EXPECT_FALSE(obj("DailyBonusPage/Days/Day2")->get_component<engine::Button>()->click());
    press("DailyBonusPage/Days/Day1");
    EXPECT_TRUE(shown("DailyBonusPage/Note"));
    frames(120);
    EXPECT_EQ(stored(), before);

    press("DailyBonusPage/Back");
    EXPECT_FALSE(shown("DailyBonusPage"));
    EXPECT_TRUE(shown("MenuPage"));
}

}  // namespace
}  // namespace scenario
