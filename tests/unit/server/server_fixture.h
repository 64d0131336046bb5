#pragma once
// A world with the main-thread queue, the maker's server on a loopback port and a folder of
// packed configuration files: what the loading, time and probe tests share.
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "maker_server.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace server_test {

namespace fs = std::filesystem;

inline const char* kPackedCommon = R"({"MoreGames":"packed.common"})";
inline const char* kPackedBase = R"({"InterstitialAds":[1],"exitPageAdType":1,"version":{"armv7":"packed"}})";

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        packed_ = fs::temp_directory_path() /
                  ("catrun_server_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(packed_);
        fs::create_directories(packed_);
        write_packed("CommonData", kPackedCommon);
        write_packed("BaseData", kPackedBase);
        game::MainThread::ensure(world_);
    }
    void TearDown() override {
        if (server_) server_->stop();
        fs::remove_all(packed_);
    }

    void write_packed(const std::string& name, const std::string& text) {
        std::ofstream(packed_ / (name + ".txt"), std::ios::binary) << text;
    }

    /// Starts the maker's server on a free loopback port.
    maker::MakerServer& serve(maker::Mode mode = maker::Mode::Normal, int slow_ms = 3000,
                              std::size_t huge_bytes = 8u << 20) {
        maker::ServerOptions o;
        o.mode = mode;
        o.slow_ms = slow_ms;
        o.huge_bytes = huge_bytes;
        o.time_text = "17-12-2026#17:45:09";
        server_ = std::make_unique<maker::MakerServer>(o);
        EXPECT_TRUE(server_->start());
        return *server_;
    }

    /// Settings aimed at the server (or at a loopback port nobody listens on).
    game::ServerSettings settings_for(const std::string& base) const {
        game::ServerSettings s;
        s.CommonDataURL = base + "/config/CommonData.txt";
        s.BaseDataURL = base + "/config/BaseData.txt";
        s.server_base_url = base;
        s.probe_url = base + "/";
        s.request_timeout = 2.0f;
        s.max_body_bytes = 1u << 20;
        return s;
    }
    /// A loopback address with no listener: a port just bound and released.
    static std::string dead_address() {
        maker::MakerServer probe({});
        probe.start();
        const std::string url = probe.base_url();
        probe.stop();
        return url;
    }

    /// Runs 1/60 s frames until done() holds, sleeping a little between frames so worker
    /// threads get their answers in; gives up after max_frames.
    bool pump(const std::function<bool()>& done, int max_frames = 2000) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            world_.frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    engine::World world_;
    fs::path packed_;
    std::unique_ptr<maker::MakerServer> server_;
};

}  // namespace server_test
