// The SDL backend drawing into an off-screen surface (no display needed): pixels are
// checked where sprites, UI fills, nine-slices and texts should land.
#include "engine/render/sdl_renderer.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

namespace engine {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};
const Color kGrey = Color::rgb(0x202020);

bool near(Rgba8 p, Color c, int tol = 8) {
    const Rgba8 e = to_rgba8(c);
    return std::abs(p.r - e.r) <= tol && std::abs(p.g - e.g) <= tol && std::abs(p.b - e.b) <= tol;
}

class Offscreen : public ::testing::Test {
protected:
    Offscreen() : r(1280, 720) {
        Image halves(8, 8, kRed);
        halves.fill_rect({4, 0, 4, 8}, kBlue);  // left red, right blue
        halves_id = r.create_texture(halves, "halves");
        solid_id = r.create_texture(Image(4, 4, kRed), "solid");
    }
    Image frame() {
        Image img = r.capture();
        EXPECT_FALSE(img.empty());
        return img;
    }

    SdlRenderer r;
    TextureId halves_id = kNoTexture;
    TextureId solid_id = kNoTexture;
};

TEST_F(Offscreen, SpriteAtTheCameraCentreIsSavedToPng) {
    ASSERT_TRUE(r.ok());
    r.begin_frame(kGrey);
    r.set_camera({5.0f, 5.0f}, 9.0f);
    SpriteDraw d;
    d.texture = solid_id;
    d.center = {5.0f, 5.0f};
    d.size = {2.0f, 2.0f};
    r.draw_sprite(d);
    r.end_frame();
    const auto dir = std::filesystem::temp_directory_path() / "catrun_offscreen_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(r.screenshot(path));
    const auto img = Image::load(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width(), 1280);
    EXPECT_TRUE(near(img->at(640, 360), kRed));
    EXPECT_TRUE(near(img->at(640 + 30, 360 - 30), kRed));   // 2 units = 80 px wide
    EXPECT_TRUE(near(img->at(640 + 50, 360), kGrey));
    std::filesystem::remove_all(dir);
}

TEST_F(Offscreen, RepeatingTextureTilesAndScrolls) {
    r.begin_frame(kGrey);
    r.set_camera({0.0f, 0.0f}, 9.0f);
    SpriteDraw d;
    d.texture = halves_id;
    d.size = {32.0f, 18.0f};
    d.uv_scale = {2.0f, 1.0f};  // two repeats across the screen: red, blue, red, blue
    r.draw_sprite(d);
    r.end_frame();
    Image img = frame();
    EXPECT_TRUE(near(img.at(160, 360), kRed));
    EXPECT_TRUE(near(img.at(480, 360), kBlue));
    EXPECT_TRUE(near(img.at(800, 360), kRed));
    EXPECT_TRUE(near(img.at(1120, 360), kBlue));

    r.begin_frame(kGrey);
    d.uv_offset = {0.25f, 0.0f};  // a quarter texture: the picture moves left by half a band
    r.draw_sprite(d);
    r.end_frame();
    img = frame();
    EXPECT_TRUE(near(img.at(100, 360), kRed));
    EXPECT_TRUE(near(img.at(200, 360), kBlue));
    EXPECT_TRUE(near(img.at(1240, 360), kRed));
}

TEST_F(Offscreen, FlipAndRotationMoveThePicture) {
    r.begin_frame(kGrey);
    SpriteDraw d;
    d.texture = halves_id;
    d.size = {4.0f, 4.0f};
    d.flip_x = true;
    r.draw_sprite(d);
    r.end_frame();
    Image img = frame();
    EXPECT_TRUE(near(img.at(640 - 40, 360), kBlue));
    EXPECT_TRUE(near(img.at(640 + 40, 360), kRed));

    r.begin_frame(kGrey);
    d.flip_x = false;
    d.rotation = 90.0f;  // counter-clockwise: the left (red) half goes to the bottom
    r.draw_sprite(d);
    r.end_frame();
    img = frame();
    EXPECT_TRUE(near(img.at(640, 360 + 40), kRed));
    EXPECT_TRUE(near(img.at(640, 360 - 40), kBlue));
}

TEST_F(Offscreen, UiFillsCutTheImage) {
    struct Case {
        FillMethod method;
        bool reverse;
        Vec2 filled, empty;  // reference px inside a 200x200 box at (100, 100)
    };
    const Case cases[] = {
        {FillMethod::Horizontal, false, {130, 200}, {270, 200}},
        {FillMethod::Horizontal, true, {270, 200}, {130, 200}},
        {FillMethod::Vertical, false, {200, 270}, {200, 130}},
        {FillMethod::Vertical, true, {200, 130}, {200, 270}},
        {FillMethod::Radial360, false, {260, 150}, {140, 150}},  // clockwise from the top
        {FillMethod::Radial360, true, {140, 150}, {260, 150}},
    };
    for (const Case& c : cases) {
        r.begin_frame(kGrey);
        UiDraw d;
        d.rect = {100, 100, 200, 200};
        d.tint = kGreen;
        d.fill = c.method == FillMethod::Radial360 ? 0.6f : 0.5f;
        d.fill_method = c.method;
        d.fill_reverse = c.reverse;
        r.draw_ui_image(d);
        r.end_frame();
        const Image img = frame();
        EXPECT_TRUE(near(img.at(static_cast<int>(c.filled.x), static_cast<int>(c.filled.y)), kGreen))
            << static_cast<int>(c.method) << " " << c.reverse;
        EXPECT_TRUE(near(img.at(static_cast<int>(c.empty.x), static_cast<int>(c.empty.y)), kGrey))
            << static_cast<int>(c.method) << " " << c.reverse;
    }
}

TEST_F(Offscreen, NineSliceKeepsBordersAtTheirSize) {
    Image framed(32, 32, kRed);
    framed.fill_rect({8, 8, 16, 16}, kBlue);
    TextureOptions opts;
    opts.border = 8;
    opts.density = 2;  // 8 texture px = 4 reference px on screen
    const TextureId id = r.create_texture(framed, "framed", opts);
    for (float w : {100.0f, 400.0f}) {
        r.begin_frame(kGrey);
        UiDraw d;
        d.texture = id;
        d.rect = {100, 100, w, 100};
        r.draw_ui_image(d);
        r.end_frame();
        const Image img = frame();
        EXPECT_TRUE(near(img.at(102, 150), kRed)) << w;
        EXPECT_TRUE(near(img.at(106, 150), kBlue)) << w;
        EXPECT_TRUE(near(img.at(100 + static_cast<int>(w) - 2, 150), kRed)) << w;
        EXPECT_TRUE(near(img.at(100 + static_cast<int>(w) - 6, 150), kBlue)) << w;
    }
}

TEST_F(Offscreen, NineSlicesAtSeveralSizesInAFrameEachKeepTheirBordersTintAndCut) {
    // One picture as buttons of three sizes in a frame, one tinted and one cut by its fill,
    // over two frames (the second from what the first put together).
    Image framed(32, 32, kRed);
    framed.fill_rect({8, 8, 16, 16}, kBlue);
    TextureOptions opts;
    opts.border = 8;
    const TextureId id = r.create_texture(framed, "framed", opts);
    struct Button {
        Rect rect;
        Color tint;
        float fill;
    };
    const Button buttons[] = {{{100, 100, 120, 60}, {1, 1, 1, 1}, 1.0f},
                              {{300, 100, 400, 200}, {0, 1, 1, 1}, 1.0f},  // red borders tinted black
                              {{100, 400, 300, 80}, {1, 1, 1, 1}, 0.5f}};
    for (int f = 0; f < 2; ++f) {
        r.begin_frame(kGrey);
        for (const Button& b : buttons) {
            UiDraw d;
            d.texture = id;
            d.rect = b.rect;
            d.tint = b.tint;
            d.fill = b.fill;
            r.draw_ui_image(d);
        }
        r.end_frame();
        const Image img = frame();
        for (const Button& b : buttons) {
            const int x = static_cast<int>(b.rect.x);
            const int y = static_cast<int>(b.rect.y + b.rect.h / 2);
            const int right = static_cast<int>(b.rect.x + b.rect.w * b.fill);
            const Color border = b.tint.r < 1.0f ? Color{0, 0, 0, 1} : kRed;
            EXPECT_TRUE(near(img.at(x + 3, y), border)) << "frame " << f << " left border of " << x;
            EXPECT_TRUE(near(img.at(x + 12, y), kBlue)) << "frame " << f << " centre of " << x;
            if (b.fill < 1.0f) {
                EXPECT_TRUE(near(img.at(right - 3, y), kBlue)) << "frame " << f << " inside the cut";
                EXPECT_TRUE(near(img.at(right + 3, y), kGrey)) << "frame " << f << " past the cut";
            } else {
                EXPECT_TRUE(near(img.at(right - 3, y), border)) << "frame " << f << " right border of " << x;
                EXPECT_TRUE(near(img.at(right + 3, y), kGrey)) << "frame " << f << " right of " << x;
            }
        }
    }
}

TEST_F(Offscreen, NineSliceWhoseBordersMeetStretchesItsCentreLine) {
    // A ribbon-like picture: only a middle stripe is drawn, the sides are empty.
    Image ribbon(32, 32, Color{0, 0, 0, 0});
    ribbon.fill_rect({8, 0, 16, 32}, kRed);
    TextureOptions opts;
    opts.border = 20;  // more than half the height: top and bottom borders meet
    const TextureId id = r.create_texture(ribbon, "ribbon", opts);
    r.begin_frame(kGrey);
    UiDraw d;
    d.texture = id;
    d.rect = {100, 100, 300, 60};  // 20 px of middle row between the borders
    r.draw_ui_image(d);
    r.end_frame();
    const Image img = frame();
    EXPECT_TRUE(near(img.at(250, 130), kRed)) << "the middle of the stripe";
    EXPECT_TRUE(near(img.at(104, 130), kGrey)) << "the empty side stays empty in the middle row too";
    EXPECT_TRUE(near(img.at(396, 130), kGrey));
}

TEST_F(Offscreen, TilesOfAnUprightSpriteLeaveNoCrackAtAnyPosition) {
    for (int step = 0; step < 20; ++step) {
        r.begin_frame(kGrey);
        r.set_camera({0.0f, 0.0f}, 9.3f);
        SpriteDraw d;
        d.texture = solid_id;
        d.center = {0.05f * static_cast<float>(step), 0.0f};
        d.size = {60.06f, 8.25f};
        d.uv_scale = {15.015f, 2.0625f};  // a ground strip: many tiles of a quarter-odd width
        r.draw_sprite(d);
        r.end_frame();
        const Image img = frame();
        int cracks = 0;
        for (int x = 0; x < 1280; ++x) cracks += near(img.at(x, 360), kRed) ? 0 : 1;
        EXPECT_EQ(cracks, 0) << "at x offset " << d.center.x;
    }
}

TEST_F(Offscreen, RepeatsFarOutsideTheViewAreCulledAndThoseAtItsEdgesStay) {
    // Thousands of repeats each way: without culling to the view the sprite would be past the
    // tile limit and drawn stretched. A repeat is 2 units (80 px): red then blue along x.
    Image rows(8, 8, kGreen);
    rows.fill_rect({0, 4, 8, 4}, kRed);  // top green, bottom red
    const TextureId rows_id = r.create_texture(rows, "rows");
    struct Case {
        TextureId tex;
        bool flip;
    };
    for (const Case c : {Case{halves_id, false}, Case{halves_id, true}, Case{rows_id, false}, Case{rows_id, true}}) {
        const bool across = c.tex == halves_id;
        r.begin_frame(kGrey);
        r.set_camera({0.0f, 0.0f}, 9.0f);
        SpriteDraw d;
        d.texture = c.tex;
        // A repeat starts one pixel inside the view's left edge (x) and bottom edge (y), so
        // the one before it shows a single pixel column (row) there.
        d.center = {0.025f, -0.975f};
        d.size = {20000.0f, 20000.0f};
        d.uv_scale = {10000.0f, 10000.0f};
        d.flip_x = across && c.flip;
        d.flip_y = !across && c.flip;
        r.draw_sprite(d);
        r.end_frame();
        const Image img = frame();
        // Which half of its repeat a pixel centre falls in, counted from the sprite's low edge
        // (left, or bottom), or from the other edge when flipped.
        auto expected = [&](int px, int py) {
            const float wx = -16.0f + (static_cast<float>(px) + 0.5f) / 40.0f;
            const float wy = 9.0f - (static_cast<float>(py) + 0.5f) / 40.0f;
            const float w = across ? wx : wy;
            const float from_low = w - ((across ? d.center.x : d.center.y) - 10000.0f);
            const float local = c.flip ? 20000.0f - from_low : from_low;
            const bool first = std::fmod(local, 2.0f) < 1.0f;
            return across ? (first ? kRed : kBlue) : (first ? kRed : kGreen);
        };
        // The edge pixel, and pixels mid-way in a half (the filter blurs where the halves meet).
        const auto points = across ? std::vector<std::pair<int, int>>{{0, 300}, {660, 300}, {1020, 500}}
                                   : std::vector<std::pair<int, int>>{{300, 719}, {300, 380}, {900, 220}};
        for (const auto& [px, py] : points) {
            EXPECT_TRUE(near(img.at(px, py), expected(px, py)))
                << (across ? "across" : "up") << (c.flip ? " flipped" : "") << " at " << px << "," << py;
        }
    }
}

namespace {

// A background-layer picture: clear at the top, a soft ridge, solid ground colour below; it
// wraps across like the game's layers, so where two repeats meet shows no seam.
Image layer_picture(bool opaque) {
    Image img(128, 72, opaque ? Color::rgb(0x4080C0) : Color{0, 0, 0, 0});
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float ridge = 30.0f + 8.0f * std::sin(static_cast<float>(x) / 128.0f * 6.2831853f);
            const float t = std::clamp((static_cast<float>(y) - ridge) / 6.0f, 0.0f, 1.0f);
            const float across = std::sin(static_cast<float>(x) / 128.0f * 6.2831853f);
            const Color ground{0.5f + 0.3f * across, 0.5f, 0.3f + 0.004f * static_cast<float>(y), 1.0f};
            if (opaque) {
                img.at(x, y) = to_rgba8(lerp(Color::rgb(0x4080C0), ground, t));
            } else if (t > 0.0f) {
                img.at(x, y) = to_rgba8({ground.r, ground.g, ground.b, t});
            }
        }
    }
    return img;
}

// Mean and largest difference of two frames, over the colour channels.
std::pair<double, int> difference(const Image& a, const Image& b) {
    double sum = 0.0;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgba8 p = a.at(x, y);
            const Rgba8 q = b.at(x, y);
            for (const int dv : {p.r - q.r, p.g - q.g, p.b - q.b}) {
                sum += std::abs(dv);
                worst = std::max(worst, std::abs(dv));
            }
        }
    }
    return {sum / (3.0 * a.width() * a.height()), worst};
}

}  // namespace

TEST_F(Offscreen, BackdropsFromTheirPrescaledCopyMatchTheScaledPicture) {
    // As the level's layers: 33 x 18.6 units, scrolled by a fraction of a repeat, tinted or not.
    for (const bool opaque : {true, false}) {
        const TextureId id = r.create_texture(layer_picture(opaque), opaque ? "sky" : "hills");
        // Scrolls by whole texels: the scaled path cuts its source at whole texels, so any other
        // scroll would measure that path's own jitter.
        for (const float scroll : {0.0f, 47.0f / 128.0f, 5.0f + 104.0f / 128.0f}) {
            for (const float alpha : {1.0f, 0.6f}) {
                Image shots[2];
                for (const bool backdrop : {false, true}) {
                    r.begin_frame(kGrey);
                    r.set_camera({3.0f, 1.0f}, 9.0f);
                    SpriteDraw d;
                    d.texture = id;
                    d.center = {3.0f, 1.2f};
                    d.size = {33.6f, 18.6f};
                    d.uv_scale = {33.6f / 33.0f, 1.0f};
                    d.uv_offset = {scroll, 0.0f};
                    d.tint = {1.0f, 1.0f, 1.0f, alpha};
                    d.backdrop = backdrop;
                    r.draw_sprite(d);
                    r.end_frame();
                    shots[backdrop ? 1 : 0] = frame();
                }
                const auto [mean, worst] = difference(shots[0], shots[1]);
                const std::string what = std::string(opaque ? "opaque" : "clear-topped") + " scroll " +
                                         std::to_string(scroll) + " alpha " + std::to_string(alpha);
                EXPECT_LT(mean, 1.0) << what;
                EXPECT_LE(worst, 24) << what;
            }
        }
    }
}

TEST_F(Offscreen, BackdropEdgeRowsReachTheEdgesOfATallerView) {
    const TextureId id = r.create_texture(layer_picture(false), "hills");
    r.begin_frame(kGrey);
    r.set_camera({0.0f, 0.0f}, 12.15f);  // zoomed out: the view is 24.3 units tall
    SpriteDraw d;
    d.texture = id;
    d.size = {33.0f, 18.6f};
    d.uv_scale = {44.0f / 33.0f, 1.0f};
    d.size.x = 44.0f;
    d.backdrop = true;
    r.draw_sprite(d);
    r.end_frame();
    const Image img = frame();
    // The picture ends 2.85 units (84 px) above the view's bottom: its last row goes on, and
    // the clear top lets the background through.
    const Rgba8 last_row = img.at(200, 720 - 86);
    for (const int y : {719, 700, 650}) {
        EXPECT_TRUE(near(img.at(200, y), Color{last_row.r / 255.0f, last_row.g / 255.0f, last_row.b / 255.0f, 1.0f}, 3))
            << "row " << y;
    }
    EXPECT_FALSE(near(img.at(200, 719), kGrey));
    EXPECT_TRUE(near(img.at(200, 2), kGrey));
}

TEST_F(Offscreen, BigTurnedImagesLandWhereTheTurnPutsThem) {
    // Red near the top-right corner, blue near the bottom-left; a 600 px image, 9.375 px a texel.
    Image corners(64, 64);
    corners.fill_rect({40, 2, 22, 22}, kRed);
    corners.fill_rect({4, 40, 20, 20}, kBlue);
    const TextureId corners_id = r.create_texture(corners, "corners");
    Image dot(64, 64);
    dot.fill_circle({32, 32}, 8, kRed);
    const TextureId dot_id = r.create_texture(dot, "dot");
    struct Case {
        TextureId tex;
        float degrees;
        std::vector<std::pair<Vec2, Color>> expect;  // offsets from the centre, reference px
    };
    const Case cases[] = {
        // Counter-clockwise: top-right goes to top-left, bottom-left to bottom-right.
        {corners_id, 90.0f, {{{-168, -168}, kRed}, {{168, 168}, kBlue}, {{168, -168}, kGrey}}},
        // The corners reach past the image's own square and must not be cut off.
        {corners_id, 45.0f, {{{0, -238}, kRed}, {{0, -335}, kRed}, {{0, 238}, kBlue}, {{238, 0}, kGrey}}},
        // A picture inside a small circle keeps its size.
        {dot_id, 30.0f, {{{0, 0}, kRed}, {{55, 0}, kRed}, {{0, -55}, kRed}, {{90, 0}, kGrey}}},
    };
    for (const Case& c : cases) {
        r.begin_frame(kGrey);
        UiDraw d;
        d.texture = c.tex;
        d.rect = {340, 60, 600, 600};
        d.rotation = c.degrees;
        r.draw_ui_image(d);
        r.end_frame();
        const Image img = frame();
        for (const auto& [at, colour] : c.expect) {
            EXPECT_TRUE(near(img.at(640 + static_cast<int>(at.x), 360 + static_cast<int>(at.y)), colour, 40))
                << c.degrees << " degrees at " << at.x << "," << at.y;
        }
    }
}

TEST_F(Offscreen, OneTextureAtSeveralSizesInAFrameLandsRightAtEach) {
    // Red left half, blue right half: where the colours change shows each sprite's own scale.
    r.begin_frame(kGrey);
    r.set_camera({0.0f, 0.0f}, 9.0f);
    for (const auto [x, w] : {std::pair{-8.0f, 2.0f}, std::pair{0.0f, 6.0f}, std::pair{8.0f, 3.0f}}) {
        SpriteDraw d;
        d.texture = halves_id;
        d.center = {x, 0.0f};
        d.size = {w, 2.0f};
        r.draw_sprite(d);
    }
    r.end_frame();
    const Image img = frame();
    for (const auto [x, w] : {std::pair{-8.0f, 2.0f}, std::pair{0.0f, 6.0f}, std::pair{8.0f, 3.0f}}) {
        const int cx = 640 + static_cast<int>(x * 40.0f);
        const int q = static_cast<int>(w * 40.0f / 4.0f);  // a quarter of the sprite, px
        EXPECT_TRUE(near(img.at(cx - q, 360), kRed)) << "width " << w;
        EXPECT_TRUE(near(img.at(cx + q, 360), kBlue)) << "width " << w;
        EXPECT_TRUE(near(img.at(cx + 2 * q + 3, 360), kGrey)) << "width " << w;
    }
}

TEST_F(Offscreen, PicturesCutByTheirFillShowTheirOwnPart) {
    for (const bool reverse : {false, true}) {
        r.begin_frame(kGrey);
        UiDraw d;
        d.texture = halves_id;
        d.rect = {100.5f, 100.25f, 201.0f, 100.0f};
        d.fill = 0.5f;
        d.fill_reverse = reverse;  // from the right: the blue half
        r.draw_ui_image(d);
        r.end_frame();
        const Image img = frame();
        EXPECT_TRUE(near(img.at(150, 150), reverse ? kGrey : kRed)) << reverse;
        EXPECT_TRUE(near(img.at(250, 150), reverse ? kBlue : kGrey)) << reverse;
    }
}

TEST_F(Offscreen, AnEarlierLayerShowsWhereALaterOneDoesNotHideItWhole) {
    // A later layer's opaque ground hides the earlier one only when it spans the view and is
    // not faded; a gap beside it or a see-through tint must show the red layer behind.
    const TextureId hills = r.create_texture(layer_picture(false), "hills");
    struct Case {
        float width;
        float alpha;
        bool red_shows;  // at the bottom-left corner
    };
    for (const Case c : {Case{33.0f, 1.0f, false}, Case{20.0f, 1.0f, true}, Case{33.0f, 0.3f, true}}) {
        r.begin_frame(kGrey);
        r.set_camera({0.0f, 0.0f}, 9.0f);
        SpriteDraw back;
        back.texture = solid_id;
        back.size = {33.0f, 18.6f};
        back.backdrop = true;
        r.draw_sprite(back);
        SpriteDraw front = back;
        front.texture = hills;
        front.size = {c.width, 18.6f};
        front.center = {c.width < 33.0f ? 6.0f : 0.0f, 0.0f};  // a narrow one leaves the left side open
        front.uv_scale = {c.width / 33.0f, 1.0f};
        front.tint = {1.0f, 1.0f, 1.0f, c.alpha};
        front.layer = 1;
        r.draw_sprite(front);
        r.end_frame();
        // The hills' ground is about as blue as it is red there, the grey behind both too.
        const Rgba8 p = frame().at(3, 716);
        EXPECT_EQ(p.r - p.b > 100, c.red_shows)
            << "width " << c.width << " alpha " << c.alpha << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

TEST_F(Offscreen, AFrameOverLayersKeepsNothingOfTheFrameBefore) {
    // The clear colour is filled only above the rows the layers hide whole: whatever the frame
    // before left must be gone, above the hills, between them and under their opaque ground.
    const TextureId hills = r.create_texture(layer_picture(false), "hills");
    Image shots[2];
    for (const Color before : {kRed, kBlue}) {
        r.begin_frame(kGrey);
        UiDraw full;
        full.rect = {0, 0, 1280, 720};
        full.tint = before;
        r.draw_ui_image(full);
        r.end_frame();
        r.begin_frame(kGrey);
        r.set_camera({0.0f, 0.0f}, 9.0f);
        SpriteDraw d;
        d.texture = hills;
        d.center = {0.0f, -0.4f};
        d.size = {33.6f, 18.6f};
        d.uv_scale = {33.6f / 33.0f, 1.0f};
        d.uv_offset = {0.3f, 0.0f};
        d.backdrop = true;
        r.draw_sprite(d);
        r.end_frame();
        shots[before == kRed ? 0 : 1] = frame();
    }
    const auto [mean, worst] = difference(shots[0], shots[1]);
    EXPECT_EQ(worst, 0) << "mean " << mean;
    EXPECT_TRUE(near(shots[0].at(640, 2), kGrey));
}

TEST(OffscreenZoom, LayersOfAZoomingViewLandAsTheirCopiesWouldAndAreCopiedOnceItHolds) {
    // While the view zooms, layers are scaled as drawn rather than copied each frame: every
    // frame must match one drawn from copies (a fresh renderer's second frame; copies are made
    // one a frame), and once the zoom stops the layers come from copies again, exactly.
    auto draw = [](SdlRenderer& r, float half_height) {
        r.begin_frame(kGrey);
        r.set_camera({2.0f, 0.0f}, half_height);
        for (const bool opaque : {true, false}) {
            SpriteDraw d;
            d.texture = r.find_texture(opaque ? "sky" : "hills");
            d.center = {2.0f, opaque ? 0.0f : -1.5f};
            d.size = {2.0f * half_height * 16.0f / 9.0f * 1.05f, 18.6f};
            d.uv_scale = {d.size.x / 33.0f, 1.0f};
            d.uv_offset = {opaque ? 0.1f : 0.37f, 0.0f};
            d.tint = {1.0f, 1.0f, 1.0f, opaque ? 1.0f : 0.8f};
            d.layer = opaque ? 0 : 1;
            d.backdrop = true;
            r.draw_sprite(d);
        }
        r.end_frame();
    };
    auto textures = [](SdlRenderer& r) {
        r.create_texture(layer_picture(true), "sky");
        r.create_texture(layer_picture(false), "hills");
    };
    SdlRenderer r(1280, 720);
    textures(r);
    auto compare = [&](float half_height, bool exact) {
        draw(r, half_height);
        SdlRenderer fresh(1280, 720);
        textures(fresh);
        draw(fresh, half_height);
        draw(fresh, half_height);
        const auto [mean, worst] = difference(r.capture(), fresh.capture());
        if (exact) {
            EXPECT_EQ(worst, 0) << "held at " << half_height;
        } else {
            EXPECT_LT(mean, 0.6) << "zooming through " << half_height;
            EXPECT_LE(worst, 100) << "zooming through " << half_height;
        }
    };
    compare(12.15f, false);  // one layer's copy made, the other's waits a frame
    compare(12.15f, true);
    for (const float hh : {11.5f, 10.8f, 10.0f, 9.4f, 9.0f}) compare(hh, false);
    compare(9.0f, false);
    compare(9.0f, true);
    compare(9.0f, true);
}

TEST_F(Offscreen, PlainRectanglesLandAndBlendAsATintedWhiteTextureDid) {
    const TextureId white = r.create_texture(Image(2, 2, Color{1, 1, 1, 1}), "white");
    Image shots[2];
    for (const bool textured : {false, true}) {
        r.begin_frame(kRed);
        for (const Rect rect : {Rect{100.4f, 50.6f, 200.7f, 120.2f}, Rect{0, 0, 1280, 720}, Rect{-30, 600, 90.5f, 300}}) {
            UiDraw d;
            d.texture = textured ? white : kNoTexture;
            d.rect = rect;
            d.tint = Color{0.0f, 0.1f, 0.2f, 0.4f};
            r.draw_ui_image(d);
        }
        r.end_frame();
        shots[textured ? 1 : 0] = frame();
    }
    const auto [mean, worst] = difference(shots[0], shots[1]);
    EXPECT_LT(mean, 0.05);
    EXPECT_LE(worst, 2);
}

TEST_F(Offscreen, AnUnloadedBackdropIsDrawnFromThePixelsItComesBackWith) {
    ASSERT_TRUE(r.ok());
    // The provider brings the layer back in another colour, so a copy kept from before the
    // unload would show.
    Color next = kRed;
    r.set_texture_provider([&](Renderer& renderer, std::string_view name) {
        if (name == "layer") renderer.create_texture(Image(16, 16, next), "layer");
    });
    const TextureId layer = r.find_texture("layer");
    ASSERT_NE(layer, kNoTexture);
    auto draw = [&] {
        r.begin_frame(kGrey);
        r.set_camera({0.0f, 0.0f}, 9.0f);
        SpriteDraw d;
        d.texture = layer;
        d.size = {32.0f, 18.0f};
        d.backdrop = true;
        d.uv_scale = {2.0f, 1.0f};
        r.draw_sprite(d);
        r.end_frame();
        return frame().at(640, 360);
    };
    EXPECT_TRUE(near(draw(), kRed));
    EXPECT_TRUE(near(draw(), kRed));
    next = kGreen;
    ASSERT_TRUE(r.unload_texture(layer));
    EXPECT_TRUE(near(draw(), kGreen));
    EXPECT_TRUE(r.texture_loaded(layer));
}

TEST(OffscreenLetterbox, BarsAreBlackAndTheFrameIsCentred) {
    SdlRenderer r(1000, 1000);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.viewport(), letterbox(1000, 1000));
    r.begin_frame(kBlue);
    r.end_frame();
    const Image img = r.capture();
    EXPECT_TRUE(near(img.at(500, 100), Color{0, 0, 0, 1}));  // bar above
    EXPECT_TRUE(near(img.at(500, 500), kBlue));
    EXPECT_TRUE(near(img.at(500, 900), Color{0, 0, 0, 1}));  // bar below
    const Vec2 ref = r.window_to_reference({500.0f, 500.0f});
    EXPECT_NEAR(ref.x, 640.0f, 1.0f);
    EXPECT_NEAR(ref.y, 360.0f, 1.0f);
}

TEST(OffscreenText, TextIsDrawnInItsColourAndCached) {
    SdlRenderer r(1280, 720);
    if (!r.fonts_available()) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto draw = [&](const std::string& s) {
        r.begin_frame(kGrey);
        TextDraw t;
        t.text = s;
        t.size = 64;
        t.bold = true;
        t.color = kGreen;
        t.rect = {0, 300, 1280, 120};
        t.align = HAlign::Center;
        t.valign = VAlign::Middle;
        t.outline = 3;
        t.outline_color = kRed;
        r.draw_text(t);
        r.end_frame();
    };
    draw("HHHH");
    const Image img = r.capture();
    int green = 0, red = 0;
    for (int y = 300; y < 420; ++y) {
        for (int x = 0; x < 1280; ++x) {
            green += near(img.at(x, y), kGreen, 30) ? 1 : 0;
            red += near(img.at(x, y), kRed, 30) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 1000);
    EXPECT_GT(red, 300);  // the outline
    EXPECT_TRUE(near(img.at(20, 360), kGrey));  // centred, not at the left
    draw("HHHH");
    EXPECT_EQ(r.cached_texts(), 2u);  // text and outline, reused
}

TEST(OffscreenText, ShadowOutlineAndGlyphsLayInOrderAndLeaveTheRestShowing) {
    // Shadow under outline under glyphs, each in its own colour and alpha, composed into one
    // picture: it must blend over what is behind as the three layers one by one would.
    SdlRenderer r(1280, 720);
    if (!r.fonts_available()) GTEST_SKIP() << "DejaVu Sans is not installed";
    r.begin_frame(kRed);
    TextDraw t;
    t.text = "I";
    t.size = 200;
    t.bold = true;
    t.color = Color{0.0f, 1.0f, 0.0f, 0.5f};
    t.rect = {600, 200, 200, 300};
    t.outline = 4;
    t.outline_color = kBlue;
    t.shadow_offset = {60, 0};
    t.shadow_color = Color{0.0f, 0.0f, 0.0f, 1.0f};
    r.draw_text(t);
    r.end_frame();
    const Image img = r.capture();
    // Scan across the stem's middle row: the half-green glyph over the outline's blue, the
    // shadow's black right of it, and the red background everywhere else.
    const int y = 200 + 150;
    int glyph = -1, shadow = -1;
    for (int x = 590; x < 800; ++x) {
        const Rgba8 p = img.at(x, y);
        if (glyph < 0 && near(p, Color{0.0f, 0.5f, 0.5f, 1.0f}, 12)) glyph = x;
        if (glyph >= 0 && shadow < 0 && near(p, Color{0.0f, 0.0f, 0.0f, 1.0f}, 12)) shadow = x;
    }
    ASSERT_GE(glyph, 0) << "no glyph over its outline";
    ASSERT_GT(shadow, glyph) << "no shadow to the glyph's right";
    EXPECT_TRUE(near(img.at(595, y), kRed));
    EXPECT_TRUE(near(img.at(1000, y), kRed));
    EXPECT_TRUE(near(img.at(640, 60), kRed));
}

TEST(OffscreenErrors, UnknownTexturesAreSkippedWithOneLogLine) {
    SdlRenderer r(320, 180);
    log::Capture cap;
    for (int i = 0; i < 3; ++i) {
        r.begin_frame(kGrey);
        SpriteDraw d;
        d.texture = 77;
        r.draw_sprite(d);
        r.end_frame();
    }
    int lines = 0;
    for (const auto& l : cap.lines()) lines += l.find("texture id 77") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(near(r.capture().at(160, 90), kGrey));
}

}  // namespace

namespace {

// A level frozen under a result screen: layers and a sprite, a veil over them, and on top a
// panel, a label and a turning picture. What changes from frame to frame is asked for.
struct FrozenScene {
    Vec2 cat{0.0f, 0.0f};
    Color veil{0.1f, 0.05f, 0.2f, 0.8f};
    Color label = kGreen;
    float turn = 0.0f;
};

void draw_frozen(SdlRenderer& r, const FrozenScene& s) {
    r.begin_frame(kGrey);
    r.set_camera({0.0f, 0.0f}, 9.0f);
    SpriteDraw layer;
    layer.texture = r.find_texture("sky");
    layer.size = {33.0f, 18.6f};
    layer.uv_scale = {1.5f, 1.0f};
    layer.backdrop = true;
    r.draw_sprite(layer);
    SpriteDraw cat;
    cat.texture = r.find_texture("halves");
    cat.center = s.cat;
    cat.size = {3.0f, 3.0f};
    cat.layer = 1;
    r.draw_sprite(cat);
    UiDraw veil;
    veil.rect = {0, 0, 1280, 720};
    veil.tint = s.veil;
    r.draw_ui_image(veil);
    UiDraw panel;
    panel.texture = r.find_texture("halves");
    panel.rect = {400, 200, 480, 320};
    panel.border = 2.0f;
    r.draw_ui_image(panel);
    UiDraw label;
    label.rect = {500, 300, 280, 40};
    label.tint = s.label;
    r.draw_ui_image(label);
    UiDraw star;
    star.texture = r.find_texture("solid");
    star.rect = {600, 420, 60, 60};
    star.rotation = s.turn;
    r.draw_ui_image(star);
    r.end_frame();
}

// The same frame drawn whole by a renderer that has seen no frame before.
Image drawn_whole(const FrozenScene& s, const Image& halves) {
    SdlRenderer fresh(1280, 720);
    fresh.create_texture(halves, "halves");
    fresh.create_texture(Image(4, 4, kRed), "solid");
    fresh.create_texture(layer_picture(true), "sky");
    draw_frozen(fresh, s);
    return fresh.capture();
}

}  // namespace

TEST_F(Offscreen, AStillWorldUnderTheUiComesFromItsCopyAndFollowsEveryChange) {
    r.create_texture(layer_picture(true), "sky");
    Image halves(8, 8, kRed);
    halves.fill_rect({4, 0, 4, 8}, kBlue);
    FrozenScene s;
    // Sprites: layer and cat; UI: veil, panel, label, and a star turning every frame. A part
    // is copied once it has been the same over three frames, and the copy used from then on.
    auto check = [&](const char* what, std::size_t reused) {
        s.turn += 7.0f;
        draw_frozen(r, s);
        const auto [mean, worst] = difference(frame(), drawn_whole(s, halves));
        EXPECT_EQ(worst, 0) << what;
        EXPECT_EQ(r.reused_items(), reused) << what;
    };
    for (int i = 0; i < 3; ++i) check("the first frames draw everything", 0);
    check("still: the world, veil, panel and label come from the copy", 5);
    s.label = kBlue;
    check("a changed label is drawn again", 0);
    check("the part before it still comes from a copy", 4);
    check("", 4);
    check("the label is in the copy again", 5);
    s.cat.x += 0.5f;
    check("the scene behind moved", 0);
    check("", 0);
    check("", 0);
    check("still again", 5);
    s.veil.a = 0.5f;
    check("the veil fades", 0);
    check("only the world is still", 2);
    check("", 2);
    check("", 5);
    halves.fill_rect({0, 0, 4, 8}, kGreen);
    r.create_texture(halves, "halves");
    check("a texture's pixels were replaced", 0);
    check("", 0);
}


TEST(OffscreenTurned, ABigTurnedPictureShowsWhatAMoveBringsIntoTheFrame) {
    // Only the part inside the frame is turned: moved at the same angle, the part that comes
    // into view must be turned too, and every frame match one drawn by a fresh renderer.
    Image corners(64, 64);
    corners.fill_rect({40, 2, 22, 22}, kRed);
    corners.fill_rect({4, 40, 20, 20}, kBlue);
    auto draw = [&](SdlRenderer& r, float y) {
        r.begin_frame(kGrey);
        UiDraw d;
        d.texture = r.find_texture("corners");
        d.rect = {340, y, 600, 600};
        d.rotation = 45.0f;
        r.draw_ui_image(d);
        r.end_frame();
        return r.capture();
    };
    SdlRenderer r(1280, 720);
    r.create_texture(corners, "corners");
    for (const float y : {-560.0f, -300.0f, 60.0f, 60.0f, 400.0f, -300.0f}) {
        SdlRenderer fresh(1280, 720);
        fresh.create_texture(corners, "corners");
        const Image seen = draw(r, y);
        EXPECT_EQ(difference(seen, draw(fresh, y)).second, 0) << "at y " << y;
        if (y == 60.0f) EXPECT_TRUE(near(seen.at(640, 360 - 238), kRed, 40));  // the top corner, off screen before
    }
}

TEST(OffscreenTurned, OneTextureTurnedAtSeveralSizesInAFrameShowsEachAsDrawn) {
    // Rays behind rays: each keeps its own turned copy; none shows another's size or angle,
    // also when one of them stops turning.
    Image corners(64, 64);
    corners.fill_rect({40, 2, 22, 22}, kRed);
    corners.fill_rect({4, 40, 20, 20}, kBlue);
    auto draw = [&](SdlRenderer& r, float a, float b) {
        r.begin_frame(kGrey);
        UiDraw d;
        d.texture = r.find_texture("corners");
        d.rect = {340, 60, 600, 600};
        d.rotation = a;
        d.tint = {1, 1, 1, 0.5f};
        r.draw_ui_image(d);
        d.rect = {440, 160, 400, 400};
        d.rotation = b;
        r.draw_ui_image(d);
        r.end_frame();
        return r.capture();
    };
    SdlRenderer r(1280, 720);
    r.create_texture(corners, "corners");
    for (const auto [a, b] : {std::pair{10.0f, 20.0f}, std::pair{40.0f, 20.0f}, std::pair{40.0f, 70.0f},
                              std::pair{40.0f, 70.0f}, std::pair{20.0f, 10.0f}}) {
        SdlRenderer fresh(1280, 720);
        fresh.create_texture(corners, "corners");
        EXPECT_EQ(difference(draw(r, a, b), draw(fresh, a, b)).second, 0) << a << " and " << b << " degrees";
    }
}

}  // namespace engine
