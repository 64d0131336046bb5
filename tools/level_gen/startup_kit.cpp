// The start scene ("StartScene": the service hub's object and a waiting screen while the
// start-up chain runs) and the hand-over scene ("BaseScene": the full-screen house ad).
#include "scenes.h"

#include "ui_kit.h"

namespace levelgen {

namespace {

// The last two digits are the alpha: c8 is 200 of 255, so the shade is about 78 percent opaque and
// the screen behind stays faintly visible.
const std::string kDim = "#0b1a30c8";

// Takes the sky colour from the kit's theme, so the area behind the backdrop matches whichever
// theme the kit was made with.
Json camera(const LevelKit& k) {
    return Json{{"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"position", Json::array({0, 3, -10})},
                {"components", Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0}, {"background", k.theme().sky_colour}}})}};
}

/// The backdrop both scenes share: the forest at rest with a soft shade over it.
LevelKit backdrop() {
    // Returns the kit by value, so each scene gets its own copy to add roots to, with the camera
    // already in it.
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_ground(-30, 30, -3.0f, 10.0f);
    k.add_deco(-12.5f, -3.0f, 0, 5);
    k.add_deco(11.5f, -3.0f, 1, 6);
    k.add_root(camera(k));
    return k;
}

Json title() {
    Json t = label("Title", kTop, 0, 170, 900, 150, "catrun", 128);
    // Index 1 is the Text that label() adds after the RectTransform. The outline is set here
    // because label() has no argument for its width.
    t["components"][1]["outlineWidth"] = 6.0;
    t["components"][1]["outlineColor"] = "#3a2a1a";
    return t;
}

Json build_start_scene() {
    LevelKit k = backdrop();
    Json hub = object("PluginManager", 0, 0);
    // The hub is a root object of its own, separate from the canvas, so it does not depend on the
    // waiting screen.
    hub["components"] = Json::array({Json{{"type", "PluginManagerHost"}, {"runStartup", true}},
                                     Json{{"type", "BridgeManager_Tamvore"}}});
    k.add_root(hub);

    // Used both as the canvas's name and as the prefix of the paths below, so the two cannot drift
    // apart.
    const std::string root = "Canvas";
    Json canvas = ui_object(root, kStretch, 0, 0, 0, 0);
    canvas["components"].push_back(Json{{"type", "Canvas"}, {"sortOrder", 0}});
    add_child(canvas, picture("Rays", kCenter, 0, -10, 820, 820, "ui_rays", "#ffffff40"));
    add_child(canvas, title());
    Json tag = ui_object("Tagline", kTop, 0, 268, 560, 48);
    tag["components"].push_back(image("hud_pill", "#ffffff", false));
    Json tag_text = label("Text", kStretch, 0, -1, -40, 0, "Run, jump, and never stop!", 24);
    tag_text["components"][1]["wrap"] = false;
    add_child(tag, tag_text);
    add_child(canvas, tag);

    // The bar: a track, a fill that grows with the chain, and the cat running on its edge.
    Json bar = ui_object("Bar", kCenter, 0, 150, 640, 44);
    bar["components"].push_back(image("ui_slider_track", "#ffffff", false));
    // Stretched over the bar but 12 narrower and 14 lower, so the fill measures 628 by 30 inside
    // the 640 by 44 track.
    Json fill = ui_object("Fill", kStretch, 0, 0, -12, -14);
    fill["components"].push_back(image("ui_slider_fill", "#43c24a", false));
    // Index 1 is the Image. It starts empty and is cut off horizontally, so growth shows as a
    // larger fillAmount while the object's size stays put.
    fill["components"][1]["fillAmount"] = 0.0;
    fill["components"][1]["fillMethod"] = "horizontal";
    add_child(bar, fill);
    // Starts at -300 from the bar's centre, the left end of a run of barWidth 600 that would end
    // at +300. The 640 wide bar leaves 20 spare at each side.
    add_child(bar, picture("Runner", kCenter, -300, -52, 96, 96, "cat_run_1"));
    add_child(canvas, bar);
    Json loading = label("Label", kCenter, 0, 220, 500, 60, "Loading", 40);
    loading["components"][1]["wrap"] = false;
    add_child(canvas, loading);
    canvas["components"].push_back(Json{{"type", "StartScreen"},
                                        {"bar", root + "/Bar/Fill"},
                                        {"runner", root + "/Bar/Runner"},
                                        {"barWidth", 600.0}});
    k.add_root(canvas);
    return k.scene("StartScene");
}

Json build_base_scene() {
    LevelKit k = backdrop();
    const std::string root = "Canvas";
    Json canvas = ui_object(root, kStretch, 0, 0, 0, 0);
    canvas["components"].push_back(Json{{"type", "Canvas"}, {"sortOrder", 0}});
    add_child(canvas, title());
    Json loading = label("Label", kCenter, 0, 160, 500, 60, "Loading", 40);
    loading["components"][1]["wrap"] = false;
    add_child(canvas, loading);

    // The house ad: a dimmed full screen, the picture (a tap opens the game's store page)
    // and a close button at its corner.
    Json ad = ui_object("MenuAd", kStretch, 0, 0, 0, 0);
    // Starts hidden; the handler has the path to it. Everything belonging to the ad is a child, so
    // it appears and disappears as one.
    ad["active"] = false;
    ad["components"].push_back(image("", kDim));
    Json frame = ui_object("Frame", kCenter, 0, 0, 1080, 640);
    frame["components"].push_back(image("ui_panel", "#ffffff", false));
    Json pic = ui_object("Picture", kStretch, 0, 0, -36, -36);
    pic["components"].push_back(image("", "#ffffff"));
    // back() must still be the Image here, so this has to come before the Button is pushed.
    pic["components"].back()["preserveAspect"] = true;
    pic["components"].push_back(Json{{"type", "Button"}, {"pressedScale", 1.0}});
    // on_click only fills in a Button that already exists, so it follows the push above. The part
    // before the colon is the name of the root object created below.
    on_click(pic, "MenuAdHandler:MenuAdHandler_TamVore.OnAdClick");
    add_child(frame, pic);
    Json close = icon_button("Close", kTopRight, -6, 6, 84, "icon_close", "#e0486a");
    add_child(frame, on_click(close, "MenuAdHandler:MenuAdHandler_TamVore.Close"));
    add_child(ad, frame);
    add_child(canvas, ad);
    k.add_root(canvas);

    Json handler = object("MenuAdHandler", 0, 0);
    // The handler lives outside the ad, which starts inactive. Its two fields differ only in the
    // case of the first letter: MenuAd is the whole overlay, menuAd the picture inside the frame.
    handler["components"] = Json::array({Json{{"type", "MenuAdHandler_TamVore"},
                                              {"MenuAd", root + "/MenuAd"},
                                              {"menuAd", root + "/MenuAd/Frame/Picture"}}});
    k.add_root(handler);
    return k.scene("BaseScene");
}

}  // namespace

void add_startup_scenes(SceneList& out) {
    // Each key repeats the name its builder passes to k.scene().
    out.emplace_back("StartScene", build_start_scene());
    out.emplace_back("BaseScene", build_base_scene());
}

}  // namespace levelgen
