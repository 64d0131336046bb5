/*
 * Builds the login and friends scenes and the friends list's row as JSON trees. Each scene starts
 * from a LevelKit with a shared backdrop, then a canvas is filled from the leaves up and added as
 * a root object. Behaviour is attached by name: handler components hold paths to the objects they
 * drive, and buttons hold "object:component.method" strings, so renaming or moving an object means
 * changing those strings too. The row is a template with paths relative to itself, and the friends
 * scene refers to it by name.
 */
#include "social_kit.h"

#include "hud_kit.h"
#include "ui_kit.h"

namespace levelgen {

namespace {

const std::string kInk = "#2d3a5a";
const std::string kSoftInk = "#6a6088";
const std::string kSignInBlue = "#3b6fe0";

/// A button made in place, bound to `call`.
Json clicking(Json b, const std::string& call) {
    // The button is taken by value so that a freshly built temporary can be passed in; on_click
    // itself needs an object it can modify in place.
    on_click(b, call);
    return b;
}

/// A square tick box: a white rounded box whose green check shows while it is on.
Json tick_box(const std::string& name, const std::string& path, Anchor a, float x, float y, float size, bool on) {
    // `path` is the parent's full path, without the box's own name, because the toggle finds its
    // check through path/name/Check. The negative size insets the check from the box's edges: a
    // box of 46 gives -13.8, so the check is 32.2 wide.
    Json box = ui_object(name, a, x, y, size, size);
    box["components"].push_back(image("ui_button", "#ffffff"));
    Json check = picture("Check", kStretch, 0, 0, -size * 0.3f, -size * 0.3f, "ui_dot", "#43c24a");
    add_child(box, check);
    box["components"].push_back(Json{{"type", "Toggle"}, {"isOn", on}, {"graphic", path + "/" + name + "/Check"},
                                     {"normalColor", "#ffffff"}, {"pressedColor", "#d8e4f4"}});
    // The Toggle is the last component pushed, and callers rely on that: they reach it with
    // components.back() to change it.
    return box;
}

/// The theme's backdrop and ground under a fixed camera, as the menus have.
void add_backdrop(LevelKit& k) {
    k.add_background();
    k.add_ground(-30, 30, -3.0f, 10.0f);
    k.add_deco(-13.5f, -3.0f, 0, 5);
    k.add_deco(12.5f, -3.0f, 1, 6);
    // With a half height of 9 around y = 3, the view runs from -6 to 12, which keeps the ground
    // line at -3 in the picture.
    Json cam{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Json::array({0, 3, -10})},
             {"components", Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0}, {"background", k.theme().sky_colour}}})}};
    k.add_root(cam);
}

// --- the login scene ------------------------------------------------------------------------

// Not "Canvas": the menu canvas keeps that name while it waits, hidden, over this scene.
const std::string kLogin = "LoginCanvas";
// Gives a click target on the canvas object, where the LoginSceneCalls component sits.
std::string login_call(const std::string& action) { return kLogin + ":LoginSceneCalls." + action; }

/// One agreement: its tick box, what is accepted, and a Read button to its page.
Json agreement_row(const std::string& name, float y, const std::string& text_line, const std::string& read_call) {
    // Assumes the caller adds the row directly under Panel with this same name; otherwise the
    // toggle's path to its check points nowhere.
    const std::string path = kLogin + "/Panel/" + name;
    Json row = ui_object(name, kTop, 0, y, 560, 52);
    add_child(row, tick_box("Box", path, kLeftMiddle, 26, 0, 46, false));
    // Two lines where a language needs them (the German and Russian sentences are long).
    add_child(row, label("Text", kLeftMiddle, 225, 0, 340, 50, text_line, 19, kInk, "middleLeft", false));
    // Positions are centres, so across the 560 wide row the box covers 3 to 49, the text 55 to 395
    // and this button 458 to 558.
    Json read = button("Read", kRightMiddle, -52, 0, 100, 46, "Read", "#9b6ae0", 21);
    add_child(row, on_click(read, read_call));
    return row;
}

// Builds the scene from the leaves up. add_child stores its own copy of the child, so the panel
// and the canvas must be complete before they are added to their parents; a later change to the
// local variable would not reach the scene.
Json build_login() {
    LevelKit k(theme_by_name("Forest"));
    add_backdrop(k);
    Json cat = object("Cat", -10.0f, -1.25f);
    cat["components"] = Json::array({sprite("cat0_run_0", 3.6f, 3.6f, 10), Json{{"type", "MenuCat"}, {"sprite", "Cat"}}});
    k.add_root(cat);

    Json canvas{{"name", kLogin}};
    // These paths are plain strings that must match the names given to the objects further down,
    // such as Panel/Privacy/Box from agreement_row.
    canvas["components"] = Json::array({Json{{"type", "Canvas"}, {"sortOrder", 10}},
                                        Json{{"type", "LoginSceneCalls"},
                                             {"Loading", kLogin + "/Loading"},
                                             {"privacyPolicyCheckbox", kLogin + "/Panel/Privacy/Box"},
                                             {"userAgreementCheckbox", kLogin + "/Panel/Agreement/Box"},
                                             {"LanguageSelection", kLogin + "/LanguageSelection"}}});
    Json title = label("Title", kTop, 0, 74, 900, 110, "catrun", 92);
    // Index 1 is the Text component: ui_object puts the RectTransform at 0 and label adds the text
    // after it.
    title["components"][1]["outlineWidth"] = 6.0;
    title["components"][1]["outlineColor"] = "#3a2a1a";
    add_child(canvas, title);

    Json panel = ui_object("Panel", kCenter, 90, 62, 620, 490);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    Json ribbon = picture("Ribbon", kTop, 0, 4, 460, 84, "hud_ribbon", "#43b04a");
    Json heading = label("Title", kStretch, 0, -10, -110, 0, "Welcome!", 36);
    // Keeps the heading on a single line, whatever the length of its text in another language.
    heading["components"][1]["wrap"] = false;
    add_child(ribbon, heading);
    add_child(panel, ribbon);
    add_child(panel, label("Hint", kTop, 0, 98, 540, 36, "How would you like to play?", 24, kSoftInk, "middleCenter", false));

    Json guest = button("Guest", kTop, 0, 160, 460, 76, "Play as Guest", "#43c24a", 32);
    // Moves the button's own label 24 to the right to make room for the icon at the left edge. The
    // -3 repeats the vertical offset button() gives its label, since the whole position is
    // replaced.
    guest["children"][0]["components"][0]["anchoredPosition"] = Json::array({24, -3});
    add_child(guest, picture("Icon", kLeftMiddle, 50, -3, 46, 46, "icon_play"));
    add_child(panel, on_click(guest, login_call("Guest")));
    Json facebook = button("Facebook", kTop, 0, 248, 460, 76, "Sign In", kSignInBlue, 32);
    facebook["children"][0]["components"][0]["anchoredPosition"] = Json::array({24, -3});
    add_child(facebook, picture("Icon", kLeftMiddle, 50, -3, 50, 50, "cat_face"));
    add_child(panel, on_click(facebook, login_call("Facebook")));
    Json twitter = button("Twitter", kTop, 0, 324, 300, 52, "Twitter", "#36a8e0", 24);
    add_child(panel, on_click(twitter, login_call("Twitter")));

    // The rows are 52 high and 54 apart, so they stay 2 apart; the second one ends at 470 in the
    // 490 high panel.
    add_child(panel, agreement_row("Privacy", 390, "I accept the Privacy Policy", login_call("PrivacyPolicy")));
    add_child(panel, agreement_row("Agreement", 444, "I accept the User Agreement", login_call("UserAgreements")));
    add_child(canvas, panel);

    Json language = icon_button("Language", kTopRight, -84, 78, 96, "icon_chat", "#4a8fe0");
    add_child(language, label("Caption", kBottom, 0, 24, 180, 30, "Language", 20));
    add_child(canvas, on_click(language, login_call("OnLanguageSelectionClick")));
    add_child(canvas, language_popup(kLogin));

    // Shown while the next scene loads: it covers the buttons so nothing is pressed twice.
    Json loading = ui_object("Loading", kStretch, 0, 0, 0, 0);
    // Hidden at first; LoginSceneCalls holds the path to it in its Loading field. It is added as
    // the canvas's last child, after the panel and the language pop-up it has to cover.
    loading["active"] = false;
    loading["components"].push_back(image("bg_forest_sky", "#ffffff"));
    add_child(loading, picture("Hills", kStretch, 0, 0, 0, 0, "bg_forest_far"));
    add_child(loading, picture("Rays", kCenter, 0, -40, 760, 760, "ui_rays", "#ffffff38"));
    add_child(loading, picture("Cat", kCenter, 0, -50, 260, 260, "cat_run_1"));
    add_child(loading, label("Label", kCenter, 0, 140, 500, 70, "Loading", 44));
    add_child(canvas, loading);
    k.add_root(canvas);
    return k.scene("Login");
}

// --- the friends scene ----------------------------------------------------------------------

const std::string kFriends = "FriendsCanvas";
const std::string kPage = kFriends + "/Panel";
// The two handlers sit on different objects: this one on the canvas, the list's on the List object
// inside the panel. A button must name the one that owns its method.
std::string page_call(const std::string& action) { return kFriends + ":FacebookRequestFriendsHandler." + action; }
std::string list_call(const std::string& action) { return kPage + "/List:FacebookFriendsHandler." + action; }

// Both states of the page are built at once: the sign-in button is active and the toolbar starts
// inactive. The handler on the canvas gets paths to both, and to the labels and picture it fills
// in.
Json build_friends() {
    LevelKit k(theme_by_name("Snow"));
    add_backdrop(k);

    Json canvas{{"name", kFriends}};
    canvas["components"] = Json::array({Json{{"type", "Canvas"}, {"sortOrder", 10}},
                                        Json{{"type", "FacebookRequestFriendsHandler"},
                                             {"m_FacebookLoginButton", kPage + "/LoginButton"},
                                             {"m_FacebookRequestButton", kPage + "/Toolbar"},
                                             {"SelectAll", kPage + "/Toolbar/SelectAll/Box"},
                                             {"AskSelectedButton", kPage + "/Toolbar/Ask"},
                                             {"StatusText", kPage + "/Status"},
                                             {"PlayerName", kFriends + "/Player/Name"},
                                             {"PlayerPicture", kFriends + "/Player/Picture"}}});
    Json ribbon = picture("Ribbon", kTop, 0, 54, 520, 88, "hud_ribbon", "#4aa0e0");
    Json title = label("Title", kStretch, 0, -10, -120, 0, "Friends", 40);
    title["components"][1]["wrap"] = false;
    add_child(ribbon, title);
    add_child(canvas, ribbon);
    add_child(canvas, clicking(icon_button("Back", kTopLeft, 70, 58, 88, "icon_back", "#f0a030"), page_call("Back")));

    // Who is signed in: the picture and name arrive after the sign-in.
    Json player = ui_object("Player", kTopRight, -170, 58, 300, 76);
    player["components"].push_back(image("hud_pill", "#2d3a5ad0", false));
    Json face = picture("Picture", kLeftMiddle, 38, 0, 60, 60, "cat_face");
    // Index 1 is the Image here; keeping its aspect stops a picture that is not square from being
    // stretched into the 60 by 60 frame.
    face["components"][1]["preserveAspect"] = true;
    add_child(player, face);
    Json name = label("Name", kStretch, 34, -1, -96, 0, "", 24, "#ffffff", "middleLeft");
    name["components"][1]["wrap"] = false;
    // The label's text belongs to the handler, so the mark tells observe_texts not to tie it to a
    // translation key.
    add_child(player, texted_by_code(name));
    add_child(canvas, player);

    Json panel = ui_object("Panel", kCenter, 0, 46, 1000, 540);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    // Before sign-in: one big button.
    Json login = button("LoginButton", kCenter, 0, 0, 420, 92, "Sign In", kSignInBlue, 36);
    login["children"][0]["components"][0]["anchoredPosition"] = Json::array({24, -3});
    add_child(login, picture("Icon", kLeftMiddle, 52, -3, 56, 56, "cat_face"));
    add_child(panel, on_click(login, page_call("LoginButton")));
    Json status = label("Status", kTop, 0, 78, 900, 44, "", 26, kSoftInk, "middleCenter", false);
    add_child(panel, texted_by_code(status));

    // After sign-in: tick all, ask the ticked ones, and the list.
    Json toolbar = ui_object("Toolbar", kTop, 0, 50, 940, 64);
    // The whole toolbar hides as one object, which is why the handler's m_FacebookRequestButton
    // points at it and not at a single button.
    toolbar["active"] = false;
    Json all = ui_object("SelectAll", kLeftMiddle, 130, 0, 240, 56);
    Json all_box = tick_box("Box", kPage + "/Toolbar/SelectAll", kLeftMiddle, 28, 0, 48, false);
    // back() is the Toggle, as tick_box pushes it last. It and the Ask button below start out not
    // interactable.
    all_box["components"].back()["interactable"] = false;
    add_child(all, all_box);
    add_child(all, label("Text", kLeftMiddle, 140, 0, 170, 50, "Select All", 26, kInk, "middleLeft", false));
    add_child(toolbar, all);
    Json ask = button("Ask", kRightMiddle, -150, 0, 280, 64, "Ask for Help", "#f0a030", 28);
    // The Button component is found by its type, so this does not depend on the order in which
    // button() adds its parts.
    for (Json& c : ask["components"]) {
        if (c["type"] == "Button") c["interactable"] = false;
    }
    add_child(toolbar, on_click(ask, page_call("AskSelected")));
    add_child(toolbar, clicking(button("SignOut", kCenter, 40, 0, 200, 56, "Sign Out", "#9aa3b5", 24), page_call("SignOut")));
    add_child(panel, toolbar);

    // Its top edge sits under the toolbar: 112 down, four rows of 104.
    Json list = ui_object("List", kTop, -36, 320, 880, 416);
    add_child(list, ui_object("Content", kStretch, 0, 0, 0, 0));
    // rowHeight times visibleRows must equal the list's height, 4 x 104 = 416, and rowTemplate
    // must be the name under which add_social_templates registers the row.
    list["components"].push_back(Json{{"type", "FacebookFriendsHandler"},
                                      {"ScrollView", kPage + "/List"},
                                      {"Content", kPage + "/List/Content"},
                                      {"rowTemplate", "Friends/UserRow"},
                                      {"rowHeight", 104.0},
                                      {"visibleRows", 4}});
    add_child(panel, list);
    add_child(panel, clicking(icon_button("Up", kTopRight, -54, 170, 72, "icon_back", "#4a8fe0"), list_call("ScrollUp")));
    add_child(panel, clicking(icon_button("Down", kTopRight, -54, 460, 72, "icon_next", "#4a8fe0"), list_call("ScrollDown")));
    // The arrows point up and down.
    panel["children"][panel["children"].size() - 2]["rotation"] = Json::array({0, 0, -90});
    // Addresses the arrows by place, so they must stay the last two children when this runs. The
    // panel already holds its own copies, which is why they are changed through it. One turn
    // serves both because the two icons point opposite ways.
    panel["children"][panel["children"].size() - 1]["rotation"] = Json::array({0, 0, -90});
    add_child(canvas, panel);
    k.add_root(canvas);
    return k.scene("Friends");
}

/// One row of the friends list: the friend's picture, name, tick box and the two request
/// buttons (off until the friend has a request of that kind).
Json user_row() {
    // At 96 high and centred on 52, the row covers 4 to 100 of its 104 high slot, which leaves a
    // gap of 8 between neighbours.
    Json row = ui_object("UserRow", kTop, 0, 52, 860, 96);
    row["components"].push_back(image("ui_panel", "#eef4fc", false));
    Json face = picture("Picture", kLeftMiddle, 62, 0, 76, 76, "cat_face");
    face["components"][1]["preserveAspect"] = true;
    add_child(row, face);
    Json name = label("Name", kLeftMiddle, 270, 0, 300, 56, "", 28, kInk, "middleLeft", false);
    name["components"][1]["wrap"] = false;
    add_child(row, texted_by_code(name));
    // Switches a button off and gives it a grey, partly transparent disabled colour. It works on a
    // copy and returns it, so it can wrap button() directly.
    auto off = [](Json b) {
        for (Json& c : b["components"]) {
            if (c["type"] == "Button") {
                c["interactable"] = false;
                c["disabledColor"] = "#9aa0ae90";
            }
        }
        return b;
    };
    add_child(row, off(button("Send", kRightMiddle, -330, 0, 150, 60, "Send", "#43c24a", 22)));
    add_child(row, off(button("Receive", kRightMiddle, -170, 0, 150, 60, "Receive", "#f0a030", 22)));
    add_child(row, tick_box("Tick", ".", kRightMiddle, -52, 0, 56, false));
    // The template is not tied to one place in a scene, so its paths are relative to the row. This
    // replaces the path tick_box composed; it needs Tick to be the newest child and the Toggle its
    // last component.
    row["children"].back()["components"].back()["graphic"] = "Tick/Check";
    // Each value names a direct child of the row, so renaming a child above means renaming it
    // here.
    row["components"].push_back(Json{{"type", "UserItem"},
                                     {"Name", "Name"},
                                     {"ProfilePicture", "Picture"},
                                     {"checkBox", "Tick"},
                                     {"ReceiveButton", "Receive"},
                                     {"SendButton", "Send"}});
    return row;
}

}  // namespace

// The name in each pair repeats the one the builder passes to k.scene(); keep the two the same.
void add_social_scenes(SceneList& out) {
    out.emplace_back("Login", build_login());
    out.emplace_back("Friends", build_friends());
}

// Templates go out as bare object trees, not through LevelKit::scene(), so they have no camera or
// backdrop of their own.
void add_social_templates(SceneList& out) { out.emplace_back("Friends/UserRow", user_row()); }

}  // namespace levelgen
