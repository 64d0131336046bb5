#pragma once
// A level being laid out from left to right, one segment template after another. The course
// keeps the ground under the cat "open" (not yet written) so that runs can be extended, and
// collects each template's taps by place for the solution.
#include "level_kit.h"
#include "simulate.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

/// A small deterministic generator: the same seed gives the same level on every machine and
/// library version (the standard distributions are not specified bit for bit).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t next();
    /// Uniform in [a, b).
    float range(float a, float b);
    /// Uniform integer in [a, b].
    int pick(int a, int b);
    bool chance(float p) { return range(0.0f, 1.0f) < p; }

private:
    std::uint64_t s_;
};

/// One placed template: its name and the stretch of the level it covers.
struct PlacedSegment {
    std::string name;
    float x0 = 0.0f;
    float x1 = 0.0f;
};

class Course {
public:
    Course(LevelKit& kit, std::uint64_t seed, float difficulty);

    LevelKit& k;
    Rng rng;
    const float d;  ///< difficulty 0 (gentle) .. 1 (hard)

    /// Where the cat is: running on ground of height y, open from open_x up to x.
    float x = 0.0f;
    float y = 0.0f;

    /// lerp(easy, hard, d)
    float by_difficulty(float easy, float hard) const { return easy + (hard - easy) * d; }

    // --- ground -------------------------------------------------------------------------
    /// Extends the open ground by len, with coins along it when `coins`.
    void run(float len, bool coins = true);
    /// Writes the open ground up to x; the cat leaves the ground there.
    void close_ground();
    /// Opens new ground at (x0, top) and moves the cursor there.
    void open_ground(float x0, float top);
    /// The top of the written ground that covers [x0, x1] whole; false over a pit or a step.
    bool ground_under(float x0, float x1, float& top) const;
    /// How far below its lower rim something in the pit being laid out carries the cat (a
    /// lift's low point); the pit's death line goes that much deeper. For the next pit only.
    void pit_reach(float depth) { pit_reach_ = std::max(pit_reach_, depth); }
    /// Lays a death line across every pit, just under its lower rim (deeper by its reach).
    void add_pit_floors();

    // --- taps and segments ------------------------------------------------------------------
    /// A press when the cat reaches `at`, held `hold` frames.
    void tap(float at, int hold, bool grounded = true);
    void begin_segment(const std::string& name);
    void end_segment();
    const std::vector<Tap>& taps() const { return taps_; }
    std::vector<Tap>& taps() { return taps_; }
    const std::vector<PlacedSegment>& segments() const { return segments_; }

    /// Horizontal reach of a jump held `hold` frames on level ground at full speed, metres.
    static float reach(int hold);
    /// The shortest hold whose reach clears `width` with `margin` to spare (0 if none does).
    static int hold_for(float width, float margin);

    /// Decoration on the ground at px (picked by the course's generator).
    void deco(float px, float size);

private:
    std::vector<Tap> taps_;
    std::vector<PlacedSegment> segments_;
    struct Block {
        float x0, x1, top;
    };
    std::vector<Block> blocks_;
    struct Pit {
        float x0, x1, rim, reach;
    };
    std::vector<Pit> pits_;
    float open_x_ = 0.0f;
    bool open_ = false;
    float pit_reach_ = 0.0f;
};

}  // namespace levelgen
