#pragma once
// The character shop page of the main menu canvas: the 20 cats, their names and prices.
#include "scenes.h"
#include "ui_kit.h"

namespace levelgen {

/// The hidden page object "CharSelPage" for a canvas named "Canvas" (its references are
/// paths "Canvas/CharSelPage/...").
Json character_shop_page();

}  // namespace levelgen
