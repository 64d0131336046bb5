/*
 * Builds the game data path in the constructor, as the member that holds it is const.
 */
#include "persistence/game_data/game_constants.h"

namespace game {

namespace {
// An empty folder stays empty, since joining would give a relative path in the working directory.
std::filesystem::path file_in(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path() : folder / GameConstants_TamVore::GameDataFileName;
}
}  // namespace

GameConstants_TamVore::GameConstants_TamVore(const std::filesystem::path& persistent_data_path)
    : LocalGameDataPath(file_in(persistent_data_path)) {}

}  // namespace game
