#pragma once
// Level art: per theme a sky, three parallax layers, ground, ground fill, a platform and
// decorations; plus the level markers (flags, reverse-gravity band, spring) and the particle
// sprites (star, dust, spark).
//
// Layout of the background layers: each is a 16:9 picture meant to cover the whole 32 x 18
// unit view, drawn centred on the camera and scrolled with uv_offset.x (repeating
// horizontally). Their ground line sits in the lower third, above where the level's ground
// usually is. Ground and platform tops are the top row of their textures.
#include "gameplay/art/art.h"

#include <vector>

namespace game {

/// One group per theme ("bg_<theme>_sky", "bg_<theme>_far/mid/near", "ground_<theme>",
/// "ground_<theme>_fill", "platform_<theme>", "deco_<theme>_<n>").
std::vector<ArtGroup> theme_art_groups();
/// Flags, band, spring and particle sprites.
ArtGroup marker_art_group();

}  // namespace game
