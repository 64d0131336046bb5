// The pages the game reaches, as the four analytics services receive them: read back from
// the stand-ins' event logs in the data folder.
#include "platform/platform.h"
#include "results_fixture.h"

#include <filesystem>
#include <unistd.h>

namespace scenario {
namespace {

namespace fs = std::filesystem;
using game::DesktopAnalytics;

class AnalyticsPagesTest : public ResultsTest {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("catrun_pages_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        ResultsTest::TearDown();
        fs::remove_all(dir_);
    }
    /// The level scene in a game with a data folder and the game's own hub and SDKs.
    void open_with_data(const std::string& scene) {
        app::GameConfig cfg = test_config();
        cfg.frame_time = 0.02;
        cfg.data_dir = dir_.string();
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot(scene)) << game->scenes().last_error();
        frames(1);
    }
    /// service:event lines of this launch's events after after_seq, in the order sent.
    std::vector<std::string> sent_since(std::uint64_t after_seq) {
        const auto& mine = game->analytics()->events();
        const std::uint64_t launch = mine.empty() ? 0 : mine.back().launch;
        std::vector<DesktopAnalytics::Event> all;
        for (const char* s : {DesktopAnalytics::kFirebase, DesktopAnalytics::kFacebook, DesktopAnalytics::kEngine,
                              DesktopAnalytics::kAppsFlyer}) {
            for (auto& e : DesktopAnalytics::read_log(game->analytics()->log_path(s), s)) {
                if (e.launch == launch && e.seq > after_seq) all.push_back(std::move(e));
            }
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.seq < b.seq; });
        std::vector<std::string> out;
        for (const auto& e : all) out.push_back(e.service + ":" + e.name);
        return out;
    }
    std::uint64_t last_seq() const {
        const auto& e = game->analytics()->events();
        return e.empty() ? 0 : e.back().seq;
    }
    fs::path dir_;
};

// The screen advances currentLevel before it reports, so "Level no12" is the run whose
// current level becomes 12.
TEST_F(AnalyticsPagesTest, ALevelCompletionSendsThreeEventsToAllFourServicesInOrder) {
    open_with_data("test_results");
    playing(1, 11);
    const std::uint64_t before = last_seq();
    complete(4, 3);
    std::vector<std::string> expected;
    for (const char* name : {"LEVEL completed", "LEVEL completed Diamonds-3", "LEVEL completed Level no12"}) {
        for (const char* s : {"firebase", "facebook", "engine_analytics", "appsflyer"}) {
            expected.push_back(std::string(s) + ":" + name);
        }
    }
    EXPECT_EQ(sent_since(before), expected);
}

TEST_F(AnalyticsPagesTest, TheMenuAndTheCharacterShopReportTheirPages) {
    open_with_data("MainMenu");
    const auto sent = sent_since(0);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "appsflyer:MENU PAGE"), sent.end());
    const std::uint64_t before = last_seq();
    game::MainMenu* menu = game::MainMenu::Instance(game->world());
    ASSERT_NE(menu, nullptr);
    menu->CharSelPage->set_active(true);
    frames(1);
    EXPECT_EQ(sent_since(before),
              (std::vector<std::string>{"firebase:CHARACTER SELECTION PAGE", "facebook:CHARACTER SELECTION PAGE",
                                        "engine_analytics:CHARACTER SELECTION PAGE",
                                        "appsflyer:CHARACTER SELECTION PAGE"}));
}

}  // namespace
}  // namespace scenario
