/*
 * Supplies a group whose piece builder returns an empty list.
 */
#include "menus/art/ui_art.h"

namespace game {

ArtGroup hud_art_group() { return {{}, [] { return std::vector<ArtPiece>{}; }}; }

}  // namespace game
