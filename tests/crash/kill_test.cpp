// A player's progress across a process killed at any moment: a child writes progress in a
// loop and reports each write that returned; the parent kills it with SIGKILL at a random
// moment, opens what it left, and checks that every reported write is there and nothing is
// half-written. Hundreds of kills per store, at random points of the write path.
#include "engine/base/log.h"
#include "engine/prefs/preference_store.h"
#include "persistence/game_data/game_data_file.h"
#include "persistence/pref_keys.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;

// The owned-cats text after n writes: "0#1#...#n#", so a torn value shows as a bad shape.
std::string owned_cats(std::int32_t n) {
    std::string s;
    for (std::int32_t i = 0; i <= n % 20; ++i) s += std::to_string(i) + "#";
    return s;
}

// Runs body(report) in a child that is killed a random time after its first report; returns
// the last number the child reported before it died (-1: none).
template <typename Body>
std::int64_t run_and_kill(std::mt19937& rng, Body body) {
    int fds[2];
    if (::pipe(fds) != 0) return -2;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        body([fd = fds[1]](std::int64_t n) { (void)!::write(fd, &n, sizeof n); });
        ::_exit(0);
    }
    ::close(fds[1]);
    std::int64_t last = -1;
    std::int64_t n = 0;
    if (::read(fds[0], &n, sizeof n) == sizeof n) last = n;
    ::usleep(static_cast<useconds_t>(rng() % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(fds[0], &n, sizeof n) == sizeof n) last = n;
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended on its own before the kill";
    return last;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("catrun_kill_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::mt19937 rng_{20261225};
};

TEST_F(KillTest, PreferenceWritesThatReturnedSurviveAKill) {
    using engine::PreferenceStore;
    const fs::path file = dir_ / "prefs.db";
    std::int32_t next = 0;  // each child carries on from what the last one left
    int killed_mid_run = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::int32_t start = next;
        const std::int64_t acked = run_and_kill(rng_, [&](auto report) {
            PreferenceStore s(file);
            for (std::int32_t i = start;; ++i) {
                // Balances, a theme's level and the owned cats, as a level's end writes them.
                if (!s.set_int(game::keys::TotalCoins, i) || !s.set_int(game::keys::Forest, i) ||
                    !s.set_string("OwnedCats", owned_cats(i))) {
                    ::_exit(3);
                }
                report(i);
            }
        });
        ASSERT_GE(acked, start) << "kill " << kill << ": the child reported no write";
        engine::log::Capture cap;
        PreferenceStore s(file);
        ASSERT_TRUE(s.persistent());
        EXPECT_TRUE(cap.lines().empty()) << "kill " << kill << ": the store needed recovery: " << cap.lines().front();
        const std::int32_t coins = s.get_int(game::keys::TotalCoins, -1);
        const std::int32_t level = s.get_int(game::keys::Forest, -1);
        const std::string cats = s.get_string("OwnedCats");
        // The reported write is there; at most the one in flight went further.
        ASSERT_GE(coins, acked) << "kill " << kill;
        ASSERT_GE(level, acked) << "kill " << kill;
        ASSERT_LE(coins, acked + 1);
        ASSERT_TRUE(cats == owned_cats(level) || cats == owned_cats(level - 1)) << "kill " << kill << ": " << cats;
        if (coins != level) ++killed_mid_run;
        next = coins + 1;
    }
    // The kills land inside a group of writes as well as between them.
    std::printf("prefs: %d kills, %d inside a group of writes, last value %d\n", kKills, killed_mid_run, next - 1);
}

TEST_F(KillTest, SaveFileIsTheOldOrTheNewRecordAfterAKill) {
    const fs::path file = dir_ / "GameData.dat";
    std::int32_t next = 1;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::int32_t start = next;
        const std::int64_t acked = run_and_kill(rng_, [&](auto report) {
            game::FileSink sink;
            for (std::int32_t i = start;; ++i) {
                game::GameData d;
                d.miniMoregamesVersion = i;
                d.isRated = (i % 2) == 0;
                for (std::int32_t g = 0; g < i % 7; ++g) d.miniMoregames.push_back("com.maker.game" + std::to_string(g));
                std::string error;
                if (!game::replace_file(file, game::encode_game_data(d, game::kDefaultGameDataLibrary), sink, error)) {
                    ::_exit(3);
                }
                report(i);
            }
        });
        ASSERT_GE(acked, start) << "kill " << kill;
        game::GameData d;
        std::string reason;
        ASSERT_EQ(game::read_game_data_file(file, d, reason), game::ReadStatus::Ok) << "kill " << kill << ": " << reason;
        ASSERT_GE(d.miniMoregamesVersion, acked);
        ASSERT_LE(d.miniMoregamesVersion, acked + 1);
        ASSERT_EQ(d.miniMoregames.size(), static_cast<std::size_t>(d.miniMoregamesVersion % 7));
        next = d.miniMoregamesVersion + 1;
    }
    // Interrupted writes leave no pile of temporary files: at most the last one's.
    int others = 0;
    for (const auto& e : fs::directory_iterator(dir_)) others += e.path() != file;
    EXPECT_LE(others, 1) << "temporary files left by killed writes";
}

}  // namespace
