/*
 * Runs PreferenceStore against in-memory databases and real SQLite files, checking stored values,
 * damaged files, places that take no writes, and a killed process. The file tests share a fixture
 * that hands them a path in an empty folder; they typically write through one store, close it by
 * leaving a scope, and then look again through a second store or at the raw bytes. Log messages
 * are counted with a Capture object, which has to exist before the store call whose message it
 * should see. Where a write is refused, the tests expect the store to carry on in memory and to
 * say so once.
 */
#include "engine/prefs/preference_store.h"

#include "as_other_user.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// A file that cannot be opened gives an empty string and no error, so a test that compares the
// result should first make sure the file exists.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Opening for both reading and writing keeps the bytes of an existing file outside the written
// range, so a case can smash one region and leave the rest. That mode fails on a missing file, and
// the second open, for writing alone, then creates it.
void write_bytes(const fs::path& p, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(p, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Counts lines, not hits: a line that holds the fragment twice still adds one.
std::size_t count_lines(const engine::log::Capture& cap, const std::string& fragment) {
    return static_cast<std::size_t>(std::count_if(cap.lines().begin(), cap.lines().end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

// Gives a test its own folder and a path in it. The file itself is not created, so the test
// decides what the store finds there.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised case's name holds a '/': one folder, not a folder left behind.
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test programs that run at the same time out of each other's
        // folders; the test name separates the tests within one process.
        dir_ = fs::temp_directory_path() / ("catrun_prefs_" + std::to_string(::getpid()) + "_" + name);
        // Process ids get reused, so a folder from a run that died before TearDown may still be
        // here and would break the numbering of damaged files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
};

// ---- values --------------------------------------------------------------------------

void write_sample(PreferenceStore& s) {
    // The samples sit at the edges of each type: both ends of the 32-bit range, a float with no
    // exact binary form, the smallest denormal and infinity.
    s.set_int("min", std::numeric_limits<std::int32_t>::min());
    s.set_int("max", std::numeric_limits<std::int32_t>::max());
    s.set_float("tenth", 0.1f);
    s.set_float("tiny", std::numeric_limits<float>::denorm_min());
    s.set_float("inf", std::numeric_limits<float>::infinity());
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "\x9fe" would be read as one oversized character.
    s.set_string("utf8", "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x90\xb1");
    s.set_string("empty", "");
    // The explicit length 3 carries the zero byte and the "b" behind it; built from the bare
    // literal, the view would end after "a".
    s.set_string("nul", std::string_view("a\0b", 3));
}

void expect_sample(PreferenceStore& s) {
    // The fallback 7 differs from the stored values, so a read that quietly fell back to it would
    // fail here.
    EXPECT_EQ(s.get_int("min", 7), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.get_int("max", 7), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.get_float("tenth", 7.0f), 0.1f);  // exact: no double rounding on the way
    EXPECT_EQ(s.get_float("tiny", 7.0f), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(s.get_float("inf", 7.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.get_string("utf8", "x"), "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x90\xb1");
    // An empty string has to count as a stored value. Taken for missing, it would make has() false
    // and bring back the "x" below.
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.get_string("empty", "x"), "");
    EXPECT_EQ(s.get_string("nul"), std::string("a\0b", 3));
}

TEST(PreferenceStore, InMemoryRoundTripsEveryType) {
    PreferenceStore s = PreferenceStore::in_memory();
    EXPECT_FALSE(s.persistent());
    write_sample(s);
    expect_sample(s);
}

TEST_F(PrefsFile, ValuesSurviveReopen) {
    {
        // The inner scope closes this store, so the one opened below can get its values from
        // nowhere but the file.
        PreferenceStore s(file_);
        ASSERT_TRUE(s.persistent());
        write_sample(s);
    }
    PreferenceStore s(file_);
    expect_sample(s);
}

TEST_F(PrefsFile, ParentFoldersAreCreated) {
    // Neither "a" nor "b" exists yet; the store has to make both before SQLite can create the
    // file.
    const fs::path nested = dir_ / "a" / "b" / "prefs.sqlite";
    {
        PreferenceStore s(nested);
        s.set_int("k", 3);
    }
    PreferenceStore s(nested);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.get_int("k"), 3);
}

TEST(PreferenceStore, MissingKeysGiveTheCallersDefault) {
    PreferenceStore s = PreferenceStore::in_memory();
    EXPECT_EQ(s.get_int("none"), 0);
    EXPECT_EQ(s.get_int("none", -5), -5);
    EXPECT_EQ(s.get_float("none"), 0.0f);
    EXPECT_EQ(s.get_float("none", 1.0f), 1.0f);
    EXPECT_EQ(s.get_string("none"), "");
    EXPECT_EQ(s.get_string("none", "Guest"), "Guest");
    EXPECT_FALSE(s.has("none"));
    // The reads above must not have created entries for the keys they missed.
    EXPECT_TRUE(s.entries().empty());
}

TEST(PreferenceStore, HasRemoveClearAndCaseSensitiveKeys) {
    PreferenceStore s = PreferenceStore::in_memory();
    s.set_int("Coins", 1);
    s.set_int("coins", 2);
    // The empty string is a valid key like any other, and clear() below has to remove it too.
    s.set_string("", "empty key");
    EXPECT_EQ(s.get_int("Coins"), 1);
    EXPECT_EQ(s.get_int("coins"), 2);
    EXPECT_FALSE(s.has("COINS"));
    EXPECT_EQ(s.get_string(""), "empty key");

    s.remove("Coins");
    EXPECT_FALSE(s.has("Coins"));
    EXPECT_TRUE(s.has("coins"));
    s.remove("never-there");  // harmless

    s.clear();
    EXPECT_FALSE(s.has("coins"));
    EXPECT_FALSE(s.has(""));
    EXPECT_TRUE(s.entries().empty());
    s.set_int("coins", 9);  // the store stays usable after clear
    EXPECT_EQ(s.get_int("coins"), 9);
}

TEST(PreferenceStore, WrongTypeReadGivesDefaultAndWarnsOncePerKey) {
    PreferenceStore s = PreferenceStore::in_memory();
    s.set_string("flag", "true");
    s.set_float("vol", 0.5f);
    // Starts after the two writes, so the counts below cover the reads alone.
    engine::log::Capture cap;

    EXPECT_EQ(s.get_int("flag", 4), 4);
    EXPECT_EQ(s.get_int("flag", 4), 4);
    EXPECT_EQ(s.get_float("flag", 2.0f), 2.0f);
    EXPECT_EQ(s.get_string("vol", "d"), "d");
    EXPECT_EQ(s.get_int("vol", 3), 3);  // no silent float -> int conversion

    // 'flag' was misread three times, as int twice and as float once, and 'vol' twice, yet each
    // count is 1: the warning goes by key, not by key and requested type.
    EXPECT_EQ(count_lines(cap, "'flag'"), 1u);
    EXPECT_EQ(count_lines(cap, "'vol'"), 1u);
    // The line that was logged describes the first misread, which asked for an int.
    EXPECT_TRUE(cap.contains("key 'flag' is stored as string, read as int"));
    // The stored values are untouched by the failed reads.
    EXPECT_EQ(s.get_string("flag"), "true");
    EXPECT_EQ(s.get_float("vol"), 0.5f);
}

TEST(PreferenceStore, WriteReplacesValueAndType) {
    PreferenceStore s = PreferenceStore::in_memory();
    s.set_int("k", 1);
    s.set_float("k", 1.0f);  // same number, other type: must still be rewritten
    EXPECT_EQ(s.entries().at(0).type(), PreferenceStore::Type::Float);
    // The fallback -1 tells a real 1.0 from a failed read, which the default of 0 would do less
    // plainly.
    EXPECT_EQ(s.get_float("k", -1.0f), 1.0f);
    s.set_string("k", "1");
    EXPECT_EQ(s.get_string("k"), "1");
    s.set_int("k", 1);
    EXPECT_EQ(s.get_int("k", -1), 1);
    s.set_int("k", 1);  // unchanged rewrite
    // All the writes above went to one key, so changing its type has to replace the entry and not
    // add a second one beside it.
    ASSERT_EQ(s.entries().size(), 1u);
}

TEST(PreferenceStore, NaNIsRefusedAndTheOldValueKept) {
    PreferenceStore s = PreferenceStore::in_memory();
    s.set_float("vol", 0.25f);
    engine::log::Capture cap;
    // The refusal shows in the return value and in the log, and it must happen before the old 0.25
    // is overwritten.
    EXPECT_FALSE(s.set_float("vol", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(cap.contains("NaN"));
    EXPECT_EQ(s.get_float("vol"), 0.25f);
}

TEST(PreferenceStore, EntriesAreSortedByteWiseWithTypesAndText) {
    PreferenceStore s = PreferenceStore::in_memory();
    s.set_int("b", -3);
    s.set_float("a", 0.1f);
    s.set_string("B", "x*y");
    s.set_int("Char10", 1);
    s.set_int("Char2", 1);
    const auto e = s.entries();
    std::vector<std::string> keys;
    for (const auto& x : e) keys.push_back(x.key);
    // Byte order puts capitals before small letters ('B' is 0x42, 'a' is 0x61), and "Char10"
    // before "Char2" because '1' is less than '2'; numbers inside keys are not compared as
    // numbers.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "Char10", "Char2", "a", "b"}));
    EXPECT_EQ(e[0].type(), PreferenceStore::Type::String);
    EXPECT_EQ(e[0].value_text(), "x*y");
    EXPECT_EQ(e[3].type(), PreferenceStore::Type::Float);
    // The text is the short form that reads back as the same float, not the digits of its nearest
    // double, 0.10000000149.
    EXPECT_EQ(e[3].value_text(), "0.1");
    EXPECT_EQ(e[4].type(), PreferenceStore::Type::Int);
    EXPECT_EQ(e[4].value_text(), "-3");
    EXPECT_EQ(PreferenceStore::type_name(e[4].type()), "int");
}

TEST_F(PrefsFile, TwoStoresOnOneFileSeeEachOthersWrites) {
    PreferenceStore a(file_);
    PreferenceStore b(file_);
    // Both stores stay open throughout, so a write that lingered in one of them, or a read
    // answered from stale memory, would show in the other.
    a.set_int("coins", 10);
    EXPECT_EQ(b.get_int("coins"), 10);
    b.set_int("coins", 11);
    EXPECT_EQ(a.get_int("coins"), 11);
    a.remove("coins");
    EXPECT_FALSE(b.has("coins"));
}

TEST_F(PrefsFile, MovedStoreKeepsWorking) {
    PreferenceStore a(file_);
    a.set_int("k", 1);
    PreferenceStore b = std::move(a);
    EXPECT_EQ(b.get_int("k"), 1);
    EXPECT_EQ(b.path(), file_);
    // A moved-from store may be given a new value. Its new database must share nothing with b,
    // whose "k" stays 1 when a writes 2.
    a = PreferenceStore::in_memory();
    a.set_int("k", 2);
    EXPECT_EQ(b.get_int("k"), 1);
}

// ---- damage --------------------------------------------------------------------------

void make_store_with_values(const fs::path& file) {
    // Fifty values of 60 characters, 3000 in all, give the smashing cases real rows to hit. The
    // store is closed on return, and SQLite folds a write-ahead log back into the main file when
    // the last connection closes, so the file is complete before it gets overwritten.
    PreferenceStore s(file);
    for (int i = 0; i < 50; ++i) s.set_string("key" + std::to_string(i), std::string(60, 'v'));
}

// The maker is a plain function pointer, which is why the lambdas in the table capture nothing and
// receive the path as an argument.
struct DamageCase {
    const char* name;
    void (*make)(const fs::path& file);
};

// Damage here means anything the store cannot use as its own file. The last two cases are sound
// SQLite databases that are turned away for their content.
const DamageCase kDamageCases[] = {
    {"garbage bytes",
     [](const fs::path& f) {
         std::string junk;
         // Gives the same bytes on every run: 7, 138, 13 and so on. As 131 is odd, all 256 byte
         // values turn up before the sequence repeats.
         for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 131 + 7) & 0xff));
         write_bytes(f, junk);
     }},
    {"text file", [](const fs::path& f) { write_bytes(f, "volume=1\n"); }},
    {"smashed header",
     [](const fs::path& f) {
         make_store_with_values(f);
         // An SQLite file starts with a 100-byte header, so this wipes what marks it as a database
         // and leaves the rows behind it alone.
         write_bytes(f, std::string(100, '\x5a'));
     }},
    {"smashed table page",
     [](const fs::path& f) {
         make_store_with_values(f);
         // Overwrites bytes 4096 to 8191, the second page at SQLite's default page size. The
         // header stays good, so the damage shows when that page is read, not from the start of
         // the file.
         write_bytes(f, std::string(4096, '\xff'), 4096);
     }},
    {"foreign schema",
     [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"newer table layout",
     [](const fs::path& f) {
         make_store_with_values(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // SQLite leaves user_version to the application. The rows stay readable, but a version
         // the store does not accept has the file set aside all the same.
         sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
};

TEST_F(PrefsFile, DamagedFileIsMovedAsideAndReplaced) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case lets the number of the moved file start at 1 again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file_);
        // Has to be read before a store opens the path, since opening it moves the file away.
        const std::string original = read_bytes(file_);
        const fs::path aside = dir_ / "prefs.sqlite.damaged-1";
        {
            engine::log::Capture cap;
            PreferenceStore s(file_);
            EXPECT_EQ(count_lines(cap, "is damaged"), 1u);
            // Together with the count above this means that the damage message is the whole log,
            // with no SQLite errors around it.
            EXPECT_EQ(cap.lines().size(), 1u);
            EXPECT_TRUE(cap.contains(aside.string()));
            EXPECT_TRUE(s.persistent());
            EXPECT_TRUE(s.entries().empty());
            s.set_int("fresh", 1);
        }
        // Checked first because a missing file would read as an empty string below.
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(read_bytes(aside), original);
        engine::log::Capture cap;
        PreferenceStore again(file_);
        // The replacement has to be a sound store, so opening it again logs nothing.
        EXPECT_TRUE(cap.lines().empty());
        EXPECT_EQ(again.get_int("fresh"), 1);
    }
}

TEST_F(PrefsFile, DamageFoundWhileRunningIsMovedAsideToo) {
    make_store_with_values(file_);
    PreferenceStore s(file_);
    // Smashes the page under a store that is already open and has passed its checks.
    write_bytes(file_, std::string(4096, '\xff'), 4096);
    {
        // A page-1-only commit from elsewhere makes s drop its page cache and read the
        // smashed page from disk.
        sqlite3* db = nullptr;
        sqlite3_open(file_.c_str(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    engine::log::Capture cap;
    // An ordinary read meets the damage. The caller gets its own default, and within the same call
    // the file is moved aside and a new one takes its place, which is why the store is still
    // persistent below.
    EXPECT_EQ(s.get_string("key1", "def"), "def");
    EXPECT_EQ(count_lines(cap, "became damaged"), 1u);
    EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite.damaged-1"));
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(s.set_int("after", 2));
    // A second store proves that the later write reached the new file and not just the memory of
    // the first.
    PreferenceStore again(file_);
    EXPECT_EQ(again.get_int("after"), 2);
}

TEST_F(PrefsFile, EachDamagedFileGetsItsOwnNumber) {
    write_bytes(file_, "first junk that is not a database");
    { PreferenceStore s(file_); }
    // The first store has left a new database at this path. Since write_bytes keeps the tail of an
    // existing file, the second junk would otherwise be mixed with it and fail the comparison
    // below.
    fs::remove(file_);
    write_bytes(file_, "second junk that is not a database");
    { PreferenceStore s(file_); }
    EXPECT_EQ(read_bytes(dir_ / "prefs.sqlite.damaged-1"), "first junk that is not a database");
    EXPECT_EQ(read_bytes(dir_ / "prefs.sqlite.damaged-2"), "second junk that is not a database");
}

TEST_F(PrefsFile, EmptyFileIsAFreshStoreNotDamage) {
    // Creates a file of zero bytes, which SQLite itself takes for a new, empty database.
    write_bytes(file_, "");
    engine::log::Capture cap;
    PreferenceStore s(file_);
    EXPECT_FALSE(cap.contains("damaged"));
    EXPECT_TRUE(s.persistent());
    EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite.damaged-1"));
}

TEST_F(PrefsFile, UnopenablePathFallsBackToMemoryAndTouchesNothing) {
    fs::create_directories(file_);  // a folder where the file should be
    engine::log::Capture cap;
    PreferenceStore s(file_);
    EXPECT_EQ(count_lines(cap, "cannot open"), 1u);
    EXPECT_FALSE(s.persistent());
    // A path that cannot be opened is not treated as damage, so the folder is neither moved nor
    // numbered.
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite.damaged-1"));
    s.set_int("k", 5);
    EXPECT_EQ(s.get_int("k"), 5);
}

using test_support::AsOtherUser;

TEST_F(PrefsFile, ReadOnlyFileIsPlayedOnInMemoryWithItsValues) {
    {
        PreferenceStore s(file_);
        write_sample(s);
        s.set_int("coins", 40);
    }
    const std::string before = read_bytes(file_);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_, fs::perms::all);  // sqlite may still make its lock files beside it
    // Declared outside the block so that it also catches anything logged while the store is being
    // destroyed.
    engine::log::Capture cap;
    {
        // File permissions do not hold root back, so the store is opened as another user. Declared
        // before the store, this object is destroyed after it.
        AsOtherUser other;
        ASSERT_TRUE(other.ok());
        PreferenceStore s(file_);
        EXPECT_FALSE(s.persistent());
        expect_sample(s);
        EXPECT_EQ(s.get_int("coins"), 40);
        EXPECT_TRUE(s.set_int("coins", 41)) << "progress is kept for the session";
        // Replaces a value that came from the file, which shows that the copy in memory can be
        // changed and not merely added to.
        EXPECT_TRUE(s.set_string("utf8", "new"));
        EXPECT_EQ(s.get_int("coins"), 41);
        EXPECT_EQ(s.get_string("utf8"), "new");
    }
    EXPECT_EQ(count_lines(cap, "is read-only"), 1u);
    EXPECT_EQ(cap.lines().size(), 1u) << "said once, not at every write";
    EXPECT_NE(cap.lines().front().find(file_.string()), std::string::npos);
    EXPECT_EQ(read_bytes(file_), before) << "the file is left as it was";
}

// A folder that takes no writes (a read-only medium, another user's folder): sqlite cannot
// even make its lock files, yet the player's progress is read and played on with.
TEST_F(PrefsFile, ReadOnlyFolderIsPlayedOnInMemoryWithItsValues) {
    {
        PreferenceStore s(file_);
        write_sample(s);
        s.set_int("coins", 40);
    }
    const std::string before = read_bytes(file_);
    // Read and enter rights for everyone, write for nobody: the file can be found and read, but
    // nothing can be created next to it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    engine::log::Capture cap;
    {
        AsOtherUser other;
        ASSERT_TRUE(other.ok());
        PreferenceStore s(file_);
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(s.unsaved());
        int told = 0;
        // The store fell back while it was being built, before a watcher could be set, so the call
        // itself has to deliver the news.
        s.when_unsaved([&] { ++told; });
        EXPECT_EQ(told, 1) << "a watcher that comes late hears of it at once";
        expect_sample(s);
        EXPECT_EQ(s.get_int("coins"), 40);
        EXPECT_TRUE(s.set_int("coins", 41));
        EXPECT_EQ(s.get_int("coins"), 41);
        EXPECT_EQ(told, 1) << "and once only";
    }
    EXPECT_FALSE(PreferenceStore::in_memory().unsaved()) << "a store asked to live in memory is no failure";
    // Gives the write right back, without which TearDown could not delete the folder's content
    // unless run as root.
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(count_lines(cap, "cannot be opened for writing"), 1u);
    EXPECT_EQ(cap.lines().size(), 1u) << "said once";
    EXPECT_EQ(read_bytes(file_), before) << "the file is left as it was";
}

// A disk that fills up while the game runs (a small tmpfs, which needs the right to mount;
// skipped without it): the write the disk refused is kept in memory with everything before
// it, the log and the watcher hear of it once, and the file keeps what it had.
TEST_F(PrefsFile, ADiskThatFillsUpMidRunIsSaidOnceAndPlayedOnInMemory) {
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
    }
    // Unmounts when the test body ends, also after a failed ASSERT, and so before TearDown deletes
    // the folder. It is declared ahead of the stores because their files must be closed before the
    // unmount can succeed.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{disk};
    const fs::path file = disk / "prefs.sqlite";
    int told = 0;
    {
        PreferenceStore s(file);
        ASSERT_TRUE(s.persistent());
        s.set_int("coins", 40);
        s.when_unsaved([&] { ++told; });
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            // Flushing after every block brings the full disk to light at once; otherwise the
            // stream's buffer could hide it. At 4096 bytes a block, 256k is used up after 64
            // blocks at most.
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
            }
        }
        engine::log::Capture cap;
        // Asks for 60000 bytes on a full disk, so a write is refused along the way. Each call must
        // still return true, because the store keeps the value in memory.
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(s.set_string("level" + std::to_string(i), std::string(3000, 'x'))) << i;
        }
        EXPECT_TRUE(s.set_int("coins", 41));
        EXPECT_TRUE(s.unsaved());
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(told, 1);
        EXPECT_EQ(s.get_int("coins"), 41);
        EXPECT_EQ(s.get_string("level19").size(), 3000u) << "the refused write itself is kept";
        EXPECT_EQ(count_lines(cap, "takes no more writes"), 1u);
        EXPECT_EQ(cap.lines().size(), 1u) << "said once, not at every write";
    }
    // Makes room again, so that the store opened next can be persistent.
    fs::remove(disk / "filler");
    PreferenceStore again(file);
    EXPECT_TRUE(again.persistent());
    EXPECT_EQ(again.get_int("coins"), 40) << "the file still holds what it had";
}

// ---- durability ----------------------------------------------------------------------

class PrefsKill : public PrefsFile, public ::testing::WithParamInterface<bool> {};

TEST_P(PrefsKill, WriteSurvivesAKillRightAfterIt) {
    PreferenceStore::Options opts;
    // Killing a process loses what it still held itself, not what it had already handed to the
    // kernel. The test therefore demands the same result with and without a sync on every write.
    opts.sync_every_write = GetParam();
    {
        // Closed before the fork, because an SQLite connection must not be carried into a child
        // process. It also leaves "gone" behind for the child to remove.
        PreferenceStore s(file_, opts);
        s.set_int("coins", 1);
        s.set_string("gone", "x");
    }
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No destructor, no close, no flush: the process dies straight after the writes.
        auto* s = new PreferenceStore(file_, opts);
        const bool ok = s->set_int("coins", 123) && s->set_float("vol", 0.75f) &&
                        s->set_string("name", "Tom");
        s->remove("gone");
        // Leaves without running destructors or the test framework's exit code in the child. Code
        // 3 means a write failed and 4 that the signal did not end the process; the parent prints
        // the code.
        if (!ok) ::_exit(3);
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal exit would have skipped the kill and proved nothing about it.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    engine::log::Capture cap;
    PreferenceStore s(file_, opts);
    // Picking up after the kill is ordinary work for the store and must not be reported as damage.
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(s.get_int("coins"), 123);
    EXPECT_EQ(s.get_float("vol"), 0.75f);
    EXPECT_EQ(s.get_string("name"), "Tom");
    EXPECT_FALSE(s.has("gone"));
}

// Bool() runs the test with false and then true. The suffix chosen here follows a '/' in the test
// name, which SetUp turns into '_' for the folder.
INSTANTIATE_TEST_SUITE_P(SyncModes, PrefsKill, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "SyncEveryWrite" : "WalNormal"; });

}  // namespace
