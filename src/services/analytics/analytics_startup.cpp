/*
 * Assembles the analytics object and copies the settings, server address and application id into
 * the components that need them. It sends no report itself; the caller gets the object back.
 */
#include "services/analytics/analytics_startup.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/analytics/analytics_adapters.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/track_installs.h"

namespace game {

engine::GameObject* start_analytics(engine::World& world, const AnalyticsSettings& settings,
                                    const std::string& server_base_url, const std::string& application_id) {
    engine::GameObject* obj = world.create_object("Analytics");
    obj->set_persistent(true);
    // The adapters first: the fan-out finds them as soon as it exists.
    obj->add_component<FirebaseAnalyticsHandler_Tamvore>();
    obj->add_component<FacebookAppEventsHandler>();
    obj->add_component<EngineAnalyticsHandler>();
    auto* flyer = obj->add_component<AppFlyerHandler>();
    // The adapter's start() uses the key and the id, so both are filled in as soon as it is added.
    flyer->AppFlyersID = settings.AppFlyersID;
    flyer->application_id = application_id;
    auto* push = obj->add_component<OneSignalHandler_TamVore>();
    push->OneSignalID = settings.OneSignalID;
    push->requiresUserPrivacyConsent = settings.requiresUserPrivacyConsent;
    obj->add_component<AnalyticsHandler_TamVore>();
    auto* installs = obj->add_component<TrackInstallsHandler>();
    // Initialize() joins the server address and the id into the request's address, so both must be
    // set before it is called.
    installs->TrackServer = server_base_url;
    installs->application_id = application_id;
    return obj;
}

}  // namespace game
