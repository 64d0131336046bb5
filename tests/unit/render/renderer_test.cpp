/*
 * Checks the renderer that keeps records instead of pixels: which draws a frame holds, in what
 * order, and where they land on a 1280x720 reference screen. The fixture registers five small
 * textures, and the tests submit draws between begin_frame and end_frame, then read the finished
 * frame back as names or as single records. Texture lookup, rejected input and text measuring are
 * checked by direct calls, with no frame open. The last test depends on process-wide font state,
 * so it needs every earlier renderer to be gone.
 */
#include "engine/render/null_renderer.h"

#include "engine/base/log.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

class NullRendererTest : public ::testing::Test {
protected:
    NullRendererTest() {
        for (const char* name : {"a", "b", "c", "d", "e"}) ids[name] = r.create_texture(Image(4, 4, Color{}), name);
    }
    // The name must be one of the five the constructor registered: operator[] would quietly insert
    // a value-initialised id for any other.
    void sprite(const char* tex, int layer, int order, Vec2 at = {}) {
        SpriteDraw d;
        d.texture = ids[tex];
        d.layer = layer;
        d.order = order;
        d.center = at;
        r.draw_sprite(d);
    }
    // Flattens the last frame to one string per record, in drawing order. Text gets a "T:" prefix
    // so it can't be mistaken for a texture name, and a rectangle without a texture shows up as
    // "".
    std::vector<std::string> drawn() const {
        std::vector<std::string> out;
        for (const auto& rec : r.last_frame()) out.push_back(rec.kind == DrawKind::Text ? "T:" + rec.text : rec.texture);
        return out;
    }

    NullRenderer r;
    std::map<std::string, TextureId> ids;
};

TEST_F(NullRendererTest, SpritesSortByLayerThenOrderThenSubmission) {
    r.begin_frame({});
    sprite("a", 2, 0);
    sprite("b", -1, 5);
    sprite("c", 0, 1);
    sprite("d", 0, 1);  // same key as c: keeps submission order
    sprite("e", 0, -3);
    r.end_frame();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b", "e", "c", "d", "a"}));

    // The far ends of both numbers, and a frame that arrives sorted already.
    r.begin_frame({});
    // Extreme values catch a comparison done by subtraction, which would overflow: c has the
    // lowest layer and so comes first despite the highest order, and d comes last despite the
    // lowest.
    sprite("a", 0, std::numeric_limits<int>::max());
    sprite("b", 0, std::numeric_limits<int>::min());
    sprite("c", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    sprite("d", std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    sprite("e", -1, 0);
    r.end_frame();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"c", "e", "b", "a", "d"}));
    r.begin_frame({});
    // All keys are equal and the names are not in creation order, so breaking ties by name or
    // texture id would change the result.
    for (const char* n : {"c", "e", "b", "a", "d"}) sprite(n, 0, 0);
    r.end_frame();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"c", "e", "b", "a", "d"}));
}

TEST_F(NullRendererTest, UiComesAfterTheWorldInSubmissionOrder) {
    r.begin_frame({});
    UiDraw img;
    img.texture = ids["a"];
    r.draw_ui_image(img);
    sprite("b", 100, 100);  // submitted later, still drawn first
    TextDraw t;
    t.text = "hello";
    r.draw_text(t);
    UiDraw plain;  // no texture: a plain rectangle
    r.draw_ui_image(plain);
    r.end_frame();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b", "a", "T:hello", ""}));
}

TEST_F(NullRendererTest, RecordsWhereThingsLandAndOnlyTheLastFrame) {
    r.begin_frame({});
    r.set_camera({10.0f, 0.0f}, 9.0f);
    sprite("a", 0, 0, {10.0f, 0.0f});
    r.set_camera({0.0f, 0.0f}, 9.0f);  // each sprite keeps the camera it was drawn with
    sprite("b", 0, 0, {0.0f, -20.0f});
    TextDraw on;
    on.text = "Score 12";
    on.rect = {100, 100, 300, 40};
    r.draw_text(on);
    TextDraw off = on;
    off.text = "Hidden";
    off.rect = {2000, 100, 300, 40};
    r.draw_text(off);
    r.end_frame();

    const DrawRecord* a = r.find_drawn(DrawKind::Sprite, "a");
    ASSERT_NE(a, nullptr);
    // A half height of 9 shows 18 units over 720 px, or 40 px a unit. The sprite's centre is at
    // (640, 360), so its top-left corner is 20 px less each way. Under the second camera x would
    // be 1020.
    EXPECT_NEAR(a->screen.x, 620.0f, 1e-3f);  // 1x1 unit at the camera centre = 40 px
    EXPECT_NEAR(a->screen.y, 340.0f, 1e-3f);
    EXPECT_NEAR(a->screen.w, 40.0f, 1e-3f);
    EXPECT_TRUE(a->on_screen());
    // At y = -20 the sprite is well below the view's bottom edge at -9.
    EXPECT_FALSE(r.find_drawn(DrawKind::Sprite, "b")->on_screen());
    EXPECT_TRUE(r.sprite_drawn_near("a", {10.2f, 0.1f}));
    EXPECT_FALSE(r.sprite_drawn_near("a", {12.0f, 0.0f}));
    EXPECT_TRUE(r.text_on_screen("Score"));
    EXPECT_FALSE(r.text_on_screen("Hidden"));

    r.begin_frame({});
    sprite("c", 0, 0);
    r.end_frame();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(r.text_on_screen("Score"));
    EXPECT_EQ(r.frames_drawn(), 2u);
}

TEST_F(NullRendererTest, TexturesAreFoundByNameAndReplacedInPlace) {
    EXPECT_EQ(r.find_texture("c"), ids["c"]);
    EXPECT_EQ(r.find_texture("nope"), kNoTexture);
    EXPECT_EQ(r.texture_info(kNoTexture), nullptr);
    EXPECT_EQ(r.texture_info(999), nullptr);

    TextureOptions opts;
    opts.border = 12;
    opts.pixels_per_unit = 80;
    // Reusing the name "c" keeps its id, so ids held elsewhere stay valid and the count stays at
    // five. At 80 pixels per unit, 160x80 px becomes 2x1 units.
    const TextureId again = r.create_texture(Image(160, 80), "c", opts);
    EXPECT_EQ(again, ids["c"]);
    EXPECT_EQ(r.texture_size(again), (Vec2{160, 80}));
    EXPECT_EQ(r.texture_info(again)->world_size(), (Vec2{2, 1}));
    EXPECT_EQ(r.texture_info(again)->options.border, 12.0f);
    EXPECT_EQ(r.texture_count(), 5u);

    log::Capture cap;
    EXPECT_EQ(r.create_texture(Image(), "empty"), kNoTexture);
    EXPECT_TRUE(cap.contains("'empty' has no pixels"));
}

TEST_F(NullRendererTest, BadCameraIsIgnoredAndCaptureIsEmpty) {
    log::Capture cap;
    r.set_camera({1.0f, 2.0f}, 0.0f);
    // A zero half height is refused, and the default of 9 stays in force.
    EXPECT_EQ(r.camera().half_height, 9.0f);
    EXPECT_TRUE(cap.contains("ignored"));
    EXPECT_TRUE(r.capture().empty());
    EXPECT_FALSE(r.screenshot("/tmp/never_written.png"));
}

TEST(TextMeasure, WidthGrowsWithTextAndWrappingAddsLines) {
    NullRenderer r;
    const Vec2 short_text = r.measure_text("Play", 32.0f, true);
    const Vec2 long_text = r.measure_text("Play again", 32.0f, true);
    EXPECT_GT(short_text.x, 0.0f);
    EXPECT_GT(long_text.x, short_text.x);
    // Twice the size should give about twice the width; 1.8 leaves room for rounding in the glyph
    // widths.
    EXPECT_GT(r.measure_text("Play", 64.0f, true).x, short_text.x * 1.8f);
    EXPECT_EQ(r.measure_text("", 24.0f).x, 0.0f);

    const TextMetrics one = r.layout_text("the quick brown fox jumps over the lazy dog", 24.0f);
    const TextMetrics wrapped = r.layout_text("the quick brown fox jumps over the lazy dog", 24.0f, false, 150.0f);
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_GE(wrapped.lines.size(), 3u);
    for (float w : wrapped.line_widths) EXPECT_LE(w, 150.0f);
    EXPECT_FLOAT_EQ(wrapped.size.y, wrapped.line_height * static_cast<float>(wrapped.lines.size()));
    // The blank line between the two adjacent newlines counts: "a", "b", "" and "c".
    EXPECT_EQ(r.layout_text("a\nb\n\nc", 24.0f).lines.size(), 4u);
}

// A renderer that lays out no text never starts the font engine (a headless run's start),
// and the first text it measures starts it and measures with the real face.
TEST(TextMeasure, TheFontEngineStartsWithTheFirstText) {
    ASSERT_EQ(TTF_WasInit(), 0) << "another test left the font engine running";
    {
        // The inner scope destroys the renderer before the final check.
        NullRenderer r;
        if (!r.fonts_available()) GTEST_SKIP() << "no DejaVu Sans on this machine";
        // Asking whether fonts are available must not itself start the engine.
        EXPECT_EQ(TTF_WasInit(), 0);
        const Vec2 m = r.measure_text("Play", 32.0f, true);
        EXPECT_GT(TTF_WasInit(), 0);
        // The face's own width, not the estimate used without one (0.58 em a character).
        EXPECT_NE(m.x, 0.58f * 32.0f * 4.0f * 1.08f);
    }
    EXPECT_EQ(TTF_WasInit(), 0) << "the renderer's end stops the engine it started";
}

}  // namespace
}  // namespace engine
