#pragma once
// Colours shared by the tool's pictures: one per map kind and one per theme.
#include "level_map.h"

#include "engine/base/math.h"

#include <string>

namespace levelcheck {

/// "Forest", "Cave", "Snow" or "Lava" from a level name's first letter ("f3" -> Forest);
/// empty when the name follows no theme.
std::string theme_of(const std::string& scene);

/// The theme's signature colour (chart bands, title accents); grey for no theme.
engine::Color theme_colour(const std::string& theme);
/// A very light tint of it, behind the overview's rows.
engine::Color theme_backdrop(const std::string& theme);

engine::Color kind_colour(Kind k);
/// The outline drawn around a filled shape of that kind.
engine::Color kind_edge(Kind k);

inline constexpr engine::Color kInk = engine::Color::rgb(0x24202E);        // text and frames
inline constexpr engine::Color kPathColour = engine::Color::rgb(0x1B1B1B, 0.85f);
inline constexpr engine::Color kTapColour = engine::Color::rgb(0xD81B60);
inline constexpr engine::Color kDeathColour = engine::Color::rgb(0xD50000);
inline constexpr engine::Color kNaiveDeathColour = engine::Color::rgb(0xEF6C00);
inline constexpr engine::Color kReverseColour = engine::Color::rgb(0x8E5BD8);
inline constexpr engine::Color kPassColour = engine::Color::rgb(0x2E7D32);
inline constexpr engine::Color kFailColour = engine::Color::rgb(0xC62828);

}  // namespace levelcheck
