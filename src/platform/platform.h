#pragma once
// Desktop stand-ins for the phone-only services, behind the interfaces their users declare:
// the ads SDK (provided to a world with world.provide<game::ads::AdsSdk>(&sdk)), the four
// analytics SDKs, the game-services client, and the native phone module with the desktop's
// way to outside addresses.
#include "platform/ads/desktop_ads.h"
#include "platform/analytics/desktop_analytics.h"
#include "platform/game_services/desktop_game_services.h"
#include "platform/native/desktop_native.h"
// The sign-in SDK (world.provide<game::FacebookSdk>(&sdk)).
#include "platform/facebook/desktop_facebook.h"
