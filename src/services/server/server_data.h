#pragma once
// The maker's two configuration records: the common one shared by the maker's games and the
// per-game one. Their JSON keys are the field names; a missing key keeps the field's default,
// an unknown key is ignored, and a value of the wrong type is passed over (the rest of the
// record still counts).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

/// Ad networks, and the request states that share their type (stored as integers).
enum class ADS {
    TAMVORE = 0,
    ENGINEADS = 1,
    ADMOB = 2,
    VUNGLE = 3,
    IRONSOURCE = 4,
    FACEBOOK = 5,
    APPLOVIN = 6,
    MOPUB = 7,
    NONE = 8,
    LOADING = 9,
    NEWREQUEST = 10,
};

/// How a rotation picks its list entry.
enum class ADSHOWINGTYPE { NORMAL = 0, ROTATIONAL = 1, BACKUP_ROTATIONAL = 2 };

struct Tamvore {
    std::string Landscape_Link;
    std::string Portrait_Link;
    std::string PackageName;
    bool operator==(const Tamvore&) const = default;
};

struct MenuAd {
    std::vector<std::string> excludeMenuAds;
    Tamvore TamVoreAd;
    bool operator==(const MenuAd&) const = default;
};

struct ExitPage {
    std::string Landscape_Link;
    std::string Portrait_Link;
    bool operator==(const ExitPage&) const = default;
};

struct MiniMoreGames {
    bool isEnabled = false;
    std::string folderLocation;
    std::vector<std::string> miniGamesPkg;
    int version = 0;
    bool operator==(const MiniMoreGames&) const = default;
};

struct CommonData {
    game::MenuAd MenuAd;
    game::ExitPage ExitPage;
    std::string MoreGames;  ///< one store id (has a dot) or a publisher name for a store search
    game::MiniMoreGames MiniMoreGames;
    bool operator==(const CommonData&) const = default;
};

struct Promo {
    bool isEnabled = false;
    int PromoCoins = 0;
    std::string PromoCode;  ///< compared without regard to case; never logged
    bool operator==(const Promo&) const = default;
};

struct Share {
    std::string FacebookShare;
    std::string WhatsAppShare;
    std::string TwitterShare;
    bool operator==(const Share&) const = default;
};

struct RatePopUp {
    bool isEnabled = false;
    std::vector<int> levelNumbers;
    std::string message;
    int Coins = 0;
    bool isNotNowButton = false;
    bool operator==(const RatePopUp&) const = default;
};

struct SharePopUp {
    std::vector<int> levelNumbers;
    std::string message;
    int Coins = 0;
    bool operator==(const SharePopUp&) const = default;
};

struct AdsDelay {
    float AdToAdDelay = 0.0f;          ///< seconds; seeds the hub's seconds counter
    float LevelCompletedDelay = 0.0f;  ///< seconds before the completed-level interstitial
    float LevelFailedDelay = 0.0f;     ///< seconds before the failed-level interstitial
    bool operator==(const AdsDelay&) const = default;
};

struct Version {
    std::string armv7;  ///< newest published version, compared with the application's
    std::string x86;
    bool operator==(const Version&) const = default;
};

struct ExitGame {
    std::string gameLink;
    std::string gamePackage;
    bool operator==(const ExitGame&) const = default;
};

struct BaseData {
    ADSHOWINGTYPE InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    ADSHOWINGTYPE RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    int BackupRotationalInterstitialAdsCount = 0;
    int BackupRotationalRewardedAdsCount = 0;
    std::vector<ADS> MenuAds;
    std::vector<ADS> VideoAds;
    std::vector<ADS> RewardVideoAds;
    std::vector<ADS> InterstitialAds;
    game::Promo Promo;
    game::Share Share;
    game::RatePopUp RatePopUp;
    game::SharePopUp SharePopUp;
    game::AdsDelay AdsDelay;
    bool isBannerAdAvailable = false;
    bool isMiniBannerAdAvailable = false;
    bool isAdaptiveBannerAdAvailable = false;
    Version version;
    bool isalterAds = false;
    game::ExitGame ExitGame;
    int exitPageAdType = 0;  ///< back key on a screen without pages: 0 exit dialog, 1 exit web page, 2 hook
    bool operator==(const BaseData&) const = default;
};

/// Parses a configuration body. nullopt (and `why` filled) when the text is not a JSON
/// object; a wrong-typed value inside is passed over and named in `why`.
std::optional<CommonData> parse_common_data(std::string_view text, std::string* why = nullptr);
std::optional<BaseData> parse_base_data(std::string_view text, std::string* why = nullptr);

/// The records as JSON, keys in declaration order (the configuration template's form).
nlohmann::ordered_json to_json(const CommonData& d);
nlohmann::ordered_json to_json(const BaseData& d);

/// The template records the maker publishes from (CreateDefaultServerJSON); promo_code is
/// the template's code (a setting: no code is built in).
CommonData default_common_data();
BaseData default_base_data(const std::string& promo_code);

/// Builds the template records and writes each as JSON to the log (it assigns nothing). The
/// promo code is written as asterisks: the log is no place for it.
void CreateDefaultServerJSON(const std::string& promo_code);

/// Every interstitial and rewarded entry becomes IRONSOURCE, lengths kept: the rotation then
/// always finds a network entry, whatever the file says.
void rewrite_rotation_networks(BaseData& d);

/// The update dialog is due: any text other than the application's version string, older
/// or newer, asks for an update (exact, case-sensitive comparison).
bool needs_update(const BaseData& d, std::string_view app_version);

}  // namespace game
