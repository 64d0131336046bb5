// The game data file's binary form: our writer against the reference runtime's files (the
// fixtures under tests/fixtures were written by its binary formatter with
// `mono gamedata_peer.exe fixtures tests/fixtures`, see tests/interop), and the reader's
// refusal of everything that is not such a record.
#include "persistence/persistence.h"
#include "persistence/game_data/nrbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The library name the fixtures carry (the peer program's own).
constexpr std::string_view kPeerLibrary = "gamedata_peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A missing fixture is recorded as a failure with its name and then read as no bytes. A fatal
// assertion is not possible here, because the framework allows those only in functions that return
// void.
Bytes fixture(const std::string& name) {
    std::ifstream in(fs::path(CATRUN_SOURCE_DIR) / "tests/fixtures" / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    // The stream-buffer iterators copy raw bytes. Formatted reading would skip those that look
    // like white space.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The arguments follow the order in which the fields appear in the JSON form: promo code, rated,
// list, version.
game::GameData record(bool promo, bool rated, std::vector<std::string> list, std::int32_t version) {
    game::GameData d;
    d.isPromoCodeApplied = promo;
    d.isRated = rated;
    d.miniMoregames = std::move(list);
    d.miniMoregamesVersion = version;
    return d;
}

// Gives n different strings. The callers choose n for the spare slots it leaves in the written
// array: 300 items sit in 512 slots and 600 in 1024.
std::vector<std::string> numbered(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("com.example.game" + std::to_string(i));
    return v;
}

TEST(GameDataFile, EveryRecordComesBackAsItWasWritten) {
    // The length prefix carries seven bits per byte, so a string of 300 bytes needs two (AC 02). A
    // short run of nulls has a one-byte count, which holds 212 but not 424, so the last two rows
    // take different paths in the writer and the reader.
    const std::vector<game::GameData> cases{
        {},
        record(true, true, {"com.tamvore.runner"}, 1),
        record(false, true, {"", "Ünïcødé ✓", std::string(300, 'x')}, INT_MIN),  // a two-byte length prefix
        record(true, false, numbered(300), INT_MAX),  // 212 spare slots: one short run of nulls
        record(false, false, numbered(600), -1),      // 424 spare slots: the long run
    };
    for (const auto& d : cases) {
        // The trace is cut to 120 bytes, since the JSON text of 600 names would bury the failure
        // message.
        SCOPED_TRACE(game::to_json_text(d).substr(0, 120));
        std::string reason;
        const auto back = game::decode_game_data(game::encode_game_data(d, game::kDefaultGameDataLibrary), reason);
        ASSERT_TRUE(back) << reason;
        EXPECT_EQ(*back, d);
        // The JSON form is a second, separate round trip and must give back the same record as the
        // binary one.
        const auto from_text = game::from_json_text(game::to_json_text(d), reason);
        ASSERT_TRUE(from_text) << reason;
        EXPECT_EQ(*from_text, d);
    }
}

TEST(GameDataFile, OurBytesAreTheReferenceRuntimesBytes) {
    struct Case {
        const char* file;
        game::GameData data;
    };
    const std::vector<Case> cases{
        {"gamedata_mono_basic.dat", record(false, true, {"com.tamvore.runner", "com.tamvore.puzzle"}, 7)},
        {"gamedata_mono_empty_list.dat", record(true, false, {}, -3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The library name is part of the file, so the writer has to be given the fixtures' own
        // name for the bytes to match. The comparison covers ids, record order and padding, which
        // a round trip through our own reader could not check.
        EXPECT_EQ(game::encode_game_data(c.data, kPeerLibrary), fixture(c.file));
    }
}

TEST(GameDataFile, ReadsWhatTheReferenceRuntimeWrites) {
    struct Case {
        const char* file;
        std::optional<game::GameData> expected;  // nullopt: no data
        const char* reason = "";
    };
    // Two fixtures hold this same record in different encodings, one with member types and one
    // without, and both must decode to it.
    const auto basic = record(false, true, {"com.tamvore.runner", "com.tamvore.puzzle"}, 7);
    const std::vector<Case> cases{
        {"gamedata_mono_basic.dat", basic},
        {"gamedata_mono_fresh.dat", game::GameData{}},  // a null list
        {"gamedata_mono_empty_list.dat", record(true, false, {}, -3)},
        // A string referred to twice, and nulls inside the list (read as empty strings).
        {"gamedata_mono_shared.dat",
         record(false, false, {"com.tamvore.twice", "Ünïcødé ✓", "com.tamvore.twice", "", "", "z"}, INT_MAX)},
        {"gamedata_mono_types_when_needed.dat", basic},  // class records without member types
        {"gamedata_mono_array_of_two.dat", std::nullopt, "not a GameData"},
        {"gamedata_mono_other_class.dat", std::nullopt, "'PlayerData', not a GameData"},
        {"gamedata_mono_other_types.dat", std::nullopt, "'Other.GameData', not a GameData"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string reason;
        const auto got = game::decode_game_data(fixture(c.file), reason);
        // A refused file must also say why. The reason is matched in part, so its wording may grow
        // around the expected words.
        if (c.expected) {
            ASSERT_TRUE(got) << reason;
            EXPECT_EQ(*got, *c.expected);
        } else {
            EXPECT_FALSE(got);
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

TEST(GameDataFile, TheGenericReaderTakesAClassLayoutGivenByIdAgain) {
    std::string error;
    // Uses the layer below decode_game_data, which would refuse this file because its root is an
    // array and not a record.
    const auto s = game::nrbf::parse(fixture("gamedata_mono_array_of_two.dat"), {}, error);
    ASSERT_TRUE(s) << error;
    // The pointers refer into the parsed stream's objects, so they are good only while s lives and
    // is not changed. The checks below also expect the first record to come first in the
    // iteration.
    std::vector<const game::nrbf::Object*> records;
    for (const auto& [id, obj] : s->objects) {
        if (obj.class_name == "GameData") records.push_back(&obj);
    }
    ASSERT_EQ(records.size(), 2u);
    // The second record is a ClassWithId: it has the first one's members, with its own values.
    const game::nrbf::Value* v = records[1]->member("miniMoregamesVersion");
    // Stops here if the member is missing, since the next line follows the pointer.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->integer, INT_MAX);
    EXPECT_EQ(records[0]->member("miniMoregamesVersion")->integer, 7);
}

TEST(GameDataFile, EveryTruncationIsNoData) {
    const Bytes whole = fixture("gamedata_mono_shared.dat");
    // n stops one short of the full size, as the whole file is valid. The longest cut lacks just
    // the final byte and is still refused, so the reader insists on the end of the stream even
    // when it has the record.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::string reason;
        EXPECT_FALSE(game::decode_game_data(std::span(whole).first(n), reason)) << "cut at " << n;
        EXPECT_FALSE(reason.empty());
    }
}

// A small valid file of ours, with byte offsets of the parts the damage cases change.
struct Small {
    // A one-letter library name and a single short string keep the file small. The library record
    // takes 7 bytes after the 17 of the header, which puts the class record at offset 24.
    Bytes bytes = game::encode_game_data(record(false, true, {"ab"}, 5), "L");
    // header 17, library 1+4+2 = 24, then the class record
    static constexpr std::size_t kClass = 24;
};

TEST(GameDataFile, DamagedFilesAreNoData) {
    const Bytes good = Small().bytes;
    // Returns the offset of the first match, so each pattern has to be long enough not to occur
    // earlier by chance. Searching spares the test from fixed offsets beyond the class record.
    auto find = [&](std::initializer_list<std::uint8_t> seq) {
        auto it = std::search(good.begin(), good.end(), seq.begin(), seq.end());
        EXPECT_NE(it, good.end());
        return static_cast<std::size_t>(it - good.begin());
    };
    // The members' values follow the class record's library id: 00 01 09 03000000 05000000.
    const std::size_t values = find({0x00, 0x01, 0x09, 0x03, 0x00, 0x00, 0x00, 0x05});
    // The pattern is the reference to array 4 (09 04 00 00 00) followed by the list's size, 1.
    // Five bytes in lies the low byte of that size.
    const std::size_t size_field = find({0x09, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}) + 5;
    // The array record is its type 11, a four-byte id at +1 and a four-byte length at +5, low byte
    // first. Offset +8 is thus the length's top byte: 80 sets the sign bit, and 7F asks for over
    // two thousand million elements.
    const std::size_t array = find({0x11, 0x04, 0x00, 0x00, 0x00});
    struct Case {
        const char* what;
        // Changes a copy of the valid file in place. In the rows, values + 1 is the isRated byte,
        // values + 3 the low byte of the list's reference (hex 33 is 51), and values - 4 the low
        // byte of the class's library id.
        std::function<void(Bytes&)> damage;
        // Part of the expected reason, or null where the changed file must still be read.
        const char* reason;
    };
    const std::vector<Case> cases{
        {"empty", [](Bytes& b) { b.clear(); }, "empty"},
        {"no header", [](Bytes& b) { b[0] = 0x05; }, "serialisation header"},
        {"format 2.0", [](Bytes& b) { b[9] = 2; }, "format version"},
        {"an unknown record type", [](Bytes& b) { b[Small::kClass] = 0x15; }, "record type 21"},
        {"an undeclared library", [&](Bytes& b) { b[values - 4] = 9; }, "library 9"},
        {"a Boolean of 2", [&](Bytes& b) { b[values + 1] = 2; }, "Boolean"},
        {"a reference to nothing", [&](Bytes& b) { b[values + 3] = 0x33; }, "object 51"},
        {"a size beyond the items", [&](Bytes& b) { b[size_field] = 9; }, "claims 9 items"},
        {"a negative array length", [&](Bytes& b) { b[array + 8] = 0x80; }, "negative array length"},
        {"a huge array", [&](Bytes& b) { b[array + 8] = 0x7F; }, "elements"},
        {"an id used twice", [&](Bytes& b) { b[array + 1] = 3; }, "used twice"},
        {"garbage after the end is not read", [](Bytes& b) { b.push_back(0xEE); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the undamaged bytes, so a refusal comes from that row's change
        // alone.
        Bytes b = good;
        c.damage(b);
        std::string reason;
        const auto got = game::decode_game_data(b, reason);
        if (c.reason == nullptr) {
            EXPECT_TRUE(got) << reason;
            continue;
        }
        EXPECT_FALSE(got);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

TEST(GameDataFile, RandomAndMangledBytesNeverCrashTheReader) {
    // The standard fixes this generator's output for a given seed, so the same 2000 inputs come up
    // on each run.
    std::mt19937 rng(15);
    const Bytes good = fixture("gamedata_mono_shared.dat");
    for (int i = 0; i < 2000; ++i) {
        Bytes b;
        if (i % 2 == 0) {
            b.resize(rng() % 600);
            for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        } else {
            b = good;
            // i is odd here, so i % 4 is 1 or 3 and two or four bytes are overwritten. That gets
            // past the header more often than pure noise does.
            for (int k = 0; k < 1 + i % 4; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        }
        std::string reason;
        // A changed byte may sit inside a string and leave the file readable, so success is
        // allowed. What is required is a reason with each refusal.
        if (!game::decode_game_data(b, reason)) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

TEST(GameDataFile, DeepNestingIsRefusedNotRecursedInto) {
    // A header, then 100000 array records each holding the next: refused at the depth limit.
    game::nrbf::Writer w;
    w.record(game::nrbf::RecordType::SerializedStreamHeader);
    // The header's four numbers are the root object's id, the header id, and the format version
    // 1.0.
    for (int v : {1, -1, 1, 0}) w.i32(v);
    // Each array has its own id and a length of 1, so neither a repeated id nor a huge length can
    // cause the refusal. The innermost array never gets its element, so a reader without a depth
    // limit would fail with some other reason, or exhaust the stack.
    for (int i = 1; i <= 100000; ++i) {
        w.record(game::nrbf::RecordType::ArraySingleObject);
        w.i32(i);
        w.i32(1);
    }
    std::string error;
    EXPECT_FALSE(game::nrbf::parse(w.bytes(), {}, error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

TEST(GameDataJson, TheFormKeepsDeclarationOrderAndRefusesWrongTypes) {
    // The text is compared exactly: no spaces, and the fields in a fixed order.
    EXPECT_EQ(game::to_json_text(record(true, false, {"a"}, 3)),
              R"({"isPromoCodeApplied":true,"isRated":false,"miniMoregames":["a"],"miniMoregamesVersion":3})");
    struct Case {
        const char* text;
        std::optional<game::GameData> expected;
    };
    // Absent fields keep their defaults, a null list reads as an empty one, and an unknown name is
    // passed over. A wrong type refuses the whole text, even for one list item. 2147483648 is one
    // more than a 32-bit integer holds, while -2147483648 just fits.
    const std::vector<Case> cases{
        {R"({})", game::GameData{}},
        {R"({"isRated":true,"miniMoregames":null,"other":1})", record(false, true, {}, 0)},
        {R"({"miniMoregamesVersion":-2147483648})", record(false, false, {}, INT_MIN)},
        {R"({"isRated":1})", std::nullopt},
        {R"({"miniMoregames":["a",2]})", std::nullopt},
        {R"({"miniMoregames":"a"})", std::nullopt},
        {R"({"miniMoregamesVersion":2147483648})", std::nullopt},
        {R"({"miniMoregamesVersion":1.5})", std::nullopt},
        {R"([1])", std::nullopt},
        {R"({"isRated":)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto got = game::from_json_text(c.text, error);
        // Compares optionals, so one check serves both kinds of row: two empty ones are equal, and
        // an unexpected record fails.
        EXPECT_EQ(got, c.expected) << error;
        if (!c.expected) {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
