#pragma once
// The service layer: the hub the game calls for analytics, sharing and store pages, and
// the ad manager over the advertising SDK's interface.
#include "services/ads/ad_manager.h"
#include "services/ads/ads_sdk.h"
#include "services/hub/service_hub.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

void register_service_components(engine::ComponentRegistry& registry);

}  // namespace game
