#pragma once
// The one list of preference keys the game uses. Components read and write the store
// directly with these names; nothing else may spell a key out.
#include <span>
#include <string>
#include <string_view>

namespace game::keys {

// Economy
inline constexpr std::string_view TotalCoins = "TotalCoins";
inline constexpr std::string_view DIAMOND = "DIAMOND";
inline constexpr std::string_view TotalKeys = "TotalKeys";

// Theme progress (0 = locked, n >= 1 = current level) and race-mode unlock
inline constexpr std::string_view Forest = "Forest";
inline constexpr std::string_view Cave = "Cave";
inline constexpr std::string_view Snow = "Snow";
inline constexpr std::string_view Lava = "Lava";
inline constexpr std::string_view PE1 = "PE1";
inline constexpr std::string_view PE2 = "PE2";
inline constexpr std::string_view PE3 = "PE3";
inline constexpr std::string_view MultiPlayerShown = "MultiPlayerShown";

// Level result and gift-box progress
inline constexpr std::string_view Percent = "Percent";
inline constexpr std::string_view MultiPlayerPercent = "MultiPlayerPercent";
inline constexpr std::string_view KeyIndex = "KeyIndex";
inline constexpr std::string_view ExtraKeyIndex = "ExtraKeyIndex";

// Race mode
inline constexpr std::string_view AIFINISHED = "AIFINISHED";
inline constexpr std::string_view OneTimeFail = "OneTimeFail";

// Endless run
inline constexpr std::string_view EndlessBest = "EndlessBest";

// Characters and themes (the owned flags are per item: see Char() and Theme())
inline constexpr std::string_view SelChar = "SelChar";
inline constexpr std::string_view SelTheme = "SelTheme";
inline constexpr std::string_view CharPrefix = "Char";
inline constexpr std::string_view ThemePrefix = "Theme";

// Sound, language and interface
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view SoundVolume = "SoundVolume";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view LanguageIndex = "LanguageIndex";
inline constexpr std::string_view TUTOR = "TUTOR";
inline constexpr std::string_view OwnedCards = "OwnedCards";
inline constexpr std::string_view AD = "AD";
inline constexpr std::string_view Home = "Home";

// Service markers
inline constexpr std::string_view DEL = "DEL";
inline constexpr std::string_view RATED = "RATED";
inline constexpr std::string_view PromoReward = "PromoReward";
inline constexpr std::string_view NotificationIds = "NotificationIds";
inline constexpr std::string_view previous_pkg = "previous_pkg";
inline constexpr std::string_view last_download_time = "last_download_time";
inline constexpr std::string_view CountIncreasedOnInstall = "CountIncreasedOnInstall";
inline constexpr std::string_view login_page_authetication_type = "login_page_authetication_type";
inline constexpr std::string_view player_name = "player_name";

// Separators of the list values held in one string.
inline constexpr char OwnedCardsSeparator = '*';
inline constexpr char NotificationIdsSeparator = '#';

/// "Char" + 0-based character index in decimal ("Char0", "Char12").
std::string Char(int index);
/// "Theme" + 1-based theme-shop index in decimal ("Theme1").
std::string Theme(int index);
/// The progress key of a theme tag: 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"; empty otherwise.
std::string_view theme_key(int themetag);

enum class KeyType { Int, Float, String, Any };
std::string_view type_name(KeyType type);

struct KeyInfo {
    std::string_view name;     // the key, or the prefix for a per-item family
    KeyType type;
    std::string_view missing;  // what a reader gets when the key is absent, as value text
    std::string_view initial;  // written by its owner at start when absent; empty if never
    std::string_view meaning;  // one line for reports and the inspector
};

/// Every fixed key, in the order of the groups above.
std::span<const KeyInfo> all();
/// The per-item families ("Char" + index, "Theme" + index).
std::span<const KeyInfo> families();
/// The description of a fixed key or of a per-item key such as "Char3"; null if unknown.
const KeyInfo* find(std::string_view key);

}  // namespace game::keys

namespace game::AiFinished {
// The two values of keys::AIFINISHED.
inline constexpr std::string_view False = "false";
inline constexpr std::string_view True = "true";
}  // namespace game::AiFinished
