// The server settings: the packed file, a user file over it key by key, CATRUN_* variables
// over both, and values out of range falling back; and the boot loading the configuration.
#include "app/game.h"
#include "app/settings.h"
#include "engine/base/log.h"
#include "engine/ui/ui.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty "assets" folder for the shipped file and "data" for the user's. The
// folder name holds the process id but no test name, so tests in one process share the path and
// SetUp clears it first.
class ServerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("catrun_settings_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets");
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following load() reads it. Writing the same path again replaces the old text.
    void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    // Variables come from the map instead of the process environment, so the machine's own
    // settings cannot change a result. The lambda holds a copy of the map, and the pointers it
    // returns stay valid as long as that copy. Null means not set, which differs from set but
    // empty.
    app::Settings load(const std::map<std::string, std::string>& env) {
        return app::Settings::load((dir_ / "assets").string(), (dir_ / "data").string(),
                                   [env](const char* name) -> const char* {
                                       auto it = env.find(name);
                                       return it == env.end() ? nullptr : it->second.c_str();
                                   });
    }
    fs::path dir_;
};

TEST_F(ServerSettingsTest, AUserFileOverridesKeyByKeyAndTheEnvironmentOverridesBoth) {
    write(dir_ / "assets/settings.json",
          R"({"server":{"CommonDataURL":"http://127.0.0.1:1/c","BaseDataURL":"http://127.0.0.1:1/b","version":"1.0"}})");
    // The user file names just two keys. BaseDataURL is replaced, while CommonDataURL must survive
    // from the shipped file, which would fail if the whole "server" object were replaced.
    write(dir_ / "data/settings.json", R"({"server":{"BaseDataURL":"http://127.0.0.1:2/b","isPotraitGame":true}})");
    // A variable is CATRUN_ and the key in capitals, with no underscore put between joined words:
    // isPotraitGame becomes CATRUN_ISPOTRAITGAME, while probe_timeout keeps the one it has.
    const app::Settings s = load({{"CATRUN_VERSION", "2"},
                                  {"CATRUN_PROBE_TIMEOUT", "0.5"},
                                  {"CATRUN_ISPOTRAITGAME", "false"},
                                  {"CATRUN_APPLICATION_ID", "com.example.cat"}});
    EXPECT_EQ(s.server.CommonDataURL, "http://127.0.0.1:1/c");
    EXPECT_EQ(s.server.BaseDataURL, "http://127.0.0.1:2/b");
    EXPECT_EQ(s.server.version, "2") << "a figure in a text key is still the text";
    EXPECT_FLOAT_EQ(s.server.probe_timeout, 0.5f);
    // The user file says true and the variable says "false", so the word has to be read as a
    // boolean; taking any non-empty text as true would fail.
    EXPECT_FALSE(s.server.isPotraitGame);
    EXPECT_EQ(s.server.application_id, "com.example.cat");
}

TEST_F(ServerSettingsTest, BadValuesAreNamedAndTheDefaultsStand) {
    // Each key is bad in its own way: a negative time, text where a number belongs, a number of
    // the right kind that is too small, and a number where text belongs.
    write(dir_ / "assets/settings.json",
          R"({"server":{"probe_timeout":-3,"request_timeout":"long","max_body_bytes":12,"product_name":7}})");
    engine::log::Capture log;
    // The variable cannot be read as a number and the shipped value beneath it is out of range, so
    // neither is usable. Both are logged and the default remains.
    const app::Settings s = load({{"CATRUN_PROBE_TIMEOUT", "soon"}});
    // Comparing with a default-constructed object keeps the default numbers out of the test, so
    // changing one needs no edit here.
    const game::ServerSettings d;
    EXPECT_FLOAT_EQ(s.server.probe_timeout, d.probe_timeout);
    EXPECT_FLOAT_EQ(s.server.request_timeout, d.request_timeout);
    EXPECT_EQ(s.server.max_body_bytes, d.max_body_bytes);
    EXPECT_EQ(s.server.product_name, d.product_name);
    EXPECT_TRUE(log.contains("environment CATRUN_PROBE_TIMEOUT"));
    // The two messages name a key differently: the range message gives the full path with
    // "server.", the type message just the key.
    EXPECT_TRUE(log.contains("'server.probe_timeout' -3 is out of range"));
    EXPECT_TRUE(log.contains("'product_name' has the wrong type"));
}

TEST_F(ServerSettingsTest, InstalledAppsFromTheFilesAndTheEnvironment) {
    struct Case {
        const char* shipped;
        const char* env;  // null: not set
        std::vector<std::string> apps;
        const char* logged;  // null: nothing to say
    };
    // The variable replaces the shipped list and does not add to it. " com.a , ,com.b" is split at
    // the commas, trimmed, and its blank piece dropped, which leaves two names. Set but empty, it
    // clears the list. In the file, one entry that is not text makes the whole list refused.
    const Case cases[] = {
        {R"({"native":{"installed_apps":["com.whatsapp","com.twitter.android"]}})", nullptr,
         {"com.whatsapp", "com.twitter.android"}, nullptr},
        {R"({"native":{"installed_apps":["com.whatsapp"]}})", " com.a , ,com.b", {"com.a", "com.b"}, nullptr},
        {R"({"native":{"installed_apps":["com.whatsapp"]}})", "", {}, nullptr},
        {R"({"native":{"installed_apps":"com.whatsapp"}})", nullptr, {}, "'native.installed_apps' is not a list"},
        {R"({"native":{"installed_apps":[3]}})", nullptr, {}, "'native.installed_apps' is not a list"},
        {R"({"native":[]})", nullptr, {}, "'native' is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shipped);
        // Each row overwrites the shipped file. No user file is written, so the list can come just
        // from this file or from the variable.
        write(dir_ / "assets/settings.json", c.shipped);
        engine::log::Capture log;
        std::map<std::string, std::string> env;
        // The key is added for an empty text too, because set but empty must clear the list while
        // an absent key must leave it alone.
        if (c.env != nullptr) env["CATRUN_INSTALLED_APPS"] = c.env;
        EXPECT_EQ(load(env).installed_apps, c.apps);
        if (c.logged != nullptr) EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST(ServerBoot, AHeadlessBootLoadsThePackedConfigurationAndTheDeviceClockAtOnce) {
    app::Game game(app::GameConfig{});
    ASSERT_TRUE(game.boot(app::kStartScene));
    const game::ServerDataHandler* data = game::ServerDataHandler::Instance(game.world());
    ASSERT_NE(data, nullptr);
    // No frame has run since boot() returned, so the packed data and the clock must have been
    // ready by the end of the boot itself.
    EXPECT_TRUE(data->isInitilized);
    EXPECT_EQ(data->common_source, game::ServerDataHandler::Source::Packed);
    EXPECT_EQ(data->base_source, game::ServerDataHandler::Source::Packed);
    EXPECT_EQ(data->BaseData->InterstitialAds.size(), 3u);
    EXPECT_EQ(data->BaseData->InterstitialAds[0], game::ADS::IRONSOURCE);
    const game::ServerTime* time = game::ServerTime::Instance(game.world());
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->finished());
    // A default DateTime is the zero date held before a clock has been read, so any other value
    // shows that one was.
    EXPECT_NE(time->currentDateTime, game::DateTime{});
    // The records and the toast panel outlive scene loads.
    game.run_frames(3);
    ASSERT_TRUE(game.scenes().load_now("Settings"));
    game.run_frames(3);
    // Comparing the pointer taken before the scene change shows that the same object survived, not
    // that a new one was made and loaded again.
    EXPECT_EQ(game::ServerDataHandler::Instance(game.world()), data);
    ASSERT_NE(game::ToastPopupScript::Instance(game.world()), nullptr);
    game::ShowToast(game.world(), "Network Not Available");
    EXPECT_EQ(game::ToastPopupScript::Instance(game.world())->text()->text, "Network Not Available");
}

}  // namespace
