#pragma once
// The hand-written segment templates a level is made of. Each one starts where the cat runs
// on open ground at (c.x, c.y), lays out its piece, leaves open ground behind it for the
// next, and records the taps that carry the cat through it.
#include "course.h"

namespace levelgen {

// --- running ground ---------------------------------------------------------------------
/// Plain ground with coins and a decoration or two.
void flat(Course& c, float len);
/// A checkpoint on a short run.
void checkpoint(Course& c);
/// A belt strip that speeds the cat up.
void treadmill(Course& c, float len);

// --- jumps --------------------------------------------------------------------------------
/// A gap `width` wide; the far side `rise` higher (negative: lower).
void gap(Course& c, float width, float rise = 0.0f);
/// A wall up (`rise` > 0, jumped) or a drop down (`rise` < 0, run off).
void step(Course& c, float rise);
/// A wide pit crossed on `n` floating platforms `plat_w` wide, `gap_w` apart.
void hops(Course& c, int n, float plat_w, float gap_w);
/// Stone slabs over a pit that fall once the cat has left them.
void stone_hops(Course& c, int n, float slab_w, float gap_w);

// --- hazards ------------------------------------------------------------------------------
/// Spiked wheels on the ground, jumped one by one.
void spike_wheels(Course& c, int n, float spacing, float turns_per_second);
/// A spiky ball resting on the ground.
void creeper_ball(Course& c, float radius);
/// A rock that falls ahead of the cat as it passes.
void rock_fall(Course& c);
/// Lava balls floating over the path: a low jump passes under the high ones.
void lava_balls(Course& c, int n);
/// A spinning cog with deadly teeth to jump over.
void spinner(Course& c, float radius, float degrees_per_second);
/// A flying enemy that comes for the cat.
void flying_enemy(Course& c, float speed);
/// A trigger that drops a stone behind the cat.
void stone_spawner(Course& c);

// --- rides --------------------------------------------------------------------------------
/// A pit crossed on a shuttling platform (sideways or up and down).
void shuttle_crossing(Course& c, float pit, bool vertical, float period);
/// A lift up to higher ground `rise` above.
void lift(Course& c, float rise);
/// A pit crossed on a balance stick.
void balance_crossing(Course& c, float pit);
/// A pit bridged by a stick that breaks under the cat: jumped in one go.
void breakable_bridge(Course& c, int pieces);
/// A wooden wheel in a pit, ridden across.
void wooden_wheel(Course& c);
/// A jump pad that throws the cat up onto a ledge `rise` high, a diamond at the top of the throw.
void jump_pad_ledge(Course& c, float rise);
/// A door through a wall too tall to jump.
void door_wall(Course& c);
/// A run upside down along a ceiling over a long pit: flip up, run, flip down.
void ceiling_run(Course& c, float pit);
/// The fairy ride over a very wide pit.
void fairy_ride(Course& c, float pit);

// --- the finish -----------------------------------------------------------------------------
/// The last run, "End", the finish trigger "LC" (a key just before it when `key`), and the
/// unseen run-out past it. Returns the finish x.
float finish(Course& c, bool key);

}  // namespace levelgen
