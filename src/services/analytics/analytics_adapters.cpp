/*
 * Forwards the game's events to the analytics SDKs that the world provides as services. Each
 * handler registers itself as the world's instance in awake() and gives the place up in
 * on_destroy(). The event methods look their SDK up on every call and do nothing when it is
 * absent, so callers need no check of their own. Firebase and AppsFlyer also have a set-up step in
 * start(). A level number travels as a single event parameter, but its key differs between the
 * services.
 */
#include "services/analytics/analytics_adapters.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "services/analytics/analytics_sdk.h"

namespace game {

namespace analytics {

// Returns string literals, so the pointer stays valid and needs no freeing.
const char* dependency_status_name(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the listed ones. Leaving out a default case lets the
    // compiler warn when a new status is not handled above.
    return "UnavailableOther";
}

}  // namespace analytics

namespace {

// The first one registered stays the world's instance (a second copy is inert).
template <typename T>
void register_instance(engine::World& world, T* self) {
    // T is deduced from self, so each handler type has a slot of its own. The slot is taken only
    // while empty, which makes the order of awake() calls decide between two copies.
    if (world.instance<T>() == nullptr) world.set_instance(self);
}

}  // namespace

// --- Firebase ----------------------------------------------------------------------------------

FirebaseAnalyticsHandler_Tamvore* FirebaseAnalyticsHandler_Tamvore::Instance(const engine::World& world) {
    return world.instance<FirebaseAnalyticsHandler_Tamvore>();
}

void FirebaseAnalyticsHandler_Tamvore::awake() { register_instance(world(), this); }

// A copy that never became the instance comes through here too, so the pointer tells the world
// which one is going.
void FirebaseAnalyticsHandler_Tamvore::on_destroy() { world().drop_instance(this); }

void FirebaseAnalyticsHandler_Tamvore::start() {
    analytics::FirebaseSdk* sdk = world().service<analytics::FirebaseSdk>();
    // Without the service there is nothing to prepare, and the event methods below stay silent as
    // well.
    if (sdk == nullptr) return;
    // The answer may come on the SDK's thread: it touches only the SDK, never the world.
    sdk->CheckAndFixDependenciesAsync([sdk](analytics::DependencyStatus status) {
        // Collection is switched on whatever the status, before the status is looked at.
        sdk->SetAnalyticsCollectionEnabled(true);
        if (status == analytics::DependencyStatus::Available) {
            // The result is ignored; the call is made for its effect of bringing up the default
            // instance, and only when the dependencies are there.
            sdk->DefaultInstance();
        } else {
            engine::log::error("Could not resolve all Firebase dependencies: {}",
                               analytics::dependency_status_name(status));
        }
    });
}

void FirebaseAnalyticsHandler_Tamvore::LogEvent(const std::string& eventName) {
    if (auto* sdk = world().service<analytics::FirebaseSdk>()) sdk->LogEvent(eventName, {});
}

void FirebaseAnalyticsHandler_Tamvore::LogEvent(const std::string& eventName, int levelNo) {
    if (auto* sdk = world().service<analytics::FirebaseSdk>()) {
        // The key is fixed, so level 7 is sent as {"level_no": 7} under any event name. The number
        // is widened to the 64-bit type used for the parameter.
        sdk->LogEvent(eventName, {{"level_no", static_cast<std::int64_t>(levelNo)}});
    }
}

// --- Facebook app events -----------------------------------------------------------------------

FacebookAppEventsHandler* FacebookAppEventsHandler::Instance(const engine::World& world) {
    return world.instance<FacebookAppEventsHandler>();
}

void FacebookAppEventsHandler::awake() { register_instance(world(), this); }

void FacebookAppEventsHandler::on_destroy() { world().drop_instance(this); }

void FacebookAppEventsHandler::LogEvent(const std::string& page) {
    auto* sdk = world().service<analytics::FacebookAppEventsSdk>();
    // An event logged before the SDK has been initialized is dropped, not kept for later. Each
    // event carries the value 1.
    if (sdk != nullptr && sdk->IsInitialized()) sdk->LogAppEvent(page, 1.0f, {});
}

void FacebookAppEventsHandler::LogEvent(const std::string& page, int levelNo) {
    auto* sdk = world().service<analytics::FacebookAppEventsSdk>();
    if (sdk != nullptr && sdk->IsInitialized()) {
        // Here the event name is also the parameter key: page "start" with level 3 sends {"start":
        // 3}, unlike the fixed key used for Firebase.
        sdk->LogAppEvent(page, 1.0f, {{page, static_cast<std::int64_t>(levelNo)}});
    }
}

// --- the engine's analytics --------------------------------------------------------------------

EngineAnalyticsHandler* EngineAnalyticsHandler::Instance(const engine::World& world) {
    return world.instance<EngineAnalyticsHandler>();
}

void EngineAnalyticsHandler::awake() { register_instance(world(), this); }

void EngineAnalyticsHandler::on_destroy() { world().drop_instance(this); }

void EngineAnalyticsHandler::TrackEvent(const std::string& page) {
    // Unlike the Facebook handler, this one asks for no initialized state; the presence of the
    // service is enough.
    if (auto* sdk = world().service<analytics::EngineAnalyticsSdk>()) sdk->CustomEvent(page, {});
}

void EngineAnalyticsHandler::TrackEvent(const std::string& page, int levelNo) {
    if (auto* sdk = world().service<analytics::EngineAnalyticsSdk>()) {
        // The page name serves as both event name and key, as in the Facebook handler.
        sdk->CustomEvent(page, {{page, static_cast<std::int64_t>(levelNo)}});
    }
}

// --- AppsFlyer ---------------------------------------------------------------------------------

AppFlyerHandler* AppFlyerHandler::Instance(const engine::World& world) { return world.instance<AppFlyerHandler>(); }

void AppFlyerHandler::awake() { register_instance(world(), this); }

void AppFlyerHandler::on_destroy() { world().drop_instance(this); }

void AppFlyerHandler::start() {
    analytics::AppsFlyerSdk* sdk = world().service<analytics::AppsFlyerSdk>();
    if (sdk == nullptr) return;
    // An empty key is only logged; the set-up below still runs with it.
    if (AppFlyersID.empty()) engine::log::info("AppsFlyer: no developer key set; its events carry none");
    // The key and the application id are set before initSDK(), which starts the SDK with them. The
    // key is passed again there, together with the name of the object for its callbacks.
    sdk->setAppsFlyerKey(AppFlyersID);
    sdk->setAppID(application_id);
    sdk->initSDK(AppFlyersID, kCallbackObject);
}

void AppFlyerHandler::LogEvent(engine::World& world, const std::string& eventName) {
    // The event name becomes the key and a fixed text the value, so "start" is sent as {"start":
    // "TamVore"}.
    trackEvent(world, eventName, {{eventName, "TamVore"}});
}

// Works from the world passed in and uses no member, so events can be sent without a registered
// handler.
void AppFlyerHandler::trackEvent(engine::World& world, const std::string& eventName,
                                 const std::map<std::string, std::string>& values) {
    if (auto* sdk = world.service<analytics::AppsFlyerSdk>()) sdk->sendEvent(eventName, values);
}

// --- push service ------------------------------------------------------------------------------

OneSignalHandler_TamVore* OneSignalHandler_TamVore::Instance(const engine::World& world) {
    return world.instance<OneSignalHandler_TamVore>();
}

// Registering is all this does: it lets Instance() find the handler, and no event is sent from
// here.
void OneSignalHandler_TamVore::awake() { register_instance(world(), this); }

void OneSignalHandler_TamVore::on_destroy() { world().drop_instance(this); }

}  // namespace game
