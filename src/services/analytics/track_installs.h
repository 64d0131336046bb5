#pragma once
// TrackInstallsHandler: tells the maker's server once per installation that the game was
// installed. Until the server has answered without error the preference
// "CountIncreasedOnInstall" stays missing, so a failed attempt is made again next launch.
#include "engine/core/component.h"
#include "services/net/web_request.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace game {

class TrackInstallsHandler : public engine::Component {
public:
    ENGINE_COMPONENT(TrackInstallsHandler)

    static constexpr const char* kInstallCountPath = "/gamedownload/installcount.php?gamesid=";

    bool isInitialized = false;
    std::string TrackServer;     ///< the maker's web server address
    std::string application_id;  ///< this game's id, sent as gamesid
    double timeout = 10.0;       ///< seconds for the request, > 0
    /// Runs once isInitialized is set (tests, and whoever waits on the count).
    std::function<void()> on_initialized;

    static TrackInstallsHandler* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;

    /// Counts the install unless it was counted before; the answer is handled on the main
    /// thread.
    void Initialize();

private:
    void finish();
    std::unique_ptr<net::WebRequest> request_;
};

}  // namespace game
