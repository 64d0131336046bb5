/*
 * Pins rotate() to degrees that turn +x onto +y, clamp01() to its two limits, and lerp() to the
 * midpoint between vectors.
 */
#include "engine/base/math.h"

#include <gtest/gtest.h>

namespace {

TEST(Math, RotateQuarterTurn) {
    const engine::Vec2 r = engine::rotate({1.0f, 0.0f}, 90.0f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

TEST(Math, Clamp01AndLerp) {
    EXPECT_EQ(engine::clamp01(-2.0f), 0.0f);
    EXPECT_EQ(engine::clamp01(3.0f), 1.0f);
    EXPECT_EQ(engine::lerp(engine::Vec2{0, 0}, engine::Vec2{10, 20}, 0.5f), (engine::Vec2{5, 10}));
}

}  // namespace
