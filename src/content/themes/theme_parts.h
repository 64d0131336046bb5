#pragma once
// Decorations of each theme, drawn by theme_decorations.cpp: "deco_<theme>_<n>", world art
// at 80 px per unit. Standing pieces have their base on the bottom row; hanging pieces
// (stalactites, vines, icicles) have their top on the top row; falls tile vertically.
#include "content/art.h"

#include <vector>

namespace game {

constexpr int kForestDecorations = 5;  // tree, bush, mushrooms, flowers, waterfall
constexpr int kCaveDecorations = 4;    // crystals, stalactite (hangs), vines (hang), glow mushrooms
constexpr int kSnowDecorations = 4;    // snowy pine, icicles (hang), snowman, snowy rock
constexpr int kLavaDecorations = 4;    // cracked stone, smoke, charred tree, lava fall

std::vector<ArtPiece> forest_decorations();
std::vector<ArtPiece> cave_decorations();
std::vector<ArtPiece> snow_decorations();
std::vector<ArtPiece> lava_decorations();

}  // namespace game
