// The menu canvas on the real "MainMenu" scene: scene routing, the race button and pop-up,
// the loading page, the level map's cards, and the way back from a level.
#include "engine/base/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "game_core/links/links.h"
#include "menus/menus.h"
#include "persistence/persistence.h"
#include "platform/platform.h"
#include "results_fixture.h"  // the stand-in ads SDK
#include "scenario_fixture.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace scenario {
namespace {

using game::MainMenu;
using game::ThemeData;
namespace keys = game::keys;

// Boots a real game per test, drives its menu canvas by calls, clicks and key presses, and reads
// the outcome back from the scene objects, the stored preferences and the run state. SetUp builds
// the game but loads no scene, so a test calls boot first and then writes the preferences its case
// needs. Those must be stored before open_map, because the level map reads them when it first
// starts; a later change needs updateThemes by hand. Time moves just when frames or back_key run.
// With 0.02 s a frame, 50 frames are one second, and the waits in the tests are chosen from that.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::GameConfig cfg;
        cfg.frame_time = 0.02;
        game = std::make_unique<app::Game>(std::move(cfg));
        // Scene loads that normally run in the background then finish at a repeatable point, which
        // the fixed frame counts in the tests rely on.
        game->scenes().set_deterministic_async(true);
    }
    void TearDown() override {
        game.reset();
    }
    // Returns void because ASSERT_TRUE can be used only in a function without a result. The one
    // frame at the end lets the objects of the scene start before a test looks at them.
    void boot(const std::string& scene = "MainMenu") {
        ASSERT_TRUE(game->boot(scene)) << game->scenes().last_error();
        frames(1);
    }
    void frames(int n) { game->run_frames(static_cast<std::uint64_t>(n)); }
    engine::PreferenceStore& prefs() { return game->prefs(); }
    // Dereferences the instance unchecked, so it needs a scene that has made the canvas. A test
    // that boots straight into a level has to ask MainMenu::Instance itself and compare with null.
    MainMenu& menu() { return *MainMenu::Instance(game->world()); }
    engine::GameObject& page(const engine::Ref<engine::GameObject>& p) { return *p.get(); }
    // Reads the page's own active flag, not that of its parents, and counts an empty reference as
    // hidden.
    bool shown(const engine::Ref<engine::GameObject>& p) { return p.get() != nullptr && p->active_self(); }
    // The path starts below LevelSelPage, for example "Pages/Page1/Cave". Lookups go through the
    // page object, so they are also used on cards that are locked.
    engine::GameObject* map_object(const std::string& path) { return menu().LevelSelPage->find_child(path); }
    // Forest and Cave sit on the first sub-page; any other name is looked up on the second. The
    // result is dereferenced unchecked, so the name must be that of a card in the scene.
    ThemeData& card(const std::string& name) {
        const std::string page_name = name == "Forest" || name == "Cave" ? "Pages/Page1/" : "Pages/Page2/";
        return *map_object(page_name + name)->get_component<ThemeData>();
    }
    /// Shows the level map, which refreshes its cards when it first starts.
    void open_map() {
        menu().LevelSelPage->set_active(true);
        frames(1);
    }
    std::string label(engine::Ref<engine::UiText>& t) { return t->text; }
    /// The back key pressed for one frame and let go the next (Escape on the desktop).
    void back_key() {
        game->step_with([](engine::Input& in) { in.press(engine::Key::Escape); });
        game->step_with([](engine::Input& in) { in.release(engine::Key::Escape); });
    }
    // Scans the stored entries, because a typed getter would hide which type is really stored. A
    // missing key is recorded as a failure without ending the test, and the String returned then
    // is just a filler.
    engine::PreferenceStore::Type stored_type(std::string_view key) {
        for (const auto& e : prefs().entries()) {
            if (e.key == key) return e.type();
        }
        ADD_FAILURE() << key << " is not stored";
        return engine::PreferenceStore::Type::String;
    }
    // Destroyed roots are skipped, since a canvas that has been dropped may still be listed. Only
    // root objects are looked at, which is where the kept canvas lives.
    int count_menu_canvases() {
        int n = 0;
        for (engine::GameObject* r : game->world().roots()) {
            if (!r->destroyed() && r->get_component<MainMenu>() != nullptr) ++n;
        }
        return n;
    }

    std::unique_ptr<app::Game> game;
};

TEST_F(MenuTest, StartsOnTheMainPageAsTheOneKeptCanvas) {
    boot();
    ASSERT_NE(MainMenu::Instance(game->world()), nullptr);
    EXPECT_TRUE(shown(menu().MenuPage));
    EXPECT_FALSE(shown(menu().LevelSelPage));
    EXPECT_TRUE(menu().game_object().persistent());
    // The default of -1 tells a stored 0 from a key that was not created.
    EXPECT_EQ(prefs().get_int(keys::MultiPlayerShown, -1), 0) << "created on first start";
    EXPECT_EQ(engine::Canvas::of(menu().game_object())->renderCamera.get(), game->world().find("Main Camera"));
    EXPECT_EQ(game->run_state().Themetag, 0);
}

TEST_F(MenuTest, LevelNumbersMapOntoTenScenesAndAreStoredUnderTheTheme) {
    boot();
    menu().run().Themetag = 2;
    // Scenes repeat every ten levels: the number is (level - 1) % 10 + 1, so 20 gives 10 and 21
    // gives 1. The levels must rise down the list, because the stored level does not go down and
    // each row expects its own level to be stored.
    const std::pair<int, const char*> cases[] = {{10, "c10"}, {11, "c1"}, {20, "c10"}, {21, "c1"}, {50, "c10"}, {51, "c1"}};
    for (const auto& [level, scene] : cases) {
        EXPECT_EQ(menu().getSceneName(level), scene) << level;
        EXPECT_EQ(prefs().get_int(keys::Cave), level) << "the level, not the scene number";
    }
    // The theme tag picks the letter before the number: 1 is f, 2 is c, 3 is s and 4 is l. Level
    // 37 gives scene 7 in each of them.
    const std::pair<int, const char*> themes[] = {{1, "f7"}, {3, "s7"}, {4, "l7"}};
    for (const auto& [tag, scene] : themes) {
        menu().run().Themetag = tag;
        EXPECT_EQ(menu().getSceneName(37), scene);
    }
}

TEST_F(MenuTest, NoThemeChosenGivesTheFirstForestSceneAndStoresNothing) {
    boot();
    // Counted after boot, because the menu's start creates keys of its own.
    const auto before = prefs().entries().size();
    menu().run().Themetag = 0;
    EXPECT_EQ(menu().getSceneName(7), "f1");
    EXPECT_EQ(prefs().entries().size(), before);
    EXPECT_FALSE(prefs().has(keys::Forest));
}

// The stored level is a high-water mark. Asking for the scene of level 1 with 23 stored still
// returns "c1", but leaves the 23 in place.
TEST_F(MenuTest, StoredLevelNeverGoesDownWhenTheNextThemeStartsAtLevelOne) {
    boot();
    prefs().set_int(keys::Cave, 23);
    menu().run().Themetag = 2;
    EXPECT_EQ(menu().getSceneName(1), "c1");
    EXPECT_EQ(prefs().get_int(keys::Cave), 23);
    menu().run().Themetag = 3;  // a theme without a key yet takes the level
    EXPECT_EQ(menu().getSceneName(1), "s1");
    EXPECT_EQ(prefs().get_int(keys::Snow), 1);
}

TEST_F(MenuTest, RaceListHoldsTheCompletedLevelsOfEveryTheme) {
    boot();
    prefs().set_int(keys::Forest, 6);
    // The stored number is the level to play next, so 6 means levels 1 to 5 are done.
    EXPECT_EQ(menu().multiplayer_levels(), (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5"}));
    prefs().set_int(keys::Forest, 14);
    prefs().set_int(keys::Cave, 3);
    prefs().set_int(keys::Snow, 1);
    // Forest 14 gives 13 completed levels, f1 to f10 and then f1 to f3 again for levels 11 to 13.
    // Cave 3 adds c1 and c2, and Snow 1 adds nothing, which makes 15 entries. Repeated scenes stay
    // in the list, so they can be drawn more often.
    const std::vector<std::string> expected{"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8",
                                            "f9", "f10", "f1", "f2", "f3", "c1", "c2"};
    EXPECT_EQ(menu().multiplayer_levels(), expected);
    const auto before = prefs().entries();
    // A draw is random, so it is checked for membership in the list and not for a fixed scene.
    // Many draws make a stray entry likely to show up.
    for (int i = 0; i < 50; ++i) {
        const std::string pick = menu().GetRandomLevelForMultiplayer();
        EXPECT_NE(std::find(expected.begin(), expected.end(), pick), expected.end()) << pick;
    }
    EXPECT_EQ(prefs().entries().size(), before.size());
    EXPECT_EQ(prefs().get_int(keys::Forest), 14) << "the draw writes no key";
}

TEST_F(MenuTest, ARaceWithFewerThanTwoCompletedLevelsFallsBackWithALogLine) {
    boot();
    // Each row writes its own keys through a function, because the damaged row stores text where
    // the others store a number.
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* scene;
    };
    // A stored 2 means one completed level, which is still too few for a draw. The fallback then
    // is that level's scene, "f1" or "c1", and "f1" when nothing is completed. Text that is no
    // number counts as nothing completed.
    const Case cases[] = {{"nothing stored", [] {}, "f1"},
                          {"one level done", [this] { prefs().set_int(keys::Forest, 2); }, "f1"},
                          {"one cave level only", [this] { prefs().set_int(keys::Cave, 2); }, "c1"},
                          {"a damaged key", [this] { prefs().set_string(keys::Forest, "lots"); }, "f1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one game, so the keys of the row before must go first.
        prefs().remove(keys::Forest);
        prefs().remove(keys::Cave);
        c.write();
        // The capture starts after the row's write, so the lines it holds come from the draw.
        engine::log::Capture log;
        EXPECT_EQ(menu().GetRandomLevelForMultiplayer(), c.scene);
        EXPECT_FALSE(log.lines().empty());
    }
}

TEST_F(MenuTest, RaceDrawsFollowTheRunSeedSoOnlyANewSeedGivesANewSequence) {
    // Each call builds a whole new game, so that nothing but the seed can differ between two
    // sequences. The old game is reset first because the assignment in SetUp would otherwise
    // construct the new one while the old one still exists. The seed is set before boot, so random
    // numbers used during start-up follow it as well.
    auto draws = [this](std::uint64_t seed) {
        game.reset();
        SetUp();
        game->world().set_random_seed(seed);
        boot();
        prefs().set_int(keys::Forest, 14);
        std::vector<std::string> picks;
        for (int i = 0; i < 12; ++i) picks.push_back(menu().GetRandomLevelForMultiplayer());
        return picks;
    };
    const auto first = draws(1);
    EXPECT_EQ(draws(1), first) << "a headless run replays its draws";
    // Twelve draws from 13 entries make two equal sequences by chance very unlikely, and with
    // fixed seeds the outcome is the same on each run.
    EXPECT_NE(draws(987654321), first) << "another launch races other levels";
}

TEST_F(MenuTest, RaceButtonReactsOnlyAfterSixForestOrTwoCaveLevels) {
    boot();
    struct Case {
        int forest, cave;  // -1: key absent
        bool open;
    };
    // The limits apply to the stored numbers: Forest 6 or Cave 2 is enough by itself. {5, 1} is
    // just below both, and {5, 2} opens through Cave alone.
    const Case cases[] = {{-1, -1, false}, {5, 1, false}, {6, -1, true}, {-1, 2, true}, {5, 2, true}, {0, 0, false}};
    auto* race = menu().multiPlayer->get_component<engine::Button>();
    for (const Case& c : cases) {
        // Clearing the whole store makes -1 a key that is really absent, not one left over from
        // the row before.
        prefs().clear();
        if (c.forest >= 0) prefs().set_int(keys::Forest, c.forest);
        if (c.cave >= 0) prefs().set_int(keys::Cave, c.cave);
        // The button's state is worked out in this call and not when a preference changes, so it
        // must come after the writes.
        menu().ActivateMultiplayer();
        EXPECT_EQ(race->interactable, c.open) << c.forest << " " << c.cave;
        EXPECT_EQ(menu().multiPlayer->find_child("Lock")->active_self(), !c.open);
    }
}

// Showing the page stores MultiPlayerShown as 1, and that stored mark, not the page's state, must
// keep the second call from showing it after it was dismissed.
TEST_F(MenuTest, RaceUnlockPopUpShowsOncePerInstallation) {
    boot();
    prefs().set_int(keys::Forest, 6);
    menu().showMultiPlayerUnlock();
    EXPECT_TRUE(shown(menu().MultiplayerUnlockPage));
    EXPECT_EQ(prefs().get_int(keys::MultiPlayerShown), 1);
    menu().dismissMultiplayerUnlock();
    EXPECT_FALSE(shown(menu().MultiplayerUnlockPage));
    menu().showMultiPlayerUnlock();
    EXPECT_FALSE(shown(menu().MultiplayerUnlockPage)) << "never twice";
}

TEST_F(MenuTest, LoadingLabelCyclesThreeDotsAndStartsNoSecondLoad) {
    boot();
    auto& loading = *menu().LoadingPage->get_component<game::Loading>();
    game::Loading::Open(page(menu().LoadingPage));
    loading.loadScene = true;  // as if this opening's load were under way: only the dots run
    const char* expected[] = {"Loading .", "Loading . .", "Loading . . .", "Loading ."};
    // The 12 frames are 0.24 s, so the checks fall at 0.74, 1.24, 1.74 and 2.24 s. Ticks come
    // every 0.5 s, which leaves about a quarter second on either side, and a frame of drift cannot
    // change the label that is read. The fourth tick wraps back to one dot.
    frames(12);  // checks fall between ticks
    for (const char* text : expected) {
        frames(25);  // 0.5 s
        EXPECT_EQ(loading.loadingText->text, text);
    }
    EXPECT_EQ(loading.async, nullptr) << "the fourth tick starts no load";
}

// Opens the loading page a second time while the first opening is still waiting. The second
// request must neither restart the wait nor queue another load.
TEST_F(MenuTest, OneOpeningLoadsOneSceneEvenWhenTappedAgain) {
    boot();
    menu().run().Themetag = 1;
    menu().run().currentLevel = 2;
    engine::log::Capture log;
    game::Loading::Open(page(menu().LoadingPage));
    frames(60);  // 1.2 s: the load is about to start
    game::Loading::Open(page(menu().LoadingPage));
    EXPECT_TRUE(log.contains("already")) << "the second request is logged as ignored";
    frames(60);
    const auto& log_of_loads = game->scenes().loaded_log();
    // The load log keeps each load, so the count shows a double load that the active scene alone
    // would hide.
    EXPECT_EQ(std::count(log_of_loads.begin(), log_of_loads.end(), "f2"), 1);
    EXPECT_EQ(game->scenes().active_scene(), "f2");
    EXPECT_FALSE(shown(menu().LoadingPage)) << "the level's HUD hides it";
}

TEST_F(MenuTest, FreshInstallShowsForestAtLevelOneAndTheOtherThemesLocked) {
    boot();
    open_map();
    ThemeData& forest = card("Forest");
    EXPECT_TRUE(forest.PlayButton->active_self());
    EXPECT_FALSE(forest.lockObject->active_self());
    EXPECT_EQ(label(forest.leveltext), "Level 1/50");
    EXPECT_EQ(prefs().get_int(keys::Forest), 1);
    // The number is what the theme before still lacks. For Cave it is 5 minus the stored Forest
    // level, so a fresh install with Forest at 1 shows 4.
    const std::pair<const char*, const char*> locked[] = {{"Cave", "Complete 4 more levels in Forest"},
                                                           {"Snow", "Complete 4 more levels in Cave"},
                                                           {"Lava", "Complete 5 more levels in Snow"}};
    for (const auto& [name, text] : locked) {
        ThemeData& c = card(name);
        EXPECT_TRUE(c.lockObject->active_self()) << name;
        EXPECT_FALSE(c.PlayButton->active_self()) << name;
        EXPECT_TRUE(c.unlockingtxt->enabled()) << name;
        EXPECT_FALSE(c.leveltext->enabled()) << name;
        EXPECT_EQ(label(c.unlockingtxt), text);
        // The key must exist as well as read 0, because opening the map is expected to create it
        // for locked themes too.
        ASSERT_TRUE(prefs().has(game::keys::theme_key(c.themeTag))) << name;
        EXPECT_EQ(prefs().get_int(game::keys::theme_key(c.themeTag)), 0) << name;
    }
}

TEST_F(MenuTest, LockedCardsFillTheirBarAsThePreviousThemeIsPlayed) {
    boot();
    prefs().set_int(keys::Forest, 3);
    prefs().set_int(keys::Cave, 6);
    prefs().set_int(keys::Snow, 5);
    prefs().set_int(keys::Lava, 0);
    // Cave and Snow are open here; the Forest 3 / Cave 0 case follows.
    open_map();
    ThemeData& lava = card("Lava");
    // Lava's bar follows Snow: (5 - 1) / 5 is 0.8, with one dot for each of the four completed
    // levels.
    EXPECT_FLOAT_EQ(lava.fill->fillAmount, 0.8f);
    for (auto* d : {&lava.dot1, &lava.dot2, &lava.dot3, &lava.dot4}) EXPECT_TRUE((*d)->active_self());
    EXPECT_FALSE(card("Snow").ProgressGroup->active_self()) << "an open card shows no bar";

    // Setting both back to 0 locks the cards that were open a moment ago, so the same objects are
    // checked going from open to locked.
    prefs().set_int(keys::Cave, 0);
    prefs().set_int(keys::Snow, 0);
    game::LevelSelection& map = *menu().LevelSelPage->get_component<game::LevelSelection>();
    // The map has already started and does not refresh by itself here, so the new numbers need
    // this call.
    map.updateThemes();
    ThemeData& cave = card("Cave");
    // Forest 3 means two completed levels out of the four that Cave needs: (3 - 1) / 4 is 0.5, two
    // dots are lit and two levels remain.
    EXPECT_FLOAT_EQ(cave.fill->fillAmount, 0.5f);
    EXPECT_TRUE(cave.dot1->active_self());
    EXPECT_TRUE(cave.dot2->active_self());
    EXPECT_FALSE(cave.dot3->active_self());
    EXPECT_EQ(label(cave.unlockingtxt), "Complete 2 more levels in Forest") << "2 of 4 done";
    ThemeData& snow = card("Snow");
    EXPECT_FLOAT_EQ(snow.fill->fillAmount, 0.0f) << "Cave 0 leaves the bar as it was";
    EXPECT_FALSE(snow.dot1->active_self());
    EXPECT_TRUE(snow.ProgressGroup->active_self());
}

// The effect belongs to a theme that has just opened: Cave is stored as 1 while PE1 is not yet
// marked. Playing it stores PE1 as 1, and this mark is what must stop the replay on the next
// refresh.
TEST_F(MenuTest, UnlockEffectPlaysOnceOnTheCardOfTheNewTheme) {
    boot();
    prefs().set_int(keys::Forest, 5);
    prefs().set_int(keys::Cave, 1);
    open_map();
    ThemeData& cave = card("Cave");
    EXPECT_FALSE(cave.lockObject->active_self());
    EXPECT_EQ(label(cave.leveltext), "Level 1/50");
    engine::GameObject* effect = map_object("Pages/Page1/Cave/PE1");
    EXPECT_TRUE(effect->active_self());
    EXPECT_EQ(prefs().get_int(keys::PE1), 1);
    // 150 frames are 3 s, long enough for the effect to end by its own timing.
    frames(150);  // the burst fades and hides itself
    EXPECT_FALSE(effect->active_self());
    menu().LevelSelPage->get_component<game::LevelSelection>()->updateThemes();
    EXPECT_FALSE(effect->active_self()) << "a later refresh does not replay it";
    EXPECT_FALSE(map_object("Pages/Page2/Snow/PE2")->active_self());
}

TEST_F(MenuTest, ThemeLevelsStoredWithAnotherTypeKeepTheirProgress) {
    boot();
    prefs().set_float(keys::Forest, 12.0f);
    prefs().set_string(keys::Cave, "7");
    // 3.6 tells rounding from cutting off: the expected level is 4, not 3.
    prefs().set_float(keys::Snow, 3.6f);
    prefs().set_string(keys::Lava, "seven");
    // Must be in place before the map opens, because the first refresh converts the values and
    // logs it.
    engine::log::Capture log;
    open_map();
    menu().LevelSelPage->get_component<game::LevelSelection>()->updateThemes();  // a second refresh
    // A null text marks the row whose card is expected to be locked.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"Forest", "Level 12/50", 12}, {"Cave", "Level 7/50", 7}, {"Snow", "Level 4/50", 4}, {"Lava", nullptr, 0}};
    for (const auto& [name, text, level] : cases) {
        SCOPED_TRACE(name);
        ThemeData& c = card(name);
        // With -1 as the default, a key lost in the conversion cannot pass for Lava's 0.
        EXPECT_EQ(prefs().get_int(game::keys::theme_key(c.themeTag), -1), level) << "written back as a whole number";
        EXPECT_EQ(stored_type(game::keys::theme_key(c.themeTag)), engine::PreferenceStore::Type::Int);
        if (text != nullptr) {
            EXPECT_TRUE(c.PlayButton->active_self());
            EXPECT_EQ(label(c.leveltext), text);
        } else {
            EXPECT_TRUE(c.lockObject->active_self()) << "text that is no number counts as 0";
        }
        const std::string named = std::string("theme level '") + name + "'";
        // Two refreshes must give exactly one line per key. The first writes the value back as an
        // Int, so the second finds nothing to convert.
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                                [&](const std::string& l) { return l.find(named) != std::string::npos; }),
                  1)
            << "one line per key";
    }
}

TEST_F(MenuTest, ACompletedThemeReadsCompletedAndPlayGoesOnFromItsFirstScene) {
    boot();
    // 51 is one past the last level and stands for a finished theme, while 50 still has its last
    // level open. Play on the finished theme gives scene (51 - 1) % 10 + 1, which is f1.
    prefs().set_int(keys::Forest, 51);
    prefs().set_int(keys::Cave, 50);
    open_map();
    EXPECT_EQ(label(card("Forest").leveltext), "Completed");
    EXPECT_TRUE(card("Forest").PlayButton->active_self());
    EXPECT_EQ(label(card("Cave").leveltext), "Level 50/50") << "the last level is still to play";
    ASSERT_TRUE(game->ui()->click("Forest/Play"));
    // 100 frames are 2 s, enough for the loading page's wait of a little over a second and the
    // load after it.
    frames(100);
    EXPECT_EQ(game->scenes().active_scene(), "f1");
    EXPECT_EQ(prefs().get_int(keys::Forest), 51) << "replaying takes no progress back";
}

TEST_F(MenuTest, UnlockEffectPlaysOnTheSubPageInView) {
    struct Case {
        const char* name;
        int forest, cave, snow, lava;
        int page_before;      // the sub-page shown when the map refreshes
        const char* effect;   // the effect that plays
        int page_after;       // the sub-page turned to
    };
    // In each row exactly one theme is newly opened, the one stored as 1. The map must turn to
    // that theme's sub-page, whichever one is in view.
    const Case cases[] = {
        {"Cave on the first page, seen from it", 5, 1, 0, 0, 0, "Pages/Page1/Cave/PE1", 0},
        {"Snow on the second page, seen from the first", 6, 5, 1, 0, 0, "Pages/Page2/Snow/PE2", 1},
        {"Lava on the second page, seen from the first", 6, 6, 6, 1, 0, "Pages/Page2/Lava/PE3", 1},
        {"Cave on the first page, seen from the second", 5, 1, 0, 0, 1, "Pages/Page1/Cave/PE1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp and TearDown are called by hand so that each row gets its own game. The call from
        // the test framework before the first row is simply replaced, and its TearDown at the end
        // resets an already empty pointer.
        SetUp();
        boot();
        for (const auto& [key, v] : {std::pair{keys::Forest, c.forest}, {keys::Cave, c.cave}, {keys::Snow, c.snow},
                                     {keys::Lava, c.lava}}) {
            prefs().set_int(key, v);
        }
        // The effects already seen stay seen.
        if (c.cave > 1) prefs().set_int(keys::PE1, 1);
        if (c.snow > 1) prefs().set_int(keys::PE2, 1);
        open_map();
        auto& pages = *menu().LevelSelPage->get_component<game::LSManager>();
        // The map opens on the first sub-page, so this row first turns the page and waits 1.2 s
        // for the slide. Opening the map has already played the effect and marked it, hence the
        // mark is set back before the refresh.
        if (c.page_before == 1) {
            pages.OnLevelsFWBtnClicked();
            frames(60);
            prefs().set_int(keys::PE1, 0);  // the theme opens while the player looks at page 2
            menu().LevelSelPage->get_component<game::LevelSelection>()->updateThemes();
        }
        engine::GameObject* effect = map_object(c.effect);
        EXPECT_TRUE(effect->active_self());
        // After 0.6 s the slide may still be settling, which is why the position is checked below
        // with a tolerance of 60 and not 1.
        frames(30);  // the turn is under way, the effect still grows
        EXPECT_EQ(pages.LSObject, c.page_after);
        engine::GameObject* page = map_object(c.page_after == 0 ? "Pages/Page1" : "Pages/Page2");
        EXPECT_TRUE(page->active_self());
        EXPECT_NEAR(page->local_position().x, 0.0f, 60.0f) << "the page with the effect is in view";
        // This also needs the parents to be active, so it fails if the effect runs on a sub-page
        // that is hidden.
        EXPECT_TRUE(effect->active_in_hierarchy());
        TearDown();
    }
}

// Walks forward through the pages and back again with the key. The exit question counts as a step
// of its own: the press that opens it must not quit, and the next press closes it without
// quitting.
TEST_F(MenuTest, BackKeyGoesBackOnePageOnTheMenus) {
    boot();
    back_key();
    EXPECT_TRUE(shown(menu().MenuPage)) << "the main page has nowhere to go back to";
    ASSERT_TRUE(game->native()->dialog().has_value()) << "so it asks before quitting";
    EXPECT_EQ(game->native()->dialog()->message, "Do you want to exit?");
    back_key();
    EXPECT_FALSE(game->native()->dialog().has_value()) << "back again answers the question with no";
    EXPECT_FALSE(game->world().quit_requested());
    ASSERT_TRUE(game->ui()->click("MenuPage/Play"));
    frames(1);
    ASSERT_TRUE(shown(menu().CharSelPage));
    ASSERT_TRUE(game->ui()->click("CharSelPage/Play"));
    frames(1);
    ASSERT_TRUE(shown(menu().LevelSelPage));
    back_key();
    EXPECT_FALSE(shown(menu().LevelSelPage));
    EXPECT_TRUE(shown(menu().CharSelPage)) << "the map goes back to the shop";
    back_key();
    EXPECT_FALSE(shown(menu().CharSelPage));
    EXPECT_TRUE(shown(menu().MenuPage)) << "the shop goes back to the main page";
    ASSERT_TRUE(game->ui()->click("MenuPage/SettingsButton"));
    frames(1);
    ASSERT_TRUE(shown(menu().SettingsPage));
    back_key();
    EXPECT_FALSE(shown(menu().SettingsPage));
    EXPECT_TRUE(shown(menu().MenuPage));
    // An action left behind by a closed page would take a later key press meant for the page in
    // view.
    EXPECT_EQ(game::back_keys(game->world())->size(), 0u) << "closed pages take their action off";
}

TEST_F(MenuTest, BackKeyInALevelPausesAndResumes) {
    boot("f2");
    frames(5);
    auto& hud = *game::InGameUIManager::Instamce(game->world());
    back_key();
    EXPECT_TRUE(hud.PausePage->active_self());
    EXPECT_EQ(game->world().clock().time_scale(), 0.0f);
    // This press arrives while the time scale is 0, so the key has to work without game time
    // moving on.
    back_key();
    EXPECT_FALSE(hud.PausePage->active_self()) << "on the pause page the key resumes";
    EXPECT_EQ(game->world().clock().time_scale(), 1.0f);
    hud.Lc->set_active(true);
    back_key();
    EXPECT_FALSE(hud.PausePage->active_self()) << "no pause under a result screen";
}

TEST_F(MenuTest, PlayOnACardStartsTheStoredLevelOfItsTheme) {
    boot();
    prefs().set_int(keys::Forest, 12);
    // Forest holds a different level, so a card that read the wrong theme's key would show up.
    // Cave 23 gives scene (23 - 1) % 10 + 1, which is c3.
    prefs().set_int(keys::Cave, 23);
    open_map();
    ASSERT_TRUE(game->ui()->click("Cave/Play"));
    // Theme, level and page change within the click itself; no frame has run yet. The loading page
    // relies on this, as it works out the scene from the run state later.
    EXPECT_EQ(menu().run().Themetag, 2);
    EXPECT_EQ(menu().run().currentLevel, 23);
    EXPECT_FALSE(shown(menu().LevelSelPage));
    EXPECT_TRUE(shown(menu().LoadingPage));
    frames(100);
    EXPECT_EQ(game->scenes().active_scene(), "c3");
    EXPECT_EQ(prefs().get_int(keys::Cave), 23);
    EXPECT_EQ(game->run_state().Themetag, 2) << "the level reads the theme from the run state";
    EXPECT_EQ(game->run_state().currentLevel, 23);
}

TEST_F(MenuTest, PageTurnsSlideBetweenSubPagesAndShrinkTheOneLeft) {
    boot();
    open_map();
    engine::GameObject* first = map_object("Pages/Page1");
    engine::GameObject* second = map_object("Pages/Page2");
    auto& pages = *menu().LevelSelPage->get_component<game::LSManager>();
    pages.OnLevelsFWBtnClicked();
    frames(60);
    EXPECT_EQ(pages.LSObject, 1);
    EXPECT_NEAR(second->local_position().x, 0.0f, 1.0f);
    EXPECT_FALSE(first->active_self());
    // The cards of the page that was left shrink to nothing, starting at child 1. They have to be
    // scaled up again when the page returns, or it would come back empty.
    EXPECT_EQ(first->child(1)->local_scale().x, 0.0f);
    EXPECT_EQ(first->child(0)->local_scale().x, 1.0f) << "child 0 is not a level button";
    pages.OnLevelsFWBtnClicked();  // not offered on the last page; ignored
    // Checked without running a frame: the page index must not move past the last sub-page even
    // for a moment.
    EXPECT_EQ(pages.LSObject, 1);
    pages.OnLevelsBackBtnClicked();
    frames(60);
    EXPECT_EQ(pages.LSObject, 0);
    EXPECT_FALSE(second->active_self());
    EXPECT_NEAR(first->local_position().x, 0.0f, 1.0f);
    EXPECT_EQ(first->child(1)->local_scale().x, 1.0f) << "the cards grow back when their page returns";
}

// The first canvas outlives scene changes, so loading the menu scene again briefly brings a second
// one. The newcomer has to go, because the survivor holds the references and the choices made so
// far.
TEST_F(MenuTest, SecondMenuSceneDropsItsOwnCanvas) {
    boot();
    MainMenu* first = MainMenu::Instance(game->world());
    first->run().Themetag = 3;
    game->scenes().load("MainMenu");
    frames(3);
    EXPECT_EQ(MainMenu::Instance(game->world()), first);
    EXPECT_EQ(count_menu_canvases(), 1);
    EXPECT_EQ(game->run_state().Themetag, 3);
}

TEST_F(MenuTest, BackToMenuShowsThePageOnTheSurvivingCanvas) {
    // The page is a pointer to a member, so one table can name a page and look it up on the canvas
    // of each row's own game.
    struct Case {
        MainMenu::Return page;
        engine::Ref<engine::GameObject> MainMenu::*shown_page;
    };
    const Case cases[] = {{MainMenu::Return::MenuPage, &MainMenu::MenuPage},
                          {MainMenu::Return::LevelMap, &MainMenu::LevelSelPage},
                          {MainMenu::Return::ThemeUnlock, &MainMenu::ThemeUnlockPage},
                          {MainMenu::Return::MultiplayerUnlock, &MainMenu::MultiplayerUnlockPage}};
    for (const Case& c : cases) {
        SetUp();
        boot();
        MainMenu* first = MainMenu::Instance(game->world());
        // Cave 2 serves two checks below: it is the level on the Cave card and it is enough to
        // open the race button.
        prefs().set_int(keys::Cave, 2);
        menu().run().Themetag = 1;
        menu().run().currentLevel = 4;
        // Hidden by hand so that the MenuPage row passes only if the way back shows the page
        // again.
        menu().MenuPage->set_active(false);
        game->scenes().load("f4");
        frames(3);
        ASSERT_EQ(game->scenes().active_scene(), "f4");
        // The level's way back: the world's menu door.
        ASSERT_TRUE(game::links(game->world()).menu->BackToMenu(game->world(), c.page));
        frames(60);  // past AddCamera's second
        EXPECT_EQ(game->scenes().active_scene(), "MainMenu");
        // The same pointer as before the level shows that the canvas was kept and not rebuilt.
        ASSERT_EQ(MainMenu::Instance(game->world()), first);
        EXPECT_EQ(count_menu_canvases(), 1);
        EXPECT_TRUE(shown(first->*c.shown_page)) << static_cast<int>(c.page);
        EXPECT_EQ(menu().run().Themetag, 1) << "the choice stays in memory";
        EXPECT_EQ(menu().run().currentLevel, 4);
        EXPECT_EQ(engine::Canvas::of(menu().game_object())->renderCamera.get(), game->world().find("Main Camera"));
        if (c.page == MainMenu::Return::LevelMap) {
            EXPECT_EQ(label(card("Cave").leveltext), "Level 2/50");
        }
        if (c.page == MainMenu::Return::ThemeUnlock) {
            EXPECT_FALSE(shown(menu().LevelSelPage));
        }
        if (c.page == MainMenu::Return::MenuPage) {
            EXPECT_TRUE(menu().multiPlayer->get_component<engine::Button>()->interactable);
        }
        TearDown();
    }
}

// Booting straight into a level leaves no canvas to return to, so the menu scene's own canvas
// becomes the instance. The page asked for here is the level map, yet the new canvas opens on its
// main page.
TEST_F(MenuTest, BackToMenuFromALevelStartedAloneBuildsTheMenu) {
    boot("f2");
    ASSERT_EQ(MainMenu::Instance(game->world()), nullptr);
    ASSERT_TRUE(game::links(game->world()).menu->BackToMenu(game->world(), MainMenu::Return::LevelMap));
    frames(3);
    EXPECT_EQ(game->scenes().active_scene(), "MainMenu");
    ASSERT_NE(MainMenu::Instance(game->world()), nullptr);
    EXPECT_TRUE(shown(menu().MenuPage)) << "a new canvas starts on its main page";
}

TEST_F(MenuTest, FreeCoinVideosPayOneHundredOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* button;  // the video button, on its page
        bool map;            // on the level map (else the shop)
        bool watched;
        int coins;
    };
    const Case cases[] = {{"LevelSelPage/FreeCoins", true, true, 140},
                          {"LevelSelPage/FreeCoins", true, false, 40},
                          {"CharSelPage/FreeCoins", false, true, 140},
                          {"CharSelPage/FreeCoins", false, false, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.watched ? " watched" : " closed early"));
        SetUp();
        boot();
        // The game keeps a plain pointer to this object, so it has to outlive the game of its row.
        // The TearDown at the end of the loop body destroys the game before this goes out of
        // scope.
        FakeAdsSdk sdk;
        game->world().provide<game::ads::AdsSdk>(&sdk);
        game::ADManager* ads = game::ADManager::Instance(game->world());
        ASSERT_NE(ads, nullptr);
        ads->TestADS = true;
        // A video has to be requested before the button can show one.
        ads->RequestRewardBasedVideo();
        prefs().set_int(keys::TotalCoins, 40);
        menu().MenuPage->set_active(false);
        (c.map ? menu().LevelSelPage : menu().CharSelPage)->set_active(true);
        frames(1);
        ASSERT_TRUE(game->ui()->click(c.button));
        EXPECT_EQ(sdk.videos_shown, 1);
        frames(2);
        // Showing the video must not pay by itself. The coins go from 40 to 140 only after the end
        // is reported, and stay at 40 when the video is closed early.
        EXPECT_EQ(prefs().get_int(keys::TotalCoins), 40) << "nothing before the end of the video";
        if (c.watched) {
            sdk.earn();
        } else {
            sdk.close_early();
        }
        frames(2);  // the ad manager hands the reward over
        EXPECT_EQ(prefs().get_int(keys::TotalCoins), c.coins);
        if (c.map) {
            // The map's coin counter must follow the stored sum while the page stays open.
            EXPECT_EQ(map_object("Coins/Value")->get_component<engine::UiText>()->text, std::to_string(c.coins));
        }
        TearDown();
    }
}

// Race mode is a flag in the run state, which survives the return to the menu, so the next
// ordinary Play has to clear it. Otherwise the level started from the map would again be set up as
// a race.
TEST_F(MenuTest, PlayOnTheMainPageEndsTheRaceModeOfTheLastRun) {
    boot();
    prefs().set_int(keys::Forest, 7);
    // At boot no level was stored and the button was locked. Forest 7 is above the limit of 6, but
    // the button opens only once this call reads it.
    menu().ActivateMultiplayer();
    ASSERT_TRUE(game->ui()->click("MenuPage/Multiplayer"));
    ASSERT_TRUE(menu().run().multiPlayerSelected);
    frames(100);
    ASSERT_NE(game::InGameUIManager::Instamce(game->world()), nullptr);
    ASSERT_TRUE(game::links(game->world()).menu->BackToMenu(game->world(), MainMenu::Return::MenuPage));
    frames(60);
    ASSERT_TRUE(shown(menu().MenuPage));
    ASSERT_TRUE(game->ui()->click("MenuPage/Play"));
    EXPECT_FALSE(menu().run().multiPlayerSelected) << "the next Play is no race";
    frames(1);
    ASSERT_TRUE(game->ui()->click("CharSelPage/Play"));
    frames(1);
    ASSERT_TRUE(game->ui()->click("Forest/Play"));
    frames(100);
    // Forest 7 leads to f7 because the race before it stored no level of its own draw.
    EXPECT_EQ(game->scenes().active_scene(), "f7");
    auto* hud = game::InGameUIManager::Instamce(game->world());
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->aislider->game_object().active_self()) << "no bot on the HUD";
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// The main page's cat is the player's chosen one, running in place.
TEST(MenuCat, ThePlayersCatRunsInPlace) {
    app::GameConfig cfg = test_config();
    cfg.frame_time = 0.02;
    app::Game game(std::move(cfg));
    ASSERT_TRUE(game.boot("MainMenu")) << game.scenes().last_error();
    engine::GameObject* cat = game.world().find("Cat");
    ASSERT_NE(cat, nullptr);
    const engine::Vec3 at = cat->position();
    // Runs one frame at a time, because last_frame holds just the latest drawing. The set drops
    // repeats, so the result is the different cat pictures seen during n frames.
    auto frames_drawn = [&](int n) {
        std::set<std::string> seen;
        for (int f = 0; f < n; ++f) {
            game.run_frames(1);
            for (const engine::DrawRecord& r : game.renderer().last_frame()) {
                if (r.kind == engine::DrawKind::Sprite && r.texture.rfind("cat", 0) == 0) seen.insert(r.texture);
            }
        }
        return seen;
    };
    // 40 frames are 0.8 s, enough for the run to pass through its four pictures. Comparing whole
    // sets also rules out pictures of another cat or another animation.
    EXPECT_EQ(frames_drawn(40), (std::set<std::string>{"cat0_run_0", "cat0_run_1", "cat0_run_2", "cat0_run_3"}));
    EXPECT_EQ(cat->position().x, at.x);  // in place

    // Back from the shop with another cat (and a stored value no cat has): the page shows it.
    for (const auto& [stored, prefix] : {std::pair{7, "cat7_run_"}, std::pair{99, "cat0_run_"}}) {
        game.prefs().set_int(game::keys::SelChar, stored);
        // Switching the object off and on stands for leaving the page and coming back. The stored
        // choice must be written before this, as it is read again when the cat becomes active.
        cat->set_active(false);
        cat->set_active(true);
        for (const std::string& t : frames_drawn(20)) EXPECT_EQ(t.rfind(prefix, 0), 0u) << stored << " " << t;
    }
}

}  // namespace
}  // namespace scenario
