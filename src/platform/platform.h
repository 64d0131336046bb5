#pragma once
// Desktop stand-ins for the phone-only services, behind the interfaces their users declare:
// the ads SDK (installed with game::ads::AdsSdk::get() = &sdk).
#include "platform/ads/desktop_ads.h"
