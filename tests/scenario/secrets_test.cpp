// The configured secrets (the sign-in token, the analytics developer keys, the promo code)
// reach the services that need them and nothing else: not a log line, not the run's report,
// not a file the game writes into its data folder.
#include "app/game.h"
#include "app/report.h"
#include "engine/base/log.h"
#include "persistence/persistence.h"
#include "services/services.h"
#include "test_scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Plants known values where the game takes its secrets from, runs it through the menu and a level,
// then searches everything it put out for them. The first three go in through the settings file,
// the last through the server data. Log lines, the report and the files in the data folder are
// gathered into one list, and each secret is looked for in each text.
const std::vector<std::string> kSecrets = {"tok-7f3a9c51e2d84b6f", "af-dev-55c0e19a", "os-app-9d21c7", "Purr2027Gift"};

TEST(Secrets, NoConfiguredSecretIsLoggedReportedOrWritten) {
    const fs::path dir = fs::temp_directory_path() / ("catrun_secrets_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"signin": {"access_token": ")" << kSecrets[0]
                                         << R"("}, "analytics": {"AppFlyersID": ")" << kSecrets[1]
                                         << R"(", "OneSignalID": ")" << kSecrets[2] << R"("}})";
    // Starts before the game is built, so the lines logged while it reads its settings are caught
    // too.
    engine::log::Capture log;
    std::string report;
    {
        app::GameConfig cfg = test_config();
        cfg.data_dir = dir.string();
        app::Game game(std::move(cfg));
        ASSERT_TRUE(game.boot("MainMenu")) << game.scenes().last_error();
        game.run_frames(2);
        auto* server = game::ServerDataHandler::Instance(game.world());
        ASSERT_NE(server, nullptr);
        server->BaseData = game::parse_base_data(std::string(R"({"Promo": {"isEnabled": true, "PromoCoins": 50, "PromoCode": ")") +
                                                 kSecrets[3] + R"("}})");
        ASSERT_TRUE(server->BaseData);
        game::ServiceHub& hub = game::ServiceHub::get(game.world());
        // A wrong code goes first, so the path that refuses one is covered by the log search as
        // well.
        hub.OnPromoCodeEntered("not-the-code");
        hub.OnPromoCodeEntered(kSecrets[3]);
        ASSERT_EQ(game.prefs().get_int(game::keys::TotalCoins), 50) << "the code was taken";
        ASSERT_TRUE(game.scenes().load("f1"));
        game.run_frames(120);  // pages reached and reported, ads asked for
        // The report needs the live game, so it is taken inside the scope.
        report = app::report_text(app::build_report(game));
    }
    // The game is gone by now, so files written while it shut down are searched too.
    std::vector<std::string> texts = log.lines();
    texts.push_back(report);
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // The settings file is skipped because the test itself wrote the secrets there.
        if (!e.is_regular_file() || e.path().filename() == "settings.json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const std::string& secret : kSecrets) {
        for (const std::string& t : texts) {
            ASSERT_EQ(t.find(secret), std::string::npos) << "'" << secret << "' in: " << t.substr(0, 300);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace scenario
