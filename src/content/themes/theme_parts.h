#pragma once
// Decorations of each theme, drawn by theme_decorations.cpp: "deco_<theme>_<n>", world art
// at 80 px per unit. Standing pieces have their base on the bottom row; hanging pieces
// (stalactites, vines, icicles) have their top on the top row; falls tile vertically.
#include "content/art.h"

#include <string_view>
#include <vector>

namespace game {

/// One kind of decoration: how it is drawn and whether its picture tiles vertically (falls).
struct DecorationKind {
    engine::Image (*draw)() = nullptr;
    bool tiles_y = false;
};

/// A theme's decorations in texture order (forest: tree, bush, mushrooms, flowers, waterfall;
/// cave: crystals, stalactite, vines, glow mushrooms; snow: snowy pine, icicles, snowman,
/// snowy rock; lava: cracked stone, smoke, charred tree, lava fall). Empty for an unknown key.
const std::vector<DecorationKind>& decoration_kinds(std::string_view theme);

}  // namespace game
