/*
 * Builds the JSON description of the main menu scene and appends it to the caller's scene list.
 * Page functions return trees of named objects, menu_canvas hangs them under one root, and
 * build_main_menu adds the backdrop, cat, sparkles and camera around it. The components are data
 * that refer to other objects by path strings such as "Canvas/LevelSelPage/Coins/Value", so an
 * object's name and the paths that mention it have to change together. Buttons act either through
 * a call string aimed at a component's method or through a PageLink that says what to show, hide
 * or load.
 */
#include "menu_kit.h"

#include "decor_kit.h"
#include "hud_kit.h"
#include "rate_kit.h"
#include "shop_kit.h"
#include "ui_kit.h"

#include <array>
#include <tuple>

namespace levelgen {

namespace {


// The other path constants, kMapPath, kThemeShop and kBonus, are built from this one at program
// start. Constants in one file are initialised from top to bottom, so kRoot has to stay above
// them.
const std::string kRoot = "Canvas";
const std::string kMapPath = kRoot + "/LevelSelPage";
const std::string kInk = "#2d3a5a";      // text on white panels
const std::string kSoftInk = "#6a6088";  // secondary text on white panels
const std::string kDim = "#0b1a30b0";    // behind every pop-up

// The call format is object path, colon, component, dot, method: menu_call("LB") gives
// "Canvas:MainMenu.LB". It relies on menu_canvas putting the MainMenu component on the root object
// itself; moving it to a child would break these calls.
std::string menu_call(const std::string& action) { return kRoot + ":MainMenu." + action; }

/// A round icon button with a caption under it.
Json captioned_icon(const std::string& name, float x, const std::string& icon, const std::string& colour,
                    const std::string& caption, const std::string& call) {
    Json b = icon_button(name, kBottom, x, -96, 92, icon, colour);
    on_click(b, call);
    add_child(b, label("Caption", kBottom, 0, 26, 170, 30, caption, 19));
    return b;
}

/// A dimmed full-screen pop-up: "Panel" (its first child) with a ribbon title, an icon, a
/// message and an OK button bound to `ok_call`.
Json popup(const std::string& name, const std::string& title, const std::string& ribbon_colour,
           const std::string& icon, const std::string& icon_colour, const std::string& message,
           const std::string& ok_call) {
    Json page = ui_object(name, kStretch, 0, 0, 0, 0);
    // Pop-ups start hidden. Their paths go to MainMenu in menu_canvas, under the same names that
    // are passed in here.
    page["active"] = false;
    page["components"].push_back(image("", kDim));  // takes the taps meant for the page below
    // Callers depend on this structure: rate_us_page takes the panel as child 0 and looks for the
    // parts named "OK" and "Icon" to replace them. Renaming a part here would leave it unreplaced
    // there without an error.
    Json panel = ui_object("Panel", kCenter, 0, 24, 560, 400);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    Json ribbon = picture("Ribbon", kTop, 0, 2, 480, 88, "hud_ribbon", ribbon_colour);
    Json caption = label("Title", kStretch, 0, -10, -120, 0, title, 38);
    // In a label, component 0 holds the rectangle and component 1 the text settings, so edits
    // after the call go by index. With wrapping off, a long title stays on one line instead of
    // breaking out of the ribbon's height.
    caption["components"][1]["wrap"] = false;
    add_child(ribbon, caption);
    add_child(panel, ribbon);
    add_child(panel, picture("Icon", kTop, 0, 142, 112, 112, icon, icon_colour));
    add_child(panel, label("Message", kTop, 0, 246, 460, 80, message, 26, kSoftInk, "middleCenter", false));
    Json ok = button("OK", kTop, 0, 336, 240, 80, "OK", "#43c24a", 36);
    add_child(panel, on_click(ok, ok_call));
    add_child(page, panel);
    return page;
}

// --- main page ------------------------------------------------------------------------------

Json menu_page() {
    // This page is not set inactive, unlike the map, shop, bonus, loading and pop-up pages, so the
    // scene opens on it.
    Json menu = ui_object("MenuPage", kStretch, 0, 0, 0, 0);
    Json title = label("Title", kTop, 0, 128, 900, 140, "catrun", 120);
    title["components"][1]["outlineWidth"] = 6.0;
    title["components"][1]["outlineColor"] = "#3a2a1a";
    add_child(menu, title);
    Json tag = ui_object("Tagline", kTop, 0, 222, 560, 48);
    tag["components"].push_back(image("hud_pill", "#ffffff", false));
    Json tag_text = label("Text", kStretch, 0, -1, -40, 0, "Run, jump, and never stop!", 24);
    tag_text["components"][1]["wrap"] = false;
    add_child(tag, tag_text);
    add_child(menu, tag);

    Json play = button("Play", kCenter, 0, 24, 380, 120, "Play", "#43c24a", 56);
    // The words sit right of the icon, so a longer word than "Play" never runs over it.
    play["children"][0]["components"][0]["anchoredPosition"] = Json::array({40, -3});
    // A negative size is taken off the parent's size: 380 - 100 leaves 280 for the word. The race
    // button below does the same with 160, which leaves 220 in the middle and 80 at each side for
    // the icon and the lock.
    play["children"][0]["components"][0]["sizeDelta"] = Json::array({-100, 0});
    add_child(play, picture("Icon", kLeftMiddle, 62, -3, 60, 60, "icon_play"));
    add_child(menu, on_click(play, menu_call("OnPlayBtnClicked")));

    // The race button: greyed with a lock until the first levels are played.
    Json race = button("Multiplayer", kCenter, 0, 158, 380, 96, "Race", "#f0a030", 42);
    // The Button component is found by its type, not by an index, so this does not depend on where
    // button() places it. The loop variable is a reference; a copy would lose the new colour.
    for (Json& c : race["components"]) {
        if (c["type"] == "Button") c["disabledColor"] = "#a8a8a8";
    }
    race["children"][0]["components"][0]["sizeDelta"] = Json::array({-160, 0});  // between the icon and the lock
    add_child(race, picture("Icon", kLeftMiddle, 56, -3, 50, 50, "icon_trophy"));
    add_child(race, picture("Lock", kRightMiddle, -50, -3, 50, 50, "icon_lock"));
    add_child(menu, on_click(race, menu_call("OnMultiplayerClicked")));

    // The day's bonus waits behind a gift at the top left, out of the way of Play.
    Json bonus = icon_button("DailyBonus", kTopLeft, 92, 84, 104, "ui_gift", "#e0486a");
    add_child(bonus, label("Caption", kBottom, 0, 24, 200, 30, "Daily Bonus", 20));
    // This switch needs no method in MainMenu: the PageLink itself names the page to show and the
    // one to hide. The way back is the BackPage path given to DailyBonusManager in
    // daily_bonus_page.
    bonus["components"].push_back(Json{{"type", "PageLink"}, {"show", kRoot + "/DailyBonusPage"}, {"hide", kRoot + "/MenuPage"}});
    add_child(menu, bonus);

    // The endless run beside the gift, also out of Play's way: straight into its scene.
    Json endless = icon_button("Endless", kTopLeft, 236, 84, 104, "icon_distance", "#36b8a8");
    add_child(endless, label("Caption", kBottom, 0, 24, 200, 30, "Endless", 20));
    // "scene" takes the name of a scene, while "show" and "hide" take object paths. Nothing is
    // shown here because the link leaves for another scene.
    endless["components"].push_back(Json{{"type", "PageLink"}, {"hide", kRoot + "/MenuPage"}, {"scene", "Endless"}});
    add_child(menu, endless);
    // Signing in and the friends who play, at both ends of the bottom row.
    for (const auto& [name, x, icon, colour, caption, scene] :
         {std::tuple{"SignIn", -425.0f, "cat_face", "#3b6fe0", "Sign In", "Login"},
          std::tuple{"Friends", 425.0f, "icon_chat", "#e0486a", "Friends", "Friends"}}) {
        Json b = icon_button(name, kBottom, x, -96, 92, icon, colour);
        add_child(b, label("Caption", kBottom, 0, 26, 170, 30, caption, 19));
        b["components"].push_back(Json{{"type", "PageLink"}, {"hide", kRoot + "/MenuPage"}, {"scene", scene}});
        add_child(menu, b);
    }

    // The six icons of the bottom row stand 170 apart, from -425 to 425. The captions are also 170
    // wide, so neighbours just meet; a wider caption would run into the next one.
    add_child(menu, captioned_icon("SettingsButton", -255, "icon_settings", "#4a8fe0", "Settings",
                                   menu_call("OnSettingsClicked")));
    add_child(menu, captioned_icon("MoreGames", -85, "icon_plus", "#9b6ae0", "More Games", menu_call("MoreGames")));
    add_child(menu, captioned_icon("Achievements", 85, "icon_star", "#f5b83a", "Achievements", menu_call("Ach")));
    add_child(menu, captioned_icon("Leaderboard", 255, "icon_leaderboard", "#36b8a8", "Leaderboard", menu_call("LB")));
    add_child(menu, rate_us_opener(kRoot + "/RateUsPage"));
    return menu;
}

// --- level map ------------------------------------------------------------------------------

struct CardSpec {
    std::string name;  // theme name, also the card's object name
    int tag;
    std::string key;     // texture key
    std::string colour;  // ribbon and bar colour
    std::string page;    // sub-page holding the card
    float x;
    std::array<float, 4> dots;  // where the dots sit on the bar (fractions)
};

const std::array<CardSpec, 4>& cards() {
    // The order counts: theme_card picks Cave, Snow and Lava by the indexes 1, 2 and 3, and
    // LevelSelection gets the card paths in this order. The page names have to match the ones
    // level_map_page passes to sub_page.
    static const std::array<CardSpec, 4> specs{{
        {"Forest", 1, "forest", "#43b04a", "Page1", -250, {0.25f, 0.5f, 0.75f, 1.0f}},
        {"Cave", 2, "cave", "#8a5ad0", "Page1", 250, {0.25f, 0.5f, 0.75f, 1.0f}},
        {"Snow", 3, "snow", "#4aa0e0", "Page2", -250, {0.25f, 0.5f, 0.75f, 1.0f}},
        {"Lava", 4, "lava", "#e0542e", "Page2", 250, {0.2f, 0.4f, 0.6f, 0.8f}},
    }};
    return specs;
}

// For the first card this gives "Canvas/LevelSelPage/Pages/Page1/Forest". The middle parts repeat
// the object names used in level_map_page and sub_page, so a level added to or removed from that
// nesting has to be reflected here.
std::string card_path(const CardSpec& c) { return kMapPath + "/Pages/" + c.page + "/" + c.name; }

// Builds one world card and ends by attaching a ThemeData component that holds the paths of its
// parts. Pieces that stand for different states are all built together, some in the same place,
// and ThemeData gets a path to each of them.
Json theme_card(const CardSpec& c) {
    const std::string P = card_path(c);
    Json card = ui_object(c.name, kCenter, c.x, 24, 440, 500);
    card["components"].push_back(image("ui_panel", "#ffffff", false));

    // The unlock burst shines over the card from behind its picture.
    if (c.tag > 1) {
        // The name counts from the second world: tag 2 (Cave) gets "PE1", tag 3 "PE2" and tag 4
        // "PE3". The first world has no burst. The same names are written out again for ThemeData
        // below.
        Json burst = picture("PE" + std::to_string(c.tag - 1), kCenter, 0, -40, 620, 620, "ui_rays", "#ffd860d0");
        burst["active"] = false;
        add_child(card, burst);
    }

    Json pic = ui_object("Picture", kTop, 0, 148, 392, 220);
    // A theme key stands for four textures: "forest" needs bg_forest_sky, bg_forest_far,
    // bg_forest_mid and bg_forest_near. The hills are added from far to near, so that the nearer
    // ones cover the farther ones.
    pic["components"].push_back(image("bg_" + c.key + "_sky", "#ffffff", false));
    for (const char* layer : {"far", "mid", "near"}) {
        add_child(pic, picture(layer, kStretch, 0, 0, 0, 0, "bg_" + c.key + "_" + layer));
    }
    add_child(card, pic);

    // The lock has the same position and size as the picture and is added after it, so it darkens
    // exactly that area. It is built on each card, the first world's included.
    Json lock = ui_object("Lock", kTop, 0, 148, 392, 220);
    lock["components"].push_back(image("", "#120c24b0", false));
    add_child(lock, picture("Icon", kCenter, 0, 0, 116, 116, "icon_lock"));
    add_child(card, lock);

    Json ribbon = picture("Ribbon", kTop, 0, 26, 320, 88, "hud_ribbon", c.colour);
    Json title = label("Title", kStretch, 0, -10, -100, 0, c.name, 38);
    title["components"][1]["wrap"] = false;
    add_child(ribbon, title);
    add_child(card, ribbon);

    // The level line and the unlock text below share one spot at height 300. "1" and "50" are
    // starting values for the placeholders {0} and {1}, which makes the line read "Level 1/50" at
    // first.
    Json level_text = label("LevelText", kTop, 0, 300, 380, 50, "", 38, kInk, "middleCenter", false);
    add_child(card, text_key(level_text, "Level {0}/{1}", {"1", "50"}));
    add_child(card, label("UnlockText", kTop, 0, 300, 400, 64, "", 26, kSoftInk, "middleCenter", false));

    Json play = button("Play", kTop, 0, 410, 260, 92, "Play", "#43c24a", 46);
    add_child(card, on_click(play, P + ":ThemeData.playLevel"));

    // The progress group lies in the same region as the Play button, 400 against 410 from the top.
    // Keeping the bar and dots under one parent lets ThemeData refer to them as a whole through
    // ProgressGroup.
    Json progress = ui_object("Progress", kTop, 0, 400, 330, 40);
    Json frame = picture("Frame", kStretch, -6, -6, 12, 12, "hud_track");
    frame["active"] = false;
    add_child(progress, frame);
    add_child(progress, picture("Track", kMiddleRow, 0, 0, 0, 28, "hud_track"));
    Json fill = picture("Fill", kMiddleRow, 0, 0, -12, 16, "ui_slider_fill", c.colour);
    // The bar starts empty. The fill amount belongs to the image in component 1, since component 0
    // is the rectangle.
    fill["components"][1]["fillAmount"] = 0.0;
    add_child(progress, fill);
    for (int i = 0; i < 4; ++i) {
        // Both horizontal anchors are set to the fraction, which ties the dot to a point on the
        // bar whatever its width: 0.25 of 330 is 82.5. A dot at 1.0 would stick out over the end,
        // so it is pulled back by 14, to 316. Lava's last dot at 0.8 needs no such shift.
        const float f = c.dots[static_cast<std::size_t>(i)];
        Json dot = picture("Dot" + std::to_string(i + 1), {f, 0.5f, f, 0.5f}, f >= 1.0f ? -14.0f : 0.0f, 0, 34, 34,
                           "ui_dot", "#ffd84a");
        dot["active"] = false;
        add_child(progress, dot);
    }
    add_child(card, progress);

    // These three paths are the same for each card and combine a fixed index in cards() with a
    // burst name made from the tag. If the cards are reordered or their tags change, the two no
    // longer fit and the paths point at nothing.
    const std::string pe_cave = card_path(cards()[1]) + "/PE1";
    const std::string pe_snow = card_path(cards()[2]) + "/PE2";
    const std::string pe_lava = card_path(cards()[3]) + "/PE3";
    // Each theme's effect object sits on that theme's card, whichever card plays it.
    card["components"].push_back(Json{{"type", "ThemeData"},
                                      {"themeTag", c.tag},
                                      {"lockObject", P + "/Lock"},
                                      {"PlayButton", P + "/Play"},
                                      {"leveltext", P + "/LevelText"},
                                      {"unlockingtxt", P + "/UnlockText"},
                                      {"progressBar", P + "/Progress/Frame"},
                                      {"fill", P + "/Progress/Fill"},
                                      {"dot1", P + "/Progress/Dot1"},
                                      {"dot2", P + "/Progress/Dot2"},
                                      {"dot3", P + "/Progress/Dot3"},
                                      {"dot4", P + "/Progress/Dot4"},
                                      {"PE1", pe_cave},
                                      {"PE2", pe_snow},
                                      {"PE3", pe_lava},
                                      {"ProgressGroup", P + "/Progress"}});
    return card;
}

/// Two dots under a sub-page telling which of the two is shown (child 0 of the page, so a
/// page turn leaves it alone).
Json page_indicator(int shown) {
    // Each sub-page carries its own pair of dots with the right one already bright, so no code has
    // to update them when the page turns. The dots sit 18 to either side of the centre, and the
    // other one is the same white, mostly transparent.
    Json row = ui_object("Indicator", kBottom, 0, -40, 80, 24);
    for (int i = 0; i < 2; ++i) {
        add_child(row, picture("Dot" + std::to_string(i + 1), {0.5f, 0.5f, 0.5f, 0.5f}, i == 0 ? -18.0f : 18.0f, 0,
                               22, 22, "ui_dot", i == shown ? "#ffffff" : "#ffffff60"));
    }
    return row;
}

// Builds one of the two map pages. The index decides which dot is lit, which arrow is made and
// whether the page starts hidden; the name decides which cards land on it.
Json sub_page(const std::string& name, int index) {
    Json page = ui_object(name, kStretch, 0, 0, 0, 0);
    add_child(page, page_indicator(index));
    for (const CardSpec& c : cards()) {
        // A card whose page name matches neither sub-page is dropped here without an error,
        // although level_map_page would still list its path in ThemeObjects.
        if (c.page == name) add_child(page, theme_card(c));
    }
    const std::string lsm = kMapPath + ":LSManager.";
    // There are two pages, so each needs one arrow: the first leads forward, the other leads back.
    // A third page in the middle would need both, and this branch would give it just Prev.
    if (index == 0) {
        Json next = icon_button("Next", kRightMiddle, -70, 24, 100, "icon_next", "#f0a030");
        add_child(page, on_click(next, lsm + "OnLevelsFWBtnClicked"));
    } else {
        Json prev = icon_button("Prev", kLeftMiddle, 70, 24, 100, "icon_back", "#f0a030");
        add_child(page, on_click(prev, lsm + "OnLevelsBackBtnClicked"));
        page["active"] = false;
        page["position"] = Json::array({2000, 0, 0});  // waits off to the right
    }
    return page;
}

// Two components share the work on this page: LSManager is called by the back button and the page
// arrows, LevelSelection by the free coins button. Both are attached to the page itself, which is
// why the calls use kMapPath with no child name.
Json level_map_page() {
    Json page = ui_object("LevelSelPage", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", "#0b1a3060"));

    Json ribbon = picture("Ribbon", kTop, 0, 58, 520, 88, "hud_ribbon", "#5aa0f0");
    Json title = label("Title", kStretch, 0, -10, -120, 0, "Choose a World", 40);
    title["components"][1]["wrap"] = false;
    add_child(ribbon, title);
    add_child(page, ribbon);

    Json back = icon_button("Back", kTopLeft, 70, 62, 88, "icon_back", "#4a8fe0");
    add_child(page, on_click(back, kMapPath + ":LSManager.OnBackButtonClicked"));

    Json coins = ui_object("Coins", kTopRight, -128, 44, 200, 56);
    coins["components"].push_back(image("hud_pill", "#ffffff", false));
    add_child(coins, picture("Icon", kLeftMiddle, 30, 0, 40, 40, "icon_coin"));
    // The name "Value" is part of the path given to LevelSelection as TotalCoinsText; "0" is what
    // it reads until something sets it.
    add_child(coins, label("Value", kStretch, 26, -1, -76, 0, "0", 30, "#ffffff", "middleLeft"));
    add_child(page, coins);
    Json video = button("FreeCoins", kTopRight, -128, 112, 200, 60, "+100", "#43c24a", 30);
    video["children"][0]["components"][0]["anchoredPosition"] = Json::array({22, -3});
    add_child(video, picture("Icon", kLeftMiddle, 34, -3, 34, 34, "icon_play"));
    add_child(page, on_click(video, kMapPath + ":LevelSelection.WatchVideo"));

    Json pages = ui_object("Pages", kStretch, 0, 0, 0, 0);
    // The names given here are the ones that cards() and the LSObjects list below use. The indexes
    // follow the same order, with the first page visible.
    add_child(pages, sub_page("Page1", 0));
    add_child(pages, sub_page("Page2", 1));
    add_child(page, pages);

    Json themes = Json::array();
    for (const CardSpec& c : cards()) themes.push_back(card_path(c));
    page["components"].push_back(
        Json{{"type", "LevelSelection"}, {"ThemeObjects", themes}, {"TotalCoinsText", kMapPath + "/Coins/Value"}});
    page["components"].push_back(Json{{"type", "LSManager"},
                                      {"LSObjects", Json::array({kMapPath + "/Pages/Page1", kMapPath + "/Pages/Page2"})}});
    return page;
}

// --- loading page and pop-ups ---------------------------------------------------------------

Json loading_page() {
    Json page = ui_object("LoadingPage", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("bg_forest_sky", "#ffffff"));  // full screen, takes every tap
    add_child(page, picture("Hills", kStretch, 0, 0, 0, 0, "bg_forest_far"));
    add_child(page, picture("Shade", kStretch, 0, 0, 0, 0, "", "#0b1a3070"));
    add_child(page, picture("Rays", kCenter, 0, -40, 760, 760, "ui_rays", "#ffffff38"));
    add_child(page, picture("Cat", kCenter, 0, -50, 260, 260, "cat_run_1"));
    Json plate = ui_object("Plate", kCenter, 0, 140, 380, 76);
    plate["components"].push_back(image("hud_pill", "#ffffff", false));
    add_child(page, plate);
    // Left-aligned from a fixed start, so the label does not shift as the dots come and go.
    Json text = label("Label", kCenter, 14, 138, 300, 70, "Loading", 44, "#ffffff", "middleLeft");
    text["components"][1]["wrap"] = false;
    add_child(page, texted_by_code(text));
    add_child(page, label("Tip", kBottom, 0, -56, 1000, 40, "Tip: hold the tap for a higher jump.", 26));
    // The path names the label, which is a child of the page and not of the plate behind it.
    // Moving it into the plate would mean changing this string too.
    page["components"].push_back(Json{{"type", "Loading"}, {"loadingText", kRoot + "/LoadingPage/Label"}});
    return page;
}

Json rate_us_page() {
    // The call for OK can stay empty because the loop below replaces that button as a whole.
    Json page = popup("RateUsPage", "Enjoying catrun?", "#f5b83a", "icon_star", "#ffffff",
                      "If the cat makes you smile, tell others with a rating.", "");
    // This is a reference into the page, so the replacements below change the page itself. It
    // relies on popup() making the panel the first child.
    Json& panel = page["children"][0];
    // Its own behaviour comes later; until then both buttons simply close it.
    for (Json& child : panel["children"]) {
        if (child["name"] == "OK") {
            // Assigning to the reference swaps the whole object but keeps its place among the
            // children. The button's PageLink hides the page with no call to MainMenu.
            child = button("Later", kTop, 0, 336, 240, 80, "Later", "#9aa3b5", 36);
            child["components"].push_back(Json{{"type", "PageLink"}, {"hide", kRoot + "/RateUsPage"}});
        }
    }
    Json stars = ui_object("Stars", kTop, 0, 142, 320, 64);
    // The stars stand 64 apart at 32, 96, 160, 224 and 288, which centres the five in the 320 wide
    // row. At 58 wide they leave a gap of 6.
    for (int i = 0; i < 5; ++i) add_child(stars, picture("Star" + std::to_string(i + 1), kLeftMiddle, 32.0f + 64.0f * static_cast<float>(i), 0, 58, 58, "icon_star"));
    for (Json& child : panel["children"]) {
        if (child["name"] == "Icon") child = stars;
    }
    add_rate_us(page, kRoot + "/RateUsPage");
    return page;
}

Json theme_unlock_page() {
    Json page = popup("ThemeUnlockPage", "New World!", "#8a5ad0", "icon_star", "#ffffff",
                      "A new world is open on the map. Go and explore it!", menu_call("dismissThemeUnlock"));
    // The rays go in at the front of the list so that they lie behind the panel. This makes the
    // panel child 1 on this page, so code that expects it at child 0, as rate_us_page does with
    // its own, would find the rays.
    page["children"].insert(page["children"].begin(), picture("Rays", kCenter, 0, -40, 720, 720, "ui_rays", "#fff4b050"));
    return page;
}


// --- theme shop -----------------------------------------------------------------------------

const std::string kThemeShop = kRoot + "/ThemeShopPage";

struct ThemeLook {
    std::string title;  // a text key
    std::string key;    // backdrop texture key
    int price;
};

// The catalogue: the first is everyone's; the rest cost more the further they are.
const std::array<ThemeLook, 4>& theme_looks() {
    // The keys are the same four that the map cards use, so both pages draw on the same backdrop
    // textures. The order here sets the names Theme1 to Theme4 and the positions in the lists
    // given to ThemeSelection.
    static const std::array<ThemeLook, 4> looks{{{"Sunny Meadow", "forest", 0},
                                                 {"Crystal Cave", "cave", 500},
                                                 {"Frosty Peaks", "snow", 1500},
                                                 {"Ember Valley", "lava", 3000}}};
    return looks;
}

// The button is taken by value and returned, so a freshly made one can be bound to its call and
// added to the page in a single line.
Json theme_call(Json button, const std::string& action) {
    on_click(button, kThemeShop + ":ThemeSelection." + action);
    return button;
}

// A pill with an icon and a value, as the shops show balances and prices.
Json icon_pill(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& icon,
               const std::string& colour, float font) {
    // Everything inside scales with the height. For the price pill, 330 by 64, the icon is 51.2
    // across and sits 35.2 from the left, and the text loses 70.4 of the width, which leaves
    // 259.6. The child name "Text" is part of the paths in theme_shop_page.
    Json b = ui_object(name, a, x, y, w, h);
    b["components"].push_back(image("hud_pill", colour, false));
    add_child(b, picture("Icon", kLeftMiddle, h * 0.55f, 0, h * 0.8f, h * 0.8f, icon));
    Json v = label("Text", kStretch, h * 0.4f, -1, -h * 1.1f, 0, "0", font);
    v["components"][1]["wrap"] = false;
    add_child(b, v);
    return b;
}

// Builds the theme shop as one frame that shows a single theme at a time. ThemeSelection gets the
// previews, prices and titles as lists, plus the paths of the buttons and texts around them.
Json theme_shop_page() {
    Json page = ui_object("ThemeShopPage", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", "#5a9ae6"));  // full screen, takes every tap
    add_child(page, picture("Rays", kCenter, 0, 10, 1100, 1100, "ui_rays", "#ffffff30"));
    Json panel = ui_object("Panel", kCenter, 0, 6, 780, 470);
    panel["components"].push_back(image("ui_panel", "#ffffff", false));
    add_child(page, panel);

    Json ribbon = picture("Ribbon", kTop, 0, 52, 520, 88, "hud_ribbon", "#8a5ad0");
    Json title = label("Title", kStretch, 0, -10, -120, 0, "Theme Shop", 40);
    title["components"][1]["wrap"] = false;
    add_child(ribbon, title);
    add_child(page, ribbon);
    add_child(page, theme_call(icon_button("Back", kTopLeft, 70, 56, 92, "icon_back", "#e0486a"), "OnBackBtnClicked"));
    add_child(page, icon_pill("Coins", kTopRight, -128, 46, 200, 58, "icon_coin", "#3a2a4acc", 30));

    // One preview per theme: its sky and three hill layers in a frame.
    Json previews = ui_object("Previews", kCenter, 0, -62, 680, 290);
    // These three lists run in parallel: entry 1 of each belongs to Crystal Cave, with preview
    // "Theme2" and price 500. They are filled in the same pass so that they keep the same length
    // and order.
    Json refs = Json::array(), prices = Json::array(), titles = Json::array();
    for (std::size_t i = 0; i < theme_looks().size(); ++i) {
        const ThemeLook& t = theme_looks()[i];
        const std::string name = "Theme" + std::to_string(i + 1);
        Json frame = ui_object(name, kStretch, 0, 0, 0, 0);
        // The previews all fill the same area, so just the first starts visible; otherwise the
        // last one would cover the rest.
        frame["active"] = i == 0;
        frame["components"].push_back(image("ui_panel", "#3a2a4a", false));
        Json sky = ui_object("Sky", kStretch, 0, 0, -16, -16);
        sky["components"].push_back(image("bg_" + t.key + "_sky", "#ffffff", false));
        for (const char* layer : {"far", "mid", "near"}) add_child(sky, picture(layer, kStretch, 0, 0, 0, 0, "bg_" + t.key + "_" + layer));
        add_child(frame, sky);
        add_child(previews, frame);
        refs.push_back(kThemeShop + "/Previews/" + name);
        prices.push_back(t.price);
        titles.push_back(t.title);
    }
    add_child(page, previews);

    // The name starts empty and its path goes to ThemeSelection as ThemeNameText, next to the
    // titles to choose from.
    Json name = label("Name", kCenter, 0, 122, 640, 60, "", 44, "#ffffff");
    name["components"][1]["wrap"] = false;
    add_child(page, name);
    add_child(page, icon_pill("Price", kCenter, 0, 186, 330, 64, "icon_coin", "#6a3a1a", 32));

    // The message starts hidden and has the same centre as the previews, 62 above the middle. It
    // is added after them so that it appears on top of the picture.
    Json no_funds = ui_object("NoFunds", kCenter, 0, -62, 460, 70);
    no_funds["active"] = false;
    no_funds["components"].push_back(image("ui_button", "#e0486a", false));
    add_child(no_funds, label("Text", kStretch, 0, -2, -24, 0, "Not enough coins", 30));
    add_child(page, no_funds);

    add_child(page, theme_call(icon_button("Prev", kCenter, -500, -10, 112, "icon_back", "#ffb43a"), "Prev"));
    add_child(page, theme_call(icon_button("Next", kCenter, 500, -10, 112, "icon_next", "#ffb43a"), "Next"));
    // Buy and Play have the same place and size, so they are alternatives, not neighbours. Both
    // paths are passed to ThemeSelection below.
    add_child(page, theme_call(button("Buy", kCenter, 0, 300, 280, 84, "BUY", "#4cc46a", 40), "BuyVehicle"));
    add_child(page, theme_call(button("Play", kCenter, 0, 300, 280, 84, "PLAY", "#ff8a1a", 40), "Continue"));

    page["components"].push_back(Json{{"type", "ThemeSelection"},
                                      {"AllThemes", refs},
                                      {"ThemePrices", prices},
                                      {"AllTitles", titles},
                                      {"Nextbtn", kThemeShop + "/Next"},
                                      {"Prevbtn", kThemeShop + "/Prev"},
                                      {"Buy", kThemeShop + "/Buy"},
                                      {"Play", kThemeShop + "/Play"},
                                      {"ThemePriceText", kThemeShop + "/Price/Text"},
                                      {"ThemeNameText", kThemeShop + "/Name"},
                                      {"TotalCoinsText", kThemeShop + "/Coins/Text"},
                                      {"NoFunds", kThemeShop + "/NoFunds"}});
    return page;
}

// --- daily bonus ----------------------------------------------------------------------------

const std::string kBonus = kRoot + "/DailyBonusPage";

// Builds the page with its seven day buttons. Each day carries its own DailyBonusObj, which knows
// the page as its manager, and the page's DailyBonusManager in turn lists the days.
Json daily_bonus_page() {
    Json page = ui_object("DailyBonusPage", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", "#7a5ad8"));  // full screen, takes every tap
    add_child(page, picture("Rays", kCenter, 0, 0, 1100, 1100, "ui_rays", "#ffe8a030"));
    Json ribbon = picture("Ribbon", kTop, 0, 52, 520, 88, "hud_ribbon", "#e0486a");
    Json title = label("Title", kStretch, 0, -10, -120, 0, "Daily Bonus", 40);
    title["components"][1]["wrap"] = false;
    add_child(ribbon, title);
    add_child(page, ribbon);
    Json back = icon_button("Back", kTopLeft, 70, 56, 92, "icon_back", "#4a8fe0");
    add_child(page, on_click(back, kBonus + ":DailyBonusManager.OnBackBtnClicked"));
    add_child(page, label("Tagline", kTop, 0, 150, 900, 40, "Come back every day for a bigger bonus!", 26));

    // Seven days in a row; the seventh is the big one.
    constexpr int kDays = 7;
    // One amount per day. The 5 on the last day looks small beside 500, but that day shows a
    // diamond icon where the others show a coin.
    constexpr int kValues[kDays] = {100, 150, 200, 300, 400, 500, 5};
    Json days = ui_object("Days", kCenter, 0, 30, 1120, 250);
    Json refs = Json::array();
    for (int d = 0; d < kDays; ++d) {
        const std::string name = "Day" + std::to_string(d + 1);
        const std::string path = kBonus + "/Days/" + name;
        const bool big = d == kDays - 1;
        // The days stand 161 apart, from 76 for the first to 1042 for the seventh, in a row 1120
        // wide. At 146 wide each, they leave 15 between them. An eighth day would not fit without
        // new spacing.
        Json b = ui_object(name, kLeftMiddle, 76.0f + 161.0f * static_cast<float>(d), 0, 146, big ? 262 : 240);
        b["components"].push_back(image("ui_panel", big ? "#fff0b0" : "#ffffff"));
        // The Button component is written by hand because this is a whole panel with several
        // labels, not a button with one caption. Its call goes to the DailyBonusObj added to the
        // same object a few lines below, so both use the same path.
        b["components"].push_back(Json{{"type", "Button"}, {"disabledColor", "#b8b0cc"}, {"onClick", Json::array({path + ":DailyBonusObj.Collect"})}});
        add_child(b, label("Caption", kTop, 0, 36, 130, 32, "Day", 22, kSoftInk, "middleCenter", false));
        Json number = label("DayText", kTop, 0, 74, 130, 44, std::to_string(d + 1), 40, kInk, "middleCenter", false);
        add_child(b, number);
        add_child(b, picture("Icon", kTop, 0, big ? 150 : 140, big ? 72 : 60, big ? 72 : 60, big ? "icon_diamond" : "icon_coin"));
        Json value = label("ValueText", kBottom, 0, -36, 130, 36, std::to_string(kValues[d]), 30, kInk, "middleCenter", false);
        add_child(b, value);
        // getOfferButton is the day object itself, since it carries the Button, and manager is the
        // page, which holds DailyBonusManager.
        b["components"].push_back(Json{{"type", "DailyBonusObj"},
                                       {"dayText", path + "/DayText"},
                                       {"valueText", path + "/ValueText"},
                                       {"getOfferButton", path},
                                       {"manager", kBonus}});
        if (d == 0) {
            Json today = picture("Today", kTop, 0, -4, 130, 40, "ui_button", "#43c24a");
            Json today_text = label("Text", kStretch, 0, -1, -10, 0, "Today", 22);
            today_text["components"][1]["wrap"] = false;
            add_child(today, today_text);
            add_child(b, today);
        }
        add_child(days, b);
        // The paths are collected in day order, so position 0 in dailyBonusButtons is Day1.
        refs.push_back(path);
    }
    add_child(page, days);

    Json note = ui_object("Note", kBottom, 0, -92, 720, 70);
    // The note starts hidden; DailyBonusManager gets its path below.
    note["active"] = false;
    note["components"].push_back(image("hud_pill", "#2d3a5ae0", false));
    add_child(note, label("Text", kStretch, 0, -1, -40, 0, "Daily rewards are coming soon!", 26));
    add_child(page, note);

    page["components"].push_back(Json{{"type", "DailyBonusManager"}, {"dailyBonusButtons", refs}, {"Note", kBonus + "/Note"},
                                      {"BackPage", kRoot + "/MenuPage"}});
    return page;
}

}  // namespace

// Puts the canvas together: first the components that hold the page paths, then the pages
// themselves. The order of the children matters, because later ones lie over earlier ones.
Json menu_canvas() {
    Json canvas{{"name", kRoot}};
    const std::string P = kRoot;
    canvas["components"] = Json::array({Json{{"type", "MainMenu"},
                                             {"MenuPage", P + "/MenuPage"},
                                             {"SettingsPage", P + "/SettingsPage"},
                                             {"CharSelPage", P + "/CharSelPage"},
                                             {"LevelSelPage", P + "/LevelSelPage"},
                                             {"LoadingPage", P + "/LoadingPage"},
                                             {"RateUsPage", P + "/RateUsPage"},
                                             {"ThemeUnlockPage", P + "/ThemeUnlockPage"},
                                             {"MultiplayerUnlockPage", P + "/MultiplayerUnlockPage"},
                                             {"halfthemeunlock", P + "/halfthemeunlock"},
                                             {"MenuBG", "MenuBG"},
                                             {"CharSelBG", "CharSelBG"},
                                             {"LSBg", "LSBg"},
                                             {"multiPlayer", P + "/MenuPage/Multiplayer"}},
                                        // Over the level HUD, so the loading page covers a level's first frame.
                                        Json{{"type", "Canvas"}, {"sortOrder", 20}}});
    // The more-games side icon and slider: made on the main page when there is a game to
    // offer (objects added here would change every later object's draws).
    canvas["components"].push_back(Json{{"type", "SliderMenuAdHandler"}, {"iconPage", P + "/MenuPage"}});
    add_child(canvas, menu_page());
    add_child(canvas, settings_page());
    // The reference points into the canvas's list of children. The Themes button is therefore
    // finished and added to the shop before the canvas gets its next child, as a growing list may
    // move its elements and leave the reference stale.
    Json& shop = add_child(canvas, character_shop_page());
    // The theme shop opens from the cat shop (its Back comes back here), at the bottom right
    // across from the free coins.
    Json themes = button("Themes", kBottomRight, -150, -58, 240, 80, "Themes", "#8a5ad0", 34);
    themes["children"][0]["components"][0]["anchoredPosition"] = Json::array({26, -3});
    themes["children"][0]["components"][0]["sizeDelta"] = Json::array({-70, 0});
    add_child(themes, picture("Icon", kLeftMiddle, 40, -3, 46, 46, "icon_star"));
    // The object names match the paths here: the theme shop appears and the cat shop, CharSelPage,
    // is hidden, so the two are not open together.
    themes["components"].push_back(Json{{"type", "PageLink"}, {"show", kThemeShop}, {"hide", kRoot + "/CharSelPage"}});
    add_child(shop, themes);
    add_child(canvas, level_map_page());
    add_child(canvas, theme_shop_page());
    add_child(canvas, daily_bonus_page());
    add_child(canvas, rate_us_page());
    add_child(canvas, theme_unlock_page());
    // These two pop-ups need nothing beyond the common layout, so they are made directly with
    // popup(). Their names are the ones MainMenu was given above, and OK leads to a different
    // dismiss method for each.
    add_child(canvas, popup("MultiplayerUnlockPage", "Race Mode!", "#f0a030", "icon_trophy", "#f0a030",
                            "Race the bot through the levels you have finished.", menu_call("dismissMultiplayerUnlock")));
    add_child(canvas, popup("halfthemeunlock", "Halfway There!", "#43b04a", "icon_next", "#43b04a",
                            "A few more levels and the next world opens.", menu_call("onclosehalftheme")));
    // Added after the other pages and pop-ups so that it covers whichever of them is open when
    // loading starts.
    add_child(canvas, loading_page());
    add_child(canvas, menu_popup_holder(P + "/halfthemeunlock"));
    return canvas;
}

namespace {

// Builds the world behind the menu with the same kit that makes levels, in the Forest theme, and
// then adds the canvas as one more root object.
Json build_main_menu() {
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_ground(-30, 30, -3.0f, 10.0f);
    k.add_deco(-13.5f, -3.0f, 0, 5);
    k.add_deco(12.5f, -3.0f, 1, 6);
    k.add_deco(5.5f, -3.0f, 2, 3);
    Json cat = object("Cat", -9.5f, -1.25f);
    // The player's cat runs in place beside the menu.
    cat["components"] = Json::array({sprite("cat0_run_0", 3.6f, 3.6f, 10), Json{{"type", "MenuCat"}, {"sprite", "Cat"}}});
    k.add_root(cat);
    // Slow sparkles drifting down over the backdrop.
    Json sparkles = object("Sparkles", 0, 13);
    // Particles start in a strip 34 wide and 1 high at height 13, just above the camera's upper
    // edge, so they drift into view instead of popping up in it. At 2.5 per second and 9 seconds
    // each, about 22 are alive at once. The end colour is the start colour with zero alpha, so
    // they fade out.
    Json emitter{{"type", "ParticleEmitter"}, {"sprite", "star"},  {"lifetime", 9.0},   {"speed", 0.8},
                 {"direction", -90.0},        {"spread", 40.0},    {"gravity", vec2(0.1f, -0.15f)},
                 {"startSize", 0.35},         {"endSize", 0.15},   {"startColor", "#fff6c8c0"},
                 {"endColor", "#fff6c800"},   {"spin", 60.0},      {"rateOverTime", 2.5},
                 {"area", vec2(34, 1)},       {"sortingLayer", -5}, {"seed", 7}};
    sparkles["components"] = Json::array({emitter});
    k.add_root(sparkles);
    // With a half height of 9 around y = 3, the view reaches from -6 to 12. Moving or resizing it
    // affects where the sparkles have to start.
    Json cam{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Json::array({0, 3, -10})},
             {"components", Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0}, {"background", k.theme().sky_colour}}})}};
    k.add_root(cam);
    k.add_root(menu_canvas());
    // The scene is taken from the kit after the last root has been added, and the ground drift is
    // then applied to the finished scene, so these steps have to stay in this order.
    Json scene = k.scene("MainMenu");
    add_ground_drift(scene);
    return scene;
}

}  // namespace

void add_menu_scenes(SceneList& out) { out.emplace_back("MainMenu", build_main_menu()); }

}  // namespace levelgen
