#include "hud_kit.h"

#include "pickup_kit.h"
#include "rate_kit.h"
#include "scenes.h"
#include "ui_kit.h"

#include <tuple>

namespace levelgen {

namespace {

// The HUD canvas and the result screens are templates (assets/prefabs/Level/), each with its
// paths from its own root ("." is the root itself): the canvas holds the three screens as
// instances of their templates, and every level scene holds one instance of the canvas.
const std::string kRoot = "HUDCanvas";
const std::string kHudTemplate = "Level/HUDCanvas";
const std::string kSaveMeTemplate = "Level/SaveMe";
const std::string kLcTemplate = "Level/LevelComplete";
const std::string kLfTemplate = "Level/LevelFailed";
const std::string kInk = "#2d3a5a";      // text on white panels
const std::string kSoftInk = "#6a6088";  // labels on white panels
const std::string kDim = "#0b1a30b0";    // behind every screen

// A call of the canvas's own manager, from inside the canvas template.
std::string call(const std::string& action) { return ".:InGameUIManager." + action; }

/// A wide button with an icon at its left and the label beside it.
Json icon_label_button(const std::string& name, Anchor a, float x, float y, float w, float h,
                       const std::string& icon, const std::string& s, const std::string& colour,
                       float font_size = 34.0f) {
    Json b = button(name, a, x, y, w, h, s, colour, font_size);
    Json& l = b["children"][0];
    // The label is centred between the icon and a right margin, so it keeps clear of both
    // even on the narrow buttons.
    l["components"][0]["anchoredPosition"] = Json::array({h * 0.30f, -3});
    l["components"][0]["sizeDelta"] = Json::array({-h * 0.84f, 0});
    add_child(b, picture("Icon", kLeftMiddle, h * 0.46f, -3, h * 0.52f, h * 0.52f, icon));
    return b;
}

/// A counter plate of the top bar: an icon and a figure.
Json counter(const std::string& name, float y, const std::string& icon, const std::string& icon_colour,
             const std::string& text_name) {
    Json p = ui_object(name, kTopLeft, 24 + 95, y, 190, 54);
    p["components"].push_back(image("hud_pill", "#ffffff", false));
    add_child(p, picture("Icon", kLeftMiddle, 30, 0, 38, 38, icon, icon_colour));
    add_child(p, label(text_name, kStretch, 26, -1, -76, 0, "0", 30, "#ffffff", "middleLeft"));
    return p;
}

/// A read-only progress bar: dark track, coloured fill, a face as the knob.
Json progress(const std::string& name, const std::string& parent_path, float y, const std::string& knob,
              float knob_size, const std::string& fill_colour) {
    const std::string path = parent_path + "/" + name;
    Json s = ui_object(name, kMiddleRow, 0, y, 0, 40);
    s["components"].push_back(Json{{"type", "Slider"},
                                   {"interactable", false},
                                   {"minValue", 0.0},
                                   {"maxValue", 1.0},
                                   {"value", 0.0},
                                   {"fillRect", path + "/FillArea/Fill"},
                                   {"handleRect", path + "/HandleArea/Handle"}});
    add_child(s, picture("Track", kMiddleRow, 0, 0, 0, 20, "hud_track"));
    Json fill_area = ui_object("FillArea", kStretch, 0, 0, -8, 0);
    add_child(fill_area, picture("Fill", {0, 0.5f, 0, 0.5f}, 0, 0, 0, 12, "ui_slider_fill", fill_colour));
    add_child(s, fill_area);
    Json handle_area = ui_object("HandleArea", kStretch, 0, 0, -20, 0);
    add_child(handle_area, picture("Handle", {0, 0.5f, 0, 0.5f}, 0, 0, knob_size, knob_size, knob));
    add_child(s, handle_area);
    return s;
}

/// A dimmed full-screen page with a white panel and a title ribbon; returns the page, the
/// panel is its only child.
Json screen(const std::string& name, float panel_w, float panel_h, const std::string& title,
            const std::string& ribbon_colour, float ribbon_w = 440) {
    Json page = ui_object(name, kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", kDim));  // takes the taps, so none reaches the cat
    Json panel = ui_object("Panel", kCenter, 0, 24, panel_w, panel_h);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    // 88 px is the ribbon's own height: only its band stretches, sideways.
    Json ribbon = picture("Ribbon", kTop, 0, 2, ribbon_w, 88, "hud_ribbon", ribbon_colour);
    Json caption = label("Title", kStretch, 0, -10, -120, 0, title, 40);
    caption["components"][1]["wrap"] = false;
    add_child(ribbon, caption);
    add_child(panel, ribbon);
    add_child(page, panel);
    return page;
}

Json& panel_of(Json& page) { return page["children"][0]; }

/// A result row on a light inset: icon, name, and the figure in "Value".
Json result_row(const std::string& name, float y, const std::string& icon, const std::string& caption,
                const std::string& icon_colour = "#ffffff") {
    Json row = ui_object(name, kTop, 0, y, 460, 58);
    row["components"].push_back(image("hud_inset", "#ffffff", false));
    add_child(row, picture("Icon", kLeftMiddle, 38, 0, 44, 44, icon, icon_colour));
    add_child(row, label("Caption", kStretch, 40, 0, -120, 0, caption, 26, kSoftInk, "middleLeft", false));
    add_child(row, label("Value", kStretch, -24, 0, -48, 0, "0", 32, kInk, "middleRight", false));
    return row;
}


Json hud_group() {
    const std::string path = "Hud";
    Json hud = ui_object("Hud", kStretch, 0, 0, 0, 0);
    add_child(hud, counter("Time", 44, "icon_clock", "#9fe3ff", "TimeText"));
    add_child(hud, counter("Distance", 106, "icon_distance", "#b6f27a", "DistanceText"));
    add_child(hud, counter("Coins", 168, "icon_coin", "#ffffff", "GemsText"));
    add_child(hud, counter("Diamonds", 230, "icon_diamond", "#ffffff", "DiamondsText"));

    // Progress across the top: the cat's bar, and under it the bot's in a race.
    Json bars = ui_object("Progress", kTop, 0, 36, 600, 40);
    add_child(bars, label("youtext", kLeftMiddle, -36, 0, 60, 30, "YOU", 20));
    add_child(bars, progress("catslider", path + "/Progress", 0, "cat_face", 54, "#ffb43a"));
    Json bot = progress("aislider", path + "/Progress", 48, "hud_bot_face", 44, "#7fa6d8");
    add_child(bot, label("BotText", kLeftMiddle, -36, 0, 60, 30, "BOT", 20));
    add_child(bars, bot);
    add_child(bars, picture("Finish", kRightMiddle, 22, -8, 46, 46, "hud_flag"));
    add_child(hud, bars);

    Json pause = icon_button("PauseButton", kTopRight, -58, 54, 84, "icon_pause", "#4a8fe0");
    add_child(hud, on_click(pause, call("Pause")));

    Json fps = label("FPS", kBottomRight, -74, -18, 128, 24, "", 16, "#ffffffd0", "middleRight");
    fps["components"].push_back(Json{{"type", "FPSHUD"}, {"fpstext", path + "/FPS"}});
    add_child(hud, fps);
    return hud;
}

Json pause_page() {
    Json page = screen("PausePage", 500, 410, "Paused", "#5aa0f0");
    Json& panel = panel_of(page);
    Json resume = icon_label_button("Resume", kTop, 0, 128, 340, 84, "icon_play", "Resume", "#43c24a");
    Json restart = icon_label_button("Restart", kTop, 0, 224, 340, 84, "icon_retry", "Restart", "#f0a030");
    Json home = icon_label_button("Home", kTop, 0, 320, 340, 84, "icon_home", "Home", "#4a8fe0");
    add_child(panel, on_click(resume, call("Resume")));
    add_child(panel, on_click(restart, call("Restart")));
    add_child(panel, on_click(home, call("Home")));
    return page;
}

// --- the result screens -------------------------------------------------------------------
// Their buttons call the screens' own components; object names stay plain and stable so
// input scripts can click them by path ("Lc/Panel/Next", "RewardPanel/Box1"). Each screen is
// its own template, so its paths start at the screen.

const std::string kGift = "RewardPanel";

Json& bind(Json& button, const std::string& target) {
    for (Json& c : button["components"]) {
        if (c["type"] == "Button") c["onClick"] = Json::array({target});
    }
    return button;
}

Json hidden(Json o) {
    o["active"] = false;
    return o;
}

Json popped_in(Json o) {
    o["scale"] = Json::array({0, 0, 1});  // grown to full size by the screen's NewTweenManager
    return o;
}

/// A pill on the screen's top right with the coin balance in "Value" (lower where the HUD's
/// pause button stays on screen).
Json balance_pill(float y = 50) {
    Json p = ui_object("Balance", kTopRight, -140, y, 230, 60);
    p["components"].push_back(image("hud_pill", "#ffffff", false));
    add_child(p, picture("Icon", kLeftMiddle, 32, 0, 44, 44, "icon_coin"));
    add_child(p, label("Value", kStretch, 26, -1, -80, 0, "0", 32, "#ffffff", "middleLeft"));
    return p;
}

/// The video offer: a wide button with the video glyph and its multiplier, and over it a
/// pill saying what the video pays: "Reward", a coin and the coins ("Offer/Value").
Json video_offer(const std::string& target, const std::string& multiplier, float x, float y) {
    Json b = icon_label_button("WatchVideo", kTop, x, y, 160, 92, "icon_video", multiplier, "#f08a30");
    bind(b, target);
    b = popped_in(b);
    Json offer = ui_object("Offer", kTop, 0, -36, 210, 40);
    offer["components"].push_back(image("hud_pill", "#ffffff", false));
    add_child(offer, label("Caption", kLeftMiddle, 48, -1, 76, 30, "Reward", 18, "#ffe070"));
    add_child(offer, picture("Icon", kLeftMiddle, 110, 0, 30, 30, "icon_coin"));
    add_child(offer, label("Value", kStretch, 60, -1, -136, 0, "0", 24, "#ffffff", "middleLeft"));
    add_child(b, offer);
    return b;
}

Json named_button(Json b, const std::string& target) {
    bind(b, target);
    return b;
}

// The revive offer.
Json save_me() {
    Json page = screen("SaveMe", 480, 470, "Continue?", "#f08a30");
    Json& panel = panel_of(page);
    add_child(panel, label("Subtitle", kTop, 0, 104, 400, 36, "Keep your run going!", 26, kSoftInk, "middleCenter", false));
    Json ring = picture("Ring", kTop, 0, 222, 176, 176, "hud_ring", "#43c24a");
    ring["components"][1]["fillMethod"] = "radial360";
    add_child(panel, ring);
    const std::string self = ".:SaveMe.";
    add_child(panel, named_button(icon_button("Revive", kTop, 0, 222, 140, "icon_video", "#43c24a"), self + "OnSaveMeBtnClicked"));
    add_child(panel, label("ReviveText", kTop, 0, 330, 300, 36, "Watch and revive", 30, kInk, "middleCenter", false));
    add_child(panel, named_button(icon_label_button("Skip", kTop, 0, 404, 220, 64, "icon_close", "Skip", "#9aa3b5"), self + "OnClose"));
    page["components"].push_back(Json{{"type", "SaveMe"}, {"SaveBtn", "Panel/Revive"}});
    return page;
}

/// One surprise box. Children by position: 0 glow, 1 coin (hidden), 2 the opened box, 3 a
/// sparkle (hidden at start), 4 the wobbling part holding the closed box, 5 the amount.
Json surprise_box(int i, float x, float y) {
    const std::string name = "Box" + std::to_string(i);
    const std::string path = kGift + "/SurpriseHolder/" + name;
    Json box = ui_object(name, kCenter, x, y, 180, 180);
    box["components"].push_back(image("", "#ffffff00"));  // the tap area
    box["components"].push_back(Json{{"type", "Button"}, {"pressedScale", 0.92}, {"onClick", Json::array({path + ":Gift.OpenGift"})}});
    add_child(box, picture("Glow", kStretch, 0, 0, 40, 40, "ui_glow", "#fff0a0a0"));
    Json coin = picture("Coin", kCenter, 0, -10, 70, 70, "icon_coin");
    add_child(box, hidden(coin));
    add_child(box, hidden(picture("Opened", kStretch, 0, 0, -20, -20, "ui_gift_open")));
    Json sparkle = picture("Sparkle", kTopRight, -26, 26, 44, 44, "icon_star");
    add_child(box, hidden(sparkle));
    Json wobble = ui_object("Wobble", kStretch, 0, 0, 0, 0);
    add_child(wobble, picture("Closed", kStretch, 0, 0, -20, -20, "ui_gift"));
    add_child(box, wobble);
    Json amount = label("Amount", kCenter, 0, 0, 220, 80, "", 70, "#ffe070");
    add_child(box, hidden(amount));
    box["components"].push_back(Json{{"type", "Gift"},
                                     {"coinsText", path + "/Amount"},
                                     {"coinObject", path + "/Coin"},
                                     {"GiftObject", path + "/Wobble/Closed"},
                                     {"lcRef", "."}});
    return box;
}

/// The gift panel over the level-complete screen: a gift to claim, then six boxes.
Json reward_panel() {
    Json page = hidden(ui_object("RewardPanel", kStretch, 0, 0, 0, 0));
    // Darker than the screens' veil and with its titles below the banner behind: the
    // level-complete title must not show through the gift's.
    page["components"].push_back(image("", "#0b1a30ec"));
    add_child(page, picture("Rays1", kCenter, 0, -10, 760, 760, "ui_rays", "#ffe89060"));
    // A panel of its own: the level-complete rows must not show between the keys and boxes.
    add_child(page, picture("Panel", kCenter, 0, 30, 820, 660, "ui_panel", "#2a4274"));

    Json holder = ui_object("rewardHolder", kStretch, 0, 0, 0, 0);
    add_child(holder, label("Title", kTop, 0, 150, 800, 70, "A gift for you!", 52, "#ffe070"));
    add_child(holder, picture("Gift", kCenter, 0, -20, 280, 280, "ui_gift"));
    Json keys = ui_object("Keys", kCenter, 0, -20, 300, 160);
    add_child(keys, picture("Key1", kCenter, -90, 10, 110, 110, "icon_key"));
    add_child(keys, picture("Key2", kCenter, 0, -14, 120, 120, "icon_key"));
    add_child(keys, picture("Key3", kCenter, 90, 10, 110, 110, "icon_key"));
    add_child(keys, label("Count", kCenter, 0, 92, 300, 50, "3 keys!", 40, "#ffe070"));
    add_child(holder, hidden(keys));
    add_child(page, holder);
    add_child(page, named_button(button("Claim", kCenter, 0, 200, 280, 96, "Claim", "#43c24a", 44), ".:LevelComplete.ShowKeys"));

    Json boxes = hidden(ui_object("SurpriseHolder", kStretch, 0, 0, 0, 0));
    Json boxes_title = label("Title", kTop, 0, 140, 800, 64, "", 46, "#ffe070");
    add_child(boxes, text_key(boxes_title, "Open {0} boxes!", {"3"}));
    const float xs[] = {-230, 0, 230};
    for (int i = 0; i < 6; ++i) add_child(boxes, surprise_box(i + 1, xs[i % 3], i < 3 ? -70 : 130));
    add_child(page, boxes);

    Json extra = icon_label_button("ExtraKeys", kCenter, -90, 290, 330, 84, "icon_video", "3 more keys", "#f08a30");
    add_child(page, hidden(named_button(extra, ".:LevelComplete.PlayVideoToGetKeys")));
    Json close = icon_button("Close", kCenter, 170, 290, 84, "icon_close", "#9aa3b5");
    add_child(page, hidden(named_button(close, ".:LevelComplete.CloseSurpriseBox")));
    return page;
}

Json level_complete() {
    const std::string self = ".:LevelComplete.";
    Json page = screen("Lc", 600, 600, "Level Complete!", "#f5b83a", 500);
    // Rays behind the panel celebrate the finish.
    page["children"].insert(page["children"].begin(), picture("Rays", kCenter, 0, -170, 700, 700, "ui_rays", "#fff4b050"));
    Json& panel = page["children"][1];
    panel["components"][0]["anchoredPosition"] = Json::array({0, 24});

    // A badge on the panel's top-left corner.
    add_child(panel, picture("Shine", kTopLeft, 20, 14, 190, 190, "ui_rays", "#fff08ac0"));
    panel["children"].back()["components"][1]["enabled"] = false;
    panel["children"].back()["components"].push_back(Json{{"type", "LcStarEffect"}, {"Speed", 1.0}});
    Json star = picture("Star", kTopLeft, 20, 14, 120, 120, "icon_star");
    add_child(panel, popped_in(star));

    add_child(panel, result_row("Coins", 116, "icon_coin", "Coins"));
    add_child(panel, result_row("Distance", 180, "icon_distance", "Distance", "#4a8fe0"));
    add_child(panel, result_row("Diamonds", 244, "icon_diamond", "Diamonds"));
    add_child(panel, result_row("Keys", 308, "icon_key", "Keys"));

    // Gift progress: a quarter more per completion, the gift at 100 %.
    Json bar = ui_object("GiftProgress", kTop, 20, 376, 400, 40);
    add_child(bar, picture("Track", kStretch, 0, 0, 0, -14, "hud_track"));
    Json fill = picture("Fill", kStretch, 0, 0, -10, -22, "ui_slider_fill", "#d060f0");
    fill["components"][1]["fillAmount"] = 0.0;
    fill["components"][1]["fillMethod"] = "horizontal";
    fill["components"][1]["border"] = 0.0;
    add_child(bar, fill);
    add_child(bar, label("PercentText", kStretch, 0, -1, 0, 0, "0%", 24));
    add_child(bar, picture("Gift", kLeftMiddle, -36, -4, 64, 64, "ui_gift"));
    add_child(panel, bar);

    add_child(panel, video_offer(self + "WatchVideo", "3X", -4, 512));
    add_child(panel, popped_in(named_button(icon_button("Home", kTop, -236, 512, 92, "icon_home", "#4a8fe0"), self + "Home")));
    add_child(panel, popped_in(named_button(icon_button("Retry", kTop, -136, 512, 92, "icon_retry", "#f0a030"), self + "retry")));
    add_child(panel, popped_in(named_button(icon_label_button("Next", kTop, 185, 512, 200, 92, "icon_next", "Next", "#43c24a", 28), self + "Next")));

    add_child(page, named_button(icon_button("Share", kBottomRight, -160, -60, 76, "icon_share", "#f0a030"), self + "Share"));
    add_child(page, named_button(icon_button("FShare", kBottomRight, -66, -60, 76, "icon_chat", "#4a6fd0"), self + "FShare"));
    add_child(page, reward_panel());
    add_child(page, balance_pill());
    Json burst = ui_object("CoinBurst", kStretch, 0, 0, 0, 0);
    burst["components"].push_back(Json{{"type", "Coinsmanager"}, {"Totalcoinstext", "Balance/Icon"}, {"animatedcoins", "AnimatedCoin"}});
    add_child(page, burst);

    const std::string P = "Panel";
    page["components"].push_back(Json{{"type", "LevelComplete"},
                                      {"Coins", P + "/Coins/Value"},
                                      {"Distance", P + "/Distance/Value"},
                                      {"TotalKeys", P + "/Keys/Value"},
                                      {"diamondearnings", P + "/Diamonds/Value"},
                                      {"RewardPanel", kGift},
                                      {"ExtraKeys", kGift + "/ExtraKeys"},
                                      {"Closebutton", kGift + "/Close"},
                                      {"giftprogressbar", P + "/GiftProgress/Fill"},
                                      {"PercentText", P + "/GiftProgress/PercentText"},
                                      {"keyObject", kGift + "/rewardHolder/Keys"},
                                      {"giftObject", kGift + "/rewardHolder/Gift"},
                                      {"claimButton", kGift + "/Claim"},
                                      {"rewardHolder", kGift + "/rewardHolder"},
                                      {"SurpriseHolder", kGift + "/SurpriseHolder"},
                                      {"LevelComplate", "ResultBG"},
                                      {"CoinsText", "Balance/Value"},
                                      {"watchVideoCoinsText", P + "/WatchVideo/Offer/Value"},
                                      {"rays", "Rays"},
                                      {"rays1", kGift + "/Rays1"}});
    page["components"].push_back(Json{{"type", "NewTweenManager"},
                                      {"TimeToDelay", 0.0},
                                      {"mType", "OutBack"},
                                      {"TotalTweenObjects", Json::array({P + "/Star", P + "/WatchVideo", P + "/Home", P + "/Retry", P + "/Next"})}});
    return page;
}

Json level_failed() {
    const std::string self = ".:LevelFail.";
    Json page = screen("Lf", 600, 600, "Level Failed", "#e05a5a");
    Json& panel = panel_of(page);
    panel["components"][0]["anchoredPosition"] = Json::array({0, 24});
    const struct {
        const char* name;
        const char* icon;
        const char* caption;
        const char* colour;
    } rows[] = {{"Coins", "icon_coin", "Coins", "#ffffff"},
                {"Distance", "icon_distance", "Distance", "#4a8fe0"},
                {"Diamonds", "icon_diamond", "Diamonds", "#ffffff"},
                {"Total", "icon_coin", "Total coins", "#ffffff"}};
    for (int i = 0; i < 4; ++i) {
        add_child(panel, result_row(rows[i].name, 116.0f + 64.0f * static_cast<float>(i), rows[i].icon, rows[i].caption, rows[i].colour));
    }
    add_child(panel, label("Hint", kTop, 0, 392, 500, 40, "Double your coins?", 26, kSoftInk, "middleCenter", false));
    add_child(panel, video_offer(self + "OnWatchVideoBtnClicked", "2X", -4, 512));
    add_child(panel, popped_in(named_button(icon_button("Home", kTop, -236, 512, 92, "icon_home", "#4a8fe0"), self + "OnHomeBtnClicked")));
    add_child(panel, popped_in(named_button(icon_button("Back", kTop, -136, 512, 92, "icon_back", "#9a7ad8"), self + "OnBackTapped")));
    add_child(panel, popped_in(named_button(icon_label_button("Retry", kTop, 185, 512, 200, 92, "icon_retry", "Retry", "#43c24a", 28), self + "OnRetryBtnClicked")));
    add_child(page, balance_pill(130));

    const std::string P = "Panel";
    page["components"].push_back(Json{{"type", "LevelFail"},
                                      {"DistanceText", P + "/Distance/Value"},
                                      {"CoinsText", P + "/Coins/Value"},
                                      {"TotalEarningsText", P + "/Total/Value"},
                                      {"hudCoinsText", "Balance/Value"},
                                      {"watchVideoCoinsText", P + "/WatchVideo/Offer/Value"},
                                      {"diamondtxt", P + "/Diamonds/Value"},
                                      {"LF", "ResultBG"}});
    page["components"].push_back(Json{{"type", "NewTweenManager"},
                                      {"TimeToDelay", 0.0},
                                      {"mType", "OutBack"},
                                      {"TotalTweenObjects", Json::array({P + "/WatchVideo", P + "/Home", P + "/Back", P + "/Retry"})}});
    return page;
}


// A flat run with the HUD, for the HUD's scenario tests.
Json build_test_hud() {
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 600);
    k.add_end(590, 0.0f);
    add_hud(k);
    return k.scene("test_hud");
}

// A short run for the result screens' tests: five coins and a diamond on the way to a
// finish at x 24.
Json build_test_results() {
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 80);
    add_coin_row(k, 4.0f, 10.0f, 0.6f, 5);
    add_diamond(k, 13.0f, 0.6f);
    add_finish(k, 24.0f, 0.0f);
    k.add_end(26.0f, 0.0f);
    add_hud(k);
    return k.scene("test_results");
}

// Three coins, then a pit the cat falls into when nobody taps.
Json build_test_results_fail() {
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 14);
    k.add_ground(19, 80);
    k.add_kill_floor(14, 19, -4.0f);
    add_coin_row(k, 4.0f, 8.0f, 0.6f, 3);
    k.add_end(70.0f, 0.0f);
    add_hud(k);
    return k.scene("test_results_fail");
}

}  // namespace

// The settings page of the "Settings" scene, for a canvas named "Canvas" whose start page
// is "Canvas/MenuPage".
void add_start_buttons(Json& menu) {
    Json play = button("Play", kCenter, 0, 40, 320, 110, "Play", "#43c24a", 48);
    play["components"].push_back(Json{{"type", "PageLink"}, {"scene", "f1"}});
    add_child(menu, play);
    Json open_settings = icon_button("SettingsButton", kCenter, 0, 190, 96, "icon_settings", "#4a8fe0");
    open_settings["components"].push_back(Json{{"type", "PageLink"}, {"show", "Canvas/SettingsPage"}, {"hide", "Canvas/MenuPage"}});
    add_child(menu, open_settings);
}

// The language pop-up over the settings page: one button per language of the text table, in
// its order; LanguageSelection writes each button's name in its own language and marks the
// one in use.
Json language_popup(const std::string& path) {
    Json popup = ui_object("LanguageSelection", kStretch, 0, 0, 0, 0);
    popup["active"] = false;
    popup["components"].push_back(image("", "#0b1a30b0"));
    Json panel = ui_object("Panel", kCenter, 0, 0, 720, 470);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    add_child(panel, label("Heading", kTop, 0, 62, 520, 60, "Language", 40, kInk, "middleCenter", false));
    add_child(panel, icon_button("Close", kTopRight, -62, 62, 72, "icon_close", "#e05a5a"));
    Json board = ui_object("Board", kStretch, 0, 0, 0, 0);
    constexpr int kLanguages = 6;  // the columns of assets/MultiLanguageData.txt
    for (int i = 0; i < kLanguages; ++i) {
        const float x = i % 2 == 0 ? -150.0f : 150.0f;
        const float y = 170.0f + 96.0f * static_cast<float>(i / 2);
        add_child(board, button("Language" + std::to_string(i), kTop, x, y, 280, 78, "", "#4a8fe0", 30));
    }
    add_child(panel, board);
    add_child(popup, panel);
    popup["components"].push_back(Json{{"type", "LanguageSelection"},
                                       {"Board", path + "/LanguageSelection/Panel/Board"},
                                       {"CloseBtn", path + "/LanguageSelection/Panel/Close"}});
    return popup;
}

Json settings_page() {
    const std::string P = "Canvas/SettingsPage/Panel";
    Json page = ui_object("SettingsPage", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", "#0b1a3099"));
    Json panel = ui_object("Panel", kCenter, 0, 10, 820, 580);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    add_child(panel, label("Heading", kTop, 0, 58, 600, 60, "Settings", 40, kInk, "middleCenter", false));
    add_child(panel, icon_button("Back", kTopLeft, 60, 58, 76, "icon_back", "#f0a030"));
    // The open tab is the one that cannot be tapped: it shows in full colour, the other muted.
    for (const auto& [name, label_text, x] : {std::tuple{"OptionsTab", "Options", -115.0f}, std::tuple{"AboutTab", "About", 115.0f}}) {
        Json tab = button(name, kTop, x, 130, 210, 58, label_text, "#ffffff", 28);
        for (Json& c : tab["components"]) {
            if (c["type"] != "Button") continue;
            c["normalColor"] = "#b4c6e0";
            c["pressedColor"] = "#8fa6c8";
            c["disabledColor"] = "#4a8fe0";
        }
        add_child(panel, tab);
    }

    Json options = ui_object("OptionsPage", kStretch, 0, 0, 0, 0);
    auto row = [&](const std::string& name, const std::string& s, float y, const std::string& icon) {
        // The icon sits left of the label's rect: the row starts far enough in to keep it on the panel.
        Json r = label(name, kTop, -220, y, 200, 50, s, 30, kInk, "middleLeft", false);
        add_child(r, picture("Icon", kLeftMiddle, -34, 0, 44, 44, icon, "#4a8fe0"));
        return r;
    };
    auto toggle = [](const std::string& name, float x, const std::string& s, const std::string& colour, bool on) {
        Json b = button(name, kTop, x, 420, 260, 70, s, colour, 28);
        if (!on) b["active"] = false;
        return b;
    };
    add_child(options, row("MusicLabel", "Music", 230, "icon_music"));
    add_child(options, slider("MusicVolume", P + "/OptionsPage", kTop, 90, 230, 420, 1.0f));
    add_child(options, row("SoundLabel", "Sound", 310, "icon_sound"));
    add_child(options, slider("SoundVolume", P + "/OptionsPage", kTop, 90, 310, 420, 1.0f));
    add_child(options, toggle("MusicOff", -150, "Music: On", "#43c24a", true));
    add_child(options, toggle("MusicOn", -150, "Music: Off", "#9aa3b5", false));
    add_child(options, toggle("SoundOff", 150, "Sound: On", "#43c24a", true));
    add_child(options, toggle("SoundOn", 150, "Sound: Off", "#9aa3b5", false));
    add_child(options, row("LanguageLabel", "Language", 508, "icon_chat"));
    // The button names the language in use, in that language, and opens the pop-up.
    Json language = button("Language", kTop, 150, 508, 260, 64, "", "#4a8fe0", 28);
    text_key(language["children"][0], "LanguageName", {});
    language["children"][0]["components"][1]["text"] = "English";
    language["components"].push_back(Json{{"type", "PageLink"}, {"show", "Canvas/SettingsPage/LanguageSelection"}});
    add_child(options, language);
    add_child(panel, options);

    Json about = ui_object("AboutPage", kStretch, 0, 0, 0, 0);
    about["active"] = false;
    // One label per paragraph: a text-table cell holds no line break.
    Json about_title = ui_object("Title", kTop, 0, 215, 680, 40);
    about_title["components"].push_back(text("catrun", 30, true, kInk, "topCenter"));
    add_child(about, about_title);
    Json about_text = ui_object("Text", kTop, 0, 350, 680, 180);
    about_text["components"].push_back(
        text("A cat that never stops running. Tap to jump over gaps, hold for a higher jump, and flip "
             "gravity inside the purple bands to run along the ceiling.",
             26, false, kInk, "topCenter"));
    add_child(about, about_text);
    Json about_credits = ui_object("Credits", kTop, 0, 440, 680, 60);
    about_credits["components"].push_back(text("Art and music are generated by the game itself.", 26, false, kInk, "topCenter"));
    add_child(about, about_credits);
    add_child(about, button("PromoCode", kTop, 0, 514, 300, 64, "Promo Code", "#f0a030", 28));
    add_child(panel, about);
    add_child(page, panel);
    add_child(page, language_popup("Canvas/SettingsPage"));
    page["components"].push_back(Json{{"type", "Settings"},
                                      {"SoundOnBtn", P + "/OptionsPage/SoundOn"},
                                      {"SoundOffBtn", P + "/OptionsPage/SoundOff"},
                                      {"MusicOnBtn", P + "/OptionsPage/MusicOn"},
                                      {"MusicOffBtn", P + "/OptionsPage/MusicOff"},
                                      {"MusicVolumeSlider", P + "/OptionsPage/MusicVolume"},
                                      {"SoundVolumeSlider", P + "/OptionsPage/SoundVolume"},
                                      {"OptionsPage", P + "/OptionsPage"},
                                      {"AboutPage", P + "/AboutPage"},
                                      {"optionsButton", P + "/OptionsTab"},
                                      {"aboutButton", P + "/AboutTab"},
                                      {"BackBtn", P + "/Back"},
                                      {"PromoBtn", P + "/AboutPage/PromoCode"},
                                      {"SettingsPage", "Canvas/SettingsPage"},
                                      {"MenuPage", "Canvas/MenuPage"}});
    return page;
}

// The canvas template: the HUD, the pause page and the three result screens' instances.
Json hud_canvas() {
    Json canvas{{"name", kRoot}};
    canvas["components"] = Json::array({Json{{"type", "Canvas"}, {"sortOrder", 10}}});
    add_child(canvas, hud_group());
    add_child(canvas, pause_page());
    add_child(canvas, Json{{"name", "SaveMe"}, {"prefab", kSaveMeTemplate}});
    add_child(canvas, Json{{"name", "Lc"}, {"prefab", kLcTemplate}});
    add_child(canvas, Json{{"name", "Lf"}, {"prefab", kLfTemplate}});
    canvas["components"].push_back(Json{{"type", "InGameUIManager"},
                                        {"Hud", "Hud"},
                                        {"PausePage", "PausePage"},
                                        {"SaveMe", "SaveMe"},
                                        {"Lc", "Lc"},
                                        {"Lf", "Lf"},
                                        {"youtext", "Hud/Progress/youtext"},
                                        {"TimeText", "Hud/Time/TimeText"},
                                        {"DistanceText", "Hud/Distance/DistanceText"},
                                        {"GemsText", "Hud/Coins/GemsText"},
                                        {"DiamondsText", "Hud/Diamonds/DiamondsText"},
                                        {"catslider", "Hud/Progress/catslider"},
                                        {"aislider", "Hud/Progress/aislider"}});
    add_rate_pop_handler(canvas);
    return canvas;
}

void add_hud(LevelKit& k) { k.add_root(Json{{"name", kRoot}, {"prefab", kHudTemplate}}); }

void add_hud_templates(SceneList& out) {
    out.emplace_back(kHudTemplate, hud_canvas());
    out.emplace_back(kSaveMeTemplate, save_me());
    out.emplace_back(kLcTemplate, level_complete());
    out.emplace_back(kLfTemplate, level_failed());
}

void add_hud_test_scenes(SceneList& out) {
    out.emplace_back("test_hud", build_test_hud());
    out.emplace_back("test_results", build_test_results());
    out.emplace_back("test_results_fail", build_test_results_fail());
}

}  // namespace levelgen
