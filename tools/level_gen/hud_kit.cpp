#include "hud_kit.h"

#include "scenes.h"
#include "ui_kit.h"

namespace levelgen {

namespace {

constexpr Anchor kTopRight{1.0f, 0.0f, 1.0f, 0.0f};
constexpr Anchor kBottomRight{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Anchor kLeftMiddle{0.0f, 0.5f, 0.0f, 0.5f};
constexpr Anchor kRightMiddle{1.0f, 0.5f, 1.0f, 0.5f};
constexpr Anchor kMiddleRow{0.0f, 0.5f, 1.0f, 0.5f};

const std::string kRoot = "HUDCanvas";
const std::string kInk = "#2d3a5a";      // text on white panels
const std::string kSoftInk = "#6a6088";  // labels on white panels
const std::string kDim = "#0b1a30b0";    // behind every screen

std::string call(const std::string& action) { return kRoot + ":InGameUIManager." + action; }

Json label(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& s, float size,
           const std::string& colour = "#ffffff", const std::string& align = "middleCenter", bool outline = true) {
    Json o = ui_object(name, a, x, y, w, h);
    o["components"].push_back(text(s, size, true, colour, align));
    if (outline) {
        o["components"].back()["outline"] = true;
        o["components"].back()["outlineColor"] = "#1b1430";
    }
    return o;
}

Json picture(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& sprite,
             const std::string& colour = "#ffffff") {
    Json o = ui_object(name, a, x, y, w, h);
    o["components"].push_back(image(sprite, colour, false));
    return o;
}

Json& on_click(Json& button, const std::string& action) {
    for (Json& c : button["components"]) {
        if (c["type"] == "Button") c["onClick"] = Json::array({call(action)});
    }
    return button;
}

/// A wide button with an icon at its left and the label beside it.
Json icon_label_button(const std::string& name, Anchor a, float x, float y, float w, float h,
                       const std::string& icon, const std::string& s, const std::string& colour) {
    Json b = button(name, a, x, y, w, h, s, colour, 34);
    Json& l = b["children"][0];
    l["components"][0]["anchoredPosition"] = Json::array({h * 0.3f, -3});
    l["components"][0]["sizeDelta"] = Json::array({-h * 0.6f, 0});
    add_child(b, picture("Icon", kLeftMiddle, h * 0.55f, -3, h * 0.55f, h * 0.55f, icon));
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
    Json row = ui_object(name, kTop, 0, y, 420, 62);
    row["components"].push_back(image("hud_inset", "#ffffff", false));
    add_child(row, picture("Icon", kLeftMiddle, 38, 0, 44, 44, icon, icon_colour));
    add_child(row, label("Caption", kStretch, 40, 0, -120, 0, caption, 26, kSoftInk, "middleLeft", false));
    add_child(row, label("Value", kStretch, -24, 0, -48, 0, "0", 32, kInk, "middleRight", false));
    return row;
}

void add_result_rows(Json& panel) {
    add_child(panel, result_row("Coins", 124, "icon_coin", "Coins"));
    // The distance glyph is white: on the light row it takes a colour.
    add_child(panel, result_row("Distance", 196, "icon_distance", "Distance", "#4a8fe0"));
    add_child(panel, result_row("Diamonds", 268, "icon_diamond", "Diamonds"));
}

Json hud_group() {
    const std::string path = kRoot + "/Hud";
    Json hud = ui_object("Hud", kStretch, 0, 0, 0, 0);
    add_child(hud, counter("Time", 44, "icon_clock", "#9fe3ff", "TimeText"));
    add_child(hud, counter("Distance", 106, "icon_distance", "#b6f27a", "DistanceText"));
    add_child(hud, counter("Coins", 168, "icon_coin", "#ffffff", "GemsText"));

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
    add_child(hud, on_click(pause, "Pause"));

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
    add_child(panel, on_click(resume, "Resume"));
    add_child(panel, on_click(restart, "Restart"));
    add_child(panel, on_click(home, "Home"));
    return page;
}

// The revive offer; its buttons are bound by the revive screen's own behaviour.
Json save_me() {
    Json page = screen("SaveMe", 480, 470, "Continue?", "#f08a30");
    Json& panel = panel_of(page);
    add_child(panel, label("Subtitle", kTop, 0, 104, 400, 36, "Keep your run going!", 26, kSoftInk, "middleCenter", false));
    Json ring = picture("Ring", kTop, 0, 222, 176, 176, "hud_ring", "#43c24a");
    ring["components"][1]["fillMethod"] = "radial360";
    add_child(panel, ring);
    add_child(panel, icon_button("Revive", kTop, 0, 222, 140, "icon_play", "#43c24a"));
    add_child(panel, label("ReviveText", kTop, 0, 330, 300, 36, "Revive", 30, kInk, "middleCenter", false));
    add_child(panel, icon_label_button("Skip", kTop, 0, 404, 220, 64, "icon_close", "Skip", "#9aa3b5"));
    return page;
}

Json level_complete() {
    Json page = screen("Lc", 560, 500, "Level Complete!", "#f5b83a", 500);
    // Rays behind the panel celebrate the finish.
    page["children"].insert(page["children"].begin(), picture("Rays", kCenter, 0, -190, 640, 640, "ui_rays", "#fff4b040"));
    Json& panel = page["children"][1];
    add_result_rows(panel);
    Json home = icon_button("Home", kTop, -170, 396, 92, "icon_home", "#4a8fe0");
    Json retry = icon_button("Retry", kTop, -62, 396, 92, "icon_retry", "#f0a030");
    add_child(panel, on_click(home, "Home"));
    add_child(panel, on_click(retry, "Restart"));
    add_child(panel, icon_label_button("Next", kTop, 118, 396, 220, 92, "icon_next", "Next", "#43c24a"));
    return page;
}

Json level_failed() {
    Json page = screen("Lf", 560, 500, "Level Failed", "#e05a5a");
    Json& panel = panel_of(page);
    add_result_rows(panel);
    Json home = icon_button("Home", kTop, -120, 396, 92, "icon_home", "#4a8fe0");
    Json retry = icon_label_button("Retry", kTop, 64, 396, 240, 92, "icon_retry", "Retry", "#43c24a");
    add_child(panel, on_click(home, "Home"));
    add_child(panel, on_click(retry, "Restart"));
    return page;
}


// "MainMenu": where Home leads until the level map and the shops exist — the title, a
// word on what is coming, Play (the first level) and the settings.
Json build_main_menu() {
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_ground(-30, 30, -3.0f, 10.0f);
    k.add_deco(12, -3.0f, 0, 6);
    Json cat = object("Cat", -9.0f, -1.5f);
    cat["components"] = Json::array({sprite("cat_idle", 3.6f, 3.6f, 10)});
    k.add_root(cat);
    Json cam{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Json::array({0, 3, -10})},
             {"components", Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0}, {"background", k.theme().sky_colour}}})}};
    k.add_root(cam);

    Json canvas{{"name", "Canvas"}, {"components", Json::array({Json{{"type", "Canvas"}, {"sortOrder", 0}}})}};
    Json menu = ui_object("MenuPage", kStretch, 0, 0, 0, 0);
    Json title = label("Title", kTop, 0, 150, 900, 120, "catrun", 96);
    title["components"][1]["outlineWidth"] = 4.0;
    title["components"][1]["outlineColor"] = "#3a2a1a";
    add_child(menu, title);
    Json soon = ui_object("Soon", kTop, 0, 246, 720, 52);
    soon["components"].push_back(image("hud_pill", "#ffffff", false));
    Json soon_text = label("Text", kStretch, 0, -1, -40, 0, "The level map and the shops arrive here soon.", 24);
    soon_text["components"][1]["wrap"] = false;
    add_child(soon, soon_text);
    add_child(menu, soon);
    add_start_buttons(menu);
    add_child(canvas, menu);
    add_child(canvas, settings_page());
    k.add_root(canvas);
    return k.scene("MainMenu");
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

Json settings_page() {
    const std::string P = "Canvas/SettingsPage/Panel";
    Json page = ui_object("SettingsPage", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", "#0b1a3099"));
    Json panel = ui_object("Panel", kCenter, 0, 10, 820, 580);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    add_child(panel, label("Heading", kTop, 0, 58, 600, 60, "Settings", 40, kInk, "middleCenter", false));
    add_child(panel, icon_button("Back", kTopLeft, 60, 58, 76, "icon_back", "#f0a030"));
    add_child(panel, button("OptionsTab", kTop, -115, 130, 210, 58, "Options", "#4a8fe0", 28));
    add_child(panel, button("AboutTab", kTop, 115, 130, 210, 58, "About", "#4a8fe0", 28));

    Json options = ui_object("OptionsPage", kStretch, 0, 0, 0, 0);
    auto row = [&](const std::string& name, const std::string& s, float y, const std::string& icon) {
        Json r = label(name, kTop, -260, y, 200, 50, s, 30, kInk, "middleLeft", false);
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
    add_child(panel, options);

    Json about = ui_object("AboutPage", kStretch, 0, 0, 0, 0);
    about["active"] = false;
    Json about_text = ui_object("Text", kTop, 0, 330, 680, 300);
    about_text["components"].push_back(
        text("catrun\n\nA cat that never stops running. Tap to jump over gaps, hold for a higher jump, and flip "
             "gravity inside the purple bands to run along the ceiling.\n\nArt and music are generated by the game "
             "itself.",
             26, false, kInk, "topCenter"));
    add_child(about, about_text);
    add_child(panel, about);
    add_child(page, panel);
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
                                      {"SettingsPage", "Canvas/SettingsPage"},
                                      {"MenuPage", "Canvas/MenuPage"}});
    return page;
}

void add_hud(LevelKit& k) {
    const std::string P = kRoot;
    Json canvas{{"name", kRoot}};
    canvas["components"] = Json::array({Json{{"type", "Canvas"}, {"sortOrder", 10}}});
    add_child(canvas, hud_group());
    add_child(canvas, pause_page());
    add_child(canvas, save_me());
    add_child(canvas, level_complete());
    add_child(canvas, level_failed());
    canvas["components"].push_back(Json{{"type", "InGameUIManager"},
                                        {"Hud", P + "/Hud"},
                                        {"PausePage", P + "/PausePage"},
                                        {"SaveMe", P + "/SaveMe"},
                                        {"Lc", P + "/Lc"},
                                        {"Lf", P + "/Lf"},
                                        {"youtext", P + "/Hud/Progress/youtext"},
                                        {"TimeText", P + "/Hud/Time/TimeText"},
                                        {"DistanceText", P + "/Hud/Distance/DistanceText"},
                                        {"GemsText", P + "/Hud/Coins/GemsText"},
                                        {"catslider", P + "/Hud/Progress/catslider"},
                                        {"aislider", P + "/Hud/Progress/aislider"}});
    k.add_root(canvas);
}

void add_hud_test_scenes(SceneList& out) {
    out.emplace_back("MainMenu", build_main_menu());
    out.emplace_back("test_hud", build_test_hud());
}

}  // namespace levelgen
