/*
 * Pins down the two mappings that place a picture in a window: the letterbox that fits a 1280x720
 * reference frame into an output size, and the camera that turns world units into reference
 * pixels. Both are checked against worked numbers and then run backwards.
 */
#include "engine/render/view.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct LetterboxCase {
    int out_w, out_h;
    Viewport expected;
};

TEST(Letterbox, FitsTheReferenceFrameWithoutDistortion) {
    // For 1000x1000 the smaller ratio wins: 1000/1280 = 0.78125. The height is 720 * 0.78125 =
    // 562.5, kept as 563, and the bar above gets 218 of the 437 pixels left.
    const LetterboxCase cases[] = {
        {1280, 720, {0, 0, 1280, 720, 1.0f}},
        {1920, 1080, {0, 0, 1920, 1080, 1.5f}},
        {1000, 1000, {0, 218, 1000, 563, 0.78125f}},  // bars above and below
        {2560, 1080, {320, 0, 1920, 1080, 1.5f}},     // bars left and right
        {640, 360, {0, 0, 640, 360, 0.5f}},
    };
    for (const auto& c : cases) {
        const Viewport v = letterbox(c.out_w, c.out_h);
        EXPECT_EQ(v.x, c.expected.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(v.y, c.expected.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(v.w, c.expected.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(v.h, c.expected.h) << c.out_w << "x" << c.out_h;
        EXPECT_FLOAT_EQ(v.scale, c.expected.scale) << c.out_w << "x" << c.out_h;
        EXPECT_LE(v.x + v.w, c.out_w);
        EXPECT_LE(v.y + v.h, c.out_h);
    }
    // A window with no area gives an empty viewport instead of a division by zero or a negative
    // size.
    EXPECT_EQ(letterbox(0, 720).scale, 0.0f);
    EXPECT_EQ(letterbox(-5, -5).w, 0);
}

TEST(Letterbox, MapsWindowPixelsToReferencePixelsAndBack) {
    const Viewport v = letterbox(2560, 1080);
    // The bar is 320 wide and the scale 1.5, so x is (1280 - 320) / 1.5 = 640.
    const Vec2 ref = v.to_reference({320.0f + 960.0f, 540.0f});
    EXPECT_FLOAT_EQ(ref.x, 640.0f);
    EXPECT_FLOAT_EQ(ref.y, 360.0f);
    const Vec2 out = v.to_output({1280.0f, 720.0f});
    EXPECT_FLOAT_EQ(out.x, 2240.0f);
    EXPECT_FLOAT_EQ(out.y, 1080.0f);
    // In the left bar: outside the reference frame.
    EXPECT_LT(v.to_reference({100.0f, 540.0f}).x, 0.0f);
}

TEST(CameraView, DefaultViewIs32By18UnitsAt40PixelsPerUnit) {
    const CameraView cam{{10.0f, 2.0f}, 9.0f};
    EXPECT_FLOAT_EQ(cam.half_width(), 16.0f);
    EXPECT_FLOAT_EQ(cam.pixels_per_unit(), 40.0f);
    const Vec2 centre = cam.world_to_reference({10.0f, 2.0f});
    EXPECT_FLOAT_EQ(centre.x, 640.0f);
    EXPECT_FLOAT_EQ(centre.y, 360.0f);
    // Half the view is 16 by 9 units, so the corner is (10 - 16, 2 + 9).
    const Vec2 top_left = cam.world_to_reference({-6.0f, 11.0f});
    EXPECT_FLOAT_EQ(top_left.x, 0.0f);
    EXPECT_FLOAT_EQ(top_left.y, 0.0f);  // y up in the world, down on screen
    const Vec2 back = cam.reference_to_world({100.0f, 500.0f});
    const Vec2 again = cam.world_to_reference(back);
    EXPECT_NEAR(again.x, 100.0f, 1e-3f);
    EXPECT_NEAR(again.y, 500.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
