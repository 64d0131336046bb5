#include "persistence/game_data/game_data_handler.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "persistence/game_data/game_constants.h"

namespace game {

GameDataHandler* GameDataHandler::Instance(const engine::World& world) { return world.instance<GameDataHandler>(); }

void GameDataHandler::awake() {
    world().set_instance(this);
    if (const auto* constants = world().service<GameConstants_TamVore>()) path_ = constants->LocalGameDataPath;
}

void GameDataHandler::start() { NoInternetLoadGameData(); }

void GameDataHandler::on_application_pause(bool paused) {
    if (paused) CheckInItSave();
}

void GameDataHandler::on_application_quit() { CheckInItSave(); }

void GameDataHandler::on_destroy() { world().drop_instance(this); }

void GameDataHandler::NoInternetLoadGameData() {
    if (path_.empty()) {
        GameData = kept_in_memory_;
        if (!GameData) {
            InitGameData();
            SetLocalData(path_, *GameData);
        }
        return;
    }
    game::GameData loaded;
    std::string reason;
    switch (read_game_data_file(path_, loaded, reason)) {
        case ReadStatus::Ok:
            GameData = std::move(loaded);
            CheckInItSave();
            return;
        case ReadStatus::Missing: break;
        case ReadStatus::Unreadable: {
            std::string why;
            const std::filesystem::path aside = set_aside_damaged(path_, why);
            if (aside.empty()) {
                // Writing over it would lose whatever it holds: play on with a fresh record
                // in memory and leave the file for someone to look at.
                engine::log::error("game data: {} cannot be read ({}) and cannot be moved aside ({}); "
                                   "a fresh record is used and not saved over it",
                                   path_.string(), reason, why);
                InitGameData();
                return;
            }
            engine::log::warn("game data: {} cannot be read ({}); kept it as {} and started a fresh record",
                              path_.string(), reason, aside.filename().string());
            break;
        }
    }
    InitGameData();
    SetLocalData(path_, *GameData);
}

std::string GameDataHandler::getLocalGameData(const std::filesystem::path& filepath) const {
    if (filepath.empty()) return kept_in_memory_ ? to_json_text(*kept_in_memory_) : std::string();
    game::GameData d;
    std::string reason;
    return read_game_data_file(filepath, d, reason) == ReadStatus::Ok ? to_json_text(d) : std::string();
}

void GameDataHandler::InitGameData() { GameData = game::GameData{}; }

bool GameDataHandler::SetLocalData(const std::filesystem::path& filePath, const game::GameData& gameData) {
    if (!GameData) return false;
    if (filePath.empty()) {
        kept_in_memory_ = gameData;
        return true;
    }
    std::string error;
    if (!replace_file(filePath, encode_game_data(gameData, LibraryName), *sink_, error)) {
        engine::log::error("game data: cannot save {} ({}); the file keeps what it held", filePath.string(), error);
        return false;
    }
    return true;
}

bool GameDataHandler::CheckInItSave() { return GameData && SetLocalData(path_, *GameData); }

}  // namespace game
