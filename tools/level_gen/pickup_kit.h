#pragma once
// Pickups and the level objects the cat meets through contacts: coins, diamonds, keys,
// checkpoints, jump pads, doors, treadmills, the finish trigger, the fairy ride, the dash
// targets, souls and card eggs. Positions in metres; "ground_y" is the top of the surface an object stands on.
#include "level_kit.h"

#include <utility>
#include <vector>

namespace levelgen {

void add_coin(LevelKit& k, float x, float y);
/// n coins from x0 to x1 at height y, lifted by `arc` in the middle (a jump's curve).
void add_coin_row(LevelKit& k, float x0, float x1, float y, int n, float arc = 0.0f);
void add_diamond(LevelKit& k, float x, float y);
/// A key stops the camera for the rest of the level: only just before the finish.
void add_key(LevelKit& k, float x, float y);
void add_checkpoint(LevelKit& k, float x, float ground_y);
void add_jump_pad(LevelKit& k, float x, float ground_y, float force, float speed = 1.0f);
/// A door at x and its exit at (exit_x, exit_y); both stand on their ground.
void add_door(LevelKit& k, float x, float ground_y, float exit_x, float exit_ground_y, float speed = 1.0f,
              float journey = 1.0f);
/// A belt strip on the ground with its enter and exit triggers.
void add_treadmill(LevelKit& k, float x0, float x1, float ground_y);
/// The finish trigger "LC" at x (next to "End").
void add_finish(LevelKit& k, float x, float ground_y);
/// The fairy ride: a pick-up trigger at the first waypoint, a drop at the last; wires the cat.
void add_fairy_ride(LevelKit& k, const std::vector<std::pair<float, float>>& waypoints, float percents_per_second);
/// A soul at (x, y) that the cat's touch counts in the level's event log (added with the soul
/// on first use).
void add_soul(LevelKit& k, float x, float y);
/// A golden egg at (x, y) carrying a piece of one of the three collectible cards.
void add_card_egg(LevelKit& k, float x, float y);
/// Dash targets in order; wires the cat.
void add_speedster_targets(LevelKit& k, const std::vector<std::pair<float, float>>& targets);

}  // namespace levelgen
