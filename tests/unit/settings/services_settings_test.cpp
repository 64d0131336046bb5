// The "analytics" and "game_services" settings: keys from the files and the environment, and
// objects that are missing, of the wrong type or half-filled logged and skipped.
#include "app/settings.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes one settings file into a folder of its own, which load() passes as the shipped folder.
// The test's map takes the place of the process environment.
class ServicesSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("catrun_services_settings_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Each call replaces settings.json, so a test can load several texts in turn. The stream is a
    // temporary and closes before the file is read.
    app::Settings load(const std::string& file, const std::map<std::string, std::string>& env = {}) {
        std::ofstream(dir_ / "settings.json") << file;
        // The lambda keeps its own copy of the map, so the returned pointers do not depend on the
        // caller's temporary.
        return app::Settings::load(dir_.string(), "", [env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    }
    fs::path dir_;
};

TEST_F(ServicesSettingsTest, KeysComeFromTheFileAndTheKeysFromTheEnvironment) {
    // AppFlyersID is missing from the file and comes from its variable, while OneSignalID keeps
    // the file's "push": a variable fills in one key and leaves the rest of the object as it was.
    const app::Settings s = load(
        R"({"analytics":{"OneSignalID":"push","requiresUserPrivacyConsent":true},
            "game_services":{"fail_reading":true,"cloud_save_on_start":false,
                             "achievements":[{"id":"a1","name":"Jumper","description":"Jump"}],
                             "leaderboards":[{"id":"b1"}]}})",
        {{"CATRUN_APPFLYERSID", "dev-key"}});
    EXPECT_EQ(s.analytics.AppFlyersID, "dev-key");
    EXPECT_EQ(s.analytics.OneSignalID, "push");
    EXPECT_TRUE(s.analytics.requiresUserPrivacyConsent);
    EXPECT_TRUE(s.game_services.fail_reading);
    // The file does not mention this key, so the default is what is seen here.
    EXPECT_FALSE(s.game_services.fail_authentication);
    EXPECT_FALSE(s.game_services.cloud_save_on_start);
    // The size is an ASSERT because the next line indexes the list, which would be undefined on an
    // empty one.
    ASSERT_EQ(s.game_services.achievements.size(), 1u);
    EXPECT_EQ(s.game_services.achievements[0].name, "Jumper");
    ASSERT_EQ(s.game_services.leaderboards.size(), 1u);
    EXPECT_EQ(s.game_services.leaderboards[0].name, "b1") << "a board without a name shows its id";
}

TEST_F(ServicesSettingsTest, MissingOrMistypedObjectsAreLoggedAndSkipped) {
    struct Case {
        const char* file;
        const char* logged;  // null: nothing to say (a missing object is simply the defaults)
        std::size_t achievements;
    };
    // Entries are judged one by one. In the list of three, entry 0 has no id, entry 1 is a number
    // and the last is sound, so one achievement remains. In the row where both objects are
    // mistyped, just the "analytics" line is looked for; the row after it covers "game_services".
    const Case cases[] = {
        {R"({})", nullptr, 0},
        {R"({"analytics":[1,2],"game_services":"on"})", "'analytics' is not an object", 0},
        {R"({"game_services":"on"})", "'game_services' is not an object", 0},
        {R"({"game_services":{"achievements":{"id":"a"}}})", "'game_services.achievements' is not a list", 0},
        {R"({"game_services":{"achievements":[{"name":"no id"},7,{"id":"ok"}]}})",
         "'game_services.achievements[0]' has no text id", 1},
        {R"({"analytics":{"AppFlyersID":42},"game_services":{"fail_open":"yes"}})", "'AppFlyersID' has the wrong type",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::log::Capture log;
        const app::Settings s = load(c.file);
        // These hold for each row, including the last: the number 42 is not turned into a text
        // key, nor "yes" into true.
        EXPECT_EQ(s.analytics.AppFlyersID, "");
        EXPECT_FALSE(s.game_services.fail_open);
        EXPECT_EQ(s.game_services.achievements.size(), c.achievements);
        if (c.logged != nullptr) EXPECT_TRUE(log.contains(c.logged));
    }
}

}  // namespace
