#pragma once
// Desktop stand-ins for the phone-only services, behind the interfaces their users declare:
// the ads SDK (provided to a world with world.provide<game::ads::AdsSdk>(&sdk)), the four
// analytics SDKs and the game-services client.
#include "platform/ads/desktop_ads.h"
#include "platform/analytics/desktop_analytics.h"
#include "platform/game_services/desktop_game_services.h"
// The sign-in SDK (world.provide<game::FacebookSdk>(&sdk)).
#include "platform/facebook/desktop_facebook.h"
