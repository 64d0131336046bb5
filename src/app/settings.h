#pragma once
// The game's settings: assets/settings.json, overlaid by a settings.json in the persistent
// data folder (a player's or tester's own choices), then by the command line. A broken or
// mistyped file never stops the game: it is logged and the defaults stand.
#include "persistence/persistence.h"
#include "services/services.h"

#include <functional>

#include <optional>
#include <string>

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

    /// An environment lookup: the value of a variable, or null when it is not set.
    using Env = std::function<const char*(const char*)>;
    /// Reads <assets_dir>/settings.json, then <data_dir>/settings.json when it exists, then
    /// the CATRUN_<KEY> variables of the "server" keys (CATRUN_COMMONDATAURL, ...).
    static Settings load(const std::string& assets_dir, const std::string& data_dir, const Env& env = {});
};

}  // namespace app
