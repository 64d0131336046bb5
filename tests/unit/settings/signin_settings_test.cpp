// The sign-in settings: the access token is taken from a user file or the environment only,
// never from the shipped file, and no value of it reaches the log.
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

// The folder holds one shipped file that stays the same and a user file rewritten for each row, so
// the rows differ just in the user's text and the variables.
TEST(SignInSettings, TheTokenComesFromTheUserFileOrTheEnvironmentNeverTheShippedFile) {
    const fs::path dir = fs::temp_directory_path() / ("catrun_signin_settings_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    fs::create_directories(dir / "data");
    // The shipped token must be ignored while the address beside it is still used, so the refusal
    // covers the one key and not the whole "signin" object.
    std::ofstream(dir / "assets" / "settings.json")
        << R"({"signin":{"access_token":"shippedSecret1","graph_base_url":"http://127.0.0.1:1/graph","request_timeout":-3}})";
    struct Case {
        const char* user_file;
        std::map<std::string, std::string> env;
        std::string token;
    };
    // The rows are no token, the user's token, a variable over the user's token, and a number as
    // the token. The last must end empty, falling back neither to "42" nor to the shipped text.
    for (const Case& c : {Case{"", {}, ""}, Case{R"({"signin":{"access_token":"userSecret2"}})", {}, "userSecret2"},
                          Case{R"({"signin":{"access_token":"userSecret2"}})", {{"CATRUN_ACCESS_TOKEN", "envSecret3"}},
                               "envSecret3"},
                          Case{R"({"signin":{"access_token":42}})", {}, ""}}) {
        std::ofstream(dir / "data" / "settings.json") << c.user_file;
        engine::log::Capture log;
        // The lambda refers to the row itself, which outlives the call, so the returned pointers
        // stay valid throughout the load.
        const app::Settings s = app::Settings::load((dir / "assets").string(), (dir / "data").string(),
                                                    [&c](const char* name) -> const char* {
                                                        auto it = c.env.find(name);
                                                        return it == c.env.end() ? nullptr : it->second.c_str();
                                                    });
        EXPECT_EQ(s.signin.access_token, c.token) << c.user_file;
        EXPECT_EQ(s.signin.graph_base_url, "http://127.0.0.1:1/graph");
        EXPECT_FLOAT_EQ(s.signin.request_timeout, 10.0f);  // out of range: the default
        EXPECT_TRUE(log.contains("'signin.access_token' is ignored in the shipped file"));
        // Each line is searched for all three tokens, not just the one in force, so a message
        // quoting a refused or overridden value fails too.
        for (const std::string& line : log.lines()) {
            for (const char* secret : {"shippedSecret1", "userSecret2", "envSecret3"}) {
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            }
        }
    }
    fs::remove_all(dir);
}

}  // namespace
