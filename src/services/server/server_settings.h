#pragma once
// Where the maker's server is and who this application is: read from the settings file
// ("server" object), a user settings file and CATRUN_* environment variables by the app.
// The defaults point at this machine's maker server (tools/maker_server), never elsewhere.
#include <cstddef>
#include <string>

namespace game {

struct ServerSettings {
    std::string CommonDataURL = "http://127.0.0.1:8642/config/CommonData.txt";  ///< common configuration
    std::string BaseDataURL = "http://127.0.0.1:8642/config/BaseData.txt";      ///< per-game configuration
    /// The maker's web server: "/time.php" and the install counter hang under it.
    std::string server_base_url = "http://127.0.0.1:8642";
    /// The connectivity probe's page. Empty (the default): no probe, the "online" setting
    /// decides, so the desktop build's stand-in ads and revives work without a server.
    std::string probe_url;
    float probe_timeout = 10.0f;       ///< seconds before the probe counts the run offline, > 0
    float request_timeout = 10.0f;     ///< seconds for one configuration or time request, > 0
    std::size_t max_body_bytes = 1u << 20;  ///< a larger answer or packed file is refused (1 MiB)
    std::string application_id = "com.tamvore.catrun";
    std::string version = "0.1.0";      ///< the application's version string (update check)
    std::string product_name = "Cat Run";
    bool isPotraitGame = false;
    /// The scene the hand-over scene "BaseScene" goes on to.
    std::string NextScene = "MainMenu";
    /// Names (no extension, no folder) of the packed fallback files under assets/config/.
    std::string CommomDataFileName = "CommonData";
    std::string BaseDataFileName = "BaseData";
    /// The configuration template's promo code (CreateDefaultServerJSON); empty in the
    /// repository: a real code is given by the maker's own settings file or environment.
    std::string template_promo_code;
    /// Whether the start-up chain runs its web requests. Headless runs keep it off so their
    /// reports never depend on the machine's network.
    bool use_network = true;
};

}  // namespace game
