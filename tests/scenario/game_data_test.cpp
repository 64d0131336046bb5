// The game's own GameDataHandler: made at boot beside the other services, loading the data
// folder's file when the first frame starts and saving when the application pauses.
#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "persistence/persistence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A throwaway folder stands for the player's disk. Two launches on the same folder act as closing
// the app and opening it again, so what the second game knows of the first has come through the
// files in dir_.
class GameDataInGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("catrun_game_data_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<app::Game> launch() {
        app::GameConfig cfg;
        cfg.data_dir = dir_.string();
        auto g = std::make_unique<app::Game>(std::move(cfg));
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns the game.
        EXPECT_TRUE(g->boot("MainMenu"));
        g->run_frames(2);
        return g;
    }
    std::string file_text() {
        std::ifstream in(dir_ / "GameData.dat", std::ios::binary);
        // A missing file reads as an empty string, so a search in it fails the test instead of
        // throwing.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(GameDataInGame, TheFileIsMadeAtStartAndAPauseKeepsAChangeForTheNextLaunch) {
    {
        // The inner scope destroys this game before the second launch, so the two never run on the
        // folder together.
        auto g = launch();
        game::GameDataHandler* h = game::GameDataHandler::Instance(g->world());
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(h->GameData);
        EXPECT_EQ(h->LocalGameDataPath(), dir_ / "GameData.dat");
        EXPECT_EQ(h->getLocalGameData(h->LocalGameDataPath()),
                  R"({"isPromoCodeApplied":false,"isRated":false,"miniMoregames":[],"miniMoregamesVersion":0})");
        h->GameData->isRated = true;
        g->world().broadcast_application_pause(true);
    }
    auto g = launch();
    // A new record starts with isRated false, as the text above shows, so true here was carried
    // over in the file.
    EXPECT_TRUE(game::GameDataHandler::Instance(g->world())->GameData->isRated);
    g->scenes().load_now("Settings");  // the record outlives scene loads
    g->run_frames(2);
    ASSERT_NE(game::GameDataHandler::Instance(g->world()), nullptr);
    EXPECT_TRUE(game::GameDataHandler::Instance(g->world())->GameData->isRated);
}

TEST_F(GameDataInGame, TheLibraryNameIsASettingAndADamagedFileIsKeptAside) {
    // Both temporary streams close at the end of their statements, so the whole text is written
    // before launch() starts the game.
    std::ofstream(dir_ / "settings.json") << R"({"game_data": {"library_name": "SupportBuild, Version=1.2.3.4"}})";
    std::ofstream(dir_ / "GameData.dat") << "not a record";
    engine::log::Capture log;
    auto g = launch();
    EXPECT_TRUE(log.contains("GameData.dat cannot be read"));
    EXPECT_TRUE(fs::exists(dir_ / "GameData.dat.damaged-1"));
    // The damaged text does not hold this name, so finding it shows that a new file was written,
    // with the game still running.
    EXPECT_NE(file_text().find("SupportBuild, Version=1.2.3.4"), std::string::npos);
}

}  // namespace
