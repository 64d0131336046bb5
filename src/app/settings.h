#pragma once
// The game's settings: assets/settings.json, overlaid by a settings.json in the persistent
// data folder (a player's or tester's own choices), then by the command line. A broken or
// mistyped file never stops the game: it is logged and the defaults stand.
#include "persistence/persistence.h"
#include "platform/platform.h"
#include "services/services.h"

#include <functional>

#include <optional>
#include <string>
#include <vector>

namespace app {

struct AdSettings {
    std::string behaviour = "fill";           ///< the stand-in SDK in a window: fill, watch, close_early, fail
    std::string headless_behaviour = "watch"; ///< the same for headless runs (nobody to click)
    float load_delay = 0.5f;                  ///< seconds before a stand-in ad is loaded
    float rewarded_length = 5.0f;             ///< seconds of the stand-in rewarded video
    bool test_ads = false;                    ///< the SDK's published test ad units instead of ours
    // The game's own ad units (not secrets: they are in every copy of the game). The same
    // values stand in assets/settings.json; these keep a game without that file whole.
    std::string banner_id = "ca-app-pub-7304918850261174/3018475521";
    std::string interstitial_id = "ca-app-pub-7304918850261174/5406829174";
    std::string rewarded_id = "ca-app-pub-7304918850261174/8820463396";
};

/// The stand-in game services ("game_services").
struct GameServicesSettings {
    bool fail_authentication = false;  ///< every sign-in is refused
    bool fail_open = false;            ///< opening the saved game fails
    bool fail_reading = false;         ///< reading the saved game fails
    /// The cloud-data sign-in at start-up (window only: headless runs never sign in).
    bool cloud_save_on_start = true;
    /// What the stand-in's screens list; empty: its own catalogue.
    std::vector<game::DesktopGameServices::Achievement> achievements;
    std::vector<game::DesktopGameServices::Leaderboard> leaderboards;
};

/// Sign-in ("signin"): the Graph endpoint of the stand-in SDK, the agreements' pages and the
/// scene after the login scene. The access token is only ever read from a user settings file
/// or CATRUN_ACCESS_TOKEN, never from the repository's file, and never written anywhere.
struct SignInAppSettings {
    std::string graph_base_url = "http://127.0.0.1:8642/graph";
    std::string access_token;
    float request_timeout = 10.0f;  ///< seconds for one Graph request or picture, (0, 120]
    std::string privacy_policy_url = "https://catrun.example/privacy";
    std::string user_agreement_url = "https://catrun.example/user-agreement";
    std::string next_scene = "MainMenu";
    /// Entered after the house ad while the player is not signed in; "" = never.
    std::string login_scene = "Login";
    std::string account_name = "Player";  ///< the name on the stand-in's login dialog
};

struct Settings {
    bool online = true;  ///< the launch's online flag until a connectivity probe decides it
    bool show_fps = false;  ///< a frames-per-second readout in levels (a developer's aid)
    bool ghost = true;      ///< levels replay the player's best run as a ghost (CATRUN_GHOST=0 turns it off)
    AdSettings ads;
    /// The library (code module) name written into the game data file ("game_data":
    /// {"library_name"}); readers take a file whatever name it carries.
    std::string game_data_library{game::kDefaultGameDataLibrary};
    /// The maker's server, the probe and this application's identity ("server").
    game::ServerSettings server;
    /// The analytics keys ("analytics"); CATRUN_APPFLYERSID and CATRUN_ONESIGNALID override.
    game::AnalyticsSettings analytics;
    GameServicesSettings game_services;
    SignInAppSettings signin;
    /// Packages the desktop stand-in of the native module finds installed ("native":
    /// {"installed_apps"}; CATRUN_INSTALLED_APPS, comma-separated).
    std::vector<std::string> installed_apps;

    /// An environment lookup: the value of a variable, or null when it is not set.
    using Env = std::function<const char*(const char*)>;
    /// Reads <assets_dir>/settings.json, then <data_dir>/settings.json when it exists, then
    /// the CATRUN_<KEY> variables of the "server" and "signin" keys (CATRUN_COMMONDATAURL,
    /// CATRUN_ACCESS_TOKEN, ...).
    static Settings load(const std::string& assets_dir, const std::string& data_dir, const Env& env = {});
};

}  // namespace app
