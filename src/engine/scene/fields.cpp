/*
 * Turns field ranges into text, checks JSON numbers against them and reads colours. check_range()
 * builds its message from FieldRange::text(), and an empty string means success throughout.
 */
#include "engine/scene/fields.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
// Shortest form that reads back the same, as in scene files ("0.5", "1e+06").
std::string number_text(double v) {
    // Whole numbers below 1e15 go through an integer, so 50.0 prints as "50" and not "50.0".
    return Json(v == static_cast<double>(static_cast<long long>(v)) && std::fabs(v) < 1e15 ? Json(static_cast<long long>(v))
                                                                                         : Json(v))
        .dump();
}
}  // namespace

std::string FieldRange::text() const {
    const bool has_lo = std::isfinite(lo);
    const bool has_hi = std::isfinite(hi);
    // The ".." form implies that both ends are included, so an open lower end is spelled out: 0 to
    // 100 becomes "> 0, <= 100".
    if (has_lo && has_hi && !lo_open) return number_text(lo) + ".." + number_text(hi);
    std::string s;
    if (has_lo) s = (lo_open ? "> " : ">= ") + number_text(lo);
    if (has_hi) s += (s.empty() ? "<= " : ", <= ") + number_text(hi);
    return s;
}

std::string FieldInfo::check_range(const Json& j) const {
    const auto check = [this](const Json& v) -> std::string {
        // Values that are not numbers pass here; the field's own reader judges their type.
        if (!v.is_number() || range.contains(v.get<double>())) return {};
        return v.dump() + " is outside " + range.text() + (unit.empty() ? "" : " " + unit);
    };
    if (!j.is_array()) return check(j);
    for (const Json& e : j) {
        if (auto s = check(e); !s.empty()) return s;
    }
    return {};
}

std::string FieldTraits<Color>::read(const Json& j, Color& out, FieldContext&) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "expected a colour like \"#ffcc00\"";
        char* end = nullptr;
        const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
        // Parsing must reach the terminator: "#12345g" stops at the g and is refused.
        if (end == nullptr || *end != '\0') return "expected a colour like \"#ffcc00\"";
        if (s.size() == 7) {
            out = Color::rgb(static_cast<std::uint32_t>(v));
        } else {
            // The lowest byte is alpha and the shift drops it from the colour: 80 gives 128 / 255,
            // about 0.5.
            out = Color::rgb(static_cast<std::uint32_t>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
        }
        return {};
    }
    // Alpha starts at 1, so three numbers give an opaque colour.
    float v[4] = {1, 1, 1, 1};
    auto e = detail::read_floats(j, v, 3, 4);
    if (e.empty()) out = {v[0], v[1], v[2], v[3]};
    return e;
}

}  // namespace engine
