#pragma once
// Small value types of the UI toolkit. Rectangles are the renderer's Rect in reference
// coordinates (1280x720, origin top-left, y down); enumerations are spelt in scene files as
// lowerCamelCase names ("radial360", "middleCenter"); their indices are accepted too.
#include "engine/base/math.h"
#include "engine/render/render.h"
#include "engine/scene/fields.h"

#include <array>
#include <string>

namespace engine {

/// The whole reference frame: the rect of every canvas.
constexpr Rect kUiScreenRect{0.0f, 0.0f, static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};

/// Where a text sits in its rect.
/// Component::roles() bits of the UI kinds, so the UI walk can sort components without casts.
namespace ui_role {
inline constexpr unsigned kGraphic = 1u << 0;
inline constexpr unsigned kSelectable = 1u << 1;
inline constexpr unsigned kCanvasGroup = 1u << 2;
inline constexpr unsigned kCanvas = 1u << 3;
inline constexpr unsigned kButton = 1u << 4;
inline constexpr unsigned kRectTransform = 1u << 5;
// Bits 8 and up belong to the physics (engine/physics/roles.h).
}  // namespace ui_role

enum class TextAnchor { TopLeft, TopCenter, TopRight, MiddleLeft, MiddleCenter, MiddleRight, BottomLeft, BottomCenter, BottomRight };

/// What an InputField accepts.
enum class ContentType { Standard, IntegerNumber };

/// Scene-file names of an enumeration, in enumerator order.
template <typename E>
struct EnumNames;

template <>
struct EnumNames<FillMethod> {  // the renderer's fill methods
    static constexpr std::array<const char*, 3> names{"horizontal", "vertical", "radial360"};
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<const char*, 9> names{"topLeft",    "topCenter",    "topRight",
                                                      "middleLeft", "middleCenter", "middleRight",
                                                      "bottomLeft", "bottomCenter", "bottomRight"};
};
template <>
struct EnumNames<ContentType> {
    static constexpr std::array<const char*, 2> names{"standard", "integerNumber"};
};

namespace detail {
template <typename E>
struct NamedEnumTraits {
    static constexpr const char* kind = "enum";
    static std::string read(const Json& j, E& out, FieldContext&) {
        const auto& names = EnumNames<E>::names;
        if (j.is_number_integer()) {
            const int v = j.get<int>();
            if (v < 0 || v >= static_cast<int>(names.size())) return "enumeration value out of range";
            out = static_cast<E>(v);
            return {};
        }
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (s == names[i]) {
                    out = static_cast<E>(i);
                    return {};
                }
            }
        }
        std::string all;
        for (const char* n : names) all += (all.empty() ? "" : ", ") + std::string(n);
        return "expected one of " + all;
    }
    static Json write(const E& v) { return EnumNames<E>::names[static_cast<std::size_t>(v)]; }
};
}  // namespace detail

template <>
struct FieldTraits<FillMethod> : detail::NamedEnumTraits<FillMethod> {};
template <>
struct FieldTraits<TextAnchor> : detail::NamedEnumTraits<TextAnchor> {};
template <>
struct FieldTraits<ContentType> : detail::NamedEnumTraits<ContentType> {};

/// Component-wise colour product (a tint applied to a colour).
constexpr Color tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
