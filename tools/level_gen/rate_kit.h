#pragma once
// The rate pop-ups as scene data: the in-level rate page (a template every HUD canvas holds)
// and the main menu's rate-us pop-up with its attention effect, plus the persistent holder
// of the half-way theme pop-up.
#include "scenes.h"
#include "ui_kit.h"

#include <string>

namespace levelgen {

/// "Level/RatePopUp": the rate page "RatePopUp" (RatePopUp_Tamvore) with five star buttons
/// "Panel/Stars/0".."4" (OnClickRate, each with its filled picture as first child),
/// "Panel/Rate", "Panel/ThankYou" and "Panel/Later".
void add_rate_templates(SceneList& out);
/// Gives a level's canvas the RatePopHandler that makes that page, as its last child, when a
/// finished level first asks for it.
void add_rate_pop_handler(Json& canvas);

/// Gives the menu kit's rate-us pop-up at page_path its rate button with the attention
/// effect "Panel/Effect" behind it, its close button and its RateUs component.
void add_rate_us(Json& page, const std::string& page_path);
/// A round star button for the main page that opens the rate-us pop-up at page_path.
Json rate_us_opener(const std::string& page_path);

/// "menupopup", holding the half-way theme pop-up at halftheme_path. It sits in the menu
/// canvas: a later main-menu load's copy then goes with that canvas's copy, unawakened.
Json menu_popup_holder(const std::string& halftheme_path);

}  // namespace levelgen
