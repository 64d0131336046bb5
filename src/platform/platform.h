#pragma once
// Desktop stand-ins for the phone-only services, behind the interfaces their users declare:
// the ads SDK (provided to a world with world.provide<game::ads::AdsSdk>(&sdk)) and the
// native phone module with the desktop's way to outside addresses.
#include "platform/ads/desktop_ads.h"
#include "platform/native/desktop_native.h"
