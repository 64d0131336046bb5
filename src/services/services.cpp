/*
 * Adds the service layer's component types to the engine's component registry in one call, from
 * the ad manager and the main-thread queue to analytics, sign-in and prompts.
 */
#include "services/services.h"

#include "engine/scene/registry.h"

namespace game {

// The registry belongs to the caller and is only added to here. Types are passed as template
// arguments, so a new component must be declared by a header that services/services.h includes
// before it can be listed.
void register_service_components(engine::ComponentRegistry& registry) {
    registry.add<ADManager>();
    registry.add<MainThread>();
    registry.add<ServerDataHandler>();
    registry.add<ServerTime>();
    registry.add<InternetHandler>();
    registry.add<ToastPopupScript>();
    registry.add<AnalyticsHandler_TamVore>();
    registry.add<FirebaseAnalyticsHandler_Tamvore>();
    registry.add<FacebookAppEventsHandler>();
    registry.add<EngineAnalyticsHandler>();
    registry.add<AppFlyerHandler>();
    registry.add<OneSignalHandler_TamVore>();
    registry.add<TrackInstallsHandler>();
    registry.add<GooglePlayGamesHandler>();
    registry.add<FacebookHandler_TamVore>();
    registry.add<LoginHandler>();
    registry.add<PluginManagerHost>();
    registry.add<BridgeManager_Tamvore>();
    registry.add<CheckList>();
    registry.add<StartScreen>();
    registry.add<TamVoreAdHandler_TamVore>();
    registry.add<MenuAdHandler_TamVore>();
    registry.add<TamVoreLibHandler_TamVore>();
    registry.add<LocalNotificationHandler_TamVore>();
    registry.add<RatePopHandler>();
}

}  // namespace game
