#pragma once
// The service layer: the hub the game calls for analytics, sharing and store pages, the
// rate, share and promo-code prompts, the
// ad manager over the advertising SDK's interface, the maker's server configuration and
// time, the connectivity probe, toasts and the main-thread queue. It sits below every game folder
// (it knows the engine and the preference keys only), so the game calls down into it and
// it never calls up; each world is given its own hub and SDK by the app.
#include "services/ads/ad_manager.h"
#include "services/ads/ads_sdk.h"
#include "services/hub/internet_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/service_hub.h"
#include "services/hub/toast.h"
#include "services/native/native_bridge.h"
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
