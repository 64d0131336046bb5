#include "segments.h"

#include "hazard_kit.h"
#include "pickup_kit.h"
#include "platform_kit.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

namespace {

// How high the cat's feet rise above its take-off for a jump held `hold` frames (measured).
float peak(int hold) {
    if (hold <= 1) return 3.1f;
    if (hold <= 3) return 3.9f;
    if (hold <= 6) return 4.8f;
    if (hold <= 10) return 6.4f;
    return 6.8f;
}

// The shortest hold that clears `width` with room to land; the longest when none does.
int hold_over(float width) {
    const int h = Course::hold_for(width, 3.0f);
    return h > 0 ? h : 15;
}

// The hold that lifts the cat's feet `height` over its take-off with `margin` to spare.
int hold_up(float height, float margin = 0.6f) {
    for (int h : {1, 3, 6, 10, 15}) {
        if (peak(h) >= height + margin) return h;
    }
    return 15;
}

// The pit in front of a wall: wider than the cat, so a cat that misses the jump drops in
// rather than wedging, and a little wider on the harder levels.
float step_pit(const Course& c) { return c.by_difficulty(2.5f, 3.0f); }

// A jump over a gap from (edge) to (edge + width): take off so the landing falls well past
// the far edge, and put coins along the arc.
void jump_gap(Course& c, float edge, float width, float rise, float base_y) {
    const int h = std::max(hold_over(width + std::max(0.0f, rise) * 1.2f), hold_up(rise));
    const float reach = Course::reach(h);
    const float spare = reach - width;
    const float takeoff = edge - std::clamp(spare * 0.35f, 0.8f, 3.5f);
    c.tap(takeoff, h);
    add_coin_row(c.k, takeoff + 1.5f, takeoff + reach - 1.5f, base_y + 1.6f, std::max(3, static_cast<int>(reach / 2.5f)),
                 std::max(0.5f, peak(h) - 1.2f));
}

// The common frame of a pit crossed on something: a short run up, the pit `pit` wide with
// `body(edge, base)` laying out what is in it, and ground again at the same height.
template <typename Body>
void across_pit(Course& c, const char* name, float pit, Body body) {
    c.begin_segment(name);
    c.run(4.0f, false);
    const float edge = c.x;
    const float base = c.y;
    c.close_ground();
    body(edge, base);
    c.open_ground(edge + pit, base);
    c.run(10.0f, false);
    c.end_segment();
}

}  // namespace

void flat(Course& c, float len) {
    c.begin_segment("flat");
    const float start = c.x;
    c.run(len);
    if (len > 14.0f) {
        // Drawn one by one (two draws in one call's arguments come in the compiler's order),
        // in the order the committed levels were made with.
        const float size = c.rng.range(2.0f, 5.0f);
        const float at = start + c.rng.range(4.0f, len - 4.0f);
        c.deco(at, size);
    }
    // Now and then a diamond at the top of a fully held jump: off the easy path.
    if (len > 12.0f && c.rng.chance(0.3f)) add_diamond(c.k, start + len * 0.5f, c.y + 7.2f);
    // The harder the level, the fewer runs are safe: a ground hazard of the theme to jump.
    // Never on the first run: the cat is still getting up to speed there.
    if (start > 30.0f && len > 14.0f && c.d > 0.3f && c.rng.chance(c.d * 0.6f)) {
        const float hx = start + len * 0.6f;
        const std::string& t = c.k.theme().key;
        if (t == "cave") {
            add_creeper_ball(c.k, hx, c.y, 1.0f, -4.0f);
        } else if (t == "lava") {
            add_lava_ball(c.k, hx, c.y + 0.9f, 0.8f);
        } else {
            add_spike_wheel(c.k, hx, c.y + 1.2f, 1.1f, -c.by_difficulty(0.4f, 1.2f));
        }
        c.tap(hx - 5.8f, 3);
    }
    c.end_segment();
}

void checkpoint(Course& c) {
    c.begin_segment("checkpoint");
    c.run(5.0f, false);
    add_checkpoint(c.k, c.x, c.y);
    c.run(7.0f);
    c.end_segment();
}

void treadmill(Course& c, float len) {
    c.begin_segment("treadmill");
    c.run(2.0f, false);
    add_treadmill(c.k, c.x, c.x + len, c.y);
    c.run(len);
    c.run(4.0f, false);
    c.end_segment();
}

void gap(Course& c, float width, float rise) {
    c.begin_segment("gap");
    c.run(4.0f, false);
    const float edge = c.x;
    const float base = c.y;
    c.close_ground();
    jump_gap(c, edge, width, rise, base);
    c.open_ground(edge + width, base + rise);
    c.run(10.0f, false);
    // A diamond high over the wider gaps: a held jump fetches it.
    if (width >= 6.0f && c.rng.chance(0.3f)) add_diamond(c.k, edge + width * 0.5f, base + 7.2f);
    c.end_segment();
}

void step(Course& c, float rise) {
    c.begin_segment(rise > 0.0f ? "step up" : "step down");
    if (rise <= 0.0f) {
        c.run(4.0f, false);
        c.open_ground(c.x, c.y + rise);
        c.run(10.0f);
        c.end_segment();
        return;
    }
    // A wall alone holds a cat that misses the jump against it for ever (it hops in place):
    // a pit in front of it, so a missed jump is a fall instead. The wall stays where it was,
    // the pit takes the end of the run-up, and the jump is the one a bare wall asked for.
    const float pit = step_pit(c);
    c.run(4.0f - pit, false);
    const float edge = c.x;
    const float wall = edge + pit;
    c.close_ground();
    c.tap(wall - 3.2f, hold_up(rise, 1.2f));
    add_coin_row(c.k, wall - 2.0f, wall + 4.0f, c.y + rise + 1.5f, 3, 1.0f);
    c.open_ground(wall, c.y + rise);
    c.run(10.0f);
    c.end_segment();
}

namespace {

// Shared by hops and stone hops: slabs over a pit, one jump onto each and one off the last.
template <typename Place>
void slab_row(Course& c, int n, float slab_w, float gap_w, Place place) {
    c.run(4.0f, false);
    const float base = c.y;
    float from = c.x;  // where the cat leaves its footing
    float from_y = base;
    c.close_ground();
    c.pit_reach(0.4f);  // the lowest slab's top
    float px = from;
    for (int i = 0; i < n; ++i) {
        const float top = base + c.rng.range(-0.4f, std::min(2.5f, 0.8f + 2.0f * c.d));
        const float left = px + gap_w;
        jump_gap(c, from, gap_w, top - from_y, from_y);
        place(left + slab_w * 0.5f, top, slab_w);
        px = left + slab_w;
        from = px;
        from_y = top;
    }
    const float last_gap = gap_w;
    jump_gap(c, from, last_gap, base - from_y, from_y);
    c.open_ground(from + last_gap, base);
    c.run(10.0f, false);
}

}  // namespace

void hops(Course& c, int n, float plat_w, float gap_w) {
    c.begin_segment("hops");
    slab_row(c, n, plat_w, gap_w, [&](float cx, float top, float w) {
        c.k.add_platform(cx, top - 0.4f, w);
        if (c.rng.chance(0.25f)) add_diamond(c.k, cx, top + 6.5f);
    });
    c.end_segment();
}

void stone_hops(Course& c, int n, float slab_w, float gap_w) {
    c.begin_segment("stone hops");
    slab_row(c, n, slab_w, gap_w, [&](float cx, float top, float w) { add_falling_stone(c.k, cx, top - 0.5f, w); });
    c.end_segment();
}

void spike_wheels(Course& c, int n, float spacing, float turns_per_second) {
    c.begin_segment("spike wheels");
    for (int i = 0; i < n; ++i) {
        c.run(spacing * 0.5f, i > 0);
        const float r = 1.1f;
        add_spike_wheel(c.k, c.x, c.y + r + 0.1f, r, -turns_per_second);
        c.tap(c.x - 5.8f, 3);
        add_coin_row(c.k, c.x - 3.0f, c.x + 3.0f, c.y + 4.0f, 3, 0.5f);
        c.run(spacing * 0.5f, false);
    }
    c.end_segment();
}

void creeper_ball(Course& c, float radius) {
    c.begin_segment("creeper ball");
    c.run(8.0f, false);
    add_creeper_ball(c.k, c.x, c.y, radius, c.by_difficulty(-3.0f, -6.0f));
    c.tap(c.x - 5.8f - (radius - 1.0f), hold_up(radius * 2.0f, 1.2f));
    c.run(10.0f, false);
    c.end_segment();
}

void rock_fall(Course& c) {
    c.begin_segment("rock fall");
    c.run(4.0f, false);
    // The rock lands on the path ahead of the cat; the cat jumps it where it lies.
    const float at = c.x;
    add_rocks(c.k, at, c.y, 12.0f, 14.0f);
    c.tap(at + 12.0f - 6.0f, 6);
    c.run(22.0f, false);
    c.end_segment();
}

void lava_balls(Course& c, int n) {
    c.begin_segment("lava balls");
    for (int i = 0; i < n; ++i) {
        c.run(9.0f, i > 0);
        add_lava_ball(c.k, c.x, c.y + 0.9f, 0.8f);
        // A high ball over each low one: the jump must stay short.
        if (c.d > 0.5f) add_lava_ball(c.k, c.x + 1.0f, c.y + 7.0f, 0.8f);
        c.tap(c.x - 5.2f, 1);
        c.run(9.0f, false);
    }
    c.end_segment();
}

void spinner(Course& c, float radius, float degrees_per_second) {
    c.begin_segment("spinner");
    c.run(8.0f, false);
    // Its teeth kill: a cog that only blocked would hold a cat that lands on top for ever.
    add_spinner(c.k, c.x, c.y + radius, radius, degrees_per_second, true);
    c.tap(c.x - 5.8f - (radius - 1.0f) * 0.8f, hold_up(radius * 2.0f, 1.0f));
    c.run(10.0f + radius, false);
    c.end_segment();
}

void flying_enemy(Course& c, float speed) {
    c.begin_segment("flying enemy");
    c.run(6.0f, false);
    add_flying_enemy(c.k, c.x + 14.0f, c.y + 1.4f, speed, 12.0f);
    c.tap(c.x + 2.0f, 6);
    c.run(24.0f, false);
    c.end_segment();
}

void stone_spawner(Course& c) {
    c.begin_segment("stone spawner");
    c.run(4.0f, false);
    // The stone drops onto the path behind the cat: a sound and a scare, and a wall of
    // rubble that shows the way back is shut.
    add_stone_spawner(c.k, c.x, c.y, c.x - 2.0f, c.y + 12.0f);
    c.run(10.0f);
    c.end_segment();
}

void shuttle_crossing(Course& c, float pit, bool vertical, float period) {
    across_pit(c, vertical ? "lift crossing" : "shuttle crossing", pit, [&](float edge, float base) {
        const float w = 6.0f;
        if (vertical) {
            // Its top goes from level with the ground down 2 m and back: whatever its height
            // when the cat comes, a jump lands on it and a held jump leaves it.
            const float mx = edge + pit * 0.5f;
            c.k.add_mover(mx, base - 0.4f - 2.0f, w, 0.0f, 2.0f, period);
            c.pit_reach(2.0f);
            c.tap(edge - 1.0f, 1);
            c.tap(mx + 1.0f, 10);
        } else {
            // It slides 3 m to and fro, so [left, left + 3] is under it at every moment.
            const float left = edge + std::min(9.0f, pit * 0.5f - 1.5f);
            c.k.add_mover(left, base - 0.4f, w, 3.0f, 0.0f, period);
            c.tap(left + 1.5f - Course::reach(3) + 0.5f, 3);
            c.tap(left + 2.0f, 6);
        }
        add_coin_row(c.k, edge + 2.0f, edge + pit - 2.0f, base + 2.5f, 5, 1.5f);
    });
}

void lift(Course& c, float rise) {
    c.begin_segment("lift");
    c.run(4.0f, false);
    const float edge = c.x;
    const float base = c.y;
    c.close_ground();
    // Its top never rises above the ledge: one jump gets the cat on, one more up. It stands
    // off the near edge by more than the cat is wide: in a narrow slot a cat that does not
    // jump sits on the rim against the lift's end and is held there.
    c.k.add_mover(edge + 6.0f, base - 0.6f, 7.0f, 0.0f, rise + 0.2f, 4.0f);
    c.pit_reach(0.2f);
    c.tap(edge - 1.0f, 1);
    c.tap(edge + 6.0f, 6);
    c.open_ground(edge + 12.5f, base + rise);
    c.run(12.0f);
    c.end_segment();
}

void balance_crossing(Course& c, float pit) {
    across_pit(c, "balance stick", pit, [&](float edge, float base) {
        const float mid = edge + pit * 0.5f;
        add_balance_stick(c.k, mid, base - 0.3f, 7.0f, 15.0f);
        c.pit_reach(1.3f);  // a tipped end: 3.5 m at 15 degrees
        c.tap(edge - 1.5f, 1);
        c.tap(mid + 2.0f, 3);
        add_coin_row(c.k, mid - 3.0f, mid + 3.0f, base + 1.0f, 4);
    });
}

void breakable_bridge(Course& c, int pieces) {
    // A bridge that is a trap: it falls apart under the cat, and a cat on falling pieces
    // cannot jump clear. One jump over the whole pit is the way across.
    const float len = static_cast<float>(pieces) * 2.0f;
    const float pit = len + 3.5f;
    across_pit(c, "breakable stick", pit, [&](float edge, float base) {
        add_breakable_stick(c.k, edge + pit * 0.5f, base - 0.25f, pieces, 2.0f, BreakBy::Landing);
        jump_gap(c, edge, pit, 0.0f, base);
    });
}

void wooden_wheel(Course& c) {
    across_pit(c, "wooden wheel", 14.0f, [&](float edge, float base) {
        const float r = 2.0f;
        const float wheel = edge + 6.0f;
        add_wooden_wheel(c.k, wheel, base - r + 0.3f, r);
        // A hop that comes down on the wheel's top, and a longer jump off it.
        c.tap(wheel - Course::reach(1) + 0.5f, 1);
        c.tap(wheel + 0.3f, 6);
    });
}

void jump_pad_ledge(Course& c, float rise) {
    c.begin_segment("jump pad");
    c.run(6.0f, false);
    const float pad = c.x;
    const float base = c.y;
    // The pad's throw peaks about 7 m up, 6 m on: the ledge starts under the way up and the
    // diamond hangs at the top of the throw.
    add_jump_pad(c.k, pad, base, 38.0f);
    add_diamond(c.k, pad + 6.0f, base + 9.0f);
    add_coin_row(c.k, pad + 1.5f, pad + 12.0f, base + 4.0f, 5, 4.0f);
    // The ledge is too tall to jump: a cat that misses the pad drops into the pit in front
    // of it instead of being held against it.
    c.run(1.5f, false);
    c.close_ground();
    c.open_ground(pad + 4.5f, base + rise);
    c.run(16.0f);
    c.open_ground(c.x, base);
    c.run(8.0f, false);
    c.end_segment();
}

void door_wall(Course& c) {
    c.begin_segment("door");
    c.run(4.0f, false);
    const float door = c.x;
    const float base = c.y;
    add_door(c.k, door, base, door + 24.0f, base);
    // A cat that jumps past the door drops into a pit before the wall, not against it.
    c.run(4.0f, false);
    c.close_ground();
    c.k.add_ground(door + 10.0f, door + 18.0f, base + 12.0f, 20.0f);
    c.open_ground(door + 18.0f, base);
    c.run(12.0f, false);
    c.end_segment();
}

void ceiling_run(Course& c, float pit) {
    c.begin_segment("ceiling run");
    const float s = c.x;
    const float base = c.y;
    const float far = s + 35.0f + pit;  // where the floor comes back
    const float roof = base + 10.0f;
    // The band ends soon after the ceiling, so the next segment's taps are jumps again.
    c.k.add_reverse_zone(s + 8.0f, far + 25.0f, base - 3.0f, base + 16.0f);
    c.k.add_ceiling(s + 12.0f, far + 22.0f, roof);
    // A cat still upside down where the ceiling ends falls up into this and is carried back.
    c.k.add_kill_floor(far + 18.0f, far + 50.0f, base + 16.0f);
    c.run(35.0f, false);
    c.close_ground();
    c.tap(s + 16.0f, 1);  // flip up inside the band
    add_coin_row(c.k, s + 30.0f, far + 20.0f, roof - 1.2f, std::max(6, static_cast<int>((far - s) / 5.0f)));
    c.tap(far + 10.0f, 1);  // and down once the floor is back
    const std::string& t = c.k.theme().key;
    const int hanging = t == "cave" ? 1 : t == "snow" ? 1 : -1;
    if (hanging >= 0) c.k.add_deco(s + 20.0f, roof - 3.2f, hanging, 3.0f);
    c.open_ground(far, base);
    c.run(30.0f, false);
    c.end_segment();
}

void fairy_ride(Course& c, float pit) {
    c.begin_segment("fairy ride");
    c.run(6.0f, false);
    const float pick = c.x;
    const float base = c.y;
    c.run(4.0f, false);
    c.close_ground();
    const float land = pick + 4.0f + pit + 4.0f;
    const std::vector<std::pair<float, float>> points{{pick, base + 1.0f},
                                                      {pick + 4.0f + pit * 0.3f, base + 9.0f},
                                                      {pick + 4.0f + pit * 0.7f, base + 9.0f},
                                                      {land, base + 1.0f}};
    const float path = (pit + 8.0f) * 1.25f;
    add_fairy_ride(c.k, points, 15.0f / path);
    add_coin_row(c.k, pick + 4.0f, land - 2.0f, base + 9.0f, 8, 1.0f);
    c.open_ground(pick + 4.0f + pit, base);
    c.run(12.0f, false);
    c.end_segment();
}

float finish(Course& c, bool key) {
    c.begin_segment("finish");
    c.run(30.0f);
    const float end = c.x;
    if (key) add_key(c.k, end - 12.0f, c.y + 1.0f);
    c.k.add_end(end, c.y);
    add_finish(c.k, end, c.y);
    c.deco(end + 8.0f, 5.0f);
    // The cat runs on, unseen, behind the result screen: a wall far past the finish holds
    // it, so it never falls off the world while a player reads the screen.
    c.run(585.0f, false);
    c.close_ground();
    c.k.add_ground(c.x, c.x + 10.0f, c.y + 40.0f, 48.0f);
    c.end_segment();
    return end;
}

}  // namespace levelgen
