#include "course.h"

#include "pickup_kit.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

std::uint64_t Rng::next() {
    // splitmix64: small, fast and the same everywhere.
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::range(float a, float b) {
    const double u = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return a + static_cast<float>(u) * (b - a);
}

int Rng::pick(int a, int b) { return a + static_cast<int>(next() % static_cast<std::uint64_t>(b - a + 1)); }

Course::Course(LevelKit& kit, std::uint64_t seed, float difficulty) : k(kit), rng(seed), d(difficulty) {}

void Course::run(float len, bool coins) {
    if (!open_) open_ground(x, y);
    if (coins && len >= 8.0f) {
        const int n = std::max(2, static_cast<int>(len / 3.5f));
        add_coin_row(k, x + 2.0f, x + len - 2.0f, y + 1.0f, n);
    }
    x += len;
}

void Course::close_ground() {
    if (!open_) return;
    if (x - open_x_ > 0.05f) {
        k.add_ground(open_x_, x, y, std::max(8.0f, y + 8.0f));
        blocks_.push_back({open_x_, x, y});
    }
    open_ = false;
}

void Course::open_ground(float x0, float top) {
    close_ground();
    if (!blocks_.empty() && x0 > blocks_.back().x1 + 0.05f) {
        pits_.push_back({blocks_.back().x1, x0, std::min(blocks_.back().top, top), pit_reach_});
    }
    pit_reach_ = 0.0f;
    x = x0;
    y = top;
    open_x_ = x0;
    open_ = true;
}

bool Course::ground_under(float x0, float x1, float& top) const {
    for (const Block& b : blocks_) {
        if (b.x0 <= x0 && b.x1 >= x1) {
            top = b.top;
            return true;
        }
    }
    return false;
}

void Course::add_pit_floors() {
    // A wall touched counts as footing, so a cat that misses a jump and sinks against a
    // pit's far side can jump off it on every tap and hover there for ever. Just under the
    // rim the pit kills: a missed jump is a death and a rewind, never a cat held still.
    // (3 m under it, a cat on a slow beat of long holds still hovered by a lift's ledge.)
    constexpr float kBelowRim = 1.5f;
    for (const Pit& p : pits_) k.add_pit_floor(p.x0, p.x1, p.rim - p.reach - kBelowRim);
}

void Course::tap(float at, int hold, bool grounded) {
    taps_.push_back(Tap{at, hold, grounded});
}

void Course::begin_segment(const std::string& name) { segments_.push_back(PlacedSegment{name, x, x}); }

void Course::end_segment() {
    if (!segments_.empty()) segments_.back().x1 = x;
}

float Course::reach(int hold) {
    // Measured on flat ground at full speed (15 m/s): take-off to landing, metres.
    if (hold <= 1) return 9.8f;
    if (hold <= 3) return 11.3f;
    if (hold <= 6) return 12.5f;
    if (hold <= 10) return 14.5f;
    return 15.1f;
}

int Course::hold_for(float width, float margin) {
    for (int h : {1, 3, 6, 10, 15}) {
        if (reach(h) >= width + margin) return h;
    }
    return 0;
}

void Course::deco(float px, float size) {
    // Only the decorations that stand on the ground; hanging ones go under ceilings.
    static const std::vector<int> forest{0, 1, 2, 3, 4}, cave{0, 3}, snow{0, 2, 3}, lava{0, 1, 2, 3};
    const std::string& t = k.theme().key;
    const std::vector<int>& pool = t == "cave" ? cave : t == "snow" ? snow : t == "lava" ? lava : forest;
    k.add_deco(px, y, pool[static_cast<std::size_t>(rng.pick(0, static_cast<int>(pool.size()) - 1))], size);
}

}  // namespace levelgen
