/*
 * Provides the small builders from which the menus and scenes are put together as JSON object
 * trees. ui_object makes the base, a name and a RectTransform; image, text and the larger builders
 * add components after it, and add_child nests the results. Callers depend on that component
 * order, since several reach parts by index. After a tree is built, observe_texts walks it and
 * ties each fixed wording to a translation key, except for labels marked as filled by code or
 * already tied.
 */
#include "ui_kit.h"

#include <cctype>

namespace levelgen {

// The components end up as RectTransform at 0 and Text at 1; callers use index 1 to adjust
// wrapping and outline.
Json label(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& s, float size,
           const std::string& colour, const std::string& align, bool outline) {
    Json o = ui_object(name, a, x, y, w, h);
    o["components"].push_back(text(s, size, true, colour, align));
    if (outline) {
        o["components"].back()["outline"] = true;
        o["components"].back()["outlineColor"] = "#1b1430";
    }
    return o;
}

Json picture(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& sprite,
             const std::string& colour) {
    Json o = ui_object(name, a, x, y, w, h);
    o["components"].push_back(image(sprite, colour, false));
    return o;
}

// Replaces any earlier click target with this single one. An object without a Button component is
// left unchanged, so add the Button first. Returns the same object, which allows the call to be
// nested inside add_child.
Json& on_click(Json& button, const std::string& target) {
    for (Json& c : button["components"]) {
        if (c["type"] == "Button") c["onClick"] = Json::array({target});
    }
    return button;
}

// Shows the filled-in text but stores the raw key. With key "Level {0}" and args {"5"}, the Text
// reads "Level 5" while the observer keeps "Level {0}" and "5", so that the wording can be looked
// up with its placeholders intact.
Json& text_key(Json& label, const std::string& key, const std::vector<std::string>& args) {
    std::string shown = key;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (std::size_t at = shown.find(mark); at != std::string::npos; at = shown.find(mark)) shown.replace(at, mark.size(), args[i]);
    }
    for (Json& c : label["components"]) {
        if (c["type"] == "Text") c["text"] = shown;
    }
    label["components"].push_back(Json{{"type", "UITextObserver"}, {"key", key}, {"args", args}});
    return label;
}

namespace {

const char* const kTextedByCode = "textedByCode";  // a mark for observe_texts only, never written

}  // namespace

Json& texted_by_code(Json& label) {
    // Sets a temporary field on the object itself, not on a component; observe_object removes it,
    // so the tree must pass through observe_texts before it is written.
    label[kTextedByCode] = true;
    return label;
}

namespace {

// True when two letters stand side by side: "Play" and "OK" count, while "x2", "10:30" and a
// single letter do not. This keeps numbers and symbols from becoming translation keys.
bool reads_as_words(const std::string& s) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        // The casts matter because isalpha is undefined for negative values, which the bytes of
        // non-ASCII text can be where char is signed.
        if (std::isalpha(static_cast<unsigned char>(s[i - 1])) && std::isalpha(static_cast<unsigned char>(s[i]))) return true;
    }
    return false;
}

// A marked object only loses its mark; its children are still visited below. An object that
// already has an observer, for instance from text_key, keeps it and gets no second one.
void observe_object(Json& obj) {
    if (obj.contains(kTextedByCode)) {
        obj.erase(kTextedByCode);
    } else if (obj.contains("components")) {
        const Json* text = nullptr;
        bool observed = false;
        for (const Json& c : obj["components"]) {
            if (c["type"] == "Text") text = &c;
            if (c["type"] == "UITextObserver") observed = true;
        }
        if (text != nullptr && !observed && text->contains("text") && reads_as_words((*text)["text"].get<std::string>())) {
            // The key is copied out first because push_back may move the components in memory,
            // after which `text` would point at freed storage.
            const std::string key = (*text)["text"];
            obj["components"].push_back(Json{{"type", "UITextObserver"}, {"key", key}});
        }
    }
    if (obj.contains("children")) {
        for (Json& child : obj["children"]) observe_object(child);
    }
}

}  // namespace

// Accepts a whole scene, which has an "objects" list, or a single object such as a template. Run
// it once per tree: the first pass erases the marks, so a second could tie a code-filled label to
// a key.
void observe_texts(Json& tree) {
    if (tree.contains("objects")) {
        for (Json& o : tree["objects"]) observe_object(o);
    } else {
        observe_object(tree);
    }
}

// The RectTransform is always component 0, and callers overwrite its anchoredPosition through that
// index.
Json ui_object(const std::string& name, Anchor a, float x, float y, float w, float h) {
    Json rt{{"type", "RectTransform"},
            {"anchorMin", Json::array({a.min_x, a.min_y})},
            {"anchorMax", Json::array({a.max_x, a.max_y})},
            {"anchoredPosition", Json::array({x, y})},
            {"sizeDelta", Json::array({w, h})}};
    return Json{{"name", name}, {"components", Json::array({rt})}};
}

// Stores the child by value and returns a reference to the stored copy. Use that reference before
// adding another child to the same parent, since the array may then move.
Json& add_child(Json& parent, Json child) {
    if (!parent.contains("children")) parent["children"] = Json::array();
    parent["children"].push_back(std::move(child));
    return parent["children"].back();
}

Json image(const std::string& sprite, const std::string& colour, bool raycast) {
    Json j{{"type", "Image"}, {"color", colour}, {"raycastTarget", raycast}};
    if (!sprite.empty()) j["sprite"] = sprite;
    return j;
}

Json text(const std::string& s, float size, bool bold, const std::string& colour, const std::string& alignment) {
    return Json{{"type", "Text"}, {"text", s},       {"fontSize", size},
                {"bold", bold},   {"color", colour}, {"alignment", alignment}};
}

// Builds RectTransform, Image and Button in that order, with the label as child 0. Callers shift
// that label by index to fit an icon, so nothing should be added ahead of it.
Json button(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& label,
            const std::string& colour, float font_size) {
    Json b = ui_object(name, a, x, y, w, h);
    b["components"].push_back(image("ui_button", colour));
    b["components"].push_back(Json{{"type", "Button"}});
    Json l = ui_object("Label", kStretch, 0, -3, 0, 0);
    l["components"].push_back(text(label, font_size, true));
    l["components"].back()["outline"] = true;
    add_child(b, l);
    return b;
}

Json icon_button(const std::string& name, Anchor a, float x, float y, float size, const std::string& icon,
                 const std::string& colour) {
    Json b = ui_object(name, a, x, y, size, size);
    b["components"].push_back(image("ui_button_round", colour));
    b["components"].push_back(Json{{"type", "Button"}});
    // The inset grows with the button: a size of 96 gives -43.2, so the icon is 52.8 across, 55
    // percent of the button.
    Json i = ui_object("Icon", kStretch, 0, -2, -size * 0.45f, -size * 0.45f);
    i["components"].push_back(image(icon, "#ffffff", false));
    add_child(b, i);
    return b;
}

// `path` is the parent's path without the slider's own name, as the fill and handle are looked up
// at path/name/Area.
Json slider(const std::string& name, const std::string& path, Anchor a, float x, float y, float w, float value) {
    Json s = ui_object(name, a, x, y, w, 40);
    // An invisible image over the whole slider. The visible parts all turn raycast off, so they do
    // not get in the way of the pointer.
    s["components"].push_back(image("", "#00000000"));
    s["components"].push_back(Json{{"type", "Slider"},
                                   {"minValue", 0.0},
                                   {"maxValue", 1.0},
                                   {"value", value},
                                   {"fillRect", path + "/" + name + "/Area/Fill"},
                                   {"handleRect", path + "/" + name + "/Area/Handle"}});
    Json track = ui_object("Track", {0, 0.5f, 1, 0.5f}, 0, 0, 0, 22);
    track["components"].push_back(image("ui_slider_track", "#ffffff", false));
    add_child(s, track);
    Json area = ui_object("Area", kStretch, 0, 0, -8, 0);
    // Value doubles as an anchor, so it must lie between 0 and 1. At 0.25 the fill spans the first
    // quarter of the area, and the handle, with both anchors at 0.25, sits centred on the fill's
    // end at its fixed size of 46.
    Json fill = ui_object("Fill", {0, 0.5f, value, 0.5f}, 0, 0, 0, 22);
    fill["components"].push_back(image("ui_slider_fill", "#4a8fe0", false));
    add_child(area, fill);
    Json handle = ui_object("Handle", {value, 0.5f, value, 0.5f}, 0, 0, 46, 46);
    handle["components"].push_back(image("ui_slider_knob", "#ffffff", false));
    add_child(area, handle);
    add_child(s, area);
    return s;
}

}  // namespace levelgen
