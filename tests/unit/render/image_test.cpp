/*
 * Draws shapes, blends, gradients and effects on small Image canvases and checks the result by
 * single pixels and by the alpha summed over the canvas. The pixel probes mostly sit clearly
 * inside or outside a shape, with the soft edge left some tolerance, while the sum is compared
 * with the area known from geometry. Pixel (x, y) has its centre at (x + 0.5, y + 0.5), which the
 * distances in these tests rely on. The bleed effect is compared exactly with a slow reference
 * written out here, and the last test covers the pixel storage underneath.
 */
#include "engine/render/image.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// Measures painted area in pixels: a covered pixel adds 1 and a half covered one 0.5. This equals
// the area of a shape if it was drawn once, in opaque paint, on a clear canvas.
float alpha_sum(const Image& img) {
    float sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) sum += static_cast<float>(img.at(x, y).a) / 255.0f;
    }
    return sum;
}

// Compares in 8-bit steps; the default tolerance of 2 leaves room for rounding in the blend.
void expect_color(Rgba8 p, Color c, int tolerance = 2) {
    const Rgba8 e = to_rgba8(c);
    EXPECT_NEAR(p.r, e.r, tolerance);
    EXPECT_NEAR(p.g, e.g, tolerance);
    EXPECT_NEAR(p.b, e.b, tolerance);
    EXPECT_NEAR(p.a, e.a, tolerance);
}

TEST(ImageShapes, FilledCircleCoversInsideNotOutsideWithSoftEdge) {
    Image img(64, 64);
    const Vec2 c{32, 32};
    img.fill_circle(c, 10.0f, kRed);
    int partial = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float d = (Vec2{x + 0.5f, y + 0.5f} - c).length();
            const Rgba8 p = img.at(x, y);
            // The limits lie 0.6 to each side of the radius 10, so the soft edge has to fit into a
            // ring 1.2 pixels wide.
            if (d < 9.4f) {
                ASSERT_EQ(p.a, 255) << x << "," << y;
                ASSERT_EQ(p.r, 255);
            } else if (d > 10.6f) {
                ASSERT_EQ(p.a, 0) << x << "," << y;
            } else if (p.a > 0 && p.a < 255) {
                ++partial;
            }
        }
    }
    EXPECT_GT(partial, 20);  // anti-aliased rim
    // The area is 314.16 and the tolerance 1 percent, about 3.1 pixels. A rim that is soft but
    // shifted in or out would fail here.
    EXPECT_NEAR(alpha_sum(img), kPi * 100.0f, kPi * 100.0f * 0.01f);
}

TEST(ImageShapes, PolygonCoverageIsItsAreaForEitherWindingAndConcaveShapes) {
    // An L shape (concave) with area 20*8 + 8*12 = 256, at fractional coordinates.
    const std::vector<Vec2> l_shape{{4.5f, 4.25f}, {24.5f, 4.25f}, {24.5f, 12.25f}, {12.5f, 12.25f}, {12.5f, 24.25f}, {4.5f, 24.25f}};
    // The same outline walked the other way round; a fill that depended on the direction would
    // come out empty or inverted.
    const std::vector<Vec2> reversed(l_shape.rbegin(), l_shape.rend());
    for (const auto* pts : {&l_shape, &reversed}) {
        Image img(32, 32);
        img.fill_polygon(*pts, kBlue);
        EXPECT_NEAR(alpha_sum(img), 256.0f, 1.0f);
        EXPECT_EQ(img.at(8, 20).a, 255);   // inside the foot
        EXPECT_EQ(img.at(20, 20).a, 0);    // in the notch
        EXPECT_EQ(img.at(20, 8).a, 255);   // inside the arm
    }
    Image tri(40, 40);
    tri.fill_polygon(std::vector<Vec2>{{2, 2}, {38, 2}, {2, 38}}, kBlue);
    // Both legs are 36 long, so the area is 648. Along the slanted side the partly covered pixels
    // have to add up to the true area.
    EXPECT_NEAR(alpha_sum(tri), 0.5f * 36 * 36, 1.0f);
}

TEST(ImageShapes, PolygonPartlyOffCanvasKeepsCoverageInside) {
    Image img(20, 20);
    // The shape is 40 wide, but just x = 0 to 10 lies on the canvas, which leaves 10 by 10 pixels
    // to count.
    img.fill_polygon(std::vector<Vec2>{{-30, 5}, {10, 5}, {10, 15}, {-30, 15}}, kRed);
    EXPECT_NEAR(alpha_sum(img), 10.0f * 10.0f, 0.5f);
    // The cut at the canvas border is not an edge of the shape, so the first column has full
    // alpha.
    EXPECT_EQ(img.at(0, 10).a, 255);
    EXPECT_EQ(img.at(12, 10).a, 0);
}

TEST(ImageShapes, ThickLineHasRoundCapsAndPolylineJointsArePaintedOnce) {
    Image img(64, 32);
    img.draw_line({16, 16}, {48, 16}, 10.0f, kRed);
    EXPECT_EQ(img.at(32, 16).a, 255);
    // A width of 10 means 5 to each side of y = 16, so the band runs from 11 to 21: row 12 is
    // inside and row 24 outside.
    EXPECT_EQ(img.at(32, 12).a, 255);
    EXPECT_EQ(img.at(32, 24).a, 0);
    EXPECT_GT(img.at(12, 16).a, 200);  // the cap reaches past the end point
    EXPECT_EQ(img.at(16, 22).a, 0);    // but round, not square
    EXPECT_EQ(img.at(10, 10).a, 0);

    // A translucent polyline folding back on itself: the overlap is not darker.
    Image poly(64, 64);
    poly.draw_polyline(std::vector<Vec2>{{10, 32}, {54, 32}, {20, 34}}, 12.0f, Color{1, 0, 0, 0.5f});
    // Half alpha gives 128. Painting the two segments one after the other would give 0.75, or 191,
    // where they overlap.
    EXPECT_NEAR(poly.at(40, 32).a, 128, 2);
    EXPECT_NEAR(poly.at(12, 32).a, 128, 2);
}

TEST(ImageShapes, RoundedRectAndEllipseStayInTheirBounds) {
    Image img(80, 60);
    img.fill_rounded_rect({10, 10, 60, 40}, 12.0f, kRed);
    EXPECT_EQ(img.at(40, 30).a, 255);
    // The corner arc is centred on (22, 22). This pixel's centre at (10.5, 10.5) is 16.3 away from
    // that, beyond the radius of 12.
    EXPECT_EQ(img.at(10, 10).a, 0);  // the corner is cut
    EXPECT_EQ(img.at(11, 30).a, 255);
    EXPECT_EQ(img.at(8, 30).a, 0);
    Image e(80, 60);
    e.fill_ellipse({40, 30}, {30, 10}, kBlue);
    // The half axes are 30 and 10, so the ellipse spans x = 10 to 70 and y = 20 to 40.
    EXPECT_EQ(e.at(65, 30).a, 255);
    EXPECT_EQ(e.at(40, 43).a, 0);
    // Rotated a quarter turn it stands up.
    Image r(80, 80);
    r.fill_ellipse({40, 40}, {30, 10}, kBlue, 90.0f);
    EXPECT_EQ(r.at(40, 65).a, 255);
    EXPECT_EQ(r.at(65, 40).a, 0);
}

TEST(ImageBlend, SourceOverAndTheOtherModes) {
    Image img(4, 1, kBlue);
    img.fill_rect({0, 0, 1, 1}, Color{1, 0, 0, 0.5f});
    // Half red over opaque blue mixes to equal parts, and the alpha stays 1.
    expect_color(img.at(0, 0), {0.5f, 0, 0.5f, 1});

    Image clear(2, 1);
    clear.fill_rect({0, 0, 1, 1}, Color{1, 0, 0, 0.5f});
    expect_color(clear.at(0, 0), {1, 0, 0, 0.5f});  // straight alpha keeps the colour
    clear.fill_rect({0, 0, 1, 1}, Color{1, 0, 0, 0.5f});
    EXPECT_NEAR(clear.at(0, 0).a, 191, 2);          // 0.5 over 0.5 = 0.75

    Image atop(2, 1);
    atop.set(0, 0, to_rgba8(kBlue));
    // The blend mode is state of the canvas and applies to the drawing calls after it, so it has
    // to be set before the fill.
    atop.set_blend(Blend::Atop);
    atop.fill(kRed);
    expect_color(atop.at(0, 0), kRed);
    EXPECT_EQ(atop.at(1, 0).a, 0);  // nothing where the canvas was empty

    Image behind(2, 1);
    behind.set(0, 0, to_rgba8(kBlue));
    behind.set_blend(Blend::Behind);
    behind.fill(kRed);
    // The canvas is opaque here, so paint that goes behind it stays hidden.
    expect_color(behind.at(0, 0), kBlue);
    expect_color(behind.at(1, 0), kRed);

    Image erase(2, 1, kBlue);
    erase.set_blend(Blend::Erase);
    erase.fill_rect({0, 0, 1, 1}, Color{1, 1, 1, 0.5f});
    // Erasing uses the paint's alpha and not its white: 255 * (1 - 0.5) is about 128.
    EXPECT_NEAR(erase.at(0, 0).a, 128, 1);
    EXPECT_EQ(erase.at(1, 0).a, 255);
}

TEST(ImagePaint, GradientsReachTheirEndColours) {
    Image img(100, 10);
    img.fill(Paint::linear({0, 0}, {100, 0}, kRed, kBlue));
    // The first pixel's centre lies at 0.5 of 100, so it is already half a percent towards blue,
    // about 1.3 steps of 255; hence the wider tolerance.
    expect_color(img.at(0, 5), kRed, 4);
    expect_color(img.at(99, 5), kBlue, 4);
    expect_color(img.at(50, 5), {0.5f, 0, 0.5f, 1}, 4);

    Image stops(100, 10);
    stops.fill(Paint::linear({0, 0}, {100, 0}, {{0.0f, kRed}, {0.5f, Color{0, 1, 0, 1}}, {1.0f, kBlue}}));
    // The centre at 50.5 is 1 percent of the way from the green stop to the blue one, about 2.6
    // steps.
    expect_color(stops.at(50, 5), {0, 1, 0, 1}, 6);

    Image radial(41, 41);
    radial.fill(Paint::radial({20.5f, 20.5f}, 20.0f, kRed, kBlue));
    expect_color(radial.at(20, 20), kRed, 4);
    // The corner pixel's centre is 28.3 from the middle, well past the radius of 20.
    expect_color(radial.at(0, 0), kBlue);  // past the radius the outer colour holds
}

TEST(ImageWrap, ShapesAcrossAnEdgeComeBackOnTheOtherSide) {
    Image img(40, 20);
    img.set_wrap_x(true);
    img.fill_circle({38, 10}, 6.0f, kRed);
    EXPECT_EQ(img.at(36, 10).a, 255);
    // The circle spans x = 32 to 44 on a canvas 40 wide. This pixel's centre at 1.5 stands for
    // 41.5, which is 3.5 from the circle's centre.
    EXPECT_EQ(img.at(1, 10).a, 255);   // wrapped in on the left
    EXPECT_EQ(img.at(20, 10).a, 0);
    EXPECT_EQ(img.at(1, 2).a, 0);      // not wrapped vertically
    // The sum is the full area of 113.1, so the part past the edge is neither lost nor painted
    // twice.
    EXPECT_NEAR(alpha_sum(img), kPi * 36.0f, 2.0f);

    // Periodic noise repeats exactly.
    for (float y : {0.3f, 2.7f}) {
        for (float x : {0.1f, 3.5f, 7.9f}) {
            // The last two arguments, 8 and 4, are the periods in x and y, so a shift by exactly
            // these amounts has to land on the same value.
            EXPECT_FLOAT_EQ(value_noise(x, y, 9, 8, 4), value_noise(x + 8.0f, y + 4.0f, 9, 8, 4));
        }
    }
}

TEST(ImageEffects, OutlineAndShadowGoOutsideTheShape) {
    Image img(40, 40);
    img.fill_rect({10, 10, 20, 20}, kRed);
    // The rectangle ends at 10 and 30, so an outline of 3 reaches from 7 to 33. The probes at 8
    // and 31 are in the band, those at 4 and 36 past it.
    img.add_outline(3.0f, kBlue);
    expect_color(img.at(20, 20), kRed);  // inside untouched
    expect_color(img.at(8, 20), kBlue);  // within the band
    expect_color(img.at(20, 31), kBlue);
    EXPECT_EQ(img.at(4, 20).a, 0);       // beyond it
    EXPECT_EQ(img.at(20, 36).a, 0);

    Image sh(40, 40);
    sh.fill_rect({10, 10, 20, 10}, kRed);
    // The shape fills rows 10 to 19, so its shadow, moved down by 8, is centred on rows 18 to 27.
    // Row 24 shows it clear of the shape; row 6 is too far above for the softening to reach.
    sh.add_shadow({0, 8}, 3.0f, Color{0, 0, 0, 1});
    expect_color(sh.at(20, 15), kRed);
    EXPECT_GT(sh.at(20, 24).a, 150);  // under the shape, moved down
    EXPECT_LT(sh.at(20, 6).a, 10);    // nothing above it
}

TEST(ImageEffects, DrawImageScalesAndBledEdgesKeepAlpha) {
    Image src(2, 2, kRed);
    Image dst(20, 20);
    dst.draw_image_in(src, {5, 5, 10, 10});
    EXPECT_EQ(dst.at(10, 10).a, 255);
    EXPECT_EQ(dst.at(2, 2).a, 0);
    EXPECT_EQ(dst.at(17, 10).a, 0);

    Image dot(5, 5);
    dot.set(2, 2, to_rgba8(kRed));
    const Image bled = dot.with_bled_edges();
    EXPECT_EQ(bled.at(1, 2).a, 0);
    EXPECT_EQ(bled.at(1, 2).r, 255);  // colour pulled out for filtering
    // The corner is two diagonal steps from the dot, so the colour has to travel on through a
    // pixel that was itself filled by the bleed.
    EXPECT_EQ(bled.at(0, 0).r, 255);
}

// The bleed as defined, pixel by pixel: each pass, every unknown pixel with a known
// neighbour (of eight) takes their mean colour at alpha 0, then counts as known.
Image bled_by_definition(const Image& src, int passes) {
    Image out = src;
    const int w = src.width();
    const int h = src.height();
    std::vector<bool> known(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) known[static_cast<std::size_t>(y) * w + x] = src.at(x, y).a > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Pixels filled in this pass wait here and become known after it. Marking them at once
        // would let colour run along the scan direction within a single pass.
        std::vector<std::size_t> ring;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<std::size_t>(y) * w + x]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int oy = -1; oy <= 1; ++oy) {
                    for (int ox = -1; ox <= 1; ++ox) {
                        const int nx = x + ox, ny = y + oy;
                        // The pixel itself needs no special test: it is unknown, or the loop would
                        // have skipped it, and so drops out here.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<std::size_t>(ny) * w + nx]) continue;
                        r += out.at(nx, ny).r;
                        g += out.at(nx, ny).g;
                        b += out.at(nx, ny).b;
                        ++n;
                    }
                }
                if (n == 0) continue;
                // The division cuts off the remainder, and the tested code has to round the same
                // way to match exactly. Alpha stays 0, so a second bleed would start from the same
                // visible pixels and give the same colours.
                out.at(x, y) = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                                static_cast<std::uint8_t>(b / n), 0};
                ring.push_back(static_cast<std::size_t>(y) * w + x);
            }
        }
        for (std::size_t i : ring) known[i] = true;
    }
    return out;
}

TEST(ImageEffects, BledEdgesMatchTheirDefinitionOnOpaqueRowsHolesAndBorders) {
    // The products wrap at 256, so neighbours differ strongly (x = 6 gives 222, x = 7 gives 3) and
    // a mean taken over the wrong pixels would show.
    auto pattern = [](int x, int y) { return Rgba8{static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53), 90, 255}; };
    std::vector<std::pair<const char*, Image>> cases;
    Image opaque(12, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) opaque.set(x, y, pattern(x, y));
    cases.emplace_back("opaque", opaque);
    Image hole = opaque;  // one clear pixel deep inside opaque rows
    // All eight neighbours are visible. Red is three times 185, twice 222 and three times 3, which
    // makes 1008 / 8 = 126.
    hole.set(6, 4, {});
    cases.emplace_back("hole", hole);
    Image top = opaque;  // a clear band at the top, a clear pixel in the corner below
    // Two clear rows need two passes: row 1 takes its colour from row 2, and row 0 then from row
    // 1.
    for (int x = 0; x < 12; ++x) top.set(x, 0, {}), top.set(x, 1, {});
    top.set(11, 8, {});
    cases.emplace_back("top band", top);
    Image bottom = opaque;  // a clear bottom row: only the row above can reach it
    for (int x = 0; x < 12; ++x) bottom.set(x, 8, {});
    cases.emplace_back("bottom band", bottom);
    // Pixels more than four steps from a visible one must stay as they were, which tests where the
    // bleed stops.
    Image sparse(16, 16);  // a few visible pixels in a clear picture, one on the border
    sparse.set(7, 7, pattern(7, 7));
    sparse.set(0, 12, pattern(0, 12));
    sparse.set(13, 2, pattern(13, 2));
    cases.emplace_back("sparse", sparse);
    for (const auto& [what, img] : cases) {
        const Image got = img.with_bled_edges();
        // Four passes are the reach that with_bled_edges() has to match.
        const Image want = bled_by_definition(img, 4);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const Rgba8 a = got.at(x, y);
                const Rgba8 b = want.at(x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << what << " at " << x << "," << y;
                // Bleeding twice changes nothing: bled pictures may be kept and uploaded as they are.
                const Rgba8 c = got.with_bled_edges().at(x, y);
                ASSERT_TRUE(a.r == c.r && a.g == c.g && a.b == c.b && a.a == c.a) << what << " twice at " << x << "," << y;
            }
        }
    }
}

TEST(ImageFiles, PngRoundTripAndUnreadableFilesAreReported) {
    const auto dir = std::filesystem::temp_directory_path() / "catrun_image_test";
    std::filesystem::create_directories(dir);
    Image img(16, 8);
    // Alpha falls along with the colour change, so the round trip covers partly transparent pixels
    // too.
    img.fill(Paint::linear({0, 0}, {16, 0}, kRed, Color{0, 1, 0, 0.5f}));
    const std::string path = (dir / "round.png").string();
    ASSERT_TRUE(img.save_png(path));
    const auto back = Image::load(path);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->width(), 16);
    ASSERT_EQ(back->height(), 8);
    // PNG loses nothing, so the pixels must be equal without tolerance. One row is enough, as the
    // gradient changes along x alone.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(back->at(x, 3), img.at(x, 3));

    const std::string junk = (dir / "junk.png").string();
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before it is loaded.
    std::ofstream(junk) << "not a picture";
    log::Capture cap;
    EXPECT_FALSE(Image::load(junk).has_value());
    EXPECT_FALSE(Image::load((dir / "missing.png").string()).has_value());
    EXPECT_TRUE(cap.contains("cannot read"));
    // An Image without pixels has nothing to write, and saving it has to report failure.
    EXPECT_FALSE(Image().save_png((dir / "empty.png").string()));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine

TEST(PixelBuffers, ValuesSurviveMovesBetweenHeapAndMappedBlocks) {
    // Grown from a heap block into a mapped one and shrunk back: each copy keeps the values.
    engine::PixelVector<std::uint32_t> v;
    // The threshold is in bytes and is turned into a number of elements; 1000 more put the buffer
    // past it.
    const std::size_t big = engine::detail::kMappedBytes / sizeof(std::uint32_t) + 1000;
    // The multiplication wraps modulo 2^32, which is well defined for unsigned numbers, and the
    // odd factor gives each index its own value.
    for (std::uint32_t i = 0; i < big; ++i) v.push_back(i * 2654435761u);
    // Copied while v is still large, so shrinking v afterwards must leave this buffer alone.
    engine::PixelVector<std::uint32_t> copy = v;
    v.resize(10);
    // resize() alone would keep the large block; this call is what asks for a smaller one and has
    // the ten values moved.
    v.shrink_to_fit();
    for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(v[i], i * 2654435761u);
    // Samples the buffer in steps of 4099 and stops at the first wrong value, so a fault does not
    // flood the output.
    for (std::uint32_t i = 0; i < big; i += 4099) ASSERT_EQ(copy[i], i * 2654435761u);

    // A picture past the mapped size draws, copies and moves like a small one.
    engine::Image large(400, 400);
    large.fill_circle({200.0f, 200.0f}, 120.0f, engine::Color{1.0f, 0.5f, 0.0f, 1.0f});
    large.blur(6.0f);
    engine::Image copied = large;
    const engine::Image moved = std::move(copied);
    ASSERT_EQ(moved.width(), 400);
    EXPECT_EQ(moved.at(200, 200), large.at(200, 200));
    EXPECT_EQ(moved.at(200, 200).a, 255);
    EXPECT_EQ(moved.at(5, 5).a, 0);
    // The pixel's centre is 117.5 above the middle, 2.5 inside the rim of 120. It would be opaque
    // without the blur, which has to leave it partly clear.
    EXPECT_GT(moved.at(200, 82).a, 0);
    EXPECT_LT(moved.at(200, 82).a, 255) << "the blurred edge";
}
