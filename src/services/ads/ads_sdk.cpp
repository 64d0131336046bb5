#include "services/ads/ads_sdk.h"

#include "engine/core/world.h"

namespace game::ads {

AdsSdk* AdsSdk::get(const engine::World& world) { return world.service<AdsSdk>(); }

// The SDK's published sample ad units: always filled with test creatives, never paid.
const char* const TestAdUnits::banner = "ca-app-pub-3940256099942544/6300978111";
const char* const TestAdUnits::interstitial = "ca-app-pub-3940256099942544/1033173712";
const char* const TestAdUnits::rewarded = "ca-app-pub-3940256099942544/5224354917";

}  // namespace game::ads
