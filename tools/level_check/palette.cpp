/*
 * Maps level names to themes, and themes and map kinds to fixed colours, by plain lookup with no
 * shared state. theme_of makes the strings that theme_colour and theme_backdrop compare exactly,
 * so a renamed theme must change in all three. A name without a theme gives an empty string, which
 * the two colour lookups answer with a neutral grey.
 */
#include "palette.h"

#include <cctype>

namespace levelcheck {

using engine::Color;

std::string theme_of(const std::string& scene) {
    // A digit must follow the letter: "f3" and "F12" pass, "forest" gives an empty string. The
    // casts matter because isdigit and tolower are undefined for negative char values.
    if (scene.size() < 2 || std::isdigit(static_cast<unsigned char>(scene[1])) == 0) return {};
    switch (std::tolower(static_cast<unsigned char>(scene[0]))) {
        case 'f': return "Forest";
        case 'c': return "Cave";
        case 's': return "Snow";
        case 'l': return "Lava";
        default: return {};
    }
}

Color theme_colour(const std::string& theme) {
    if (theme == "Forest") return Color::rgb(0x43A047);
    if (theme == "Cave") return Color::rgb(0x5E35B1);
    if (theme == "Snow") return Color::rgb(0x4FA3D9);
    if (theme == "Lava") return Color::rgb(0xD84315);
    return Color::rgb(0x9E9E9E);
}

Color theme_backdrop(const std::string& theme) {
    if (theme == "Forest") return Color::rgb(0xEEF6EA);
    if (theme == "Cave") return Color::rgb(0xEFEBF5);
    if (theme == "Snow") return Color::rgb(0xEBF4FA);
    if (theme == "Lava") return Color::rgb(0xF8EDE8);
    return Color::rgb(0xF2F2F2);
}

Color kind_colour(Kind k) {
    switch (k) {
        case Kind::Solid: return Color::rgb(0x6B5B4E);
        case Kind::Ceiling: return Color::rgb(0x4F5573);
        case Kind::Platform: return Color::rgb(0xC08A4E);
        case Kind::Moving: return Color::rgb(0x2F7FE0);
        case Kind::Hazard: return Color::rgb(0xE53935);
        // The same red as Hazard but faint; kind_edge gives it a much stronger outline of that
        // red.
        case Kind::HazardZone: return Color::rgb(0xE53935, 0.10f);
        case Kind::KillFloor: return Color::rgb(0x8E1B1B);
        case Kind::Coin: return Color::rgb(0xF5C518);
        case Kind::Diamond: return Color::rgb(0x1FC8E3);
        case Kind::Pickup: return Color::rgb(0x9C4DCC);
        case Kind::Checkpoint: return Color::rgb(0x2E9E44);
        case Kind::JumpPad: return Color::rgb(0xFF9800);
        case Kind::Door: return Color::rgb(0x00897B);
        case Kind::Treadmill: return Color::rgb(0x8D8D8D);
        case Kind::End: return Color::rgb(0x212121);
        case Kind::Finish: return Color::rgb(0xFFC107, 0.35f);
    }
    // Reached by a value outside the cases above. The switch has no default, so a compiler can
    // warn about a new Kind left out here.
    return Color::rgb(0x000000);
}

Color kind_edge(Kind k) {
    switch (k) {
        case Kind::Coin: return Color::rgb(0x8A6D00);
        case Kind::Diamond: return Color::rgb(0x0B6E7E);
        case Kind::Platform: return Color::rgb(0x6E4A22);
        case Kind::Moving: return Color::rgb(0x174A8C);
        case Kind::Hazard: return Color::rgb(0x7F1010);
        case Kind::HazardZone: return Color::rgb(0xE53935, 0.7f);
        case Kind::JumpPad: return Color::rgb(0x9A5A00);
        case Kind::Door: return Color::rgb(0x00463F);
        case Kind::Finish: return Color::rgb(0xC79100);
        // A new Kind without its own case lands here silently, unlike in kind_colour.
        default: return Color::rgb(0x2A2333);
    }
}

}  // namespace levelcheck
