#pragma once
// Builds UI pages as scene data: anchored rectangles (1280x720 reference, y down),
// images, texts, buttons and sliders in the house style.
#include <nlohmann/json.hpp>

#include <string>

namespace levelgen {

using Json = nlohmann::json;

struct Anchor {
    float min_x, min_y, max_x, max_y;
};
inline constexpr Anchor kCenter{0.5f, 0.5f, 0.5f, 0.5f};
inline constexpr Anchor kTop{0.5f, 0.0f, 0.5f, 0.0f};
inline constexpr Anchor kTopLeft{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Anchor kStretch{0.0f, 0.0f, 1.0f, 1.0f};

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
/// A slider from 0 to 1; its path prefix is needed for the fill and handle references.
Json slider(const std::string& name, const std::string& path, Anchor a, float x, float y, float w, float value);

}  // namespace levelgen
