#pragma once
// The desktop build's four analytics SDKs. Each writes every event it is sent, with its
// parameters, to its own event log in the data folder ("<folder>/<service>.events"), one
// JSON object a line: {"launch":L,"seq":N,"event":"...","params":{...}}. "seq" counts the events of
// all four services of this launch, so the order they were sent in can be read back across
// the files; "launch" numbers the launches that wrote to the folder (kept in
// "<folder>/launch"). Without a folder (headless runs without a data folder) nothing is written; the
// events of the launch are kept in memory either way.
#include "services/services.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

class DesktopAnalytics {
public:
    /// Service names, also the event logs' file stems.
    static constexpr const char* kFirebase = "firebase";
    static constexpr const char* kFacebook = "facebook";
    static constexpr const char* kEngine = "engine_analytics";
    static constexpr const char* kAppsFlyer = "appsflyer";
    static constexpr const char* kExtension = ".events";

    struct Config {
        /// Where the event logs go; empty: none are written.
        std::filesystem::path folder;
        /// The answer of the stand-in Firebase dependency check (default available).
        analytics::DependencyStatus firebase_dependencies = analytics::DependencyStatus::Available;
        /// Whether the stand-in Facebook SDK counts as initialised (default true).
        bool facebook_initialized = true;
    };

    struct Event {
        std::uint64_t launch = 1;
        std::uint64_t seq = 0;
        std::string service;
        std::string name;
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        bool operator==(const Event&) const = default;
    };

    explicit DesktopAnalytics(Config config);
    ~DesktopAnalytics();
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    /// Provides the four SDKs to world (they live as long as this object).
    void provide_to(engine::World& world);

    /// Every event of this launch, in the order sent.
    const std::vector<Event>& events() const;
    /// The event log file of a service.
    std::filesystem::path log_path(const std::string& service) const;
    /// Reads an event log back; a line that is not an event is skipped with a log line.
    static std::vector<Event> read_log(const std::filesystem::path& file, const std::string& service);

    /// What the start-up steps did, for tests and the log.
    bool firebase_collection_enabled() const;
    bool firebase_initialized() const;
    std::string appsflyer_key() const;
    std::string appsflyer_app_id() const;
    bool appsflyer_started() const;

    struct Core;

private:
    struct Sdks;
    std::shared_ptr<Core> core_;
    std::unique_ptr<Sdks> sdks_;
};

}  // namespace game
