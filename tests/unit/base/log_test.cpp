// The log file outlives a crash and the next launch.
#include "engine/base/log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A missing file reads as empty text, so a check that some text is absent needs a check for
// present text beside it.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files; the
        // directory is emptied in case an earlier process had the same id.
        dir_ = fs::temp_directory_path() / ("catrun_log_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "catrun.log";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One launch in a child process that logs, then dies by SIGKILL: no destructor, no
    // exit handler, nothing flushed on the way out.
    void launch_and_kill(const std::function<void()>& body) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The log is opened in the child, so each call acts as a fresh launch and the test
            // process keeps its own logger.
            engine::log::init(file_.string(), true);
            body();
            ::raise(SIGKILL);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Proves the child died by the signal; a normal exit, even a failing one, does not count.
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(LogFile, AWarningWritesEveryLineSoFarThroughBeforeAKill) {
    launch_and_kill([] {
        // The info line comes first on purpose: the warning after it must push it to the file too.
        engine::log::info("scene f1 loaded");
        engine::log::warn("about to fail");
    });
    const std::string text = read_text(file_);
    EXPECT_NE(text.find("scene f1 loaded"), std::string::npos) << text;
    EXPECT_NE(text.find("about to fail"), std::string::npos) << text;
}

TEST_F(LogFile, EachLaunchKeepsTheRunBeforeItBeside) {
    const fs::path previous = dir_ / "catrun.previous.log";
    EXPECT_EQ(engine::log::previous_log_path(file_.string()), previous.string());
    for (const char* run : {"run one", "run two", "run three"}) {
        // Every launch moves the last file aside over the older one, so after three runs the first
        // is gone.
        launch_and_kill([run] { engine::log::error("{}", run); });
    }
    EXPECT_NE(read_text(file_).find("run three"), std::string::npos);
    EXPECT_EQ(read_text(file_).find("run two"), std::string::npos) << "each launch starts a new file";
    EXPECT_NE(read_text(previous).find("run two"), std::string::npos);
    EXPECT_EQ(read_text(previous).find("run one"), std::string::npos) << "one previous run is kept";
}

}  // namespace
