/*
 * Builds the game's settings in layers, each overwriting only what it names: the defaults in the
 * structs, the shipped settings.json, the one in the data folder, then the environment. overlay
 * reads one file and hands its sections to helpers, while the "server" and "signin" keys come from
 * tables that the file and the environment passes share. Settings::load runs the layers in order
 * and checks the ranges last, so that a bad figure is caught whichever layer it came from. Wrong
 * types are logged and skipped, so loading carries on with the value it had.
 */
#include "app/settings.h"

#include "engine/base/log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <algorithm>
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
    // A missing key leaves out as it was, which is what lets a later file name only the settings
    // it changes.
    auto it = obj.find(key);
    if (it == obj.end()) return;
    try {
        // The conversion throws before the assignment happens, so after a type error out still
        // holds the value from the layer below, and that is the value the warning prints.
        out = it->get<T>();
    } catch (const Json::exception&) {
        // The replace handler matters here: a kept string with bytes that are not UTF-8 would
        // otherwise make dump throw out of this catch block.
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

// Ties a key to a member of ServerSettings and makes both readers from that one pair. The lambdas
// keep the key as a bare pointer, so it must outlive the table, as the string literals in
// server_keys do.
template <typename T>
ServerKey server_key(const char* key, T game::ServerSettings::*member) {
    ServerKey k;
    k.key = key;
    k.take = [key, member](game::ServerSettings& s, const Json& obj, const std::string& from) {
        take(obj, key, s.*member, from);
    };
    k.take_text = [key, member](game::ServerSettings& s, const std::string& text, const std::string& from) {
        // Text settings take the variable as it stands, without quotes and without parsing, so a
        // version given as 1.10 stays "1.10" and does not become the number 1.1.
        if constexpr (std::is_same_v<T, std::string>) {
            s.*member = text;
        } else {
            // Figures and true/false as written; anything else is named and skipped.
            Json value = Json::parse(text, nullptr, false);
            // Text that is not JSON is turned into a JSON string, so that take refuses it like any
            // mistyped value: probe_timeout set to "abc" becomes the string "abc", fails to
            // convert to a number and is logged.
            if (value.is_discarded()) value = text;
            take(Json{{key, value}}, key, s.*member, from);
        }
    };
    return k;
}

// Built once on first use. A new server setting needs one row here to be read from the files and
// from its CATRUN_ variable.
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
        server_key("NextScene", &S::NextScene),
        server_key("CommomDataFileName", &S::CommomDataFileName),
        server_key("BaseDataFileName", &S::BaseDataFileName),
        server_key("template_promo_code", &S::template_promo_code),
    };
    return keys;
}

// Upper-cases the key behind the prefix without adding separators: CommonDataURL becomes
// CATRUN_COMMONDATAURL and probe_url becomes CATRUN_PROBE_URL. Two keys that differ only in case
// would share a variable, across the server and signin tables too; request_timeout is in both, so
// CATRUN_REQUEST_TIMEOUT sets both.
std::string env_name(const char* key) {
    std::string var = "CATRUN_";
    for (const char* c = key; *c != '\0'; ++c) var += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return var;
}

void overlay_env(game::ServerSettings& s, const Settings::Env& env) {
    if (!env) return;
    for (const ServerKey& k : server_keys()) {
        const std::string var = env_name(k.key);
        // Only a null pointer counts as not set. A variable that is set but empty still overrides,
        // and blanks a text setting.
        if (const char* value = env(var.c_str())) k.take_text(s, value, "environment " + var);
    }
}

// A list of {"id", "name", ...} objects; an entry without a text id is named and skipped.
template <typename Entry, typename Fill>
void take_list(const Json& obj, const char* key, std::vector<Entry>& out, const std::string& file, Fill fill) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_array()) {
        engine::log::warn("settings {}: 'game_services.{}' is not a list; ignored", file, key);
        return;
    }
    // The entries are collected apart and moved in at the end, so a list in a later file replaces
    // the earlier one instead of adding to it. An empty list, or one whose entries were all
    // skipped, leaves out empty.
    std::vector<Entry> list;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& e = (*it)[i];
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || e["id"].get<std::string>().empty()) {
            engine::log::warn("settings {}: 'game_services.{}[{}]' has no text id; skipped", file, key, i);
            continue;
        }
        Entry entry;
        fill(e, entry);
        list.push_back(std::move(entry));
    }
    out = std::move(list);
}

void overlay_game_services(GameServicesSettings& g, const Json& j, const std::string& file) {
    take(j, "fail_authentication", g.fail_authentication, file);
    take(j, "fail_open", g.fail_open, file);
    take(j, "fail_reading", g.fail_reading, file);
    take(j, "cloud_save_on_start", g.cloud_save_on_start, file);
    // Gives an empty string for a missing member and for one that is not text, so an optional
    // field of the wrong type is treated as absent without a warning.
    auto text = [](const Json& e, const char* key) {
        auto it = e.find(key);
        return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // take_list has already checked that the id is a non-empty string, so it can stand in for a
    // missing name: {"id": "a1"} is listed with the name "a1".
    take_list(j, "achievements", g.achievements, file, [&](const Json& e, game::DesktopGameServices::Achievement& a) {
        a.id = text(e, "id");
        a.name = text(e, "name").empty() ? a.id : text(e, "name");
        a.description = text(e, "description");
    });
    take_list(j, "leaderboards", g.leaderboards, file, [&](const Json& e, game::DesktopGameServices::Leaderboard& b) {
        b.id = text(e, "id");
        b.name = text(e, "name").empty() ? b.id : text(e, "name");
    });
}

// The "signin" keys, for the files and the environment alike.
struct SignInKey {
    const char* key;
    // Exactly one of the two member pointers is set in each row, and both overlay functions take a
    // null text to mean that number is valid.
    std::string SignInAppSettings::*text = nullptr;
    float SignInAppSettings::*number = nullptr;
};

const std::vector<SignInKey>& signin_keys() {
    using S = SignInAppSettings;
    static const std::vector<SignInKey> keys{
        {"graph_base_url", &S::graph_base_url},         {"access_token", &S::access_token},
        {"request_timeout", nullptr, &S::request_timeout}, {"privacy_policy_url", &S::privacy_policy_url},
        {"user_agreement_url", &S::user_agreement_url}, {"next_scene", &S::next_scene},
        {"login_scene", &S::login_scene},
        {"account_name", &S::account_name},
    };
    return keys;
}

// Text keys are read here and not through take, because the warning in take prints the value being
// kept, which for access_token could be a real token. The number goes through take, where printing
// it does no harm.
void overlay_signin(SignInAppSettings& s, const Json& obj, const std::string& file) {
    for (const SignInKey& k : signin_keys()) {
        if (k.text != nullptr) {
            // The value is never echoed: a mistyped token must not reach the log.
            auto it = obj.find(k.key);
            if (it == obj.end()) continue;
            if (it->is_string()) {
                s.*k.text = it->get<std::string>();
            } else {
                engine::log::warn("settings {}: 'signin.{}' is not a string; ignored", file, k.key);
            }
        } else {
            take(obj, k.key, s.*k.number, file);
        }
    }
}

void overlay_signin_env(SignInAppSettings& s, const Settings::Env& env) {
    if (!env) return;
    for (const SignInKey& k : signin_keys()) {
        const std::string var = env_name(k.key);
        const char* value = env(var.c_str());
        if (value == nullptr) continue;
        if (k.text != nullptr) {
            s.*k.text = value;
        } else {
            // The whole text has to be one JSON number: "15" is taken, while "15s" fails to parse
            // and is reported by the variable's name alone.
            Json v = Json::parse(value, nullptr, false);
            if (v.is_number()) {
                s.*k.number = v.get<float>();
            } else {
                engine::log::warn("settings: environment {} is not a number; ignored", var);
            }
        }
    }
}

// Lays one file over s. A file that cannot be opened is passed over in silence, one that is not a
// JSON object is logged and ignored as a whole, and past that point each section stands or falls
// on its own.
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
    if (auto signin = j.find("signin"); signin != j.end()) {
        if (signin->is_object()) {
            overlay_signin(s.signin, *signin, file);
        } else {
            engine::log::warn("settings {}: 'signin' is not an object; ignored", file);
        }
    }
    if (auto data = j.find("game_data"); data != j.end()) {
        if (data->is_object()) {
            take(*data, "library_name", s.game_data_library, file);
        } else {
            engine::log::warn("settings {}: 'game_data' is not an object; ignored", file);
        }
    }
    if (auto a = j.find("analytics"); a != j.end()) {
        if (a->is_object()) {
            take(*a, "AppFlyersID", s.analytics.AppFlyersID, file);
            take(*a, "OneSignalID", s.analytics.OneSignalID, file);
            take(*a, "requiresUserPrivacyConsent", s.analytics.requiresUserPrivacyConsent, file);
        } else {
            engine::log::warn("settings {}: 'analytics' is not an object; ignored", file);
        }
    }
    if (auto g = j.find("game_services"); g != j.end()) {
        if (g->is_object()) {
            overlay_game_services(s.game_services, *g, file);
        } else {
            engine::log::warn("settings {}: 'game_services' is not an object; ignored", file);
        }
    }
    if (auto native = j.find("native"); native != j.end()) {
        if (!native->is_object()) {
            engine::log::warn("settings {}: 'native' is not an object; ignored", file);
        } else if (auto apps = native->find("installed_apps"); apps != native->end()) {
            // The list is taken whole or not at all: a single entry that is not a string keeps the
            // previous list. An empty array passes the test and clears it.
            if (apps->is_array() && std::all_of(apps->begin(), apps->end(), [](const Json& a) { return a.is_string(); })) {
                s.installed_apps = apps->get<std::vector<std::string>>();
            } else {
                engine::log::warn("settings {}: 'native.installed_apps' is not a list of package names; ignored", file);
            }
        }
    }
    if (auto ads = j.find("ads"); ads != j.end()) {
        if (!ads->is_object()) {
            engine::log::warn("settings {}: 'ads' is not an object; ignored", file);
            // This leaves the whole function, which costs nothing only while "ads" is the last
            // section. A section added below it would be skipped whenever "ads" has the wrong
            // type.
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

// An empty data_dir skips the player's file, and an empty env means the process environment; a
// caller can pass its own lookup to replace it.
Settings Settings::load(const std::string& assets_dir, const std::string& data_dir, const Env& env) {
    Settings s;
    overlay(s, assets_dir + "/settings.json");
    // This has to run between the two files. Done after the second one, it would also wipe a token
    // that came from the player's own settings.
    if (!s.signin.access_token.empty()) {
        // The shipped file is in every copy of the game: a token there is no secret any more.
        engine::log::warn("settings {}/settings.json: 'signin.access_token' is ignored in the shipped file", assets_dir);
        s.signin.access_token.clear();
    }
    if (!data_dir.empty()) {
        const std::string own = (std::filesystem::path(data_dir) / "settings.json").string();
        // A folder that cannot be reached (too long a name, no permission) has no file of ours.
        std::error_code ec;
        if (std::filesystem::exists(own, ec)) overlay(s, own);
    }
    const Env lookup = env ? env : Env([](const char* name) { return std::getenv(name); });
    overlay_env(s.server, lookup);
    // The analytics keys are never committed: a maker's build gives them this way.
    if (const char* v = lookup("CATRUN_APPFLYERSID")) s.analytics.AppFlyersID = v;
    if (const char* v = lookup("CATRUN_ONESIGNALID")) s.analytics.OneSignalID = v;
    overlay_signin_env(s.signin, lookup);
    // The test is written as the negation of the valid range so that a NaN, for which every
    // comparison is false, is replaced as well.
    if (!(s.signin.request_timeout > 0.0f && s.signin.request_timeout <= 120.0f)) {
        engine::log::warn("settings: 'signin.request_timeout' {} is out of range (0, 120]; using 10",
                          s.signin.request_timeout);
        s.signin.request_timeout = 10.0f;
    }
    // A comma-separated list, so a tester can say which apps the stand-in finds installed.
    if (const char* apps = lookup("CATRUN_INSTALLED_APPS")) {
        // A variable that is set replaces the list from the files, even when it is empty.
        s.installed_apps.clear();
        std::string item;
        // The closing zero is handled like a comma so that the last item is stored before the loop
        // ends. Empty items and spaces are dropped: "a.b, c.d," gives "a.b" and "c.d".
        for (const char* c = apps;; ++c) {
            if (*c == ',' || *c == '\0') {
                if (!item.empty()) s.installed_apps.push_back(item);
                item.clear();
                if (*c == '\0') break;
            } else if (*c != ' ') {
                item += *c;
            }
        }
    }
    // The words are matched exactly and in lower case, so "ON" is logged and leaves the value from
    // the files in place.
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
    // A fresh object supplies the fallbacks below, so the server defaults are written in one place
    // only.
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
    // Both ends are allowed; the upper one, 64u << 20, is 67108864 bytes.
    if (sv.max_body_bytes < 1024 || sv.max_body_bytes > (64u << 20)) {
        engine::log::warn("settings: 'server.max_body_bytes' {} is out of range [1 KiB, 64 MiB]; using {}",
                          sv.max_body_bytes, server_defaults.max_body_bytes);
        sv.max_body_bytes = server_defaults.max_body_bytes;
    }
    if (s.game_data_library.empty()) {
        engine::log::warn("settings: 'game_data.library_name' is empty; writing '{}'", game::kDefaultGameDataLibrary);
        s.game_data_library = game::kDefaultGameDataLibrary;
    }
    // A delay of 0 is valid but a video length of 0 is not. The two fallbacks repeat the defaults
    // in AdSettings, so change them together.
    if (!(s.ads.load_delay >= 0.0f && s.ads.load_delay <= 30.0f)) s.ads.load_delay = 0.5f;
    if (!(s.ads.rewarded_length > 0.0f && s.ads.rewarded_length <= 60.0f)) s.ads.rewarded_length = 5.0f;
    return s;
}

}  // namespace app
