#pragma once
// Hazards: falling stones and their spawner, the creeper ball, lava balls, rock falls, spike
// and wooden wheels, the flying enemy and the eagle, each under the group "Hazards".
// Positions in metres; "ground_y" is the top of the surface an object rests on. Things
// that kill the cat carry the tag "Enemy"; the stone slabs, the wooden wheel and the
// eagle do not.
#include "level_kit.h"

namespace levelgen {

/// A stone slab centred at (x, y), `w` wide and 1 thick, that the cat can stand on; it drops
/// 0.07 s after the cat leaves it.
void add_falling_stone(LevelKit& k, float x, float y, float w);
/// A trigger at x (8 tall, on ground_y) that drops a killing stone from (drop_x, drop_y)
/// each time the cat enters it.
void add_stone_spawner(LevelKit& k, float x, float ground_y, float drop_x, float drop_y);
/// A spiky ball resting on ground_y at x, turning `rotate_speed` degrees a frame.
void add_creeper_ball(LevelKit& k, float x, float ground_y, float radius = 1.0f, float rotate_speed = -4.0f);
/// A lava ball at (x, y) that bursts when the cat touches it.
void add_lava_ball(LevelKit& k, float x, float y, float radius = 0.8f);
/// A rock fall: the cat passing x sets a rock falling `drop` units onto ground_y at x + ahead.
void add_rocks(LevelKit& k, float x, float ground_y, float ahead = 10.0f, float drop = 14.0f);
/// A spiked wheel at (x, y) turning `speed` full turns a second (negative: clockwise).
void add_spike_wheel(LevelKit& k, float x, float y, float radius = 1.5f, float speed = -0.5f);
/// A wooden wheel on an axle at (x, y), spun clockwise by a small torque; the cat rides it.
void add_wooden_wheel(LevelKit& k, float x, float y, float radius = 2.0f);
/// A flying enemy at (x, y) that chases the cat at `speed` once it is within awake_distance.
void add_flying_enemy(LevelKit& k, float x, float y, float speed = 4.0f, float awake_distance = 12.0f);
/// An eagle that swoops on the cat from behind as the level starts and carries it off; it
/// grabs when it is within catch_height above the cat (at least 2 keeps it carrying).
void add_eagle(LevelKit& k, float step_time = 18.0f, float catch_height = 2.5f);
/// A solid floor from x0 to x1 centred at height y, tagged "Destroyer": falling stones that
/// reach it are removed, and a cat that falls onto it dies.
void add_destroyer(LevelKit& k, float x0, float x1, float y);

}  // namespace levelgen
