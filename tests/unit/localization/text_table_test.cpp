// The text table's format and the language handler's choices, on small tables.
#include "engine/base/log.h"
#include "engine/prefs/preference_store.h"
#include "game_core/localization/localization.h"
#include "persistence/persistence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using game::LanguageHandler;
using game::Localization::TextReader;

// --- reading ----------------------------------------------------------------------------

TEST(TextReader, ReadsTheFormatRules) {
    // Each row holds one table text, the language names expected from its header line and a list
    // of lookups. An empty expected text means the lookup finds nothing for that key.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        // key, language position, expected text
        std::vector<std::tuple<std::string, std::size_t, std::string>> lookups;
    };
    // Cell 0 of a line is the key, so a language's position is its cell number minus one: in Play,
    // Play, Spielen the third cell has position 1. In the short-line row, "No" has two cells where
    // the header has three, so reading ends there. Neither "No" nor the complete "Later" line
    // after it is kept, and both look up as empty.
    const std::vector<Case> cases{
        {"the third cell is the second language", "KEY\tEnglish\tGerman\nPlay\tPlay\tSpielen\n",
         {"ENGLISH", "GERMAN"}, {{"Play", 1, "Spielen"}, {"Play", 0, "Play"}}},
        {"names are upper-cased and trimmed", "KEY\t  english \t german\r\nYes\tYes\tJa\r\n",
         {"ENGLISH", "GERMAN"}, {{"Yes", 0, "Yes"}}},
        {"a carriage return stays in the last column", "KEY\tEnglish\tGerman\r\nYes\tYes\tJa\r\nNo\tNo\tNein\r\n",
         {"ENGLISH", "GERMAN"}, {{"Yes", 1, "Ja\r"}, {"No", 0, "No"}}},
        {"the first line with a key wins in every language",
         "KEY\tEnglish\tGerman\nOK\tOK\tGut\nOK\tOkay\tPrima\n", {"ENGLISH", "GERMAN"}, {{"OK", 0, "OK"}, {"OK", 1, "Gut"}}},
        {"a short line ends the reading", "KEY\tEnglish\tGerman\nYes\tYes\tJa\nNo\tNo\nLater\tLater\tSpäter\n",
         {"ENGLISH", "GERMAN"}, {{"Yes", 1, "Ja"}, {"No", 0, ""}, {"Later", 1, ""}}},
        {"keys and texts are not trimmed or unescaped", "KEY\tEnglish\n Play \\n\t Go \\n\n",
         {"ENGLISH"}, {{" Play \\n", 0, " Go \\n"}, {"Play", 0, ""}}},
        {"an editor's byte-order mark is not part of the table", "\xEF\xBB\xBFKEY\tEnglish\nYes\tYes\n",
         {"ENGLISH"}, {{"Yes", 0, "Yes"}}},
        {"extra cells are ignored", "KEY\tEnglish\nYes\tYes\tJa\tOui\n", {"ENGLISH"}, {{"Yes", 0, "Yes"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextReader r = TextReader::from_text(c.text);
        // This must stop the test on a mismatch, because the next two loops index allLanguages by
        // positions taken from the expected lists and could run past its end.
        ASSERT_EQ(r.numberOfLanguages, c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(r.allLanguages[i].name, c.names[i]);
        // ValueOfKey gives an empty string for a key it lacks, so at this level a missing key and
        // an empty cell look alike. The fallback to English or to the key belongs to the handler.
        for (const auto& [key, lang, want] : c.lookups) EXPECT_EQ(r.allLanguages[lang].ValueOfKey(key), want) << key;
    }
}

// The outcome tells how far the reading came. stopped_at counts lines from 0: the header is 0,
// "Yes" is 1, and the empty piece after the last line feed is 2.
TEST(TextReader, TellsANormalEndFromAShortLineAndAnUnusableTable) {
    const TextReader normal = TextReader::from_text("KEY\tEnglish\nYes\tYes\n");
    EXPECT_TRUE(normal.usable());
    EXPECT_EQ(normal.outcome().keys_read, 1u);
    EXPECT_EQ(normal.outcome().stopped_at, 2u) << "the empty last line";
    // In turn: no text, a header without a language column, a header with no key line under it,
    // and bytes that hold no tab at all. A table needs at least one language and one key to be
    // usable.
    for (const char* bad : {"", "KEY\n", "KEY\tEnglish\n", "\x01\x02\xff\xfe garbage"}) {
        EXPECT_FALSE(TextReader::from_text(bad).usable()) << bad;
    }
}

TEST(TextReader, AnyBytesReadWithoutFault) {
    // The seed is fixed, so a failing round fails again with the same bytes on the next run.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // The arithmetic is unsigned 32-bit, so overflow wraps and is well defined. The byte is
        // taken from the top because the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<char>(seed >> 24);
    };
    const std::string alphabet = "\t\n\r a\xC3\xA4{}0";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Lengths run from 0 to 96, so the empty text is among the inputs, and 300 rounds visit
        // each length at least three times.
        const int n = round % 97;
        for (int i = 0; i < n; ++i) {
            const char c = next();
            text += (c & 1) ? alphabet[static_cast<unsigned char>(c) % alphabet.size()] : c;
        }
        const TextReader r = TextReader::from_text(text);
        // The count and the vector must agree even for a text that is no table, since callers use
        // numberOfLanguages as the bound for allLanguages.
        EXPECT_EQ(r.allLanguages.size(), r.numberOfLanguages);
        LanguageHandler h;
        // The handler gets the table whether or not it is usable, then an index from 0 to 4 that
        // may lie outside it, then the whole text as a key. The answer is thrown away, as the
        // point is that these calls come back at all.
        h.use_table(r);
        h.SetLanguageIndex(round % 5);
        (void)h.GetCurrentLanguageText(text);
    }
}

// --- the handler ------------------------------------------------------------------------

class HandlerTest : public ::testing::Test {
protected:
    // The handler is given a pointer to the store, so the store has to outlive it. The member
    // order below sees to that.
    void SetUp() override { handler.set_store(&store); }
    void use(const std::string& text) { handler.use_table(TextReader::from_text(text)); }

    // Keeps the last text it was handed. shown starts empty, which is how a test sees that an
    // observer has not been texted yet.
    struct Label : game::Observer {
        std::string shown;
        void OnLanguageChanged(const std::string& value) override { shown = value; }
    };

    // Members are destroyed in reverse order, so the store must stay declared before the handler
    // that points to it. The framework builds a new fixture for each test, so no stored language
    // leaks from one test to the next.
    engine::PreferenceStore store = engine::PreferenceStore::in_memory();
    LanguageHandler handler;
};

// The German cell of "Next" is empty on purpose. The line still has four cells, so it counts as a
// complete line with a gap and does not end the reading.
const char* const kTable = "KEY\tEnglish\tGerman\tFrench\nPlay\tPlay\tSpielen\tJouer\nNext\tNext\t\tSuivant\n";

TEST_F(HandlerTest, DeviceLanguageIsTakenOnlyAtTheFirstStart) {
    use(kTable);
    handler.device_language = "french";
    // Without an argument the handler decides for itself: nothing is stored yet, so it looks for
    // the device language among the column names, finds FRENCH at position 2 and stores that 2.
    handler.SetLanguageIndex();
    EXPECT_EQ(store.get_int(game::keys::LanguageIndex, -1), 2) << "a lower-case name matches";
    EXPECT_EQ(handler.GetCurrentLanguageText("Play"), "Jouer");

    // An explicit choice is stored as well. The call without an argument then finds the 1 and
    // leaves the device language out of account, although "French" would match.
    handler.SetLanguageIndex(1);
    handler.device_language = "French";
    handler.SetLanguageIndex();
    EXPECT_EQ(handler.currentLanguageIndex(), 1) << "a stored choice outlives the device language";
}

TEST_F(HandlerTest, AnUnknownDeviceLanguageStoresNothingAndShowsTheFirstColumn) {
    use(kTable);
    // The second pass relies on the first having stored nothing, because a stored index would hide
    // the device language. An empty name is treated like an unknown one.
    for (const char* device : {"Klingon", ""}) {
        handler.device_language = device;
        handler.SetLanguageIndex();
        EXPECT_FALSE(store.has(game::keys::LanguageIndex)) << device;
        EXPECT_EQ(handler.GetCurrentLanguageText("Play"), "Play");
    }
}

TEST_F(HandlerTest, AGapFallsBackToEnglishThenToTheKey) {
    use(kTable);
    // With German chosen the lookup tries the German cell, then the English one, then returns the
    // key itself. "Next" stops at the second step and "Retry", which has no line, at the third.
    handler.SetLanguageIndex(1);
    EXPECT_EQ(handler.GetCurrentLanguageText("Play"), "Spielen");
    EXPECT_EQ(handler.GetCurrentLanguageText("Next"), "Next") << "an empty cell";
    EXPECT_EQ(handler.GetCurrentLanguageText("Retry"), "Retry") << "a key the table lacks";
    // The inner call gives "Spielen", which is no key of the table, so the outer call hands it
    // back unchanged. This holds as long as a translated text is not itself a key with another
    // translation.
    EXPECT_EQ(handler.GetCurrentLanguageText(handler.GetCurrentLanguageText("Play")), "Spielen")
        << "a text looked up twice stays itself";
}

TEST_F(HandlerTest, AStoredIndexOutsideTheTableShowsTheFirstColumnAndKeepsTheValue) {
    use(kTable);
    // The table has positions 0 to 2, so 3 is the first one past the end, -1 lies before the start
    // and 99 is far outside. They are written straight to the store, not through SetLanguageIndex.
    for (int stored : {3, -1, 99}) {
        store.set_int(game::keys::LanguageIndex, stored);
        EXPECT_EQ(handler.currentLanguageIndex(), 0) << stored;
        EXPECT_EQ(handler.GetCurrentLanguageText("Play"), "Play");
        // The fallback to column 0 applies to what is shown. The stored number survives, so a
        // table with more columns could still honour it.
        EXPECT_EQ(store.get_int(game::keys::LanguageIndex), stored) << "nothing is overwritten";
    }
}

TEST_F(HandlerTest, ObserversAreReTextedInOrderAndWaitDuringASceneChange) {
    use(kTable);
    Label a, b;
    // The keys are set before registering, because add_observer may text the observer at once from
    // its key.
    a.key = "Play";
    b.key = "Next";
    handler.add_observer(a);
    EXPECT_EQ(a.shown, "Play") << "texted at once";
    // Between unloading and loaded, a new observer is registered but not texted. on_scene_loaded
    // then delivers the text that was held back.
    handler.on_scene_unloading();
    handler.add_observer(b);
    EXPECT_EQ(b.shown, "") << "waits for the scene to load";
    handler.on_scene_loaded();
    EXPECT_EQ(b.shown, "Next");
    handler.SetLanguageIndex(std::string_view("FRENCH"));
    EXPECT_EQ(a.shown, "Jouer");
    EXPECT_EQ(b.shown, "Suivant");
    handler.remove_observer(a);
    // German would give a the text "Spielen", so the unchanged "Jouer" shows that the removal
    // worked. b moves from "Suivant" to "Next" through the English fallback, so it was texted
    // again.
    handler.SetLanguageIndex(1);
    EXPECT_EQ(a.shown, "Jouer") << "a removed observer is left alone";
    EXPECT_EQ(b.shown, "Next");
    handler.SetLanguageIndex(std::string_view("Klingon"));
    EXPECT_EQ(handler.currentLanguageIndex(), 1) << "no match keeps the language";
}

TEST_F(HandlerTest, SelectLanguageTakesNamesAndCodes) {
    use(kTable);
    // Both a two-letter code and a name in lower case find their column, and the result tells
    // whether one was found.
    EXPECT_TRUE(game::select_language(handler, "fr"));
    EXPECT_EQ(handler.currentLanguageIndex(), 2);
    EXPECT_TRUE(game::select_language(handler, "german"));
    EXPECT_EQ(handler.currentLanguageIndex(), 1);
    engine::log::Capture log;
    // Russian has no column in this table. The call fails, the log lists the names that can be
    // chosen, and the language picked before stays.
    EXPECT_FALSE(game::select_language(handler, "ru"));
    EXPECT_TRUE(log.contains("ENGLISH, GERMAN, FRENCH"));
    EXPECT_EQ(handler.currentLanguageIndex(), 1);
}

TEST(LanguageHandlerTable, AMissingOrDamagedFileKeepsEnglishWithOneLogLine) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "catrun_text_table_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The binary row passes its length of 10, because the text ends in two zero bytes and a plain
    // C string would stop at the first. The empty text of the first row means that no file is
    // written.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"missing", ""}, {"header only", "KEY\tEnglish\tGerman\n"}, {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)}};
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        fs::remove(dir / "MultiLanguageData.txt");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before load_table opens it.
        if (!bytes.empty()) std::ofstream(dir / "MultiLanguageData.txt", std::ios::binary) << bytes;
        LanguageHandler handler;
        engine::log::Capture log;
        handler.load_table(dir.string());
        std::size_t lines = 0;
        // Counts the lines that mention the text table, so an unrelated log line would not disturb
        // the count.
        for (const auto& l : log.lines()) lines += l.find("text table") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u);
        // A handler whose table could not be loaded still offers one language, ENGLISH. Index 3 is
        // then out of range, and a lookup ends at the key, which is itself the English text.
        EXPECT_EQ(handler.language_names(), std::vector<std::string>{"ENGLISH"});
        handler.SetLanguageIndex(3);
        EXPECT_EQ(handler.GetCurrentLanguageText("Level Complete!"), "Level Complete!");
    }
    fs::remove_all(dir);
}

TEST(LanguageHandlerTable, AShortLineInTheMiddleIsSaidOnce) {
    LanguageHandler handler;
    engine::log::Capture log;
    handler.use_table(TextReader::from_text("KEY\tEnglish\tGerman\nYes\tYes\tJa\nNo\tNo\nLater\tLater\tSpäter\n"));
    EXPECT_TRUE(log.contains("line 3 has fewer cells"));
    handler.use_table(TextReader::from_text("KEY\tEnglish\tGerman\nYes\tYes\tJa\n"));
    // The capture spans both tables, so a count of one means that the second table added nothing.
    EXPECT_EQ(log.lines().size(), 1u) << "a file ending in a line feed ends normally";
}

// --- formats and the device ---------------------------------------------------------------

TEST(FormatText, FillsNumberedPlaceholdersAndLeavesTheRest) {
    EXPECT_EQ(game::format_text("Level {0}/{1}", {"5", "50"}), "Level 5/50");
    EXPECT_EQ(game::format_text("{1} before {0}", {"a", "b"}), "b before a");
    // With a single argument, {2} has no value, {x} and {} hold no number and {0 is never closed.
    // Each is copied through as it stands.
    EXPECT_EQ(game::format_text("{2} {x} {} {0", {"a"}), "{2} {x} {} {0");
}

TEST(DeviceLanguage, ReadsTheLocaleLikeTheCLibrary) {
    using game::Localization::device_language_from_locale;
    // The arguments are the values of LC_ALL, LC_MESSAGES and LANG, in that order. The first one
    // that is neither null nor empty decides, and the part before the underscore, dot or at sign
    // names the language.
    EXPECT_EQ(device_language_from_locale(nullptr, nullptr, "de_DE.UTF-8"), "German");
    EXPECT_EQ(device_language_from_locale("fr_CA", "es_ES", "de_DE"), "French") << "LC_ALL first";
    EXPECT_EQ(device_language_from_locale("", "es_ES.UTF-8", "de_DE"), "Spanish") << "then LC_MESSAGES";
    EXPECT_EQ(device_language_from_locale(nullptr, nullptr, "pt_BR@euro"), "Portuguese");
    EXPECT_EQ(device_language_from_locale(nullptr, nullptr, "ru"), "Russian");
    // C and POSIX name no language and xx is no known code. The empty answer matches no column, so
    // the handler stores nothing and shows the first one.
    for (const char* neutral : {"C", "POSIX", "C.UTF-8", "xx_YY", ""}) {
        EXPECT_EQ(device_language_from_locale(nullptr, nullptr, neutral), "") << neutral;
    }
    EXPECT_EQ(device_language_from_locale(nullptr, nullptr, nullptr), "");
}

}  // namespace
