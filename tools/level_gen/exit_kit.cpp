// The boot scene ("Boot": hands over to the main menu at once) and the exit page, a template
// the game instantiates once and keeps across scenes.
#include "scenes.h"
#include "ui_kit.h"

namespace levelgen {

namespace {

// The script component sits on the root while the page below it starts inactive, so the root stays
// active when the page is hidden. An object is stored by value inside its parent, so the card and
// its parts are completed before they are attached.
Json exit_page() {
    // Sort order 150 puts this canvas above the HUD canvas, which uses 10. The texture path starts
    // below the root, so renaming ExitGamePage, Card or Picture means changing it too.
    Json root{{"name", "ExitCanvas"},
              {"components", Json::array({Json{{"type", "Canvas"}, {"sortOrder", 150}},
                                          Json{{"type", "ExitGamePage"},
                                               {"page", "ExitGamePage"},
                                               {"exitTexture", "ExitGamePage/Card/Picture"}}})}};
    Json page = ui_object("ExitGamePage", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", "#10081ecc", true));  // the veil takes every tap
    Json card = ui_object("Card", kCenter, 0, 0, 920, 580);
    card["components"].push_back(image("ui_panel", "#fffdf6"));
    Json title = ui_object("Title", kTop, 0, 56, 800, 76);
    title["components"].push_back(image("ui_button", "#ff8a3d", false));
    add_child(title, label("Text", kStretch, 0, -3, 0, 0, "Leaving so soon?", 40));
    add_child(card, title);
    // Added before the picture, so it lies behind it and shows as a rim: 30 units at each side
    // (780 against 720) and 25 above and below (330 against 280).
    Json glow = picture("Glow", kCenter, 0, -40, 780, 330, "ui_glow", "#ffe9a0");
    add_child(card, glow);
    // The downloaded picture replaces the theme card shown until it arrives.
    Json pic = ui_object("Picture", kCenter, 0, -40, 720, 280);
    pic["components"].push_back(image("card_fish", "#ffffff", false));
    // back() is the image pushed just above. Keeping the aspect stops a picture of another shape
    // from being stretched to 720 x 280.
    pic["components"].back()["preserveAspect"] = true;
    add_child(card, pic);
    Json hint = label("Hint", kCenter, 0, 128, 760, 40, "Try our other game before you go!", 24, "#5a4e70", "middleCenter",
                      false);
    add_child(card, hint);
    // The three buttons are 260 wide with centres 290 apart, which leaves gaps of 30 and a margin
    // of 40 at each edge of the 920 wide card.
    Json quit = button("Quit", kBottom, -290, -62, 260, 80, "Quit", "#f0645a", 28.0f);
    on_click(quit, ".:ExitGamePage.onExitPage");
    add_child(card, quit);
    Json store = button("Store", kBottom, 0, -62, 260, 80, "Get it", "#4c8df0", 28.0f);
    on_click(store, ".:ExitGamePage.openExitgameURL");
    add_child(card, store);
    Json stay = button("Cancel", kBottom, 290, -62, 260, 80, "Keep playing", "#3dbe6b", 28.0f);
    // The handler is looked up by this exact spelling, so it has to match the name the component
    // uses.
    on_click(stay, ".:ExitGamePage.cancleQuit");
    add_child(card, stay);
    add_child(page, card);
    add_child(root, page);
    return root;
}

}  // namespace

void add_boot_exit_templates(SceneList& out) {
    out.emplace_back("Native/ExitGamePage", exit_page());
}

void add_boot_scenes(SceneList& out) {
    Json scene{{"format", 1},
               {"name", "Boot"},
               {"objects", Json::array({Json{{"name", "Main Camera"},
                                             {"tag", "MainCamera"},
                                             {"position", Json::array({0, 0, -10})},
                                             {"components", Json::array({Json{{"type", "Camera"},
                                                                              {"halfHeight", 9.0},
                                                                              {"background", "#8fd3ff"}}})}},
                                        Json{{"name", "StartGame"},
                                             {"components", Json::array({Json{{"type", "StartGame"}}})}}})}};
    out.emplace_back("Boot", scene);
}

}  // namespace levelgen
