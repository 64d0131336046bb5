#pragma once
// The service layer: the hub the game calls for analytics, sharing and store pages, the
// rate, share and promo-code prompts, the
// ad manager over the advertising SDK's interface, the maker's server configuration and
// time, the connectivity probe, toasts and the main-thread queue, and sign-in. It sits below every game folder
// (it knows the engine and the preference keys only), so the game calls down into it and
// it never calls up; each world is given its own hub and SDK by the app.
#include "services/ads/ad_manager.h"
#include "services/ads/ads_sdk.h"
#include "services/analytics/analytics_adapters.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/analytics_sdk.h"
#include "services/analytics/analytics_startup.h"
#include "services/analytics/track_installs.h"
#include "services/game_services/game_services_sdk.h"
#include "services/game_services/google_play_games_handler.h"
#include "services/facebook/facebook_handler.h"
#include "services/facebook/facebook_sdk.h"
#include "services/facebook/graph_records.h"
#include "services/facebook/picture.h"
#include "services/house_ads/menu_ad_handler.h"
#include "services/net/picture.h"
#include "services/house_ads/tamvore_ad_handler.h"
#include "services/hub/internet_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/hub/service_hub.h"
#include "services/hub/start_screen.h"
#include "services/hub/toast.h"
#include "services/login/login_handler.h"
#include "services/login/signin_settings.h"
#include "services/native/native_bridge.h"
#include "services/native/exit_page_hooks.h"
#include "services/native/native_module.h"
#include "services/native/stack_manager.h"
#include "services/native/tamvore_lib_handler.h"
#include "services/net/web_request.h"
#include "services/prompts/prompts.h"
#include "services/prompts/rate_pop_handler.h"
#include "services/server/server_data.h"
#include "services/server/server_data_handler.h"
#include "services/server/server_settings.h"
#include "services/server/server_startup.h"
#include "services/server/server_time.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_service_components(engine::ComponentRegistry& registry);

}  // namespace game
