/*
 * Supplies a hazard art group whose builder returns an empty list of pieces.
 */
#include "level_objects/art/level_art.h"

namespace game {

ArtGroup hazard_art_group() { return {{}, [] { return std::vector<ArtPiece>{}; }}; }

}  // namespace game
