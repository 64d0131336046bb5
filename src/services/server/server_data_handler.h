#pragma once
// Loads the two configuration records once per launch: online from the maker's server (on a
// worker thread, the answers handed to the main thread), else from the files packed under
// assets/config/. Every fault on the way ends in a usable record and one log line: no
// answer, an error status, a body that is not configuration JSON or too large, a packed
// file missing or damaged (then the built-in defaults stand).
#include "engine/core/component.h"
#include "services/net/web_request.h"
#include "services/server/server_data.h"
#include "services/server/server_settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace game {

class ServerDataHandler : public engine::Component {
public:
    ENGINE_COMPONENT(ServerDataHandler)

    std::optional<game::CommonData> CommonData;  ///< empty until loaded
    std::optional<game::BaseData> BaseData;      ///< empty until loaded
    bool isInitilized = false;                   ///< set once, when loading has finished
    std::string CommomDataFileName = "CommonData";  ///< packed fallback files (no extension)
    std::string BaseDataFileName = "BaseData";

    /// Addresses, limits and file names.
    ServerSettings settings;
    /// The folder of the packed files (<assets>/config).
    std::string packed_dir;
    /// Called before the records are handed on when online (the native layer preloads the
    /// exit web page); empty until the native bridge provides it.
    std::function<void()> LoadWebView;
    /// When set, a server answer that cannot be used is reported here (which record, why)
    /// instead of in its own log line; the packed file is read all the same. The start-up
    /// chain says in one line what failed of the server's answers.
    std::function<void(const std::string& record, const std::string& why)> on_fallback;

    /// Where each record came from, for logs, reports and tests.
    enum class Source { None, Server, Packed, Defaults };
    Source common_source = Source::None;
    Source base_source = Source::None;

    static ServerDataHandler* Instance(const engine::World& world);
    /// Takes the settings (and their file names, checked).
    void configure(const ServerSettings& s, std::string packed_folder);

    void awake() override;
    void on_destroy() override;

    /// Loads both records (online: common then per-game from the server, each falling back
    /// to its packed file on its own), then runs the final step and calls on_loaded on the
    /// main thread. The hub's OnServerDataLoaded is on_loaded.
    void LoadServerData(bool online, std::function<void()> on_loaded = {});

private:
    void take_common(const net::WebResult* answer);
    void take_base(const net::WebResult* answer);
    void final_step(bool online);
    /// Reads a packed file; nullopt (and a log line) when it cannot be read.
    std::optional<std::string> read_packed(const std::string& name);
    void fetch(const std::string& url, void (ServerDataHandler::*then)(const net::WebResult*));

    std::unique_ptr<net::WebRequest> request_;
    std::function<void()> on_loaded_;
    bool online_ = false;
};

const char* source_name(ServerDataHandler::Source s);

}  // namespace game
