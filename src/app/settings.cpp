#include "app/settings.h"

#include "engine/base/log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <system_error>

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

Settings Settings::load(const std::string& assets_dir, const std::string& data_dir) {
    Settings s;
    overlay(s, assets_dir + "/settings.json");
    if (!data_dir.empty()) {
        const std::string own = (std::filesystem::path(data_dir) / "settings.json").string();
        // A folder that cannot be reached (too long a name, no permission) has no file of ours.
        std::error_code ec;
        if (std::filesystem::exists(own, ec)) overlay(s, own);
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
