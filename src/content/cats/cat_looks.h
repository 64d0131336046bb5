#pragma once
// The 20 cats a player can own: one look each, drawn with the common cat drawing and
// registered under the texture prefixes "cat0".."cat19". Cat 0 is the classic orange tabby;
// its frames are also registered under the old prefix "cat" for scenes written before the
// shop existed.
#include "content/art.h"

#include <string>

namespace game {

constexpr int kCatLookCount = 20;

/// The look of cat `index`; an index outside 0..19 gives cat 0's.
const CatLook& cat_look(int index);
/// "cat" + index in decimal; an index outside 0..19 gives "cat0".
std::string cat_prefix(int index);
/// Every cat's frames: "cat_*" (the old name of cat 0), then "cat0_*" .. "cat19_*".
ArtGroup cat_looks_art_group();

}  // namespace game
