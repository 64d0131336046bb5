#pragma once
// The UI kit: white (tintable) buttons, panel, slider parts, tab and glyph icons, plus the
// coloured toggles and coin and diamond icons. Drawn at twice the reference size
// (TextureOptions::density 2); sliceable pieces carry their nine-slice border.
#include "content/art.h"

namespace game {

ArtGroup ui_art_group();
/// The level HUD and its screens (frames, badges, the flying coin).
ArtGroup hud_art_group();

}  // namespace game
