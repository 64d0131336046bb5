// "catrun tool": the save file to and from JSON and the preference store's subcommands, on
// a temporary data folder.
#include "app/cli.h"
#include "app/settings.h"
#include "persistence/persistence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Runs the command inside the test process with string streams for its two outputs, so one call
// yields the exit code and both texts to compare. The words passed start after "tool", at the
// group name such as "gamedata".
Result tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = app::run_tool(args, out, err);
    return {code, out.str(), err.str()};
}

// A failure says why in exactly one line.
void expect_one_line_failure(const Result& r, const std::string& fragment) {
    // Code 1 means a well-formed command that could not be carried out; wrong usage gives 2 and is
    // checked separately.
    EXPECT_EQ(r.code, 1) << r.err;
    // Counting newlines also demands that the message ends its own line: text without a final
    // newline counts 0 and fails just as two lines do.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// Gives each test its own empty folder. The process id and the test name are both in the path, so
// tests running at the same time in separate processes do not share files.
class ToolCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("catrun_tool_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a run that died before TearDown may have left a folder of the
        // same name; its files would change what these tests see.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(ToolCli, GameDataGoesToJsonAndBack) {
    const std::string fixture = std::string(CATRUN_SOURCE_DIR) + "/tests/fixtures/gamedata_mono_basic.dat";
    const Result shown = tool({"gamedata", "to-json", fixture});
    EXPECT_EQ(shown.code, 0) << shown.err;
    // The comparison is byte for byte, so key order, the lack of spaces and the single closing
    // newline are all part of the expected output.
    const std::string json =
        R"({"isPromoCodeApplied":false,"isRated":true,"miniMoregames":["com.tamvore.runner","com.tamvore.puzzle"],"miniMoregamesVersion":7})";
    EXPECT_EQ(shown.out, json + "\n");

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool opens it. The JSON leaves out isPromoCodeApplied, which must come back
    // as false.
    std::ofstream(at("edited.json")) << R"({"isRated":false,"miniMoregames":["com.x"],"miniMoregamesVersion":8})";
    const Result made = tool({"gamedata", "from-json", at("edited.json"), at("GameData.dat")});
    EXPECT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(tool({"gamedata", "to-json", at("GameData.dat")}).out,
              R"({"isPromoCodeApplied":false,"isRated":false,"miniMoregames":["com.x"],"miniMoregamesVersion":8})"
              "\n");
}

TEST_F(ToolCli, GameDataFailuresAreOneLineAndTouchNothing) {
    std::ofstream(at("junk.dat")) << "junk";
    expect_one_line_failure(tool({"gamedata", "to-json", at("junk.dat")}), "is not a game data record");
    expect_one_line_failure(tool({"gamedata", "to-json", at("none.dat")}), "no such file");

    const std::string old_json = R"({"isRated":true})";
    std::ofstream(at("good.json")) << old_json;
    // Must stop the test on failure: without out.dat both later reads would give empty strings,
    // and the "unchanged" check would pass without proving anything.
    ASSERT_EQ(tool({"gamedata", "from-json", at("good.json"), at("out.dat")}).code, 0);
    std::ifstream before_in(at("out.dat"), std::ios::binary);
    const std::string before(std::istreambuf_iterator<char>(before_in), {});
    std::ofstream(at("bad.json")) << R"({"isRated":"yes"})";
    // One input has a value of the wrong type and the next does not exist. In both cases the
    // output file already holds a good record, which has to survive the failed conversion.
    expect_one_line_failure(tool({"gamedata", "from-json", at("bad.json"), at("out.dat")}), "'isRated' must be");
    expect_one_line_failure(tool({"gamedata", "from-json", at("missing.json"), at("out.dat")}), "cannot open");
    std::ifstream after_in(at("out.dat"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after_in), {}), before);

    // Incomplete or unknown commands return 2. The from-json case has an input path but no output
    // path.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"gamedata"}, {"gamedata", "to-json"}, {"gamedata", "from-json", "a"}, {"other"}}) {
        EXPECT_EQ(tool(args).code, 2);
    }
}

TEST_F(ToolCli, PrefsAreListedReadSetAndDeleted) {
    const std::string d = dir.string();
    EXPECT_EQ(tool({"prefs", "set", "TotalCoins", "int", "120", "--data-dir", d}).code, 0);
    EXPECT_EQ(tool({"prefs", "set", "MusicVolume", "float", "0.25", "--data-dir", d}).code, 0);
    // The folder option comes before the subcommand here and last in the other calls; both places
    // must work.
    EXPECT_EQ(tool({"prefs", "--data-dir", d, "set", "SelTheme", "string", "Snow Night"}).code, 0);
    // An unknown key only draws a warning on the error stream: the value is still stored, as the
    // list below shows.
    const Result unknown = tool({"prefs", "set", "Typo", "int", "1", "--data-dir", d});
    EXPECT_EQ(unknown.code, 0);
    EXPECT_NE(unknown.err.find("'Typo' is not one of the game's keys"), std::string::npos);

    // Rows are sorted by key and not by time of writing: TotalCoins was set first but comes third.
    // Tabs separate the fields, so the space in "Snow Night" stays unambiguous.
    EXPECT_EQ(tool({"prefs", "list", "--data-dir", d}).out,
              "MusicVolume\tfloat\t0.25\nSelTheme\tstring\tSnow Night\nTotalCoins\tint\t120\nTypo\tint\t1\n");
    EXPECT_EQ(tool({"prefs", "get", "TotalCoins", "--data-dir", d}).out, "120\n");
    EXPECT_EQ(tool({"prefs", "delete", "Typo", "--data-dir", d}).code, 0);
    expect_one_line_failure(tool({"prefs", "get", "Typo", "--data-dir", d}), "no key 'Typo'");
    // A second delete of the same key is a failure, not a silent success.
    expect_one_line_failure(tool({"prefs", "delete", "Typo", "--data-dir", d}), "no key 'Typo'");

    // Reads the database through the engine's own class, so the tool's writes are checked apart
    // from the tool's reads.
    engine::PreferenceStore store(dir / "prefs.sqlite");
    EXPECT_EQ(store.get_int("TotalCoins"), 120);
    EXPECT_EQ(store.get_string("SelTheme"), "Snow Night");
}

TEST_F(ToolCli, PrefsRefuseBadValuesAndDoNotMakeAStoreJustToRead) {
    const std::string d = dir.string();
    // Each row breaks one rule: trailing text after a number, an int one above the 32-bit maximum
    // of 2147483647, a float that is not finite, an empty float, an unknown type, a missing key,
    // an option without its value, and an unknown subcommand.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"prefs", "set", "TotalCoins", "int", "12x", "--data-dir", d},
             {"prefs", "set", "TotalCoins", "int", "2147483648", "--data-dir", d},
             {"prefs", "set", "MusicVolume", "float", "nan", "--data-dir", d},
             {"prefs", "set", "MusicVolume", "float", "", "--data-dir", d},
             {"prefs", "set", "TotalCoins", "bool", "1", "--data-dir", d},
             {"prefs", "get", "--data-dir", d},
             {"prefs", "list", "--data-dir"},
             {"prefs", "shout", "--data-dir", d},
         }) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(tool(args).code, 2);
    }
    // Five of the refused commands were sets, so arguments must be checked before the store is
    // opened, since no file may be left behind.
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite"));
    // The command itself is valid here, so the result is 1 and not 2, and reading must not create
    // the folder either.
    expect_one_line_failure(tool({"prefs", "list", "--data-dir", at("nowhere")}), "no preference store");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(GameDataSettings, TheLibraryNameIsReadAndAnEmptyOrMistypedOneKeepsTheDefault) {
    const fs::path d = fs::temp_directory_path() / ("catrun_tool_settings_" + std::to_string(::getpid()));
    fs::create_directories(d);
    struct Case {
        const char* json;
        std::string expected;
    };
    const std::string def(game::kDefaultGameDataLibrary);
    // After one usable name come an empty string, a number in its place, and a parent that is not
    // an object; those three must all give the default.
    for (const Case& c : std::vector<Case>{{R"({"game_data":{"library_name":"Lib, Version=2.0.0.0"}})", "Lib, Version=2.0.0.0"},
                                          {R"({"game_data":{"library_name":""}})", def},
                                          {R"({"game_data":{"library_name":3}})", def},
                                          {R"({"game_data":"x"})", def}}) {
        SCOPED_TRACE(c.json);
        // Opening the stream truncates the file, so no text from the previous case remains.
        std::ofstream(d / "settings.json") << c.json;
        EXPECT_EQ(app::Settings::load(std::string(CATRUN_SOURCE_DIR) + "/assets", d.string()).game_data_library,
                  c.expected);
    }
    fs::remove_all(d);
}

}  // namespace
