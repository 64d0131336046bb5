#pragma once
// A headless game whose start-up chain talks to the maker's server on a loopback port, with
// a data folder of its own and a recording native bridge: what the hub and house-ad tests share.
#include "app/game.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/image.h"
#include "engine/scene/scene_manager.h"
#include "maker_server.h"
#include "menus/menus.h"
#include "persistence/persistence.h"
#include "recording_bridge.h"
#include "services/services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace hub_test {

namespace fs = std::filesystem;

inline const char* kAdGame = "com.tamvore.skyhopper";
inline const std::vector<std::string> kSet{"com.tamvore.jump", "com.tamvore.dash", "com.tamvore.fly"};

using FakeBridge = test_support::RecordingBridge;

inline std::string png(int w, int h, engine::Color c = {0.9f, 0.4f, 0.2f, 1.0f}) {
    engine::Image img(w, h, c);
    auto bytes = img.encode_png();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

class HubTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("catrun_hub_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        game_.reset();
        if (server_) server_->stop();
        fs::remove_all(dir_);
    }

    /// The maker's server with a configuration that asks for the house ad and a set of three
    /// games, and every picture in place.
    maker::MakerServer& serve() {
        maker::ServerOptions o;
        o.time_text = "17-12-2026#17:45:09";
        server_ = std::make_unique<maker::MakerServer>(o);
        EXPECT_TRUE(server_->start());
        common_ = {{"MenuAd",
                    {{"excludeMenuAds", nlohmann::json::array()},
                     {"TamVoreAd",
                      {{"Landscape_Link", pictures() + "house_ad.png"},
                       {"Portrait_Link", pictures() + "house_ad.png"},
                       {"PackageName", kAdGame}}}}},
                   {"MiniMoreGames",
                    {{"isEnabled", true}, {"folderLocation", pictures()}, {"miniGamesPkg", kSet}, {"version", 3}}}};
        base_ = {{"MenuAds", {0}}, {"version", {{"armv7", "0.1.0"}}}, {"InterstitialAds", {4}}};
        publish();
        server_->set_body("/pictures/house_ad.png", png(60, 34));
        for (const std::string& pkg : kSet) {
            const std::string name = game::short_game_name(pkg);
            server_->set_body("/pictures/" + name + "_L.jpg", png(64, 40, {0.2f, 0.6f, 0.9f, 1.0f}));
            server_->set_body("/pictures/" + name + "_I.png", png(16, 16, {0.9f, 0.8f, 0.2f, 1.0f}));
        }
        return *server_;
    }
    std::string pictures() const { return server_->base_url() + "/pictures/"; }
    void publish() {
        server_->set_body("/config/CommonData.txt", common_.dump());
        server_->set_body("/config/BaseData.txt", base_.dump());
    }

    /// The data folder's settings aim the chain at the server (or at a dead port).
    void write_settings(const std::string& base) {
        nlohmann::json s{{"server",
                          {{"CommonDataURL", base + "/config/CommonData.txt"},
                           {"BaseDataURL", base + "/config/BaseData.txt"},
                           {"server_base_url", base},
                           {"probe_url", base + "/"},
                           {"probe_timeout", 2.0},
                           {"request_timeout", 2.0}}}};
        std::ofstream(dir_ / "settings.json") << s.dump();
    }

    /// Makes the game (not booted yet): the bridge is in place and the prefs can be set.
    app::Game& make(bool network = true, const std::string& device_language = {}) {
        app::GameConfig cfg;
        cfg.data_dir = dir_.string();
        cfg.network = network;
        cfg.device_language = device_language;
        game_ = std::make_unique<app::Game>(std::move(cfg));
        game_->world().set_instance<game::NativeBridge>(&bridge_);
        // These tests follow the chain to NextScene; the login scene's place in it is tested
        // on its own.
        if (login_scene_.empty()) game::PluginManager::Instance(game_->world())->LoginScene.clear();
        return *game_;
    }
    app::Game& start(const std::string& scene = app::kHubStartScene) {
        if (!game_) make();
        EXPECT_TRUE(game_->boot(scene)) << game_->scenes().last_error();
        return *game_;
    }

    /// Runs frames, letting worker threads answer, until done() holds (false when it never did).
    /// Steps frames until `done`: at most `max_frames` when given, else until answers from the
    /// loopback server have had 15 s of wall time (a loaded machine answers late, not wrong).
    bool pump(const std::function<bool()>& done, int max_frames = 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (int i = 0; max_frames > 0 ? i < max_frames : std::chrono::steady_clock::now() < until; ++i) {
            if (done()) return true;
            game_->run_frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool reach(const std::string& scene) {
        return pump([&] { return game_->scenes().active_scene() == scene; });
    }
    /// Runs until the more-games downloads are over.
    bool downloads_over() {
        return pump([&] {
            auto* h = game::TamVoreAdHandler_TamVore::Instance(game_->world());
            return h != nullptr && h->downloads_running() == 0;
        });
    }
    game::PluginManager& hub() { return game_->plugin_manager(); }
    engine::World& world() { return game_->world(); }
    game::GameData& game_data() { return *game::GameDataHandler::Instance(world())->GameData; }

    fs::path dir_;
    std::unique_ptr<maker::MakerServer> server_;
    std::unique_ptr<app::Game> game_;
    FakeBridge bridge_;
    std::string login_scene_;  ///< empty: the chain goes straight to NextScene
    nlohmann::json common_;
    nlohmann::json base_;
};

}  // namespace hub_test
