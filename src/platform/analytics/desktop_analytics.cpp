/*
 * Records analytics events on the local machine: the four SDK objects turn their calls into JSON
 * parameters and hand them to one shared Core. Core numbers each event, keeps it in memory and,
 * when a folder is configured, appends it as one JSON line to the log of its service. The folder
 * and the launch number are settled lazily, on the first event, so a run that logs nothing leaves
 * the disk alone. A disk failure ends file logging but not the in-memory list. read_log turns such
 * a file back into events.
 */
#include "platform/analytics/desktop_analytics.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

#include <fstream>
#include <system_error>

namespace game {

namespace {

// Keys keep the iteration order of params, because ordered_json stores them as inserted. Integers
// stay JSON numbers, so 5 and "5" remain distinct in the log.
nlohmann::ordered_json params_json(const analytics::Params& params) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (const auto* n = std::get_if<std::int64_t>(&value)) {
            j[key] = *n;
        } else {
            j[key] = std::get<std::string>(value);
        }
    }
    return j;
}

}  // namespace

// A log past this size is moved to "<name>.old" (replacing the one before) when a launch
// first writes to it, so a development machine's logs never grow without end.
constexpr std::uintmax_t kRotateBytes = 4u << 20;

// State shared by the SDK objects and DesktopAnalytics, each holding a shared_ptr to it.
// folder_ready and folder_failed both start false, meaning the folder has not been tried yet; once
// folder_failed is set it is not cleared.
struct DesktopAnalytics::Core {
    Config config;
    std::vector<Event> events;
    std::uint64_t next_seq = 1;
    std::uint64_t launch = 1;
    bool folder_ready = false;
    bool folder_failed = false;
    bool collection_enabled = false;
    bool firebase_initialized = false;
    std::string flyer_key;
    std::string flyer_app_id;
    bool flyer_started = false;

    std::filesystem::path path_of(const std::string& service) const {
        return config.folder / (service + kExtension);
    }

    // The launch number: one more than the folder's last, kept in "<folder>/launch".
    void begin_launch() {
        const std::filesystem::path file = config.folder / "launch";
        std::uint64_t last = 0;
        // A missing file leaves last at 0, so the first launch is 1; a file holding 7 makes this
        // launch 8.
        if (std::ifstream in(file); in && !(in >> last)) last = 0;  // a damaged counter starts again
        launch = last + 1;
        std::ofstream(file, std::ios::trunc) << launch << '\n';
        for (const char* s : {kFirebase, kFacebook, kEngine, kAppsFlyer}) {
            std::error_code ec;
            const std::filesystem::path log = path_of(s);
            // On error file_size returns the largest uintmax_t, which passes the size test, so the
            // ec check is what keeps a missing log from being renamed. A log of exactly 4194304
            // bytes stays.
            if (std::filesystem::file_size(log, ec) > kRotateBytes && !ec) {
                // The error code overload does not throw; if the move fails, events go on being
                // appended to the big log.
                std::filesystem::rename(log, log.string() + ".old", ec);
            }
        }
    }

    void record(const std::string& service, const std::string& name, nlohmann::ordered_json params) {
        // An empty folder setting means memory only. This must run before the event is built,
        // since begin_launch sets the launch number stamped on it.
        if (!config.folder.empty() && !folder_failed && !folder_ready) {
            std::error_code ec;
            std::filesystem::create_directories(config.folder, ec);
            if (ec) {
                folder_failed = true;
                engine::log::warn("analytics: cannot make {} ({}); events are kept in memory only",
                                  config.folder.string(), ec.message());
            } else {
                folder_ready = true;
                begin_launch();
            }
        }
        // One counter serves all services, so seq gives the order of events across the separate
        // logs: a Firebase event may be 1 and the Facebook one after it 2.
        Event e{launch, next_seq++, service, name, std::move(params)};
        events.push_back(e);
        if (!folder_ready || folder_failed) return;
        const nlohmann::ordered_json line{{"launch", e.launch}, {"seq", e.seq}, {"event", e.name}, {"params", e.params}};
        std::ofstream out(path_of(service), std::ios::binary | std::ios::app);
        // Indent -1 keeps the object on one line, and line breaks inside strings are escaped,
        // which read_log's line-by-line reading relies on. The replace handler substitutes invalid
        // UTF-8 where dump would otherwise throw.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Also true when the file could not be opened. Setting the flag means the warning comes
        // once and later events skip the disk.
        if (!out) {
            folder_failed = true;
            engine::log::warn("analytics: cannot write {}; events are kept in memory only", path_of(service).string());
        }
    }
};

namespace {

class Firebase : public analytics::FirebaseSdk {
public:
    explicit Firebase(std::shared_ptr<DesktopAnalytics::Core> core) : core_(std::move(core)) {}
    void CheckAndFixDependenciesAsync(std::function<void(analytics::DependencyStatus)> done) override {
        // The callback runs before this call returns, so the caller must be ready for the answer
        // at once.
        if (done) done(core_->config.firebase_dependencies);
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { core_->collection_enabled = enabled; }
    void DefaultInstance() override { core_->firebase_initialized = true; }
    void LogEvent(const std::string& name, const analytics::Params& params) override {
        core_->record(DesktopAnalytics::kFirebase, name, params_json(params));
    }

private:
    std::shared_ptr<DesktopAnalytics::Core> core_;
};

class Facebook : public analytics::FacebookAppEventsSdk {
public:
    explicit Facebook(std::shared_ptr<DesktopAnalytics::Core> core) : core_(std::move(core)) {}
    bool IsInitialized() const override { return core_->config.facebook_initialized; }
    void LogAppEvent(const std::string& name, float valueToSum, const analytics::Params& params) override {
        nlohmann::ordered_json p = params_json(params);
        // Set after the parameters, so it overwrites one with the same key. The float is widened
        // to double: 0.1f is logged as 0.10000000149011612.
        p["_valueToSum"] = valueToSum;
        core_->record(DesktopAnalytics::kFacebook, name, std::move(p));
    }

private:
    std::shared_ptr<DesktopAnalytics::Core> core_;
};

class EngineAnalytics : public analytics::EngineAnalyticsSdk {
public:
    explicit EngineAnalytics(std::shared_ptr<DesktopAnalytics::Core> core) : core_(std::move(core)) {}
    void CustomEvent(const std::string& name, const analytics::Params& params) override {
        core_->record(DesktopAnalytics::kEngine, name, params_json(params));
    }

private:
    std::shared_ptr<DesktopAnalytics::Core> core_;
};

class AppsFlyer : public analytics::AppsFlyerSdk {
public:
    explicit AppsFlyer(std::shared_ptr<DesktopAnalytics::Core> core) : core_(std::move(core)) {}
    void setAppsFlyerKey(const std::string& key) override { core_->flyer_key = key; }
    void setAppID(const std::string& app_id) override { core_->flyer_app_id = app_id; }
    void initSDK(const std::string&, const std::string&) override { core_->flyer_started = true; }
    void sendEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
        nlohmann::ordered_json p = nlohmann::ordered_json::object();
        // Values stay strings, even numeric ones, and keys come out sorted because the source is a
        // std::map.
        for (const auto& [k, v] : values) p[k] = v;
        core_->record(DesktopAnalytics::kAppsFlyer, name, std::move(p));
    }

private:
    std::shared_ptr<DesktopAnalytics::Core> core_;
};

}  // namespace

struct DesktopAnalytics::Sdks {
    Firebase firebase;
    Facebook facebook;
    EngineAnalytics engine;
    AppsFlyer flyer;
};

DesktopAnalytics::DesktopAnalytics(Config config) : core_(std::make_shared<Core>()) {
    core_->config = std::move(config);
    // Each SDK object takes its own share of the core, which must already exist here.
    sdks_ = std::make_unique<Sdks>(Sdks{Firebase(core_), Facebook(core_), EngineAnalytics(core_), AppsFlyer(core_)});
}

// Defined here because destroying the Sdks member needs its complete type.
DesktopAnalytics::~DesktopAnalytics() = default;

// The world receives raw pointers into sdks_, so this object must outlive any use of them.
void DesktopAnalytics::provide_to(engine::World& world) {
    world.provide<analytics::FirebaseSdk>(&sdks_->firebase);
    world.provide<analytics::FacebookAppEventsSdk>(&sdks_->facebook);
    world.provide<analytics::EngineAnalyticsSdk>(&sdks_->engine);
    world.provide<analytics::AppsFlyerSdk>(&sdks_->flyer);
}

// The next recorded event may reallocate the vector, so don't hold references to its elements
// across SDK calls.
const std::vector<DesktopAnalytics::Event>& DesktopAnalytics::events() const { return core_->events; }

std::filesystem::path DesktopAnalytics::log_path(const std::string& service) const { return core_->path_of(service); }

// A file that cannot be opened yields an empty list. The service comes from the caller, as the
// lines don't carry it.
std::vector<DesktopAnalytics::Event> DesktopAnalytics::read_log(const std::filesystem::path& file,
                                                                const std::string& service) {
    std::vector<Event> out;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // n counts skipped lines too, so the warning gives the real line number.
    for (int n = 1; std::getline(in, line); ++n) {
        // With exceptions off, a bad line such as one cut short comes back as a discarded value.
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
        // The object test must precede the key lookups. A seq of -1 or 1.0 is rejected, as neither
        // parses as unsigned.
        if (j.is_discarded() || !j.is_object() || !j.contains("seq") || !j["seq"].is_number_unsigned() ||
            !j.contains("event") || !j["event"].is_string()) {
            engine::log::warn("analytics: {} line {} is not an event; skipped", file.string(), n);
            continue;
        }
        Event e;
        // launch and params are optional: if absent or of the wrong type, the Event keeps its
        // defaults.
        if (auto l = j.find("launch"); l != j.end() && l->is_number_unsigned()) e.launch = l->get<std::uint64_t>();
        e.seq = j["seq"].get<std::uint64_t>();
        e.service = service;
        e.name = j["event"].get<std::string>();
        if (auto p = j.find("params"); p != j.end() && p->is_object()) e.params = *p;
        out.push_back(std::move(e));
    }
    return out;
}

bool DesktopAnalytics::firebase_collection_enabled() const { return core_->collection_enabled; }
bool DesktopAnalytics::firebase_initialized() const { return core_->firebase_initialized; }
std::string DesktopAnalytics::appsflyer_key() const { return core_->flyer_key; }
std::string DesktopAnalytics::appsflyer_app_id() const { return core_->flyer_app_id; }
bool DesktopAnalytics::appsflyer_started() const { return core_->flyer_started; }

}  // namespace game
