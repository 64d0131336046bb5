// The SDL backend drawing into an off-screen surface (no display needed): pixels are
// checked where sprites, UI fills, nine-slices and texts should land.
#include "engine/render/sdl_renderer.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <filesystem>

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
}  // namespace engine
