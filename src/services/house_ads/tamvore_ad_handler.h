#pragma once
// The maker's house ads: the full-screen picture shown once per launch on "BaseScene"
// (fetched at most once a calendar day or when the advertised game changes) and the
// more-games set, a picture and an icon per game, downloaded in the background into the
// persistent data folder under names the game makes itself ("tamvore_ad.jpg", "AD<n>.jpg",
// "AD<n>_I.png"), never under a name that came from outside.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "services/net/web_request.h"
#include "services/server/server_time.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

/// What the house ads keep for one world across scenes.
struct HouseAdState {
    /// The house ad was offered in this run (once a launch).
    bool isAdLoaded = false;
    /// Games of the more-games set whose picture and icon both arrived in this run.
    int count = 0;
    /// Fires on the main thread when a whole more-games set has arrived.
    engine::Event<> set_completed;
};
HouseAdState& house_ad_state(engine::World& world);

/// Whether the device reports a network. The desktop takes the launch's probe answer, and a
/// run that makes no web requests (headless) has none.
bool network_reachable(engine::World& world);

/// The persistent data folder's house-ad files; empty paths when the game keeps no files.
std::string house_ad_picture_path(const engine::World& world);
std::string mini_game_picture_path(const engine::World& world, int n);
std::string mini_game_icon_path(const engine::World& world, int n);

/// The last dot-separated part of a store id ("com.maker.jump" -> "jump").
std::string short_game_name(const std::string& pkg);
/// Day-precision text of a date ("2026-12-17") and back; nullopt for other text.
std::string date_text(const DateTime& d);
std::optional<DateTime> parse_date_text(const std::string& text);
/// Whole days from a to b (b later: positive).
long days_between(const DateTime& a, const DateTime& b);

class DownloadMiniGamesTask;

class TamVoreAdHandler_TamVore : public engine::Component {
public:
    ENGINE_COMPONENT(TamVoreAdHandler_TamVore)

    bool isIntialized = false;  ///< the house-ad step of the start-up has finished

    static TamVoreAdHandler_TamVore* Instance(const engine::World& world);
    /// The world's handler, made on a persistent object on first use.
    static TamVoreAdHandler_TamVore& ensure(engine::World& world);

    void awake() override;
    void on_destroy() override;
    ~TamVoreAdHandler_TamVore() override;

    /// The start-up's house-ad step; ends with PluginManager::OnTamVoreAdLoaded.
    void Initialize();
    void DownLoadAd();
    /// Downloads the configuration's more-games set, all games side by side.
    void DownloadMiniMoreGames();
    void DownloadNewImage(const std::string& link, const std::string& icon, const std::string& pkg, int fileIndex);

    /// Today, by the server time when there is one, else the device clock.
    DateTime today() const;
    /// Requests still running (tests wait on it).
    std::size_t downloads_running() const;

private:
    friend class DownloadMiniGamesTask;
    void finish_step();
    net::WebOptions options() const;

    std::unique_ptr<net::WebRequest> ad_request_;
    std::vector<std::unique_ptr<DownloadMiniGamesTask>> tasks_;
    bool finished_step_ = false;
};

/// One game of the more-games set: its picture, then its icon; the set counts it once both
/// are on disk.
class DownloadMiniGamesTask {
public:
    DownloadMiniGamesTask(TamVoreAdHandler_TamVore& owner, std::string link, std::string icon, std::string pkg,
                          int fileIndex);
    std::string link;
    std::string icon;
    std::string pkg;
    int fileIndex = 0;
    bool running() const { return static_cast<bool>(request_) && !finished_; }

private:
    void picture_done(bool ok, const std::string& why);
    void icon_done(bool ok, const std::string& why);
    TamVoreAdHandler_TamVore& owner_;
    std::unique_ptr<net::WebRequest> request_;
    bool finished_ = false;
};

}  // namespace game
