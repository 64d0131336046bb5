// Input scripts: what a line may say, what is refused (with its line number and why), and
// how a file is read.
#include "engine/input/input_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace {

namespace fs = std::filesystem;
using engine::InputScript;
using engine::ScriptEvent;

struct BadCase {
    const char* text;
    const char* line;  // "line N"
    const char* why;   // a fragment of the reason
};

const BadCase kBadScripts[] = {
    {"1 tap\n2 tap abc def\n", "line 2:", "'abc' is not a number"},
    {"1 tap 10 def\n", "line 1:", "'def' is not a number"},
    {"1 tap nan nan\n", "line 1:", "'nan' is not a finite number"},
    {"1 release 3 inf\n", "line 1:", "'inf' is not a finite number"},
    {"1 tap 1e39 0\n", "line 1:", "'1e39' is not a finite number"},
    {"1 tap 0x10 5\n", "line 1:", "'0x10' is not a number"},
    {"1 tap 10\n", "line 1:", "a position needs x and y"},
    {"1 tap 10 20 30\n", "line 1:", "unexpected '30' after 'tap'"},
    {"# c\n1 release junk\n", "line 2:", "'junk' is not a number"},
    {"1 key-down Space Space\n", "line 1:", "unexpected 'Space' after 'key-down'"},
    {"1 key-up\n", "line 1:", "key-up needs a key name"},
    {"3 key-down Banana\n", "line 1:", "unknown key 'Banana'"},
    {"1 click A/B extra\n", "line 1:", "unexpected 'extra' after 'click'"},
    {"1 click\n", "line 1:", "click needs an object path"},
    {"10 tap\n11 jump\n", "line 2:", "unknown event 'jump'"},
    {"x tap\n", "line 1:", "'x' is not a frame number"},
    {"-1 tap\n", "line 1:", "'-1' is not a frame number"},
    {"5tap\n", "line 1:", "'5tap' is not a frame number"},
    {"7\n", "line 1:", "expected '<frame> <event>'"},
    {"4294967296 tap\n", "line 1:", "beyond the last frame"},
    {"1 tap\n\xEF\xBB\xBF" "2 tap\n", "line 2:", "is not a frame number"},  // a mark inside the file
};

TEST(InputScript, ABadLineRefusesTheWholeScriptNamingTheLineAndTheFault) {
    for (const BadCase& c : kBadScripts) {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_FALSE(InputScript::parse(c.text, err));
        // rfind with start 0 looks at the very beginning and nowhere else, so this checks that the
        // message begins with the line number.
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
    }
}

TEST(InputScript, AByteOrderMarkBlanksAndCarriageReturnsAreNotEvents) {
    std::string err;
    // The byte order mark is a literal of its own because a hex escape takes in as many hex digits
    // as follow: joined up, \xBF and the frame number 5 would become one escape. The last line has
    // no newline at its end and must still be read.
    auto s = InputScript::parse("\xEF\xBB\xBF" "5 tap 10.5 -20\r\n\r\n   # note\r\n\t6\trelease\r\n7 key-down Space\n"
                                "8 click A/B\n9 tap +1 2e1",
                                err);
    ASSERT_TRUE(s) << err;
    // Writing gives one standard form whatever the input looked like: single blanks, plain
    // newlines, +1 as 1 and 2e1 as 20.
    EXPECT_EQ(s->to_text(), "5 tap 10.5 -20\n6 release\n7 key-down Space\n8 click A/B\n9 tap 1 20\n");
}

// A recorder writes what it played: the points must read back as the same floats.
TEST(InputScript, WrittenPositionsReadBackAsTheSamePoints) {
    InputScript s;
    // Values that a short or fixed format would spoil: with six decimals, the 1e-7 below would be
    // written as 0.000000. A float needs up to nine significant digits to read back the same.
    // Key::Count fills the key field of an event that has no key.
    ASSERT_TRUE(s.append({1, ScriptEvent::Kind::Tap, engine::Key::Count, engine::Vec2{123.456789f, 2222222200.0f}, ""}));
    ASSERT_TRUE(s.append({2, ScriptEvent::Kind::Release, engine::Key::Count, engine::Vec2{-0.1f, 1e-7f}, ""}));
    std::string err;
    const auto back = InputScript::parse(s.to_text(), err);
    ASSERT_TRUE(back) << err;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Exact comparison is intended here; a difference in the last bit would replay another
        // point.
        EXPECT_EQ(back->event(i).position->x, s.event(i).position->x) << s.to_text();
        EXPECT_EQ(back->event(i).position->y, s.event(i).position->y) << s.to_text();
    }
}

// A carriage return is a blank: a path read with one at its end would lose it when the
// script is written and read back (every line's last one is stripped), and replay another.
TEST(InputScript, CarriageReturnsSeparateWordsSoPathsSurviveARoundTrip) {
    std::string err;
    // Stripping one carriage return before the newline leaves another after Menu/Play. It must be
    // taken as a blank and not as the last character of the path.
    const auto s = InputScript::parse("50 click Menu/Play\r\r\n51 click Menu/Back\r\n", err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->event(0).path, "Menu/Play");
    const auto back = InputScript::parse(s->to_text(), err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->event(0).path, s->event(0).path);
    EXPECT_FALSE(InputScript::parse("52 click Menu/A\rB\n", err)) << "two words, not one path";
}

TEST(InputScript, EventsComeOutInFrameOrderWithTheirOwnPathsAndPositions) {
    std::string err;
    // Frames are out of order and two of them repeat. Sorting has to be stable: the three events
    // of frame 3 keep the order tap, click, release in which they were written.
    auto s = InputScript::parse("9 click Menu/Play\n3 tap 1 2\n9 key-up A\n3 click Menu/Back\n5 click Menu/Play\n"
                                "3 release 4 5\n",
                                err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->to_text(), "3 tap 1 2\n3 click Menu/Back\n3 release 4 5\n5 click Menu/Play\n9 click Menu/Play\n"
                            "9 key-up A\n");
    ASSERT_EQ(s->size(), 6u);
    // Index 3 is the fourth event after sorting, the click of frame 5, which stood fifth in the
    // text.
    const ScriptEvent e = s->event(3);
    EXPECT_EQ(e.kind, ScriptEvent::Kind::Click);
    EXPECT_EQ(e.path, "Menu/Play");
    // Positions and paths must move with their events: 4, 5 belongs to the release, and the click
    // has no position at all.
    EXPECT_EQ(s->event(2).position, (engine::Vec2{4, 5}));
    EXPECT_FALSE(s->event(3).position);
}

TEST(InputScript, AppendRefusesWhatNoLineCouldSay) {
    InputScript s;
    ScriptEvent click;
    click.kind = ScriptEvent::Kind::Click;
    click.frame = 4;
    // A path is one word in a script line, so an empty one or one with a blank could be written
    // but not read back.
    for (const char* path : {"", "Menu Page/Play"}) {
        click.path = path;
        EXPECT_FALSE(s.append(click)) << path;
    }
    ScriptEvent tap;
    tap.frame = 4;
    tap.position = engine::Vec2{std::numeric_limits<float>::quiet_NaN(), 1};
    EXPECT_FALSE(s.append(tap));
    ScriptEvent key;
    key.kind = ScriptEvent::Kind::KeyDown;
    // The first frame past the end. The frame field has to hold this value without wrapping round
    // to a small, valid number.
    key.frame = InputScript::kMaxFrame + 1;
    key.key = engine::Key::A;
    EXPECT_FALSE(s.append(key));
    // A refused event leaves the script as it was.
    EXPECT_EQ(s.size(), 0u);
}

class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Both tests use the same folder name within a process; they run one after the other, and
        // each empties it first.
        dir_ = fs::temp_directory_path() / ("catrun_script_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ScriptFile, AFolderOrAMissingFileIsRefusedByName) {
    std::string err;
    // The folder itself is passed as the script. On Linux a folder may open like a file and fail
    // at the first read, so it needs a check of its own.
    EXPECT_FALSE(InputScript::load(dir_.string(), err));
    EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
    EXPECT_NE(err.find(dir_.string()), std::string::npos) << err;
    EXPECT_FALSE(InputScript::load((dir_ / "none.txt").string(), err));
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

TEST_F(ScriptFile, AFileReadsLikeItsTextAndNamesItselfInAnError) {
    const fs::path file = dir_ / "taps.txt";
    // Binary mode writes the carriage returns exactly as given, and the temporary stream is closed
    // before load() opens the file.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" "1 tap\r\n2 release\r\n";
    std::string err;
    auto s = InputScript::load(file.string(), err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->to_text(), "1 tap\n2 release\n");
    std::ofstream(file, std::ios::binary) << "1 tap\n2 tap 5 5 5\n";
    EXPECT_FALSE(InputScript::load(file.string(), err));
    EXPECT_EQ(err.rfind("input script '" + file.string() + "' line 2: unexpected '5'", 0), 0u) << err;
}

}  // namespace
