#pragma once
// GameDataHandler: owns the world's one in-memory GameData, loads it when it starts (making
// a fresh file when there is none), and writes it back when the application pauses or
// quits and when a service asks. The service components change the record directly through
// Instance(world)->GameData and rely on the next save.
#include "engine/core/component.h"
#include "persistence/game_data/game_data.h"
#include "persistence/game_data/game_data_file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace game {

class GameDataHandler : public engine::Component {
public:
    ENGINE_COMPONENT(GameDataHandler)

    /// The library name written into the file (the settings' "game_data.library_name").
    std::string LibraryName{kDefaultGameDataLibrary};
    /// The record; empty until the first load.
    std::optional<game::GameData> GameData;

    /// The world's live handler (the last one created); null when there is none.
    static GameDataHandler* Instance(const engine::World& world);

    void awake() override;
    void start() override;  // the first load
    void on_application_pause(bool paused) override;
    void on_application_quit() override;
    void on_destroy() override;

    /// Loads the record from LocalGameDataPath, replacing the one in memory (unsaved changes
    /// are dropped), and writes it straight back. A missing file gives a fresh record and
    /// file; a file that cannot be read as a GameData is moved aside to
    /// "GameData.dat.damaged-<n>" (one log line) and a fresh record is written in its place.
    void NoInternetLoadGameData();
    /// The JSON form of the record in the file, or "" when there is none or it cannot be
    /// read as a GameData.
    std::string getLocalGameData(const std::filesystem::path& filepath) const;
    /// Replaces the record in memory by one at zero values.
    void InitGameData();
    /// Writes gameData over the file at filePath, whole or not at all: a failed write is
    /// logged and leaves the old file as it was (false). Does nothing while the handler
    /// holds no record.
    bool SetLocalData(const std::filesystem::path& filePath, const game::GameData& gameData);
    /// Writes the handler's record to LocalGameDataPath.
    bool CheckInItSave();

    /// This world's game data file; empty when the game keeps no files, and then the saved
    /// record lives in memory instead (loads and saves behave the same).
    const std::filesystem::path& LocalGameDataPath() const { return path_; }
    /// Tests put in a writer that fails part-way.
    void set_file_sink(std::unique_ptr<FileSink> sink) { sink_ = std::move(sink); }

private:
    std::filesystem::path path_;
    std::unique_ptr<FileSink> sink_ = std::make_unique<FileSink>();
    std::optional<game::GameData> kept_in_memory_;  // "the file" when there is no data folder
};

}  // namespace game
