#pragma once
// Builds UI pages as scene data: anchored rectangles (1280x720 reference, y down),
// images, texts, buttons and sliders in the house style.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace levelgen {

using Json = nlohmann::json;

struct Anchor {
    float min_x, min_y, max_x, max_y;
};
inline constexpr Anchor kCenter{0.5f, 0.5f, 0.5f, 0.5f};
inline constexpr Anchor kTop{0.5f, 0.0f, 0.5f, 0.0f};
inline constexpr Anchor kTopLeft{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Anchor kStretch{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Anchor kTopRight{1.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Anchor kBottom{0.5f, 1.0f, 0.5f, 1.0f};
inline constexpr Anchor kBottomRight{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Anchor kLeftMiddle{0.0f, 0.5f, 0.0f, 0.5f};
inline constexpr Anchor kRightMiddle{1.0f, 0.5f, 1.0f, 0.5f};
inline constexpr Anchor kMiddleRow{0.0f, 0.5f, 1.0f, 0.5f};

/// An object with a RectTransform: at (x, y) from the anchor, of size (w, h).
Json ui_object(const std::string& name, Anchor a, float x, float y, float w, float h);
Json& add_child(Json& parent, Json child);
Json image(const std::string& sprite, const std::string& colour = "#ffffff", bool raycast = true);
Json text(const std::string& s, float size, bool bold, const std::string& colour = "#ffffff",
          const std::string& alignment = "middleCenter");
/// A rounded button with a label, tinted `colour`.
Json button(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& label,
            const std::string& colour, float font_size = 32.0f);
/// A round icon button.
Json icon_button(const std::string& name, Anchor a, float x, float y, float size, const std::string& icon,
                 const std::string& colour);
/// An object holding one bold text, outlined in the house ink unless told otherwise.
Json label(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& s, float size,
           const std::string& colour = "#ffffff", const std::string& align = "middleCenter", bool outline = true);
/// An object holding one picture that lets taps through.
Json picture(const std::string& name, Anchor a, float x, float y, float w, float h, const std::string& sprite,
             const std::string& colour = "#ffffff");
/// Makes the button's click call `target` ("Object/Path:Component.Method"); returns the button.
Json& on_click(Json& button, const std::string& target);
/// Makes a label's text follow the interface language through a key with placeholders
/// ("Level {0}/{1}"): the scene's text is the key filled with args, and the label's code
/// fills it from then on. Returns the label.
Json& text_key(Json& label, const std::string& key, const std::vector<std::string>& args);
/// Gives every text of the tree that reads as words (two letters in a row) an observer
/// whose key is that English text, so it follows the interface language; figures, empty
/// texts and texts that already have one are left alone.
void observe_texts(Json& tree);
/// Marks a label whose component keeps its text in the interface language itself (the
/// loading page's dots): observe_texts leaves it without an observer. Returns the label.
Json& texted_by_code(Json& label);
/// A slider from 0 to 1; its path prefix is needed for the fill and handle references.
Json slider(const std::string& name, const std::string& path, Anchor a, float x, float y, float w, float value);

}  // namespace levelgen
