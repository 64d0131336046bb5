/*
 * Turns a failed scene load into something the player can read and leave. Both entry points
 * assemble JSON scene data, have the scene loader build it and then awaken the resulting roots;
 * the full screen also clears the old scene in between, while the overlay leaves it in place. The
 * overlay pauses the world clock as it awakes and holds the previous time scale until Back or its
 * own destruction returns it. Its texts are filled in last, so a later failure can reuse the open
 * overlay by writing them again.
 */
#include "app/error_screen.h"

#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace app {

namespace {

using nlohmann::json;

// Both anchors sit at the parent's centre, so x and y are offsets from there and w and h are the
// full size, whatever size the parent has.
json rect(const std::string& name, float x, float y, float w, float h) {
    return json{{"name", name},
                {"components", json::array({json{{"type", "RectTransform"},
                                                  {"anchorMin", {0.5, 0.5}},
                                                  {"anchorMax", {0.5, 0.5}},
                                                  {"anchoredPosition", {x, y}},
                                                  {"sizeDelta", {w, h}}}})}};
}

json label(const std::string& name, float y, float h, const std::string& text, float size, bool bold,
           const std::string& colour) {
    json o = rect(name, 0, y, 760, h);
    // Appending works because rect makes "components" an array; the RectTransform stays its first
    // entry.
    o["components"].push_back(json{{"type", "Text"}, {"text", text}, {"fontSize", size}, {"bold", bold}, {"color", colour}});
    return o;
}

/// A rect filling its parent (the whole screen under a canvas), whatever the window's shape.
json stretched(const std::string& name) {
    return json{{"name", name},
                {"components", json::array({json{{"type", "RectTransform"},
                                                  {"anchorMin", {0, 0}},
                                                  {"anchorMax", {1, 1}},
                                                  {"sizeDelta", {0, 0}}}})}};
}

bool ends_with(const std::string& s, const std::string& tail) {
    // The length test must come first: the sizes are unsigned, so a shorter s would wrap the
    // subtraction to a huge start position and compare would throw. With a 20-character cause and
    // the 13 characters of "no such scene", the comparison starts at 7.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// The overlay as scene data; its texts are written by ErrorOverlay::show once it is built.
json overlay_scene() {
    // See-through, so the player sees the scene is still there behind it.
    json veil = stretched("Veil");
    veil["components"].push_back(json{{"type", "Image"}, {"color", "#1b2440cc"}});
    json panel = rect("Panel", 0, 0, 860, 420);
    panel["components"].push_back(json{{"type", "Image"}, {"sprite", "ui_panel"}, {"color", "#ffffff"}});
    json back = rect("Back", 0, 130, 420, 90);
    back["components"].push_back(json{{"type", "Image"}, {"sprite", "ui_button"}, {"color", "#43c24a"}});
    // The action name at the end must match the one ErrorOverlay::declare registers, or the button
    // no longer reaches Back.
    back["components"].push_back(json{{"type", "Button"}, {"onClick", json::array({"ErrorOverlay:ErrorOverlay.Back"})}});
    back["children"] = json::array({label("Label", 0, 90, "Back", 30, true, "#ffffff")});
    panel["children"] = json::array({label("Title", -140, 60, "This screen could not be opened", 36, true, "#2d3a5a"),
                                     label("Message", -55, 90, "", 26, false, "#2d3a5a"),
                                     label("Detail", 30, 70, "", 17, false, "#6a7390"), back});
    // The message and detail paths spell out the object names from this root down, so renaming the
    // canvas, Panel or either label means changing them too. The ErrorOverlay component sits on
    // the root itself because find_open looks at roots only.
    json canvas{{"name", "ErrorOverlay"},
                {"components", json::array({json{{"type", "Canvas"}, {"sortOrder", 100}},
                                            json{{"type", "ErrorOverlay"},
                                                 {"message", "ErrorOverlay/Panel/Message"},
                                                 {"detail", "ErrorOverlay/Panel/Detail"}}})},
                {"children", json::array({veil, panel})}};
    return json{{"format", 1}, {"name", "error overlay"}, {"objects", json::array({canvas})}};
}

}  // namespace

// Matches on the end of the cause, so any file name or other detail in front of the known words
// does not matter. The wording of those endings is a contract with the scene manager.
std::string plain_load_error(const std::string& scene, const std::string& cause) {
    // The scene manager's causes end in these words; anything else is a fault in the data.
    if (ends_with(cause, "no such scene")) return "There is no screen called '" + scene + "' in this game.";
    if (ends_with(cause, "cannot open file")) return "The file of '" + scene + "' could not be opened.";
    if (ends_with(cause, "not valid JSON")) return "The file of '" + scene + "' is damaged and could not be read.";
    return "'" + scene + "' has a mistake in its data, so it was not opened.";
}

void ErrorOverlay::declare(engine::FieldTable<ErrorOverlay>& t) {
    t.field("message", &ErrorOverlay::message).field("detail", &ErrorOverlay::detail).action("Back", &ErrorOverlay::Back);
}

void ErrorOverlay::awake() {
    // The scene behind must not play on unseen; a pause menu's 0 is kept for after Back.
    engine::Clock& clock = world().clock();
    // Read before the clock is set to 0; the other way round, 0 would be saved and Back would
    // leave the scene frozen.
    resume_scale_ = clock.time_scale();
    clock.set_time_scale(0.0f);
    paused_ = true;
}

void ErrorOverlay::on_destroy() {
    // Gone with its scene (another scene loaded meanwhile): that scene must not start frozen.
    resume();
}

void ErrorOverlay::show(const std::string& scene, const std::string& cause) {
    // Each label is written only if its reference resolves, so a missing one does not stop the
    // other.
    if (engine::UiText* m = message.get()) m->set_text(plain_load_error(scene, cause));
    if (engine::UiText* d = detail.get()) d->set_text(cause);
}

// The scale goes back before the object is destroyed, and closing_ hides this overlay from
// find_open. A failure arriving in between therefore opens a fresh overlay, which saves the
// scene's real scale and not this one's 0.
void ErrorOverlay::Back() {
    if (closing_) return;
    closing_ = true;
    resume();
    world().destroy(game_object());
}

void ErrorOverlay::resume() {
    // Makes the restore happen once. Back and on_destroy both come here, and a second restore
    // would overwrite any scale the scene had set since.
    if (!paused_) return;
    paused_ = false;
    world().clock().set_time_scale(resume_scale_);
}

ErrorOverlay* ErrorOverlay::find_open(const engine::World& world) {
    for (engine::GameObject* root : world.roots()) {
        ErrorOverlay* o = root->get_component<ErrorOverlay>();
        if (o != nullptr && !o->closing_ && !o->destroyed()) return o;
    }
    return nullptr;
}

bool show_error_screen(Game& game, const std::string& scene, const std::string& cause) {
    json veil = rect("Veil", 0, 0, 1280, 720);
    // The same colour as the camera background below, so a window larger than this fixed 1280 by
    // 720 veil shows no edge around it.
    veil["components"].push_back(json{{"type", "Image"}, {"color", "#1b2440"}});
    json panel = rect("Panel", 0, 0, 860, 420);
    panel["components"].push_back(json{{"type", "Image"}, {"sprite", "ui_panel"}, {"color", "#ffffff"}});
    json back = rect("Back", 0, 130, 420, 90);
    back["components"].push_back(json{{"type", "Image"}, {"sprite", "ui_button"}, {"color", "#43c24a"}});
    back["components"].push_back(json{{"type", "Button"}});
    back["components"].push_back(json{{"type", "PageLink"}, {"scene", kFirstLevel}});
    back["children"] = json::array({label("Label", 0, 90, "Play the first level", 30, true, "#ffffff")});
    panel["children"] = json::array({label("Title", -140, 60, "This screen could not be opened", 36, true, "#2d3a5a"),
                                     label("Cause", -40, 120, "Scene '" + scene + "': " + cause, 22, false, "#4a5470"),
                                     back});
    json canvas{{"name", "ErrorScreen"},
                {"components", json::array({json{{"type", "Canvas"}, {"sortOrder", 100}}})},
                {"children", json::array({veil, panel})}};
    json cam{{"name", "Main Camera"},
             {"components", json::array({json{{"type", "Camera"}, {"background", "#1b2440"}}})}};
    json data{{"format", 1}, {"name", "error"}, {"objects", json::array({cam, canvas})}};

    engine::LoadResult r = game.scenes().loader().build_scene(data, "error screen");
    // Checked before anything is cleared, so a failed build leaves the current scene as it was.
    if (!r.ok) {
        engine::log::error("the error screen could not be built: {}", r.error);
        return false;
    }
    // The old scene goes after the new roots are built but before they are awakened.
    game.world().clear_scene_objects();
    for (engine::GameObject* root : r.roots) game.world().awaken(*root);
    return true;
}

bool show_error_overlay(Game& game, const std::string& scene, const std::string& cause) {
    if (ErrorOverlay* open = ErrorOverlay::find_open(game.world())) {
        open->show(scene, cause);  // one overlay at a time; it keeps the scale it first paused
        return true;
    }
    engine::LoadResult r = game.scenes().loader().build_scene(overlay_scene(), "error overlay");
    if (!r.ok) {
        engine::log::error("the error overlay could not be built: {}", r.error);
        return false;
    }
    for (engine::GameObject* root : r.roots) game.world().awaken(*root);
    // The scene data holds a single object, the canvas, so the front root is the one carrying the
    // component.
    ErrorOverlay* overlay = r.roots.empty() ? nullptr : r.roots.front()->get_component<ErrorOverlay>();
    if (overlay == nullptr) return false;
    overlay->show(scene, cause);
    return true;
}

}  // namespace app
