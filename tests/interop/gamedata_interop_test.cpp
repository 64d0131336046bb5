// The game data file against the reference runtime's binary formatter (Mono): records it
// writes are read by us into the same record, records we write are read by it into the same
// record, and for a list built by appending our bytes are its bytes. The peer program
// (GameDataPeer.cs) is compiled by the interop_mono_peer test; without Mono these skip.
// CATRUN_MONO and CATRUN_MONO_PEER are the paths the build found (empty without Mono).
#include "persistence/persistence.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kPeerLibrary = "gamedata_peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

struct Case {
    const char* name;
    game::GameData data;
    bool null_list = false;  // the runtime's record holds no list at all
    bool shared = false;     // equal items are one string object there (written as references)
    bool types_when_needed = false;
};

game::GameData record(bool promo, bool rated, std::vector<std::string> list, std::int32_t version) {
    game::GameData d;
    d.isPromoCodeApplied = promo;
    d.isRated = rated;
    d.miniMoregames = std::move(list);
    d.miniMoregamesVersion = version;
    return d;
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("com.example.game" + std::to_string(i));
    return v;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"fresh", {}, true},
        {"empty list", record(true, false, {}, -3)},
        {"flags and two ids", record(false, true, {"com.tamvore.runner", "com.tamvore.puzzle"}, 7)},
        {"texts", record(true, true, {"", "Ünïcødé ✓ 猫", std::string(300, 'x')}, INT_MIN)},
        {"300 ids", record(false, false, numbered(300), INT_MAX)},
        {"600 ids", record(true, false, numbered(600), 12)},
        {"shared strings", record(false, true, {"com.a", "com.b", "com.a", "com.a"}, 2), false, true},
        {"types when needed", record(true, true, {"com.a", "com.b"}, 5), false, false, true},
    };
    return all;
}

class MonoInterop : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string mono = CATRUN_MONO;
        const std::string peer = CATRUN_MONO_PEER;
        if (mono.empty() || !fs::exists(mono) || peer.empty() || !fs::exists(peer)) {
            GTEST_SKIP() << "Mono is not installed (apt packages mono-mcs and mono-runtime, from scripts/setup; "
                            "then configure again): the save file's interop with the reference runtime is not checked";
        }
        mono_ = mono;
        peer_ = peer;
        dir_ = fs::temp_directory_path() / ("catrun_interop_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs the peer with these words; true when it exits 0.
    bool peer(const std::vector<std::string>& words) {
        std::string cmd = "'" + mono_ + "' '" + peer_ + "'";
        for (const auto& w : words) cmd += " '" + w + "'";
        cmd += " 2>'" + (dir_ / "peer.err").string() + "'";
        const int rc = std::system(cmd.c_str());
        if (rc != 0) {
            std::ifstream err(dir_ / "peer.err");
            ADD_FAILURE() << cmd << " failed: " << std::string(std::istreambuf_iterator<char>(err), {});
        }
        return rc == 0;
    }

    fs::path write_fields(const Case& c) {
        std::ostringstream s;
        const game::GameData& d = c.data;
        s << "isPromoCodeApplied=" << (d.isPromoCodeApplied ? "True" : "False") << "\n"
          << "isRated=" << (d.isRated ? "True" : "False") << "\n"
          << "miniMoregamesVersion=" << d.miniMoregamesVersion << "\n"
          << "miniMoregames=" << (c.null_list ? "null" : "list") << "\n";
        for (const auto& item : d.miniMoregames) s << "item=" << item << "\n";
        if (c.shared) s << "shared=True\n";
        if (c.types_when_needed) s << "style=TypesWhenNeeded\n";
        const fs::path p = dir_ / "in.fields";
        std::ofstream(p, std::ios::binary) << s.str();
        return p;
    }

    // The record the peer described, and whether it had a list object.
    game::GameData read_fields(const fs::path& p, bool& had_list) {
        game::GameData d;
        std::ifstream in(p, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            const std::string k = line.substr(0, eq), v = line.substr(eq + 1);
            if (k == "isPromoCodeApplied") d.isPromoCodeApplied = v == "True";
            if (k == "isRated") d.isRated = v == "True";
            if (k == "miniMoregamesVersion") d.miniMoregamesVersion = std::stoi(v);
            if (k == "miniMoregames") had_list = v == "list";
            if (k == "item") d.miniMoregames.push_back(v);
        }
        return d;
    }

    static Bytes bytes_of(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::string mono_, peer_;
    fs::path dir_;
};

TEST_F(MonoInterop, WeReadEveryRecordTheReferenceRuntimeWrites) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "mono.dat";
        ASSERT_TRUE(peer({"write", file.string(), write_fields(c).string()}));
        game::GameData got;
        std::string reason;
        ASSERT_EQ(game::read_game_data_file(file, got, reason), game::ReadStatus::Ok) << reason;
        EXPECT_EQ(got, c.data);
    }
}

TEST_F(MonoInterop, TheReferenceRuntimeReadsEveryRecordWeWrite) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "ours.dat";
        game::FileSink sink;
        std::string error;
        ASSERT_TRUE(game::replace_file(file, game::encode_game_data(c.data, game::kDefaultGameDataLibrary), sink, error))
            << error;
        const fs::path out = dir_ / "out.fields";
        ASSERT_TRUE(peer({"read", file.string(), out.string()}));
        bool had_list = false;
        EXPECT_EQ(read_fields(out, had_list), c.data);
        EXPECT_TRUE(had_list);  // even an empty list is a list there, never null
    }
}

TEST_F(MonoInterop, OurBytesAreTheReferenceRuntimesForAListBuiltByAppending) {
    for (const Case& c : cases()) {
        if (c.null_list || c.shared || c.types_when_needed) continue;  // layouts we do not write
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "mono.dat";
        ASSERT_TRUE(peer({"write", file.string(), write_fields(c).string()}));
        EXPECT_EQ(game::encode_game_data(c.data, kPeerLibrary), bytes_of(file));
    }
}

TEST_F(MonoInterop, TheReferenceRuntimeRefusesWhatWeRefuse) {
    // A truncated file of ours: neither side takes it for a record.
    const Bytes whole = game::encode_game_data(cases()[2].data, game::kDefaultGameDataLibrary);
    const fs::path file = dir_ / "cut.dat";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 200);
    std::string reason;
    EXPECT_FALSE(game::decode_game_data(std::span(whole).first(200), reason));
    const std::string cmd = "'" + mono_ + "' '" + peer_ + "' read '" + file.string() + "' '" + (dir_ / "x").string() +
                            "' 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

}  // namespace
