#pragma once
// One small adapter per analytics service, each a component on the analytics object that
// registers itself as the world's instance when created. They hand reports to the world's
// SDK as they are, ready or not; with no SDK provided the report goes nowhere.
#include "engine/core/component.h"

#include <map>
#include <string>

namespace engine {
class World;
}

namespace game {

/// Firebase Analytics: checks its dependencies when it starts, then takes events with an
/// optional "level_no" parameter.
class FirebaseAnalyticsHandler_Tamvore : public engine::Component {
public:
    ENGINE_COMPONENT(FirebaseAnalyticsHandler_Tamvore)

    static FirebaseAnalyticsHandler_Tamvore* Instance(const engine::World& world);

    void awake() override;
    void start() override;  // the dependency check
    void on_destroy() override;

    void LogEvent(const std::string& eventName);
    /// With one parameter "level_no" (64-bit integer).
    void LogEvent(const std::string& eventName, int levelNo);
};

/// Facebook app events: value 1, no parameters or one (the page's name = the level).
/// Dropped while the Facebook SDK is not initialised.
class FacebookAppEventsHandler : public engine::Component {
public:
    ENGINE_COMPONENT(FacebookAppEventsHandler)

    static FacebookAppEventsHandler* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;

    void LogEvent(const std::string& page);
    void LogEvent(const std::string& page, int levelNo);
};

/// The engine's own analytics service: custom events, with the level under the page's name.
class EngineAnalyticsHandler : public engine::Component {
public:
    ENGINE_COMPONENT(EngineAnalyticsHandler)

    static EngineAnalyticsHandler* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;

    void TrackEvent(const std::string& page);
    void TrackEvent(const std::string& page, int levelNo);
};

/// AppsFlyer: sets its developer key and application id and starts the SDK when it starts.
class AppFlyerHandler : public engine::Component {
public:
    ENGINE_COMPONENT(AppFlyerHandler)

    /// The callback object the SDK answers (the name the SDK expects).
    static constexpr const char* kCallbackObject = "AppsFlyerTrackerCallbacks";

    std::string AppFlyersID;     ///< the game's AppsFlyer developer key (a setting)
    std::string application_id;  ///< the running application's id

    static AppFlyerHandler* Instance(const engine::World& world);

    void awake() override;
    void start() override;  // key, id, initSDK
    void on_destroy() override;

    /// A rich event with one value: eventName = "TamVore".
    static void LogEvent(engine::World& world, const std::string& eventName);
    /// A rich event with the given values.
    static void trackEvent(engine::World& world, const std::string& eventName,
                           const std::map<std::string, std::string>& values);
};

/// The push-notification service's settings; it has no behaviour of its own.
class OneSignalHandler_TamVore : public engine::Component {
public:
    ENGINE_COMPONENT(OneSignalHandler_TamVore)

    std::string OneSignalID;                  ///< the push service's app id (a setting)
    bool requiresUserPrivacyConsent = false;  ///< kept per world, not per process

    static OneSignalHandler_TamVore* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;
};

}  // namespace game
