#include "app/error_screen.h"

#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"

namespace app {

namespace {

using nlohmann::json;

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
    o["components"].push_back(json{{"type", "Text"}, {"text", text}, {"fontSize", size}, {"bold", bold}, {"color", colour}});
    return o;
}

}  // namespace

bool show_error_screen(Game& game, const std::string& scene, const std::string& cause) {
    json veil = rect("Veil", 0, 0, 1280, 720);
    veil["components"].push_back(json{{"type", "Image"}, {"color", "#1b2440"}});
    json panel = rect("Panel", 0, 0, 860, 420);
    panel["components"].push_back(json{{"type", "Image"}, {"sprite", "ui_panel"}, {"color", "#ffffff"}});
    json back = rect("Back", 0, 130, 420, 90);
    back["components"].push_back(json{{"type", "Image"}, {"sprite", "ui_button"}, {"color", "#43c24a"}});
    back["components"].push_back(json{{"type", "Button"}});
    back["components"].push_back(json{{"type", "PageLink"}, {"scene", kStartScene}});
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
    if (!r.ok) {
        engine::log::error("the error screen could not be built: {}", r.error);
        return false;
    }
    game.world().clear_scene_objects();
    for (engine::GameObject* root : r.roots) game.world().awaken(*root);
    return true;
}

}  // namespace app
