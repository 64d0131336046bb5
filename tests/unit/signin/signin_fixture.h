#pragma once
// A headless game whose sign-in SDK talks to the maker's server (its Graph endpoint) on a
// loopback port, with a fake native bridge that records the addresses it was asked to open.
#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "maker_server.h"
#include "menus/menus.h"
#include "persistence/pref_keys.h"
#include "platform/platform.h"
#include "recording_bridge.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace signin_test {

namespace fs = std::filesystem;

// A made-up token of the real one's shape (letters and digits); the server accepts only it.
inline const std::string kToken = "EAAtest" + std::string(40, 'q') + "7x9Z";

using FakeBridge = test_support::RecordingBridge;

struct Options {
    bool online = true;
    std::string token = kToken;
    float timeout = 2.0f;
    std::string next_scene = "MainMenu";
};

class SignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = fs::temp_directory_path() / ("catrun_signin_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    void TearDown() override {
        game_.reset();
        if (server_) server_->stop();
        fs::remove_all(data_);
    }

    maker::MakerServer& server(maker::Mode mode = maker::Mode::Normal, int slow_ms = 3000) {
        if (!server_) {
            maker::ServerOptions o;
            o.mode = mode;
            o.slow_ms = slow_ms;
            o.graph_token = kToken;
            server_ = std::make_unique<maker::MakerServer>(o);
            EXPECT_TRUE(server_->start());
        }
        return *server_;
    }

    /// Boots `scene` with the sign-in settings aimed at the server (a user settings file).
    void boot(const std::string& scene, Options o = {}) {
        const std::string graph = server().base_url() + "/graph";
        std::ofstream(data_ / "settings.json")
            << R"({"signin":{"graph_base_url":")" << graph << R"(","access_token":")" << o.token
            << R"(","request_timeout":)" << o.timeout << R"(,"next_scene":")" << o.next_scene
            << R"(","privacy_policy_url":"https://example.test/privacy","user_agreement_url":"https://example.test/eula"}})";
        app::GameConfig cfg;
        cfg.data_dir = data_.string();
        cfg.online = o.online;
        game_ = std::make_unique<app::Game>(std::move(cfg));
        world().set_instance<game::NativeBridge>(&bridge_);
        if (stored_type_) game_->prefs().set_int(game::keys::login_page_authetication_type, *stored_type_);
        ASSERT_TRUE(game_->boot(scene)) << game_->scenes().last_error();
        frames(2);
    }

    engine::World& world() { return game_->world(); }
    game::DesktopFacebookSdk& sdk() { return *game_->facebook(); }
    game::FacebookHandler_TamVore& fb() { return *game::FacebookHandler_TamVore::Instance(world()); }
    game::LoginHandler& login() { return *game::LoginHandler::Instance(world()); }
    engine::PreferenceStore& prefs() { return game_->prefs(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game_->step();
    }
    /// Frames until done() holds, sleeping a little between them so worker threads answer.
    /// Steps frames until `done`: at most `max_frames` when given, else until answers from the
    /// loopback server have had 15 s of wall time (a loaded machine answers late, not wrong).
    bool pump(const std::function<bool()>& done, int max_frames = 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (int i = 0; max_frames > 0 ? i < max_frames : std::chrono::steady_clock::now() < until; ++i) {
            if (done()) return true;
            game_->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    /// Lets every request in flight come back (a quiet spell of frames).
    void settle(int ms = 300) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            game_->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    engine::GameObject* find(const std::string& path) {
        const auto slash = path.find('/');
        engine::GameObject* root = world().find(path.substr(0, slash));
        if (root == nullptr || slash == std::string::npos) return root;
        return root->find_child(path.substr(slash + 1));
    }
    template <typename T>
    T* at(const std::string& path) {
        engine::GameObject* o = find(path);
        return o != nullptr ? o->get_component<T>() : nullptr;
    }
    /// The text of the toast panel now.
    std::string toast() {
        auto* t = game::ToastPopupScript::Instance(world());
        return t != nullptr && t->text() != nullptr ? t->text()->text : std::string();
    }
    std::string scene() { return game_->scenes().active_scene(); }

    fs::path data_;
    std::unique_ptr<maker::MakerServer> server_;
    std::unique_ptr<app::Game> game_;
    FakeBridge bridge_;
    std::optional<int> stored_type_;
};

/// Every event of the sign-in handler, in the order raised.
struct EventLog {
    std::vector<std::string> seen;
    std::string name;
    game::Sprite picture;
    std::vector<engine::Subscription> subs;
    explicit EventLog(game::FacebookHandler_TamVore& fb) {
        subs.push_back(fb.FacebookAuthenticated.subscribe([this](game::LoginType) { seen.push_back("authenticated"); }));
        subs.push_back(fb.FacebookShare.subscribe([this] { seen.push_back("share"); }));
        subs.push_back(fb.FacebookAuthenticateFailed.subscribe([this] { seen.push_back("failed"); }));
        subs.push_back(fb.FacebookLoadName.subscribe([this](const std::string& n) {
            seen.push_back("name");
            name = n;
        }));
        subs.push_back(fb.FacebookLoadPicture.subscribe([this](const game::Sprite& s) {
            seen.push_back("picture");
            picture = s;
        }));
    }
    int count(const std::string& e) const { return static_cast<int>(std::count(seen.begin(), seen.end(), e)); }
};

}  // namespace signin_test
