#pragma once
// The service layer's part of the start-up chain, as far as it exists: the connectivity
// probe, then the server time and the two configuration records side by side. It makes the
// persistent objects that hold them and leaves a usable state whatever the network does:
// offline, the packed files and the device clock. The hub's full chain (version dialog,
// house ad, hand-over to the next scene) builds on top of `done`.
#include "services/server/server_settings.h"

#include <functional>
#include <string>

namespace engine {
class World;
}

namespace game {

class ServiceHub;

struct StartupResult {
    bool online = false;           ///< the probe's answer (the launch's online flag)
    /// Online, the per-game record came from the server, and it names another version.
    bool update_available = false;
};

/// Starts the chain. `probe`: run the connectivity probe (else `online` is taken as its
/// answer). The hub's online flag is set when the probe answers, then `probed` runs with
/// the answer before the time and the records are asked for; `done` runs on the main
/// thread once the time and both records are in.
void start_server_chain(engine::World& world, ServiceHub& hub, const ServerSettings& settings,
                        const std::string& assets_dir, bool probe, bool online,
                        std::function<void(const StartupResult&)> done = {},
                        std::function<void(bool)> probed = {});

}  // namespace game
