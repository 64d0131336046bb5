// Faults from outside the game (a disk that takes nothing, a data folder that cannot be
// reached, stored bytes that are not text, a script that clicks under a pop-up): each is one
// clear line, a safe way on, and the exit code says whether the asked-for output exists.
#include "app/headless.h"
#include "app/report.h"
#include "engine/base/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "menus/menus.h"
#include "scenario_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty text, which the JSON
// checks then report as discarded.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs the headless path inside the test process, with a folder of its own for output. A test
// changes the base options, calls run() and then checks the returned code, err_ and the files.
class HeadlessOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Leftovers of an earlier process with the same id are removed before use.
        dir_ = fs::temp_directory_path() / ("catrun_out_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    app::Options options() const {
        app::Options o;
        o.headless = true;
        o.scene = "MainMenu";
        o.frames = 2;
        return o;
    }
    /// Runs catrun's headless path; stderr's text lands in err_.
    int run(const app::Options& o) {
        ::testing::internal::CaptureStderr();
        // Between the start and the end of the capture, so err_ holds the text of this run alone
        // and replaces that of the run before.
        const int code = app::run_headless(o);
        err_ = ::testing::internal::GetCapturedStderr();
        return code;
    }

    fs::path dir_;
    std::string err_;
};

TEST_F(HeadlessOutput, AReportOrScreenshotThatCannotBeWrittenIsOneLineAndAFailingExit) {
    struct Case {
        const char* what;
        std::string path;
        int code;
        const char* cause;
    };
    // Two ways to fail for each output: /dev/full can be opened but takes no bytes, while a path
    // in a missing folder cannot be opened at all. The exit code tells the outputs apart, 4 for
    // the report and 5 for the screenshot.
    const Case cases[] = {
        {"report", "/dev/full", 4, "No space left on device"},
        {"report", (dir_ / "missing" / "out.json").string(), 4, "No such file or directory"},
        {"screenshot", "/dev/full", 5, "No space left on device"},
        {"screenshot", (dir_ / "missing" / "shot.png").string(), 5, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        app::Options o = options();
        (std::string(c.what) == "report" ? o.report : o.screenshot) = c.path;
        EXPECT_EQ(run(o), c.code);
        // Compares the whole of stderr, so a second line fails the test as well.
        EXPECT_EQ(err_, "catrun: cannot write " + std::string(c.what) + " '" + c.path + "' (" + c.cause + ")\n");
    }
    app::Options o = options();
    o.report = (dir_ / "out.json").string();
    o.screenshot = (dir_ / "shot.png").string();
    EXPECT_EQ(run(o), 0) << err_;
    EXPECT_FALSE(nlohmann::json::parse(read_text(o.report), nullptr, false).is_discarded());
    // A PNG file starts with one byte that is not text, followed by the letters "PNG"; hence the
    // three characters from index 1.
    EXPECT_EQ(read_text(o.screenshot).substr(1, 3), "PNG");
}

TEST_F(HeadlessOutput, StoredBytesThatAreNotUtf8StillGiveAReport) {
    {
        // The inner block closes the store before the game opens the same data folder.
        engine::PreferenceStore store(dir_ / "prefs.sqlite");
        store.set_string("PlayerName", "Tom\xff\xfe!");
    }
    app::Options o = options();
    o.data_dir = dir_.string();
    o.report = (dir_ / "out.json").string();
    EXPECT_EQ(run(o), 0) << err_;
    const nlohmann::json report = nlohmann::json::parse(read_text(o.report), nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    // Each of the two bad bytes becomes one replacement character, U+FFFD, which is the three
    // bytes EF BF BD in UTF-8. The valid letters around them stay.
    EXPECT_EQ(report["prefs"]["PlayerName"]["value"], "Tom\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(app::report_text(nlohmann::json{{"a", "b"}}), "{\n  \"a\": \"b\"\n}\n") << "valid text as before";
}

TEST_F(HeadlessOutput, ADataFolderThatCannotBeReachedPlaysOnInMemoryWithOneLine) {
    std::ofstream(dir_ / "plain_file") << "x";
    const std::string cases[] = {
        (dir_ / std::string(300, 'a')).string(),    // a name longer than the file system takes
        (dir_ / "plain_file" / "catrun").string(),  // a file where a folder should be
    };
    for (const std::string& data_dir : cases) {
        SCOPED_TRACE(data_dir);
        // Must stand before the game is made: the line is logged while the game is constructed,
        // and it is checked before boot.
        engine::log::Capture cap;
        app::GameConfig cfg;
        cfg.data_dir = data_dir;
        app::Game game(std::move(cfg));
        EXPECT_FALSE(game.prefs().persistent());
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_NE(cap.lines().front().find("data folder '" + data_dir + "' cannot be used"), std::string::npos)
            << cap.lines().front();
        ASSERT_TRUE(game.boot("MainMenu"));
        game.run_frames(2);
        // Writes still succeed and can be read back, so callers need not know that nothing is kept
        // on disk.
        EXPECT_TRUE(game.prefs().set_int("coins", 3));
        EXPECT_EQ(game.prefs().get_int("coins"), 3);
    }
}

TEST(ScriptedClicks, AClickThatAPopUpTakesIsLoggedWithWhatWasAskedAndWhatTookIt) {
    app::Game game(app::GameConfig{});
    std::string err;
    // A script line gives the frame, the action and its target, so this click falls in frame 3.
    auto script = engine::InputScript::parse("3 click MenuPage/Play\n", err);
    ASSERT_TRUE(script) << err;
    game.set_input_script(std::move(*script));
    ASSERT_TRUE(game.boot("MainMenu"));
    // Stops short of frame 3, so the pop-up can be opened over the button before the click comes.
    game.run_frames(2);
    game::MainMenu::Instance(game.world())->MultiplayerUnlockPage->set_active(true);
    // Started after boot and the first frames, so the single line expected is the one about the
    // click.
    engine::log::Capture cap;
    game.run_frames(2);
    ASSERT_EQ(cap.lines().size(), 1u);
    const std::string& line = cap.lines().front();
    // Searching backwards from position 0 can match just at the start, so this tests how the line
    // begins.
    EXPECT_EQ(line.rfind("input script frame 3: click 'MenuPage/Play' lands on ", 0), 0u) << line;
    EXPECT_NE(line.find("MultiplayerUnlockPage"), std::string::npos) << line;
    EXPECT_NE(line.find("which lies over "), std::string::npos) << line;
}

}  // namespace
}  // namespace scenario
