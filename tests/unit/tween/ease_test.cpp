/*
 * Checks the easing curves as pure functions from progress, 0 to 1, to an eased value: exact ends,
 * known points, overshoot, flashing legs and name lookup. Two tests walk the whole enum through
 * all_eases, so they also cover curves that have no expected numbers here. Where a curve's peak
 * matters rather than one point, extreme samples it densely and returns the highest or lowest
 * value. The tests share no state and can run in any order.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::Ease;
using engine::EaseParams;
using engine::ease;

// Relies on the enum running from 0 to InOutFlash without gaps. A curve added after InOutFlash is
// not covered until this bound moves.
std::vector<Ease> all_eases() {
    std::vector<Ease> out;
    for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) out.push_back(static_cast<Ease>(i));
    return out;
}

// Exact ends (a finished tween must land on its target) and no jump right next to them.
TEST(Ease, EveryCurveIsExactAndContinuousAtBothEnds) {
    const std::vector<EaseParams> variants = {{}, {3.0f, 0.5f, 0}, {0.0f, 0.05f, 4}};
    for (const Ease e : all_eases()) {
        for (const EaseParams& p : variants) {
            SCOPED_TRACE(std::string(engine::ease_name(e)) + " flashes " + std::to_string(p.flashes));
            EXPECT_EQ(ease(e, 0.0f, p), 0.0f);
            EXPECT_EQ(ease(e, 1.0f, p), 1.0f);
            // Progress outside the range is clamped, so -0.5 gives the start and 7 gives the end.
            EXPECT_EQ(ease(e, -0.5f, p), 0.0f);
            EXPECT_EQ(ease(e, 7.0f, p), 1.0f);
            // Catches a curve that is forced to its exact value only at the ends and jumps beside
            // them. The steepest linear flash here has 4 flashes, so 9 legs, and moves about
            // 0.0009 in this step, well inside the tolerance.
            EXPECT_NEAR(ease(e, 1e-4f, p), 0.0f, 0.01f);
            EXPECT_NEAR(ease(e, 1.0f - 1e-4f, p), 1.0f, 0.01f);
        }
    }
}

TEST(Ease, OutExpoRushesThenCrawls) {
    EXPECT_NEAR(ease(Ease::OutExpo, 0.5f), 0.9697f, 1e-3f);
    EXPECT_GT(ease(Ease::OutExpo, 0.1f), 0.45f);
    float prev = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        const float v = ease(Ease::OutExpo, static_cast<float>(i) / 100.0f);
        // Strict growth also rules out a flat stretch near the end, where the curve is slowest.
        EXPECT_GT(v, prev);
        prev = v;
    }
}

TEST(Ease, ShapesAtKnownPoints) {
    struct Case {
        Ease e;
        float t;
        float expected;
    };
    // InExpo is rescaled to start at exactly 0: (2^-5 - 2^-10) / (1 - 2^-10) = 0.0303, while a
    // bare 2^-5 = 0.03125 would fail. OutBounce first touches 1 at 1/2.75, and InBounce at 0.5 is
    // 1 - 0.765625, its mirror image.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289f},  {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 0.0303f},    {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},     {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::ease_name(c.e)));
        EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-4f);
    }
}

// Takes 1001 samples, both ends included. The starting value lies far outside the tested curves,
// so the first sample replaces it.
float extreme(Ease e, const EaseParams& p, bool want_max) {
    float best = want_max ? -10.0f : 10.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float v = ease(e, static_cast<float>(i) / 1000.0f, p);
        best = want_max ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

TEST(Ease, OvershootingCurvesLeaveTheRangeAndParamsScaleIt) {
    EXPECT_LT(extreme(Ease::InBack, {}, false), -0.05f);
    EXPECT_GT(extreme(Ease::OutBack, {}, true), 1.05f);
    EXPECT_GT(extreme(Ease::OutBack, {4.0f}, true), extreme(Ease::OutBack, {}, true) + 0.1f);
    EXPECT_NEAR(extreme(Ease::OutBack, {0.0f}, true), 1.0f, 1e-6f);  // no overshoot: plain cubic
    EXPECT_GT(extreme(Ease::OutElastic, {}, true), 1.2f);
    EXPECT_LT(extreme(Ease::InElastic, {}, false), -0.2f);
}

TEST(Ease, SpringOvershootsThenSettles) {
    EXPECT_GT(extreme(Ease::Spring, {}, true), 1.1f);
    // From 0.85 on, the spring must stay within 0.01 of its target, not merely pass through it.
    for (float t = 0.85f; t < 1.0f; t += 0.01f) EXPECT_NEAR(ease(Ease::Spring, t), 1.0f, 0.01f) << t;
}

TEST(Ease, FlashGoesOutAndBackThenEndsOut) {
    const EaseParams two{.flashes = 2};  // 5 legs: 0 -> 1 -> 0 -> 1 -> 0 -> 1
    for (const Ease e : {Ease::Flash, Ease::InOutFlash}) {
        SCOPED_TRACE(std::string(engine::ease_name(e)));
        const float turns[] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        for (int leg = 0; leg <= 5; ++leg) EXPECT_NEAR(ease(e, static_cast<float>(leg) / 5.0f, two), turns[leg], 1e-5f);
        EXPECT_NEAR(ease(e, 0.3f, two), 0.5f, 1e-5f);  // halfway back on the second leg
    }
    // Progress 0.05 over 5 legs is a quarter of the first leg, so linear legs give 0.25.
    EXPECT_NEAR(ease(Ease::Flash, 0.05f, two), 0.25f, 1e-5f);
    EXPECT_LT(ease(Ease::InOutFlash, 0.05f, two), 0.25f);  // eased legs linger at the turns
    // Without flashes a single leg is left, and the curve is linear.
    EXPECT_FLOAT_EQ(ease(Ease::Flash, 0.4f, {.flashes = 0}), 0.4f);
}

TEST(Ease, NamesRoundTrip) {
    for (const Ease e : all_eases()) EXPECT_EQ(engine::ease_from_name(engine::ease_name(e)), e);
    // Names must match in case as well; a failed lookup gives no value instead of some default
    // curve.
    EXPECT_EQ(engine::ease_from_name("outexpo"), std::nullopt);
    EXPECT_EQ(engine::ease_from_name(""), std::nullopt);
}

}  // namespace
