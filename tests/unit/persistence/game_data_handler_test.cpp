// GameDataHandler on a world: the first launch, loads and saves at their moments, damaged
// files kept aside, and a write that fails part-way leaving the old file whole.
#include "persistence/persistence.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened also gives an empty vector, so an empty result does not show that
// the file exists.
Bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's whole content. The temporary stream closes it before the function returns,
// so a launch that follows sees all the bytes.
void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The order of a directory listing is unspecified, hence the sort. Comparing the full list also
// reveals leftover temporary files.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Writes the first half of what it is given, then fails like a full disk.
class HalfThenFail : public game::FileSink {
public:
    bool write(int fd, std::span<const std::uint8_t> data, std::string& error) override {
        std::string ignored;
        // The real sink writes the first half, so there are true partial bytes on disk to clean
        // up. The error is set afterwards, and the test finds this same text in the log.
        game::FileSink::write(fd, data.first(data.size() / 2), ignored);
        error = "No space left on device";
        return false;
    }
};

// A world with the game's constants for a fresh data folder, and one handler in it.
class GameDataHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder.
        dir = fs::temp_directory_path() /
              ("catrun_gamedata_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        constants = std::make_unique<game::GameConstants_TamVore>(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts a launch: a new world and handler, run to its first frame (the load).
    game::GameDataHandler& launch(bool with_folder = true) {
        // Assigning the new world destroys the previous one without a pause or quit message, so
        // unsaved changes are lost as in a kill. References from an earlier launch are dead after
        // this line.
        world = std::make_unique<engine::World>();
        // The constants must be in the world before the first frame, when the handler looks for
        // its file. Left out, the handler has an empty path and keeps its record in memory.
        if (with_folder) world->provide<game::GameConstants_TamVore>(constants.get());
        world->create_object("GameDataHandler")->add_component<game::GameDataHandler>();
        world->frame(0.0);
        return *game::GameDataHandler::Instance(*world);
    }
    // Reads the file without going through the handler, so a test sees what was really saved and
    // not what the handler holds.
    game::GameData on_disk() {
        game::GameData d;
        std::string reason;
        EXPECT_EQ(game::read_game_data_file(file(), d, reason), game::ReadStatus::Ok) << reason;
        return d;
    }
    fs::path file() const { return constants->LocalGameDataPath; }

    fs::path dir;
    std::unique_ptr<game::GameConstants_TamVore> constants;
    std::unique_ptr<engine::World> world;
};

TEST_F(GameDataHandlerTest, FirstLaunchWritesAFreshRecordAndLoadingAgainChangesNothing) {
    EXPECT_EQ(file(), dir / "GameData.dat");
    game::GameDataHandler& h = launch();
    ASSERT_TRUE(h.GameData);
    EXPECT_EQ(*h.GameData, game::GameData{});
    EXPECT_EQ(on_disk(), game::GameData{});
    EXPECT_EQ(h.getLocalGameData(file()),
              R"({"isPromoCodeApplied":false,"isRated":false,"miniMoregames":[],"miniMoregamesVersion":0})");
    const Bytes first = read_bytes(file());
    // Loading an existing file must not rewrite it differently or leave another file beside it,
    // which the last two checks confirm.
    h.NoInternetLoadGameData();
    h.NoInternetLoadGameData();
    EXPECT_EQ(read_bytes(file()), first);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"GameData.dat"});
}

TEST_F(GameDataHandlerTest, APauseSavesAResumeDoesNotAndAKillLosesTheChange) {
    game::GameDataHandler& h = launch();
    h.GameData->isRated = true;
    // False means the application resumes, and the change made above must not reach the file yet.
    world->broadcast_application_pause(false);
    EXPECT_FALSE(on_disk().isRated);
    world->broadcast_application_pause(true);
    EXPECT_TRUE(on_disk().isRated);

    game::GameDataHandler& next = launch();  // the killed launch's world simply goes
    EXPECT_TRUE(next.GameData->isRated);
    next.GameData->miniMoregames = {"com.a"};
    next.GameData->miniMoregamesVersion = 4;
    // The list and version 4 were never saved, so this launch reads the record from the earlier
    // pause. The quit further down does save, which the 9 shows.
    game::GameDataHandler& after_kill = launch();
    EXPECT_TRUE(after_kill.GameData->miniMoregames.empty());
    after_kill.GameData->miniMoregamesVersion = 9;
    world->broadcast_application_quit();
    EXPECT_EQ(on_disk().miniMoregamesVersion, 9);
}

TEST_F(GameDataHandlerTest, ALoadDropsChangesNotYetSaved) {
    game::GameDataHandler& h = launch();
    h.GameData->isPromoCodeApplied = true;
    // Loading replaces the record in memory with the one on disk, so the flag set above is gone.
    h.NoInternetLoadGameData();
    EXPECT_FALSE(h.GameData->isPromoCodeApplied);
}

TEST_F(GameDataHandlerTest, AFileThatIsNoRecordIsKeptAsideAndReplacedByAFreshOne) {
    const std::vector<Bytes> damaged{{}, {0x00, 0x01, 0x00}, Bytes(300, 0xA5)};
    // The folder is kept between passes, so the copies pile up as damaged-1, -2 and -3. A later
    // one must not overwrite an earlier one.
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        write_bytes(file(), damaged[i]);
        // The capture has to exist before the launch, because the load and its log line happen in
        // the launch's first frame.
        engine::log::Capture log;
        game::GameDataHandler& h = launch();
        EXPECT_EQ(*h.GameData, game::GameData{});
        EXPECT_EQ(on_disk(), game::GameData{});
        const fs::path aside = dir / ("GameData.dat.damaged-" + std::to_string(i + 1));
        EXPECT_EQ(read_bytes(aside), damaged[i]);
        EXPECT_TRUE(log.contains("GameData.dat cannot be read")) << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

TEST_F(GameDataHandlerTest, AWriteThatFailsPartWayKeepsTheOldFileWhole) {
    game::GameDataHandler& h = launch();
    h.GameData->isRated = true;
    h.GameData->miniMoregames = {"com.kept"};
    // A good save through the ordinary sink comes first, so there is an old file to protect when
    // the failing sink takes over.
    ASSERT_TRUE(h.CheckInItSave());
    const Bytes before = read_bytes(file());

    h.set_file_sink(std::make_unique<HalfThenFail>());
    h.GameData->miniMoregames = {"com.lost", "com.lost.too"};
    engine::log::Capture log;
    world->broadcast_application_pause(true);
    EXPECT_TRUE(log.contains("cannot save")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_TRUE(log.contains("No space left on device"));
    // The old bytes can survive because the new record goes to a temporary file first and takes
    // the real name only when complete.
    EXPECT_EQ(read_bytes(file()), before);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"GameData.dat"});  // no half file left beside it

    // A crash part-way leaves a half temporary file; the next launch reads the old record.
    write_bytes(dir / "GameData.dat.tmp-abc123", Bytes(before.begin(), before.begin() + 40));
    // The new handler has the ordinary sink again. It reads GameData.dat and is not misled by the
    // temporary file lying next to it.
    game::GameDataHandler& next = launch();
    EXPECT_EQ(next.GameData->miniMoregames, std::vector<std::string>{"com.kept"});
}

TEST_F(GameDataHandlerTest, WithoutADataFolderTheSavedRecordLivesInMemory) {
    game::GameDataHandler& h = launch(false);
    EXPECT_TRUE(h.LocalGameDataPath().empty());
    h.GameData->isRated = true;
    h.NoInternetLoadGameData();
    EXPECT_FALSE(h.GameData->isRated);  // not saved yet: dropped, as with a file
    h.GameData->isRated = true;
    // The pause saves into memory here, so the load after it brings the flag back, while the
    // folder stays empty.
    world->broadcast_application_pause(true);
    h.NoInternetLoadGameData();
    EXPECT_TRUE(h.GameData->isRated);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{});
}

TEST_F(GameDataHandlerTest, SavingWithoutARecordDoesNothingAndTheLatestHandlerIsTheInstance) {
    world = std::make_unique<engine::World>();
    world->provide<game::GameConstants_TamVore>(constants.get());
    auto* first = world->create_object("a")->add_component<game::GameDataHandler>();
    EXPECT_FALSE(first->GameData);  // empty until it starts
    // Until its first frame the handler has no record of its own, and it then refuses to write
    // even one passed as an argument.
    EXPECT_FALSE(first->SetLocalData(file(), game::GameData{}));
    EXPECT_FALSE(fs::exists(file()));
    engine::GameObject* other = world->create_object("b");
    auto* second = other->add_component<game::GameDataHandler>();
    // No frame has run yet, so a handler becomes the instance when it is added, and the later one
    // takes the place of the first.
    EXPECT_EQ(game::GameDataHandler::Instance(*world), second);
    world->destroy(*other);
    world->frame(0.0);
    // Once the latest handler is destroyed there is no instance. The first one still exists in the
    // world but is not put back.
    EXPECT_EQ(game::GameDataHandler::Instance(*world), nullptr);
}

}  // namespace
