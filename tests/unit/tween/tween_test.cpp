/*
 * Drives a TweenManager with hand-chosen time steps and checks which values reach the setters,
 * when completion fires, and what happens when callbacks change the manager. A test creates a
 * tween with to, chains options on the returned handle, advances time with update, then reads what
 * a Recorder collected. Time moves only through update, whose first step is scaled and whose
 * second is unscaled. Fixture tests share one manager and recorder within a test, while the table
 * tests build fresh ones per case so that nothing carries over.
 */
#include "engine/tween/tween.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::TweenHandle;
using engine::TweenManager;

// Records every setter call, so tests can tell "not called" from "called with the start value".
struct Recorder {
    std::vector<float> values;
    int completes = 0;
    // The returned function holds a pointer to this recorder, so the recorder must stay in place
    // and outlive every update that may still call it.
    std::function<void(float)> setter() {
        return [this](float v) { values.push_back(v); };
    }
    std::function<void()> completer() {
        return [this] { ++completes; };
    }
    // The value -999 lies outside the ranges tested, so a setter that never ran cannot pass as one
    // that did.
    float last() const { return values.empty() ? -999.0f : values.back(); }
};

class TweenTest : public ::testing::Test {
protected:
    // Passes the same step to both clocks; tests that need them to differ call update directly.
    void run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) mgr.update(dt, dt);
    }
    // With the default range the expected value is simply 10 + 10 * seconds, which keeps the
    // numbers in the tests easy to check.
    TweenHandle linear(Recorder& r, float from = 10.0f, float to = 20.0f, float duration = 1.0f) {
        return mgr.to(from, to, duration, r.setter()).ease(Ease::Linear).on_complete(r.completer());
    }

    TweenManager mgr;
    Recorder rec;
};

TEST_F(TweenTest, DefaultEaseIsOutExpoAndLastCallIsExactlyTheEnd) {
    // 3.7 -> 0.7: a naive a + (b - a) * 1 misses 0.7f by one ulp.
    const TweenHandle h = mgr.to(3.7f, 0.7f, 1.0f, rec.setter()).on_complete(rec.completer());
    run(0.5f);
    EXPECT_NEAR(rec.last(), 3.7f - 3.0f * engine::ease(Ease::OutExpo, 0.5f), 1e-5f);
    EXPECT_TRUE(mgr.is_active(h));
    // Two steps of 0.5 add up to exactly 1 in floating point, so the tween ends on this update and
    // not one later.
    run(0.5f);
    EXPECT_EQ(rec.last(), 0.7f);
    EXPECT_EQ(rec.completes, 1);
    EXPECT_FALSE(mgr.is_active(h));
    EXPECT_EQ(mgr.count(), 0);
    // A finished tween must stay silent: the count remains at the two setter calls made so far.
    run(1.0f);
    EXPECT_EQ(rec.values.size(), 2u);
    EXPECT_EQ(rec.completes, 1);
}

// Each case samples a linear 10 -> 20, 1 s tween at absolute times; big steps cross several cycles.
TEST_F(TweenTest, LoopsAcrossCycleBoundaries) {
    struct Sample {
        float time;
        float value;
        bool done;
    };
    struct Case {
        const char* name;
        LoopType type;
        int count;
        std::vector<Sample> samples;
    };
    // Yoyo runs every second cycle backwards: at 3.25 s the fourth cycle is a quarter done, so 20
    // - 2.5 = 17.5. Incremental starts each cycle where the last one ended: at 2.5 s that is 10 +
    // 2 * 10 + 5 = 35. Times past the last cycle, such as 9 s of 5, stop at the final value.
    const std::vector<Case> cases = {
        {"restart x3", LoopType::Restart, 3,
         {{0.25f, 12.5f, false}, {1.25f, 12.5f, false}, {2.5f, 15.0f, false}, {3.0f, 20.0f, true}}},
        {"restart x5 big steps", LoopType::Restart, 5, {{3.25f, 12.5f, false}, {9.0f, 20.0f, true}}},
        {"yoyo x2 ends on start", LoopType::Yoyo, 2,
         {{0.25f, 12.5f, false}, {1.25f, 17.5f, false}, {2.0f, 10.0f, true}}},
        {"yoyo x3 ends on end", LoopType::Yoyo, 3, {{2.25f, 12.5f, false}, {2.75f, 17.5f, false}, {3.5f, 20.0f, true}}},
        {"yoyo x6 big step lands backwards", LoopType::Yoyo, 6, {{3.25f, 17.5f, false}, {6.0f, 10.0f, true}}},
        {"incremental x3", LoopType::Incremental, 3,
         {{0.5f, 15.0f, false}, {1.25f, 22.5f, false}, {2.5f, 35.0f, false}, {3.0f, 40.0f, true}}},
        {"incremental forever", LoopType::Incremental, -1, {{100.5f, 1015.0f, false}, {101.0f, 1020.0f, false}}},
        {"restart forever", LoopType::Restart, -1, {{1000.25f, 12.5f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager m;
        Recorder r;
        const TweenHandle h =
            m.to(10.0f, 20.0f, 1.0f, r.setter()).ease(Ease::Linear).loops(c.count, c.type).on_complete(r.completer());
        float now = 0.0f;
        for (const Sample& s : c.samples) {
            // Samples hold absolute times but update wants a step, so the difference is passed.
            // One step may cover several cycles.
            m.update(s.time - now, s.time - now);
            now = s.time;
            EXPECT_NEAR(r.last(), s.value, 1e-3f) << "at " << s.time;
            EXPECT_EQ(m.is_active(h), !s.done) << "at " << s.time;
            // Completion fires once for the whole tween, not at the end of each cycle.
            EXPECT_EQ(r.completes, s.done ? 1 : 0) << "at " << s.time;
        }
    }
}

TEST_F(TweenTest, GetterIsReadWhenTheDelayEnds) {
    float x = 0.0f;
    mgr.to<float>([&] { return x; }, 10.0f, 1.0f, rec.setter()).delay(1.0f).ease(Ease::Linear);
    run(0.5f);
    EXPECT_TRUE(rec.values.empty());  // nothing is set while waiting
    x = 4.0f;                         // e.g. the object moved during the delay
    run(0.5f);
    // The delay ends exactly on this step with no time left over, so the one call carries the
    // start value, read as 4 and not as the 0 it was at creation.
    EXPECT_EQ(rec.values, std::vector<float>{4.0f});
    run(0.5f);
    // Half of the way from 4 to 10.
    EXPECT_FLOAT_EQ(rec.last(), 7.0f);

    // Time left over after the delay is not lost, and typed getters work the same way.
    engine::Vec2 pos{2.0f, 2.0f};
    engine::Vec2 seen;
    mgr.to<engine::Vec2>([&] { return pos; }, engine::Vec2{4.0f, 6.0f}, 1.0f, [&](engine::Vec2 v) { seen = v; })
        .delay(0.25f)
        .ease(Ease::Linear);
    // Changed after the tween was made but before its delay runs out, so the start must be read as
    // (0, 0).
    pos = {0.0f, 0.0f};
    // The delay uses 0.25 of this step and the other 0.5 moves the tween halfway to (4, 6), giving
    // (2, 3).
    run(0.75f);
    EXPECT_EQ(seen, (engine::Vec2{2.0f, 3.0f}));
}

TEST_F(TweenTest, TypedTweensEndExactlyOnTarget) {
    engine::Vec2 v2;
    engine::Vec3 v3;
    engine::Color col;
    std::vector<int> ints;
    // These two curves pass their target on the way, and the end must still match in every
    // component without rounding error.
    mgr.to(engine::Vec2{3.7f, -1.1f}, engine::Vec2{0.7f, 0.001f}, 1.0f, [&](engine::Vec2 v) { v2 = v; })
        .ease(Ease::OutBack);
    mgr.to(engine::Vec3{3.7f, 0, 1}, engine::Vec3{0.7f, -5.1f, 0.001f}, 1.0f, [&](engine::Vec3 v) { v3 = v; })
        .ease(Ease::OutElastic);
    mgr.to(engine::Color{1, 1, 1, 1}, engine::Color::rgb(0x336699, 0.3f), 1.0f, [&](engine::Color c) { col = c; });
    mgr.to(0, 10, 1.0f, [&](int i) { ints.push_back(i); }).ease(Ease::Linear);
    run(0.26f);
    run(0.25f);
    EXPECT_EQ(ints, (std::vector<int>{3, 5}));  // 2.6 and 5.1 round to nearest
    run(0.49f);
    EXPECT_EQ(v2, (engine::Vec2{0.7f, 0.001f}));
    EXPECT_EQ(v3, (engine::Vec3{0.7f, -5.1f, 0.001f}));
    EXPECT_EQ(col, engine::Color::rgb(0x336699, 0.3f));
    EXPECT_EQ(ints.back(), 10);

    int big = 0;
    // The distance of 4,000,000,001 does not fit in an int, and a float cannot hold 2,000,000,001
    // exactly, so the end has to come from the stored target and not from interpolation.
    mgr.to(-2'000'000'000, 2'000'000'001, 1.0f, [&](int i) { big = i; }).ease(Ease::InOutBack);
    run(1.0f);
    EXPECT_EQ(big, 2'000'000'001);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTimeScaleIsZero) {
    Recorder paused;
    linear(rec).unscaled();
    linear(paused);
    // The scaled step is 0 while the unscaled one is 0.5, as in a paused game.
    mgr.update(0.0f, 0.5f);
    mgr.update(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(rec.last(), 17.5f);
    // Allows the paused tween to have set its start value or nothing at all, but no progress.
    for (const float v : paused.values) EXPECT_EQ(v, 10.0f);
    mgr.update(0.0f, 0.25f);
    EXPECT_EQ(rec.completes, 1);
    // Only the scaled tween is left: the unscaled one finished after 0.5 + 0.25 + 0.25 s.
    EXPECT_EQ(mgr.count(), 1);
}

TEST_F(TweenTest, ZeroDurationSetsEndAfterItsDelay) {
    linear(rec, 0.0f, 5.0f, 0.0f).delay(0.5f);
    run(0.25f);
    EXPECT_TRUE(rec.values.empty());
    run(0.25f);
    // Exactly one call, with the end value: a tween without duration must not set its start first.
    EXPECT_EQ(rec.values, std::vector<float>{5.0f});
    EXPECT_EQ(rec.completes, 1);
}

TEST_F(TweenTest, KillTargetOnlyHitsThatTarget) {
    // Targets are told apart by address, so two ints with equal values still count as two targets.
    const int a = 0;
    const int b = 0;
    Recorder ra2;
    Recorder rb;
    const TweenHandle ha = linear(rec).target(&a);
    linear(ra2).target(&a).loops(-1);
    const TweenHandle hb = linear(rb).target(&b);
    linear(rb, 0, 1);  // untargeted
    run(0.5f);
    // Null means "no target" and matches nothing; otherwise this call would kill the untargeted
    // tween.
    EXPECT_EQ(mgr.kill_target(nullptr), 0);
    EXPECT_EQ(mgr.kill_target(&a), 2);
    EXPECT_FALSE(mgr.is_active(ha));
    EXPECT_TRUE(mgr.is_active(hb));
    EXPECT_EQ(mgr.count(), 2);
    const auto calls = rec.values.size();
    run(0.25f);
    EXPECT_EQ(rec.values.size(), calls);
    // A plain kill does not count as completion.
    EXPECT_EQ(rec.completes + ra2.completes, 0);

    EXPECT_EQ(mgr.kill_target(&b, true), 1);
    // The untargeted tween uses this recorder too but is only at 0.75 s, so the one completion
    // comes from the killed tween.
    EXPECT_EQ(rb.completes, 1);
    EXPECT_EQ(mgr.count(), 1);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheFinalValue) {
    struct Case {
        const char* name;
        LoopType type;
        int count;
        float expected;
    };
    // The kill comes at 2.5 s, in the third cycle. Counted loops jump to the end of their last
    // cycle: incremental x4 gives 10 + 4 * 10 = 50. Endless loops finish the current cycle
    // instead: yoyo is moving forward and ends on 20, incremental on 10 + 3 * 10 = 40.
    const Case cases[] = {
        {"restart", LoopType::Restart, 3, 20.0f},
        {"yoyo even ends on start", LoopType::Yoyo, 4, 10.0f},
        {"yoyo forever", LoopType::Yoyo, -1, 20.0f},
        {"incremental x4", LoopType::Incremental, 4, 50.0f},
        {"incremental forever ends its cycle", LoopType::Incremental, -1, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager m;
        Recorder r;
        const TweenHandle h =
            m.to(10.0f, 20.0f, 1.0f, r.setter()).ease(Ease::Linear).loops(c.count, c.type).on_complete(r.completer());
        m.update(2.5f, 2.5f);
        EXPECT_TRUE(m.kill(h, true));
        EXPECT_FLOAT_EQ(r.last(), c.expected);
        EXPECT_EQ(r.completes, 1);
        // The handle is dead after the first kill, so a repeat reports false and must not fire
        // completion again.
        EXPECT_FALSE(m.kill(h, true));
        m.update(1.0f, 1.0f);
        EXPECT_EQ(r.completes, 1);
    }
}

TEST_F(TweenTest, KillDuringDelay) {
    float x = 3.0f;
    const TweenHandle quiet = linear(rec).delay(1.0f);
    Recorder r;
    const TweenHandle done =
        mgr.to<float>([&] { return x; }, 8.0f, 1.0f, r.setter()).delay(1.0f).on_complete(r.completer());
    run(0.5f);
    EXPECT_TRUE(mgr.kill(quiet));
    // Completing during the delay skips the start: the setter gets 8 and nothing else, though the
    // tween never began to move.
    EXPECT_TRUE(mgr.kill(done, true));
    run(1.0f);
    EXPECT_TRUE(rec.values.empty());
    EXPECT_EQ(rec.completes, 0);
    EXPECT_EQ(r.values, std::vector<float>{8.0f});
    EXPECT_EQ(r.completes, 1);
}

TEST_F(TweenTest, CallbacksKillingTweensStopThemAtOnce) {
    Recorder first;
    Recorder victim;
    Recorder suicidal;
    // Declared empty first because the callbacks below capture these handles by reference and use
    // them only once the tweens exist.
    TweenHandle hv;
    TweenHandle hs;
    const TweenHandle hf = linear(first);
    hv = linear(victim).loops(-1);
    // Uses its own captured state after killing itself: that state must outlive the kill.
    hs = mgr.to(0.0f, 1.0f, 1.0f, [&, mark = std::vector<float>(8, 1.0f)](float) {
                   mgr.kill(hs);
                   suicidal.values.push_back(mark.back());
               })
             .on_update([&] { ++suicidal.completes; })
             .on_complete([&] { ++suicidal.completes; });
    // Killed before the killer is created, so that its slot is free for it.
    mgr.kill(hf);
    const TweenHandle killer = linear(rec).on_update([&] {
        mgr.kill(hv);
        mgr.kill(hf);  // already dead: harmless
    });
    // The killer's slot came from the freed first tween, so it runs before the victim.
    run(0.25f);
    // The victim was still active when this update began, so a kill has to take effect within the
    // running update and not from the next one.
    EXPECT_TRUE(victim.values.empty());
    EXPECT_EQ(suicidal.values.size(), 1u);
    EXPECT_EQ(suicidal.completes, 0);  // killed in its setter: no on_update, no on_complete
    run(1.0f);
    EXPECT_TRUE(victim.values.empty());
    EXPECT_EQ(suicidal.values.size(), 1u);
    EXPECT_EQ(rec.completes, 1);
    EXPECT_FALSE(mgr.is_active(killer));
    EXPECT_EQ(mgr.count(), 0);
}

TEST_F(TweenTest, TweensCreatedInCallbacksStartNextUpdate) {
    Recorder child;
    bool spawned = false;
    linear(rec).on_update([&] {
        // on_update runs on every step, so the flag limits it to one child.
        if (!std::exchange(spawned, true)) linear(child, 0.0f, 1.0f);
    });
    const TweenHandle spare = linear(rec);
    mgr.kill(spare);  // leaves a free slot after the parent, the child's likely seat
    run(0.25f);
    // The child may sit in a slot that this update has yet to reach, but must still wait for the
    // next one.
    EXPECT_TRUE(child.values.empty());
    EXPECT_EQ(mgr.count(), 2);
    EXPECT_FALSE(mgr.is_active(spare));  // even though its slot is reused
    EXPECT_FALSE(mgr.kill(spare));
    run(0.25f);
    // The child starts from zero on its first own update: 0.25 s gives 0.25, with nothing added
    // from the step that created it.
    EXPECT_EQ(child.values, std::vector<float>{0.25f});
}

TEST_F(TweenTest, KillAllFromACallbackAndCompletionChains) {
    Recorder other;
    Recorder next;
    // The other tween comes later in the same update and must not get a setter call after this.
    linear(rec).on_update([&] { mgr.kill_all(); });
    linear(other);
    run(0.25f);
    EXPECT_TRUE(other.values.empty());
    EXPECT_EQ(mgr.count(), 0);

    // kill_all(complete) fires on_complete; tweens those callbacks create survive it.
    linear(rec).on_complete([&] { linear(next, 0.0f, 1.0f); });
    // The result counts the one tween that was killed, not the new one its callback made.
    EXPECT_EQ(mgr.kill_all(true), 1);
    EXPECT_EQ(mgr.count(), 1);
    run(0.5f);
    EXPECT_EQ(next.values, std::vector<float>{0.5f});
}

TEST_F(TweenTest, AliveCheckGoingFalseEndsTheTweenSilently) {
    bool exists = true;
    int checks = 0;
    const TweenHandle h = linear(rec).delay(0.5f).alive([&] {
        ++checks;
        return exists;
    });
    run(0.25f);
    EXPECT_EQ(checks, 1);  // checked while waiting too
    run(0.5f);
    EXPECT_EQ(rec.values.size(), 1u);
    exists = false;
    // The check comes before the setter, so the tween ends here without another value.
    run(0.25f);
    run(1.0f);
    EXPECT_EQ(rec.values.size(), 1u);
    EXPECT_EQ(rec.completes, 0);
    EXPECT_FALSE(mgr.is_active(h));
    // One check per update while the tween lives: one in the delay, one while running, one that
    // ends it. The last update adds none.
    EXPECT_EQ(checks, 3);
}

TEST_F(TweenTest, KillById) {
    Recorder other;
    linear(rec).id(7);
    // An id need not be unique; killing it removes every tween that carries it.
    linear(rec).id(7);
    linear(other).id(8);
    EXPECT_EQ(mgr.kill_id(7), 2);
    EXPECT_EQ(mgr.count(), 1);
}

TEST(TweenHandle, StaleHandlesAreInertEverywhere) {
    const TweenHandle none;
    TweenHandle orphan;
    TweenManager other;
    {
        // The inner scope destroys this manager while the handle lives on outside it.
        TweenManager m;
        orphan = m.to(0.0f, 1.0f, 1.0f, [](float) {});
        EXPECT_FALSE(other.is_active(orphan));  // handles belong to one manager
        EXPECT_FALSE(other.kill(orphan));
        EXPECT_TRUE(m.is_active(orphan));
    }
    EXPECT_FALSE(other.is_active(none));
    EXPECT_FALSE(other.is_active(orphan));
    orphan.delay(1.0f).ease(Ease::InQuad).on_complete([] {});  // manager gone: no-ops, no crash
    EXPECT_FALSE(none == orphan);
    EXPECT_TRUE(orphan == orphan);
}

TEST(TweenInput, BadValuesAreLoggedAndMadeSafe) {
    // Has to exist before the first bad call, since the messages are searched in what it has
    // captured.
    engine::log::Capture cap;
    TweenManager m;
    // Without a setter there is nothing to drive, so the handle returned is already inactive.
    EXPECT_FALSE(m.is_active(m.to(0.0f, 1.0f, 1.0f, nullptr)));
    EXPECT_TRUE(cap.contains("no setter"));

    float v = -1.0f;
    // Each setting is unusable in its own way: a negative duration, a NaN delay, zero loops and a
    // period of 0. Each is logged and replaced, and the tween is still created.
    m.to(0.0f, 1.0f, -3.0f, [&](float x) { v = x; })
        .delay(std::nanf(""))
        .loops(0)
        .ease(Ease::OutElastic, {.period = 0});
    EXPECT_TRUE(cap.contains("bad duration"));
    EXPECT_TRUE(cap.contains("bad delay"));
    EXPECT_TRUE(cap.contains("loop count 0"));
    EXPECT_TRUE(cap.contains("bad ease params"));
    // Neither step is a usable amount of time, yet a tween with nothing to wait for must still
    // finish.
    m.update(std::nanf(""), -1.0f);
    EXPECT_EQ(v, 1.0f);  // zero duration, no delay: done on the first update
    EXPECT_EQ(m.count(), 0);
}

TEST(TweenInput, UpdateFromACallbackIsIgnored) {
    engine::log::Capture cap;
    TweenManager m;
    float v = 0.0f;
    m.to(0.0f, 1.0f, 1.0f, [&](float x) {
         v = x;
         // If this nested call ran, it would move the tween on and enter this setter again. It is
         // logged and dropped, so the value stays at the 0.25 of the outer step.
         m.update(0.5f, 0.5f);
     }).ease(Ease::Linear);
    m.update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_TRUE(cap.contains("update called from a tween callback"));
}

}  // namespace
