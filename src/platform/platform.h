#pragma once
// Desktop stand-ins for the phone-only services, behind the interfaces their users declare:
// the ads SDK (provided to a world with world.provide<game::ads::AdsSdk>(&sdk)).
#include "platform/ads/desktop_ads.h"
// The sign-in SDK (world.provide<game::FacebookSdk>(&sdk)).
#include "platform/facebook/desktop_facebook.h"
