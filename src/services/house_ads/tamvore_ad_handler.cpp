/*
 * Fetches the house-ad picture as a start-up step and the more-games set in the background.
 * Initialize either accepts the picture fetched today or calls DownLoadAd, and both ways end in
 * finish_step, which lets the hub go on. For the set, DownloadMiniMoreGames makes one
 * DownloadMiniGamesTask per valid game, and each task fetches a picture and then an icon. The
 * tasks share the count in HouseAdState, and the set's version is saved when that count reaches
 * the configured number of games. The handler owns all requests, and destroying it cancels them.
 */
#include "services/house_ads/tamvore_ad_handler.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/time/routine.h"
#include "persistence/persistence.h"
#include "services/house_ads/file_download.h"
#include "services/net/picture.h"
#include "services/hub/plugin_manager.h"
#include "services/server/server_data_handler.h"

#include <cstdio>
#include <filesystem>

namespace game {

namespace {

// The pointer leads into the server handler's own data, so code that runs later, such as a
// callback or a routine, works on copies of what it needs.
const CommonData* common_data(const engine::World& world) {
    ServerDataHandler* h = ServerDataHandler::Instance(world);
    return h != nullptr && h->CommonData ? &*h->CommonData : nullptr;
}

// An empty result means there is no hub or no data folder. Callers test for it before they start a
// download.
std::string in_data_folder(const engine::World& world, const std::string& name) {
    PluginManager* pm = PluginManager::Instance(world);
    if (pm == nullptr || pm->persistent_data_path().empty()) return {};
    return (std::filesystem::path(pm->persistent_data_path()) / name).string();
}

// Accepts 1 to 200 ASCII letters, digits, dots and underscores. Since part of the id goes into a
// download address, a slash, a space or a percent sign must not get through.
bool valid_store_id(const std::string& id) {
    if (id.empty() || id.size() > 200) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Days since 0000-03-01 of a proleptic Gregorian date.
long days_from_civil(int y, int m, int d) {
    // The year is counted from March, so that a leap day falls at its end. For 1970-01-01, y
    // becomes 1969, era 4 and yoe 369; doy is 306 and doe 135080, which gives 4 * 146097 + 135080
    // = 719468.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted by 399 to land in the era
    // below.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

}  // namespace

HouseAdState& house_ad_state(engine::World& world) { return world.ensure_service<HouseAdState>(); }

bool network_reachable(engine::World& world) {
    // A run told to make no web requests (headless) counts as having no network at all.
    const PluginManager* pm = PluginManager::Instance(world);
    // With no hub in the world the probe's answer alone decides.
    return ServiceHub::get(world).isInternetAvailable && (pm == nullptr || pm->server_settings().use_network);
}

std::string house_ad_picture_path(const engine::World& world) { return in_data_folder(world, "tamvore_ad.jpg"); }
std::string mini_game_picture_path(const engine::World& world, int n) {
    return in_data_folder(world, "AD" + std::to_string(n) + ".jpg");
}
std::string mini_game_icon_path(const engine::World& world, int n) {
    return in_data_folder(world, "AD" + std::to_string(n) + "_I.png");
}

// An id without a dot is returned whole, and one that ends in a dot gives an empty name.
std::string short_game_name(const std::string& pkg) {
    const auto dot = pkg.rfind('.');
    return dot == std::string::npos ? pkg : pkg.substr(dot + 1);
}

std::string date_text(const DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::optional<DateTime> parse_date_text(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // A result of exactly 3 means the three numbers were read and nothing followed them.
    // "2026-1-17x" also has ten characters, but its x fills tail, the result is 4 and the text is
    // refused.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1) return std::nullopt;
    DateTime out;
    out.year = y;
    out.month = m;
    out.day = d;
    return out;
}

long days_between(const DateTime& a, const DateTime& b) {
    return days_from_civil(b.year, b.month, b.day) - days_from_civil(a.year, a.month, a.day);
}

// --- handler -----------------------------------------------------------------------------

TamVoreAdHandler_TamVore* TamVoreAdHandler_TamVore::Instance(const engine::World& world) {
    return world.instance<TamVoreAdHandler_TamVore>();
}

// Safe to call repeatedly: a live handler is returned as it is, and a new object is made only when
// the world has none.
TamVoreAdHandler_TamVore& TamVoreAdHandler_TamVore::ensure(engine::World& world) {
    if (auto* live = Instance(world)) return *live;
    engine::GameObject* obj = world.create_object("TamVoreAdHandler");
    obj->set_persistent(true);
    return *obj->add_component<TamVoreAdHandler_TamVore>();
}

void TamVoreAdHandler_TamVore::awake() {
    // A second handler, for example one placed in a scene that is loaded again, removes its whole
    // game object and leaves the first one registered.
    if (auto* live = Instance(world()); live != nullptr && live != this) {
        world().destroy(game_object());
        return;
    }
    world().set_instance(this);
    game_object().set_persistent(true);
}

// Defined here because the header declares this destructor before DownloadMiniGamesTask is
// complete, and destroying the unique_ptrs in tasks_ needs the complete type.
TamVoreAdHandler_TamVore::~TamVoreAdHandler_TamVore() = default;

void TamVoreAdHandler_TamVore::on_destroy() {
    // Dropping the requests cancels them, so no completion callback arrives for a handler that is
    // going away.
    ad_request_.reset();
    tasks_.clear();
    world().drop_instance(this);
}

DateTime TamVoreAdHandler_TamVore::today() const {
    if (ServerTime* t = ServerTime::Instance(world()); t != nullptr && t->finished()) return t->CurrentDateTime();
    return device_local_time();
}

net::WebOptions TamVoreAdHandler_TamVore::options() const {
    net::WebOptions o;
    if (PluginManager* pm = PluginManager::Instance(world())) o.timeout = pm->server_settings().request_timeout;
    // The body limit is the default byte limit of PictureLimits, for the house ad as well as for
    // the set's pictures and icons.
    o.max_body_bytes = PictureLimits{}.max_bytes;
    return o;
}

std::size_t TamVoreAdHandler_TamVore::downloads_running() const {
    // The finished request object is kept, so its presence alone does not mean a running download;
    // isIntialized tells the two apart.
    std::size_t n = ad_request_ && !isIntialized ? 1 : 0;
    for (const auto& t : tasks_) n += t->running() ? 1 : 0;
    return n;
}

// Reports to the hub once per Initialize. The flag is set before the hub is called, so a call that
// comes back here during the report returns at once.
void TamVoreAdHandler_TamVore::finish_step() {
    if (finished_step_) return;
    finished_step_ = true;
    isIntialized = true;
    if (PluginManager* pm = PluginManager::Instance(world())) pm->OnTamVoreAdLoaded();
}

void TamVoreAdHandler_TamVore::Initialize() {
    finished_step_ = false;
    start_routine([](TamVoreAdHandler_TamVore* self) -> engine::Routine {
        const CommonData* c = common_data(self->world());
        auto* prefs = self->world().service<engine::PreferenceStore>();
        bool fresh = false;
        // Both keys must be present and the package must match, so a change of the advertised game
        // forces a new download even on the same day.
        if (c != nullptr && prefs != nullptr && prefs->has(keys::previous_pkg) && prefs->has(keys::last_download_time) &&
            prefs->get_string(keys::previous_pkg) == c->MenuAd.TamVoreAd.PackageName) {
            const auto last = parse_date_text(prefs->get_string(keys::last_download_time));
            // A file that went missing since is fetched again, whatever the date says.
            std::error_code ec;
            const bool on_disk = std::filesystem::exists(house_ad_picture_path(self->world()), ec);
            // Calendar days count, not hours: a picture fetched at 23:59 is one day old two
            // minutes later and is fetched again. Text that does not parse as a date counts as not
            // fresh.
            fresh = last && days_between(*last, self->today()) < 1 && on_disk;
        }
        if (fresh) {
            engine::log::info("house ad: the picture was fetched today; no new download");
            self->finish_step();
        } else {
            self->DownLoadAd();
        }
        co_await engine::next_frame();
    }(this));
}

// Each early return calls finish_step first, because the start-up waits for that report. A new
// exit added here must do the same.
void TamVoreAdHandler_TamVore::DownLoadAd() {
    if (!network_reachable(world())) {
        finish_step();
        return;
    }
    const CommonData* c = common_data(world());
    PluginManager* pm = PluginManager::Instance(world());
    const std::string path = house_ad_picture_path(world());
    if (c == nullptr || pm == nullptr || path.empty()) {
        engine::log::info("house ad: no configuration or data folder; none this launch");
        finish_step();
        return;
    }
    const Tamvore& ad = c->MenuAd.TamVoreAd;
    // The address keeps its scheme: a secure one stays secure.
    const std::string link = pm->isPotraitGame ? ad.Portrait_Link : ad.Landscape_Link;
    if (link.empty() || !valid_store_id(ad.PackageName)) {
        engine::log::warn("house ad: the configuration names no picture or no valid game ('{}'); skipped", ad.PackageName);
        finish_step();
        return;
    }
    engine::Ref<TamVoreAdHandler_TamVore> self = ref<TamVoreAdHandler_TamVore>();
    // The package name is copied for the callback, since ad refers into configuration data that
    // may not stay the same until the download ends.
    const std::string pkg = ad.PackageName;
    ad_request_ = download_file(world(), link, path, options(), [self, pkg](bool ok, const std::string& why) {
        TamVoreAdHandler_TamVore* h = self.get();
        if (h == nullptr) return;
        if (ok) {
            if (auto* prefs = h->world().service<engine::PreferenceStore>()) {
                // Date and package are written only after the file has arrived, so a failed
                // download leaves them alone and does not count as today's fetch.
                prefs->set_string(keys::last_download_time, date_text(h->today()));
                prefs->set_string(keys::previous_pkg, pkg);
            }
        } else {
            // A failed picture costs the house ad, never the start-up.
            engine::log::warn("house ad: download failed ({}); the game goes on without it", why);
        }
        h->finish_step();
    });
}

void TamVoreAdHandler_TamVore::DownloadMiniMoreGames() {
    const CommonData* c = common_data(world());
    if (c == nullptr) return;
    if (!tasks_.empty()) return;  // one set a run
    const MiniMoreGames& set = c->MiniMoreGames;
    if (set.folderLocation.empty()) {
        engine::log::warn("more games: the configuration names no folder; no set this launch");
        return;
    }
    // The count must start at zero, because icon_done compares it with the size of the whole set.
    house_ad_state(world()).count = 0;
    PluginManager* pm = PluginManager::Instance(world());
    const bool portrait = pm != nullptr && pm->isPotraitGame;
    // The set is passed by value, so the routine works on its own copy of the list.
    start_routine([](TamVoreAdHandler_TamVore* self, MiniMoreGames games, bool portrait_game) -> engine::Routine {
        for (std::size_t i = 0; i < games.miniGamesPkg.size(); ++i) {
            const std::string& pkg = games.miniGamesPkg[i];
            if (!valid_store_id(pkg)) {
                engine::log::warn("more games: '{}' is no store id; skipped (the set stays incomplete)", pkg);
                continue;
            }
            const std::string name = short_game_name(pkg);
            // The folder is joined without a separator, so it must end with one. For
            // "com.maker.jump" the names are "jump.jpg" in portrait, "jump_L.jpg" in landscape and
            // "jump_I.png" for the icon.
            const std::string picture = games.folderLocation + name + (portrait_game ? ".jpg" : "_L.jpg");
            const std::string icon = games.folderLocation + name + "_I.png";
            self->DownloadNewImage(picture, icon, pkg, static_cast<int>(i));
        }
        co_await engine::next_frame();
    }(this, set, portrait));
}

void TamVoreAdHandler_TamVore::DownloadNewImage(const std::string& link, const std::string& icon,
                                                const std::string& pkg, int fileIndex) {
    // Each task sits on the heap because its callbacks hold its address, which must not change
    // when the vector grows.
    tasks_.push_back(std::make_unique<DownloadMiniGamesTask>(*this, link, icon, pkg, fileIndex));
}

// --- one game of the set -----------------------------------------------------------------

DownloadMiniGamesTask::DownloadMiniGamesTask(TamVoreAdHandler_TamVore& owner, std::string link_, std::string icon_,
                                             std::string pkg_, int index)
    : link(std::move(link_)), icon(std::move(icon_)), pkg(std::move(pkg_)), fileIndex(index), owner_(owner) {
    engine::World& world = owner_.world();
    const std::string path = mini_game_picture_path(world, fileIndex);
    if (!network_reachable(world) || path.empty()) {
        // A task that cannot start is marked finished at once and adds nothing to the count, so
        // the set stays incomplete.
        finished_ = true;
        return;
    }
    engine::Ref<TamVoreAdHandler_TamVore> self = owner_.ref<TamVoreAdHandler_TamVore>();
    // The task is owned by the handler, so a live self is what makes the raw this usable in the
    // callback.
    request_ = download_file(world, link, path, owner_.options(), [self, this](bool ok, const std::string& why) {
        if (self) picture_done(ok, why);
    });
}

void DownloadMiniGamesTask::picture_done(bool ok, const std::string& why) {
    engine::World& world = owner_.world();
    // The network is asked again here, because it may have gone since the picture was requested.
    if (!ok || !network_reachable(world)) {
        engine::log::info("more games: {} not downloaded ({}); the set waits for the next launch", pkg, why);
        finished_ = true;
        return;
    }
    engine::Ref<TamVoreAdHandler_TamVore> self = owner_.ref<TamVoreAdHandler_TamVore>();
    request_ = download_file(world, icon, mini_game_icon_path(world, fileIndex), owner_.options(),
                             [self, this](bool ok2, const std::string& why2) {
                                 if (self) icon_done(ok2, why2);
                             });
}

void DownloadMiniGamesTask::icon_done(bool ok, const std::string& why) {
    finished_ = true;
    if (!ok) {
        engine::log::info("more games: the icon of {} not downloaded ({}); the set waits for the next launch", pkg, why);
        return;
    }
    engine::World& world = owner_.world();
    HouseAdState& state = house_ad_state(world);
    ++state.count;
    const CommonData* c = common_data(world);
    // Tasks may finish in any order; the one that brings the count to the full number completes
    // the set. With four games the first three icons return here and the fourth goes on to save.
    if (c == nullptr || state.count != static_cast<int>(c->MiniMoreGames.miniGamesPkg.size())) return;
    if (GameDataHandler* data = GameDataHandler::Instance(world); data != nullptr && data->GameData) {
        data->GameData->miniMoregames = c->MiniMoreGames.miniGamesPkg;
        // LoadGameScene compares this version with the configured one, so it may be stored only
        // for a complete set. Stored earlier, it would keep the remaining games from being
        // fetched.
        data->GameData->miniMoregamesVersion = c->MiniMoreGames.version;
        data->CheckInItSave();  // a later reload of the file must not lose the new set
        engine::log::info("more games: the set of {} games (version {}) is complete", state.count,
                          c->MiniMoreGames.version);
    }
    state.set_completed();
}

}  // namespace game
