#include "rate_kit.h"

namespace levelgen {

namespace {

const std::string kRateTemplate = "Level/RatePopUp";
const std::string kSoftInk = "#6a6088";  // secondary text on white panels
const std::string kDim = "#0b1a30b0";    // behind every pop-up
const std::string kGold = "#f5b83a";

/// Star i (0-based) of the page: its empty outline takes the tap, the filled star over it
/// (its first child) is what the page lights.
Json star_button(int i) {
    Json star = ui_object(std::to_string(i), kLeftMiddle, 44.0f + 88.0f * static_cast<float>(i), 0, 80, 80);
    star["components"].push_back(image("icon_star_empty", "#c9c0dc"));
    star["components"].push_back(Json{{"type", "Button"}});
    star["components"].push_back(Json{{"type", "OnClickRate"}});
    Json filled = picture("Filled", kStretch, 0, 0, 0, 0, "icon_star", "#ffc83a");
    filled["active"] = false;
    add_child(star, filled);
    return star;
}

Json rate_page() {
    const std::string page_call = ".:RatePopUp_Tamvore.";
    Json page = ui_object("RatePopUp", kStretch, 0, 0, 0, 0);
    // Darker than the other pop-ups' veil: it lies over a whole result screen.
    page["components"].push_back(image("", "#0b1a30e0"));  // takes the taps meant for the screen below
    add_child(page, picture("Rays", kCenter, 0, -40, 900, 900, "ui_rays", "#ffe8a024"));

    Json panel = ui_object("Panel", kCenter, 0, 10, 600, 470);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    Json ribbon = picture("Ribbon", kTop, 0, 2, 500, 88, "hud_ribbon", kGold);
    Json title = label("Title", kStretch, 0, -10, -120, 0, "Enjoying catrun?", 38);
    title["components"][1]["wrap"] = false;
    add_child(ribbon, title);
    add_child(panel, ribbon);
    add_child(panel, label("Message", kTop, 0, 128, 520, 64, "How many stars would you give the cat?", 26, kSoftInk,
                           "middleCenter", false));

    Json stars = ui_object("Stars", kTop, 0, 222, 440, 88);
    Json refs = Json::array();
    for (int i = 0; i < 5; ++i) {
        add_child(stars, star_button(i));
        refs.push_back("Panel/Stars/" + std::to_string(i));
    }
    add_child(panel, stars);

    // Rate and thank-you share a place: a star choice shows one of them.
    Json rate = button("Rate", kTop, 0, 328, 280, 80, "Rate US", "#43c24a", 36);
    rate["active"] = false;
    add_child(panel, on_click(rate, page_call + "RateButtonClicked"));
    Json thanks = button("ThankYou", kTop, 0, 328, 280, 80, "Send", "#4a8fe0", 36);
    thanks["active"] = false;
    add_child(panel, on_click(thanks, page_call + "ThankYouButtonClicked"));
    Json later = button("Later", kTop, 0, 418, 200, 56, "Later", "#9aa3b5", 28);
    later["active"] = false;
    add_child(panel, on_click(later, page_call + "CloseButton"));
    add_child(page, panel);

    page["components"].push_back(Json{{"type", "RatePopUp_Tamvore"},
                                      {"Stars", refs},
                                      {"RateButton", "Panel/Rate"},
                                      {"ThankYouButton", "Panel/ThankYou"},
                                      {"LaterButton", "Panel/Later"}});
    return page;
}

}  // namespace

void add_rate_templates(SceneList& out) { out.emplace_back(kRateTemplate, rate_page()); }

void add_rate_pop_handler(Json& canvas) {
    canvas["components"].push_back(Json{{"type", "RatePopHandler"}, {"RatePopPrefab", kRateTemplate}});
}

void add_rate_us(Json& page, const std::string& page_path) {
    const std::string call = page_path + ":RateUs.";
    Json& panel = page["children"][0];
    Json kept = Json::array();
    for (Json& child : panel["children"]) {
        if (child["name"] != "OK" && child["name"] != "Later") kept.push_back(child);
    }
    panel["children"] = kept;

    // Behind the rate button, so the turning rays and the breathing glow frame it; the rays
    // shine past the panel's edge on purpose.
    Json effect = ui_object("Effect", kTop, 120, 336, 0, 0);
    effect["active"] = false;
    add_child(effect, picture("Shine", kCenter, 0, 0, 210, 210, "ui_rays", "#ffe27a90"));
    add_child(effect, picture("Glow", kCenter, 0, 0, 260, 110, "ui_glow", "#fff0a0d0"));
    add_child(panel, effect);

    Json later = button("Later", kTop, -130, 336, 220, 76, "Later", "#9aa3b5", 32);
    add_child(panel, on_click(later, call + "OnCloseBtnClicked"));
    Json rate = button("Rate", kTop, 120, 336, 220, 76, "Rate US", "#43c24a", 32);
    add_child(panel, on_click(rate, call + "OnRateUsClicked"));

    page["components"].push_back(Json{{"type", "RateUs"},
                                      {"RateusBtn", page_path + "/Panel/Rate"},
                                      {"Effect", page_path + "/Panel/Effect"}});
}

Json rate_us_opener(const std::string& page_path) {
    Json b = icon_button("RateUs", kTopRight, -92, 84, 104, "icon_star", "#ff8a3a");
    add_child(b, label("Caption", kBottom, 0, 24, 200, 30, "Rate US", 20));
    // Over the main page, which stays below the pop-up's veil.
    b["components"].push_back(Json{{"type", "PageLink"}, {"show", page_path}});
    return b;
}

Json menu_popup_holder(const std::string& halftheme_path) {
    Json holder = ui_object("menupopup", kStretch, 0, 0, 0, 0);  // draws nothing, takes no taps
    holder["components"].push_back(Json{{"type", "menupopup"}, {"halftheme", halftheme_path}});
    return holder;
}

}  // namespace levelgen
