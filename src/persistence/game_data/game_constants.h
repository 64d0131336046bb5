#pragma once
// The persistence layer's constants. The file's path depends on the data folder a world
// runs with, so it is made once per world (by the app, which provides the object to the
// world) instead of once per process.
#include "persistence/pref_keys.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class GameConstants_TamVore {
public:
    /// persistent_data_path empty: the game keeps no files (headless runs without a data
    /// folder), so LocalGameDataPath is empty too.
    explicit GameConstants_TamVore(const std::filesystem::path& persistent_data_path);

    /// The game data file: the persistent data folder followed by "/GameData.dat".
    const std::filesystem::path LocalGameDataPath;

    static constexpr std::string_view GameDataFileName = "GameData.dat";
    // Preference keys (the one table is persistence/pref_keys.h).
    static constexpr std::string_view MENUAD_DOWNLOADED = keys::last_download_time;
    static constexpr std::string_view INSTALLCOUNT_INCREASE = keys::CountIncreasedOnInstall;
    static constexpr std::string_view PreviousAdPkg = keys::previous_pkg;
    static constexpr std::string_view NOTIFICATION_IDS = keys::NotificationIds;
    static constexpr std::string_view LANGUAGE_INDEX = keys::LanguageIndex;
    static constexpr std::string_view RATED = keys::RATED;
    /// Name stem of the house-ad picture.
    static constexpr std::string_view TamVoreAd = "tamvore_ad";
    /// The server-time endpoint on the maker's server, whose base address is a setting.
    static constexpr std::string_view DateTimePath = "/time.php";
    static std::string DATE_TIME_URL(std::string_view server_base) {
        return std::string(server_base) + std::string(DateTimePath);
    }
};

}  // namespace game
