#pragma once
// Level art: per theme a sky, three parallax layers, ground, ground fill, a platform and
// decorations; plus the level markers (flags, reverse-gravity band, spring), the particle
// sprites (star, dust, spark) and the falls' sources.
//
// Layout of the background layers: each is a 16:9 picture meant to cover the whole 32 x 18
// unit view, drawn centred on the camera and scrolled with uv_offset.x (repeating
// horizontally). Their ground line sits in the lower third, above where the level's ground
// usually is; their bottom rows are dark, since they only show through gaps.
//
// Ground: "ground_<theme>" is a 4 x 2 unit strip whose top row is the walkable surface;
// repeat it with uv_scale.x = width / 4. Under a strip, "ground_<theme>_fill" (4 x 4 units,
// repeating both ways) continues it seamlessly when the fill's top edge shows the texture's
// top row: uv_scale = (width / 4, height / 4) and uv_offset.y = -uv_scale.y. Platforms
// (4 x 1.4 units) are walkable on their top row too.
#include "content/art.h"

#include <string>
#include <vector>

namespace game {

/// One group per theme ("bg_<theme>_sky", "bg_<theme>_far/mid/near", "ground_<theme>",
/// "ground_<theme>_fill", "platform_<theme>", "deco_<theme>_<n>").
std::vector<ArtGroup> theme_art_groups();
/// Flags, band, spring, particle sprites, and "fall_source_<theme>" (the rock a fall pours
/// from) for the themes whose decorations include a fall (forest, lava).
ArtGroup marker_art_group();
/// Stones, balls, wheels, the eagle, the flying enemy, lava burst sprites.
ArtGroup hazard_art_group();
/// Balance and breakable sticks, moving platforms, spinners.
ArtGroup platform_art_group();
/// Coin, diamond, key, door, jump pad, power-up visuals, fairy and dash targets.
ArtGroup pickup_art_group();
/// The tutorial highlight ring ("tutorial_ring", white, for tinting).
ArtGroup tutorial_art_group();
/// What drifts across a theme's sky (forest and snow clouds, lava smoke) as an 800 x 450
/// picture, clear where the sky shows, repeating sideways; empty for a theme without.
engine::Image sky_drift(const std::string& theme_key);

}  // namespace game
