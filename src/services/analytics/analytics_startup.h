#pragma once
// The analytics object the app makes at start-up: the fan-out, its four adapters, the push
// service's settings and the install counter, on one persistent object.
#include <string>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

/// The "analytics" settings (keys of the same names in assets/settings.json).
struct AnalyticsSettings {
    std::string AppFlyersID;  ///< AppsFlyer developer key; empty in the repository
    std::string OneSignalID;  ///< push-notification app id; empty in the repository
    bool requiresUserPrivacyConsent = false;
};

/// Makes the persistent "Analytics" object in world. The install counter is not started
/// here: the start-up chain starts it once the configuration is in and the device is online.
engine::GameObject* start_analytics(engine::World& world, const AnalyticsSettings& settings,
                                    const std::string& server_base_url, const std::string& application_id);

}  // namespace game
