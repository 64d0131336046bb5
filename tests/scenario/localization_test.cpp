// The interface language in the running game: the pop-up and the drop-down switch every
// label at once, a scene loaded later comes up in the chosen language, the device language
// counts at a first start only, and the shipped table holds every key the scenes and the
// code look up, in every language.
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "menus/menus.h"
#include "persistence/persistence.h"
#include "scenario_fixture.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace scenario {
namespace {

namespace fs = std::filesystem;
using game::LanguageHandler;

// Every observer on a shown label, with what it shows.
struct ShownLabel {
    // The path only names the label in a failure message. The key and the text are what a check
    // compares.
    std::string path, key, text;
};

// Collects the observers under every root in the world. An observer whose own object has no UiText
// is left out, because there is no shown text to compare.
std::vector<ShownLabel> shown_labels(const engine::World& world) {
    std::vector<ShownLabel> out;
    std::vector<game::UITextObserver*> observers;
    for (engine::GameObject* root : world.roots()) root->get_components_in_children(observers);
    for (game::UITextObserver* o : observers) {
        // A hidden observer is not registered with the handler, so its label may still hold the
        // previous language until it is shown again.
        if (!o->is_active_and_enabled()) continue;
        if (auto* t = o->game_object().get_component<engine::UiText>()) {
            out.push_back({o->game_object().path(), o->key, t->text});
        }
    }
    return out;
}

// Each shown label reads the current language's text of its key (figures filled in).
void expect_all_in_current_language(const engine::World& world) {
    const LanguageHandler& h = *LanguageHandler::Instance(world);
    const std::vector<ShownLabel> labels = shown_labels(world);
    // Without this check an empty list would pass, because the loop below would compare nothing.
    ASSERT_FALSE(labels.empty());
    for (const ShownLabel& l : labels) {
        // A key such as "Open {0} box!" is a pattern, while its label shows the pattern with the
        // figure put in, so the two would never be equal. Tests check such labels by their exact
        // text.
        if (l.key.find('{') != std::string::npos) continue;  // filled by its code
        EXPECT_EQ(l.text, h.GetCurrentLanguageText(l.key)) << l.path;
    }
}

// A missing object or text gives a marker string with the path instead of a null access, so the
// caller's EXPECT_EQ fails and prints which path was wrong.
std::string text_at(app::Game& game, const std::string& path) {
    engine::GameObject* o = game.ui()->find(path);
    auto* t = o ? o->get_component<engine::UiText>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
}

class LocalizationTest : public ::testing::Test {
protected:
    // May be called several times in one test, each call replacing the game. A failed ASSERT in
    // here returns from boot only and the test body runs on. Pointers into the earlier world must
    // not be used after a second call.
    void boot(const std::string& scene, app::GameConfig cfg = test_config()) {
        // The new Game is fully constructed before the assignment destroys the old one, so for a
        // moment both exist.
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot(scene)) << game->scenes().last_error();
        game->run_frames(2);
    }
    // Looked up in the current world on each call, so it stays right after boot has replaced the
    // game.
    LanguageHandler& handler() { return *LanguageHandler::Instance(game->world()); }
    // Runs two frames after the tap, whether or not it hit anything. A test that must see the
    // effect before any frame runs calls ui()->click directly.
    bool click(const std::string& path) {
        const bool ok = game->ui()->click(path);
        game->run_frames(2);
        return ok;
    }
    void TearDown() override { game.reset(); }
    std::unique_ptr<app::Game> game;
};

TEST_F(LocalizationTest, ThePopUpReTextsEveryShownLabelAtOnceAndMarksTheChoice) {
    boot("Settings");
    ASSERT_TRUE(click("MenuPage/SettingsButton"));
    ASSERT_TRUE(click("OptionsPage/Language"));
    engine::GameObject* board = game->ui()->find("LanguageSelection/Panel/Board");
    ASSERT_NE(board, nullptr);
    // One button for each language of the table, with Language0 as the first. The number in a
    // button's name is the language index: 1 is German, 2 is French.
    ASSERT_EQ(board->child_count(), handler().table().numberOfLanguages);
    EXPECT_EQ(text_at(*game, "Board/Language1/Label"), "Deutsch") << "each language in its own words";

    // The third button: French. No frame runs between the tap and the check.
    ASSERT_TRUE(game->ui()->click("LanguageSelection/Panel/Board/Language2"));
    // The default of -1 is no valid index, so a choice that was not stored cannot pass for one.
    EXPECT_EQ(game->prefs().get_int(game::keys::LanguageIndex, -1), 2);
    EXPECT_EQ(text_at(*game, "SettingsPage/Panel/Heading"), "Réglages");
    EXPECT_EQ(text_at(*game, "LanguageSelection/Panel/Heading"), "Langue");
    EXPECT_EQ(text_at(*game, "OptionsPage/Language/Label"), "Français");
    expect_all_in_current_language(game->world());
    // Exactly one button may carry the chosen picture. The loop also checks that the others have
    // the plain one, so a mark left on the earlier language would fail.
    for (std::size_t i = 0; i < board->child_count(); ++i) {
        EXPECT_EQ(board->child(i)->get_component<engine::UiImage>()->sprite, i == 2 ? "ui_button_chosen" : "ui_button")
            << i;
    }

    // Back closes the pop-up only; labels shown later come up in French too.
    game->step_with([](engine::Input& in) { in.press(engine::Key::Escape); });
    game->run_frames(1);
    EXPECT_FALSE(board->active_in_hierarchy());
    EXPECT_TRUE(game->ui()->find("SettingsPage/Panel")->active_in_hierarchy());
    ASSERT_TRUE(click("SettingsPage/Panel/Back"));
    EXPECT_EQ(text_at(*game, "MenuPage/Play/Label"), "Jouer");
    expect_all_in_current_language(game->world());
}

TEST_F(LocalizationTest, ASceneLoadedLaterComesUpInTheChosenLanguage) {
    app::GameConfig cfg = test_config();
    // A short code here, while the loading page test passes the name "German". Both forms are
    // expected to select the same language.
    cfg.language = "de";
    boot("MainMenu", std::move(cfg));
    EXPECT_EQ(text_at(*game, "MenuPage/Play/Label"), "Spielen");
    game->ui()->find("MenuPage")->set_active(false);  // left for the level, as Play leaves it
    ASSERT_TRUE(game->scenes().load("f1"));
    game->run_frames(3);
    ASSERT_EQ(game->scenes().active_scene(), "f1");
    // The handler's loading flag must be down again once the new scene is active.
    EXPECT_FALSE(handler().isSceneLoading);
    ASSERT_TRUE(click("Hud/PauseButton"));
    EXPECT_EQ(text_at(*game, "PausePage/Panel/Resume/Label"), "Weiter");
    EXPECT_EQ(text_at(*game, "PausePage/Panel/Home/Label"), "Menü");
    expect_all_in_current_language(game->world());
}

// These labels come from patterns with placeholders, which expect_all_in_current_language skips,
// so their full texts are spelled out here.
TEST_F(LocalizationTest, TextsWithFiguresFollowTheLanguageWithTheirFigures) {
    boot("MainMenu");
    ASSERT_TRUE(click("MenuPage/Play"));
    ASSERT_TRUE(click("CharSelPage/Play"));
    EXPECT_EQ(text_at(*game, "LevelSelPage/Forest/LevelText"), "Level 1/50");
    EXPECT_EQ(text_at(*game, "LevelSelPage/Cave/UnlockText"), "Complete 4 more levels in Forest");
    // Switches by the language's name. No frame runs before the next two checks, so the labels
    // must be filled in again during the call itself.
    ASSERT_TRUE(game::select_language(handler(), "Russian"));
    EXPECT_EQ(text_at(*game, "LevelSelPage/Forest/LevelText"), "Уровень 1/50");
    EXPECT_EQ(text_at(*game, "LevelSelPage/Cave/UnlockText"), "Осталось уровней (Лес): 4")
        << "the theme inside the sentence is translated too";
}

TEST_F(LocalizationTest, TheLoadingPageKeepsItsDotsThroughTheLoadInTheChosenLanguage) {
    app::GameConfig cfg = test_config();
    cfg.language = "German";
    boot("MainMenu", std::move(cfg));
    ASSERT_TRUE(click("MenuPage/Play"));
    ASSERT_TRUE(click("CharSelPage/Play"));
    ASSERT_TRUE(click("LevelSelPage/Forest/Play"));
    game->run_frames(150);
    ASSERT_EQ(game->scenes().active_scene(), "f1");
    // The menu is looked up after f1 has become the active scene, so this also requires that the
    // menu and its loading page outlive the change of scene.
    const game::MainMenu* menu = game::MainMenu::Instance(game->world());
    ASSERT_NE(menu, nullptr);
    const game::Loading* loading = menu->LoadingPage->get_component<game::Loading>();
    // With no dots the wanted text would be the bare word, and the test could not tell kept dots
    // from lost ones.
    ASSERT_GT(loading->dotCount, 0);
    // Built from the count the page has reached, so the test does not depend on timing: a dotCount
    // of 3 gives "Lädt . . .".
    std::string want = "Lädt";
    for (int i = 0; i < loading->dotCount; ++i) want += " .";
    EXPECT_EQ(loading->loadingText->text, want) << "the push after the load keeps the dots";
}

TEST_F(LocalizationTest, TheDeviceLanguageCountsAtTheFirstStartOnly) {
    // The process id keeps test runs that go on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("catrun_language_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Each launch boots a new game on the same data directory, so what the first one stored is
    // there for the second. Only the device language differs.
    auto launch = [&](const std::string& device) {
        app::GameConfig cfg = test_config();
        cfg.data_dir = dir.string();
        cfg.device_language = device;
        boot("Settings", std::move(cfg));
    };
    launch("Italian");
    // Italian is index 4, counted from English as 0. The device language is stored as if the
    // player had chosen it, which is why the next launch keeps it.
    EXPECT_EQ(game->prefs().get_int(game::keys::LanguageIndex, -1), 4);
    EXPECT_EQ(text_at(*game, "MenuPage/Play/Label"), "Gioca");
    launch("German");
    EXPECT_EQ(text_at(*game, "MenuPage/Play/Label"), "Gioca") << "the stored choice stays";
    // The game goes first, so that nothing is still using the directory when it is removed.
    game.reset();
    fs::remove_all(dir);

    boot("Settings");  // headless: no device language, nothing stored, English
    // Falling back to English must not store a choice, or a device language could no longer count
    // at a later start.
    EXPECT_FALSE(game->prefs().has(game::keys::LanguageIndex));
    EXPECT_EQ(text_at(*game, "MenuPage/Play/Label"), "Play");
}

TEST_F(LocalizationTest, TheDropDownShowsTheTableAndSwitchesByItsCaption) {
    boot("Settings");
    engine::World& w = game->world();
    // Created dormant so that the picker has its drop-down reference, and the handler its
    // language, before awaken starts the components.
    engine::GameObject* o = w.create_dormant("Picker");
    auto* dropdown = o->add_component<engine::Dropdown>();
    auto* picker = o->add_component<game::SelectLanguageHandler>();
    picker->dropDownListMultiLanguage = dropdown->ref<engine::Dropdown>();
    // Set before the picker wakes: it must take over German as its value, not start at the first
    // entry.
    handler().SetLanguageIndex(1);
    w.awaken(*o);
    EXPECT_EQ(dropdown->options,
              (std::vector<std::string>{"English", "German", "French", "Spanish", "Italian", "Russian"}));
    EXPECT_EQ(dropdown->value, 1);
    // Entry 3 is Spanish. The change has to travel from the drop-down through the picker to the
    // handler, and from there to the menu's labels.
    dropdown->set_value(3);
    EXPECT_EQ(handler().currentLanguageIndex(), 3);
    EXPECT_EQ(text_at(*game, "MenuPage/Play/Label"), "Jugar");
}

// Wires one observer of each kind by hand, then switches the language by index and reads the
// targets straight after each call, with no frame in between.
TEST_F(LocalizationTest, EveryObserverKindFollowsASwitch) {
    boot("Settings");
    engine::World& w = game->world();
    engine::GameObject* o = w.create_dormant("Observed");
    auto* text = o->add_component<engine::UiText>();
    auto* image = o->add_component<engine::UiImage>();
    auto* sprite = o->add_component<engine::SpriteRenderer>();
    engine::GameObject* other = w.create_dormant("Other");
    auto* other_text = other->add_component<engine::UiText>();
    // The two text observers are crossed: the one on Observed writes to the text of Other, and the
    // one on Other writes to the text of Observed. This shows that they follow textHolder and not
    // the text on their own object.
    auto* by_ref = o->add_component<game::TextObserver>();
    by_ref->key = "Retry";
    by_ref->textHolder = other_text->ref<engine::UiText>();
    auto* by_ref_3d = other->add_component<game::UITextObserver3D>();
    by_ref_3d->key = "Next";
    by_ref_3d->textHolder = text->ref<engine::UiText>();
    auto* image_obs = o->add_component<game::ImageObserver>();
    image_obs->targetImg = image->ref<engine::UiImage>();
    image_obs->sourceSprites = {"sign_en", "sign_de", "sign_fr"};  // fewer than the languages
    auto* sprite_obs = o->add_component<game::SpriteeObserver>();
    sprite_obs->targetImg = sprite->ref<engine::SpriteRenderer>();
    sprite_obs->sourceSprites = {"a", "b", "c", "d", "e", "f"};
    w.awaken(*o);
    w.awaken(*other);
    EXPECT_EQ(other_text->text, "Retry");
    EXPECT_EQ(text->text, "Next");
    EXPECT_EQ(image->sprite, "sign_en");

    handler().SetLanguageIndex(1);
    EXPECT_EQ(other_text->text, "Nochmal");
    EXPECT_EQ(text->text, "Weiter");
    EXPECT_EQ(image->sprite, "sign_de");
    EXPECT_EQ(sprite->sprite, "b");
    engine::log::Capture log;
    // Index 5 is past the end of the three image pictures but within the six of the sprite, so one
    // observer has to keep sign_de while the other moves on to "f".
    handler().SetLanguageIndex(5);
    EXPECT_EQ(image->sprite, "sign_de") << "no picture for Russian: the last one stays";
    EXPECT_TRUE(log.contains("no picture for language 5"));
    EXPECT_EQ(sprite->sprite, "f");

    // Hides the observer but not its target, which sits on Other. The target keeps the Russian
    // text through the switch to French.
    o->set_active(false);
    handler().SetLanguageIndex(2);
    EXPECT_EQ(other_text->text, "Заново") << "a hidden observer is not registered";
    o->set_active(true);
    EXPECT_EQ(other_text->text, "Rejouer") << "and catches up when shown";
}

// --- the shipped table against its users --------------------------------------------------

std::set<std::string> scene_keys(std::vector<std::string>& unobserved, std::vector<std::string>& boards) {
    // Walks every scene and prefab file and returns the keys of their text observers. It also
    // appends to unobserved the texts with words that have no observer, and to boards the paths of
    // the language pop-ups.
    std::set<std::string> keys;
    const fs::path assets = app::Game::default_assets_dir();
    std::vector<fs::path> files;
    for (const char* sub : {"scenes", "prefabs"}) {
        for (const auto& e : fs::recursive_directory_iterator(assets / sub)) {
            if (e.path().extension() == ".json") files.push_back(e.path());
        }
    }
    const std::set<std::string> observer_types{"TextObserver", "UITextObserver3D", "UITextObserver"};
    // Two ASCII letters in a row count as a word, so "1/50" needs no observer and "Level 1/50"
    // does.
    const std::regex words("[A-Za-z]{2}");
    std::set<std::string> owned_by_code;
    // A std::function, because the lambda calls itself for the children.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                              const std::string& where) {
        // value() throws on anything that is not a JSON object.
        if (!o.is_object()) return;
        // The path starts with the file name, so a failure tells which file to open.
        const std::string here = where + "/" + o.value("name", std::string());
        bool observed = false;
        std::string text;
        if (o.contains("components")) {
            for (const auto& c : o["components"]) {
                const std::string type = c.value("type", std::string());
                if (observer_types.contains(type)) {
                    observed = true;
                    keys.insert(c.value("key", std::string()));
                }
                if (type == "Text") text = c.value("text", std::string());
                if (type == "LanguageSelection") boards.push_back(here);
                // The loading page keeps its label in the language itself (with its dots).
                if (type == "Loading") owned_by_code.insert(c.value("loadingText", std::string()));
            }
        }
        // Decided after all components are read, because the observer may come before or after the
        // Text. The colon behind the path is what the filter at the end searches for.
        if (!observed && std::regex_search(text, words)) unobserved.push_back(here + ": \"" + text + "\"");
        if (o.contains("children")) {
            for (const auto& ch : o["children"]) walk(ch, here);
        }
    };
    for (const fs::path& f : files) {
        std::ifstream in(f);
        const nlohmann::json scene = nlohmann::json::parse(in);
        // A file without an "objects" list is taken as one single object and wrapped in an array,
        // so both kinds go through the same walk.
        const nlohmann::json& roots = scene.contains("objects") ? scene["objects"] : nlohmann::json::array({scene});
        for (const auto& o : roots) walk(o, f.filename().string());
    }
    // Runs after all files are read, because a Loading component can come later than the label it
    // owns.
    std::erase_if(unobserved, [&](const std::string& u) {
        for (const std::string& path : owned_by_code) {
            // The slash and the colon make whole names match: a path "Dots" covers ".../Dots:" but
            // not ".../MyDots:".
            if (!path.empty() && u.find("/" + path + ":") != std::string::npos) return true;
        }
        return false;
    });
    return keys;
}

// The literal keys of the code's calls (one call a line in our style).
std::set<std::string> code_keys() {
    // Scans the source text line by line, so a key on a later line than its call's opening bracket
    // is not found.
    std::set<std::string> keys;
    const std::regex call(R"((set_localized_text|localized|GetCurrentLanguageText)\()");
    // The "re" delimiter is needed because the pattern itself contains a bracket followed by a
    // quote, which would end a plain raw string.
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(CATRUN_SOURCE_DIR) / "src")) {
        if (e.path().extension() != ".cpp" || e.path().string().find("/localization/") != std::string::npos) continue;
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, call)) continue;
            // Copied into a named string because the regex iterator keeps pointing into it. All
            // literals after the bracket are taken, so a call that picks between a singular and a
            // plural key yields both.
            const std::string rest = m.suffix();
            for (std::sregex_iterator it(rest.begin(), rest.end(), literal), end; it != end; ++it) {
                keys.insert((*it)[1].str());
            }
        }
    }
    // Added by hand, since the scan sees quoted literals only and not a named constant.
    keys.insert(game::Loading::kBaseText);
    return keys;
}

TEST(ShippedTextTable, HoldsEveryKeyOfTheScenesAndTheCodeInEveryLanguage) {
    LanguageHandler handler;
    // Must exist before load_table, so that what the load logs is captured. The front() below is
    // evaluated only when the check fails, that is, when there is a line.
    engine::log::Capture log;
    handler.load_table(app::Game::default_assets_dir());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    const auto& table = handler.table();
    ASSERT_GE(table.numberOfLanguages, 5u);
    // Two lines of the file are not keys, so 100 keys need 102 lines. A line the parser skipped
    // would break the sum.
    EXPECT_EQ(table.outcome().keys_read + 2, table.splitTextsIntoLines.size()) << "every line read, one empty at the end";
    EXPECT_FALSE(table.outcome().carriage_returns);

    std::vector<std::string> unobserved, boards;
    std::set<std::string> keys = scene_keys(unobserved, boards);
    // Guards against a scan that finds little or nothing, which would let the loop below pass
    // without testing much. The named keys further down do the same for the code scan.
    EXPECT_GT(keys.size(), 60u);
    for (const std::string& k : code_keys()) keys.insert(k);
    for (const char* k : {"Open {0} box!", "Complete {0} more level in {1}", "Not enough diamonds", "Available"}) {
        EXPECT_TRUE(keys.contains(k)) << "the code scan finds " << k;
    }
    const std::regex placeholder(R"(\{\d\})");
    for (const std::string& key : keys) {
        const auto& english = table.allLanguages.front();
        // Stops the test at the first missing key, because the English text serves below as the
        // pattern for all the translations.
        ASSERT_TRUE(english.has(key)) << "\"" << key << "\" is not in the table";
        for (const auto& lang : table.allLanguages) {
            const std::string text = lang.ValueOfKey(key);
            EXPECT_FALSE(text.empty()) << lang.name << " has no text for \"" << key << "\"";
            // A translation that drops a placeholder loses its figure.
            const std::string pattern = english.ValueOfKey(key);
            // Each placeholder of the English text must occur somewhere in the translation. The
            // order is free, since a sentence may need {1} before {0}.
            for (std::sregex_iterator it(pattern.begin(), pattern.end(), placeholder), end; it != end; ++it) {
                EXPECT_NE(text.find(it->str()), std::string::npos) << lang.name << " \"" << key << "\" lacks " << it->str();
            }
        }
    }
    for (const std::string& u : unobserved) {
        // Multipliers such as "3X" are figures, not words.
        if (u.find("\"3X\"") == std::string::npos && u.find("\"2X\"") == std::string::npos) ADD_FAILURE() << u << " has no observer";
    }
    // At least one scene or prefab must carry the language pop-up, or the player would have no
    // board to choose from.
    EXPECT_FALSE(boards.empty());
    for (const auto& lang : table.allLanguages) EXPECT_FALSE(lang.ValueOfKey("LanguageName").empty()) << lang.name;
}

}  // namespace
}  // namespace scenario
