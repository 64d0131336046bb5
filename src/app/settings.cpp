#include "app/settings.h"

#include "engine/base/log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <type_traits>
#include <vector>

namespace app {

namespace {

using Json = nlohmann::json;

// One value of the wrong type is named and skipped; the rest of the file still counts.
template <typename T>
void take(const Json& obj, const char* key, T& out, const std::string& file) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    try {
        out = it->get<T>();
    } catch (const Json::exception&) {
        engine::log::warn("settings {}: '{}' has the wrong type ({}); keeping {}", file, key, it->type_name(),
                          Json(out).dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

// The "server" keys: one table for the files and the environment, so the two never drift.
struct ServerKey {
    const char* key;
    std::function<void(game::ServerSettings&, const Json&, const std::string&)> take;
    /// The same from an environment variable's text.
    std::function<void(game::ServerSettings&, const std::string&, const std::string&)> take_text;
};

template <typename T>
ServerKey server_key(const char* key, T game::ServerSettings::*member) {
    ServerKey k;
    k.key = key;
    k.take = [key, member](game::ServerSettings& s, const Json& obj, const std::string& from) {
        take(obj, key, s.*member, from);
    };
    k.take_text = [key, member](game::ServerSettings& s, const std::string& text, const std::string& from) {
        if constexpr (std::is_same_v<T, std::string>) {
            s.*member = text;
        } else {
            // Figures and true/false as written; anything else is named and skipped.
            Json value = Json::parse(text, nullptr, false);
            if (value.is_discarded()) value = text;
            take(Json{{key, value}}, key, s.*member, from);
        }
    };
    return k;
}

const std::vector<ServerKey>& server_keys() {
    using S = game::ServerSettings;
    static const std::vector<ServerKey> keys{
        server_key("CommonDataURL", &S::CommonDataURL),
        server_key("BaseDataURL", &S::BaseDataURL),
        server_key("server_base_url", &S::server_base_url),
        server_key("probe_url", &S::probe_url),
        server_key("probe_timeout", &S::probe_timeout),
        server_key("request_timeout", &S::request_timeout),
        server_key("max_body_bytes", &S::max_body_bytes),
        server_key("application_id", &S::application_id),
        server_key("version", &S::version),
        server_key("product_name", &S::product_name),
        server_key("isPotraitGame", &S::isPotraitGame),
        server_key("CommomDataFileName", &S::CommomDataFileName),
        server_key("BaseDataFileName", &S::BaseDataFileName),
        server_key("template_promo_code", &S::template_promo_code),
    };
    return keys;
}

std::string env_name(const char* key) {
    std::string var = "CATRUN_";
    for (const char* c = key; *c != '\0'; ++c) var += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return var;
}

void overlay_env(game::ServerSettings& s, const Settings::Env& env) {
    if (!env) return;
    for (const ServerKey& k : server_keys()) {
        const std::string var = env_name(k.key);
        if (const char* value = env(var.c_str())) k.take_text(s, value, "environment " + var);
    }
}

void overlay(Settings& s, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::log::warn("settings {}: not a JSON object; the file is ignored", file);
        return;
    }
    take(j, "online", s.online, file);
    take(j, "show_fps", s.show_fps, file);
    take(j, "ghost", s.ghost, file);
    if (auto server = j.find("server"); server != j.end()) {
        if (server->is_object()) {
            for (const ServerKey& k : server_keys()) k.take(s.server, *server, file);
        } else {
            engine::log::warn("settings {}: 'server' is not an object; ignored", file);
        }
    }
    if (auto data = j.find("game_data"); data != j.end()) {
        if (data->is_object()) {
            take(*data, "library_name", s.game_data_library, file);
        } else {
            engine::log::warn("settings {}: 'game_data' is not an object; ignored", file);
        }
    }
    if (auto ads = j.find("ads"); ads != j.end()) {
        if (!ads->is_object()) {
            engine::log::warn("settings {}: 'ads' is not an object; ignored", file);
            return;
        }
        AdSettings& a = s.ads;
        take(*ads, "behaviour", a.behaviour, file);
        take(*ads, "headless_behaviour", a.headless_behaviour, file);
        take(*ads, "load_delay", a.load_delay, file);
        take(*ads, "rewarded_length", a.rewarded_length, file);
        take(*ads, "test_ads", a.test_ads, file);
        take(*ads, "banner_id", a.banner_id, file);
        take(*ads, "interstitial_id", a.interstitial_id, file);
        take(*ads, "rewarded_id", a.rewarded_id, file);
    }
}

}  // namespace

Settings Settings::load(const std::string& assets_dir, const std::string& data_dir, const Env& env) {
    Settings s;
    overlay(s, assets_dir + "/settings.json");
    if (!data_dir.empty()) {
        const std::string own = (std::filesystem::path(data_dir) / "settings.json").string();
        // A folder that cannot be reached (too long a name, no permission) has no file of ours.
        std::error_code ec;
        if (std::filesystem::exists(own, ec)) overlay(s, own);
    }
    const Env lookup = env ? env : Env([](const char* name) { return std::getenv(name); });
    overlay_env(s.server, lookup);
    if (const char* ghost = lookup("CATRUN_GHOST")) {
        const std::string v = ghost;
        if (v == "0" || v == "false" || v == "off") {
            s.ghost = false;
        } else if (v == "1" || v == "true" || v == "on") {
            s.ghost = true;
        } else {
            engine::log::warn("settings: environment CATRUN_GHOST '{}' is not on/off; ghosts stay {}", v, s.ghost ? "on" : "off");
        }
    }
    const game::ServerSettings server_defaults;
    game::ServerSettings& sv = s.server;
    if (!(sv.probe_timeout > 0.0f && sv.probe_timeout <= 120.0f)) {
        engine::log::warn("settings: 'server.probe_timeout' {} is out of range (0, 120]; using {}", sv.probe_timeout,
                          server_defaults.probe_timeout);
        sv.probe_timeout = server_defaults.probe_timeout;
    }
    if (!(sv.request_timeout > 0.0f && sv.request_timeout <= 120.0f)) {
        engine::log::warn("settings: 'server.request_timeout' {} is out of range (0, 120]; using {}",
                          sv.request_timeout, server_defaults.request_timeout);
        sv.request_timeout = server_defaults.request_timeout;
    }
    if (sv.max_body_bytes < 1024 || sv.max_body_bytes > (64u << 20)) {
        engine::log::warn("settings: 'server.max_body_bytes' {} is out of range [1 KiB, 64 MiB]; using {}",
                          sv.max_body_bytes, server_defaults.max_body_bytes);
        sv.max_body_bytes = server_defaults.max_body_bytes;
    }
    if (s.game_data_library.empty()) {
        engine::log::warn("settings: 'game_data.library_name' is empty; writing '{}'", game::kDefaultGameDataLibrary);
        s.game_data_library = game::kDefaultGameDataLibrary;
    }
    if (!(s.ads.load_delay >= 0.0f && s.ads.load_delay <= 30.0f)) s.ads.load_delay = 0.5f;
    if (!(s.ads.rewarded_length > 0.0f && s.ads.rewarded_length <= 60.0f)) s.ads.rewarded_length = 5.0f;
    return s;
}

}  // namespace app
