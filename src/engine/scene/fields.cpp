#include "engine/scene/fields.h"

#include <cstdlib>

namespace engine {

std::string FieldTraits<Color>::read(const Json& j, Color& out, FieldContext&) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "expected a colour like \"#ffcc00\"";
        char* end = nullptr;
        const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
        if (end == nullptr || *end != '\0') return "expected a colour like \"#ffcc00\"";
        if (s.size() == 7) {
            out = Color::rgb(static_cast<std::uint32_t>(v));
        } else {
            out = Color::rgb(static_cast<std::uint32_t>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
        }
        return {};
    }
    float v[4] = {1, 1, 1, 1};
    auto e = detail::read_floats(j, v, 3, 4);
    if (e.empty()) out = {v[0], v[1], v[2], v[3]};
    return e;
}

}  // namespace engine
