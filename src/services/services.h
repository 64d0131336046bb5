#pragma once
// The service layer: the hub the game calls for analytics, sharing and store pages, and
// the ad manager over the advertising SDK's interface. It sits below every game folder
// (it knows the engine and the preference keys only), so the game calls down into it and
// it never calls up; each world is given its own hub and SDK by the app.
#include "services/ads/ad_manager.h"
#include "services/ads/ads_sdk.h"
#include "services/hub/service_hub.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_service_components(engine::ComponentRegistry& registry);

}  // namespace game
