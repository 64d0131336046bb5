#pragma once
// Platforms and sticks the cat rides: balance sticks on a hinge, breakable sticks, moving
// platforms and spinners, all under the top-level group "Platforms2". Positions in metres;
// each function returns the scene path of the object carrying the behaviour.
#include "level_kit.h"

#include <string>

namespace levelgen {

/// A plank `length` long centred on its hinge at (x, y), joined to the world there. It tips
/// up to max_tilt degrees either way under the cat and snaps back after the cat has left.
std::string add_balance_stick(LevelKit& k, float x, float y, float length = 6.0f, float max_tilt = 15.0f);

/// What breaks a breakable stick.
enum class BreakBy {
    Landing,  ///< a trigger band on its top: the pieces drop and stop colliding 1 s later
    Mount,    ///< touching the solid mount at its left end: the pieces drop and keep colliding
};
/// A stick of `pieces` planks, each piece_length long, centred at (x, y) (its top at y + 0.25).
std::string add_breakable_stick(LevelKit& k, float x, float y, int pieces = 3, float piece_length = 2.0f,
                                BreakBy by = BreakBy::Landing);

/// A mechanical slab `width` wide centred at (x, y) that shuttles to (x + dx, y + dy) and back
/// at `speed` units/s, over a rail that shows its route.
std::string add_moving_platform(LevelKit& k, float x, float y, float width, float dx, float dy, float speed);

/// A solid cog of `radius` at (x, y) spinning at degrees_per_second (counter-clockwise > 0);
/// `deadly` tags it "Enemy" (its teeth kill).
std::string add_spinner(LevelKit& k, float x, float y, float radius, float degrees_per_second, bool deadly = false);

}  // namespace levelgen
