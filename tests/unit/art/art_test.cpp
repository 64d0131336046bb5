/*
 * Checks the drawn pictures themselves: that every listed name is there, that tiling edges meet,
 * that sizes suit the view, that cats fit their canvases and that hazards keep to warning colours.
 * Most tests share one full set of art, drawn once for the suite and handed out read-only, so they
 * can run in any order. The cat tests draw their own looks instead. Seams are judged in three
 * steps, from the difference of two pixels to the roughness of two lines to the excess of a
 * picture's seam over its own interior, and the measure has a test of its own.
 */
#include "content/art.h"

#include "engine/render/null_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace game {
namespace {

using engine::Image;
using engine::Rgba8;

// Adds up the four channel differences, from 0 for equal pixels to 4 * 255 = 1020. The channels
// widen to int before the subtraction, so a negative step is handled by abs and doesn't wrap.
int difference(Rgba8 a, Rgba8 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

// Share of rows (or columns) where two columns (or rows) clearly differ.
float roughness(const Image& img, int a, int b, bool columns) {
    // With columns set, a and b are x positions compared row by row; otherwise they are y
    // positions compared across the width.
    const int n = columns ? img.height() : img.width();
    int rough = 0;
    for (int i = 0; i < n; ++i) {
        const Rgba8 pa = columns ? img.at(a, i) : img.at(i, a);
        const Rgba8 pb = columns ? img.at(b, i) : img.at(i, b);
        // The limit applies to the sum and is strict: 16 in each of red, green and blue makes 48
        // and still counts as smooth.
        rough += difference(pa, pb) > 48 ? 1 : 0;
    }
    return static_cast<float>(rough) / static_cast<float>(n);
}

// A tiling picture's seam (last line next to the first) is no rougher than its own
// neighbouring lines get.
float seam_excess(const Image& img, bool columns) {
    const int n = columns ? img.width() : img.height();
    std::vector<float> inner;
    // Every pair of neighbouring lines is measured, n - 1 in all, so the picture needs at least
    // two lines.
    for (int i = 0; i + 1 < n; ++i) inner.push_back(roughness(img, i, i + 1, columns));
    std::sort(inner.begin(), inner.end());
    // Takes the 99th percentile, not the maximum, so a few hard edges inside the picture can't
    // excuse a bad seam. A width of 400 gives 399 pairs and index 395, with only the three
    // roughest above it.
    const float usual = inner[inner.size() * 99 / 100];
    // Above zero means a visible seam. The extra 0.01 forgives stray pixels: on a picture 200 rows
    // high with smooth neighbours, two differing rows still pass.
    return roughness(img, n - 1, 0, columns) - (usual + 0.01f);
}

TEST(SeamMeasure, TellsAWrappedPictureFromACutOne) {
    Image cut(400, 200);
    // The slope starts at y = 60 on the left and ends at 140 on the right, so about 80 of 200 rows
    // clash at the wrap, while neighbouring columns differ by a fraction of a pixel.
    cut.fill_polygon(std::vector<engine::Vec2>{{0, 200}, {0, 60}, {400, 140}, {400, 200}}, engine::Color{0.2f, 0.6f, 0.2f, 1});
    EXPECT_GT(seam_excess(cut, true), 0.0f);
    Image wrapped(400, 200);
    wrapped.set_wrap_x(true);
    // Both ends of the slope stand at y = 100, so the outline meets itself at the wrap.
    wrapped.fill_polygon(std::vector<engine::Vec2>{{0, 200}, {0, 100}, {200, 60}, {400, 100}, {400, 200}}, engine::Color{0.2f, 0.6f, 0.2f, 1});
    // Reaches from x = 365 to 425, past the right edge at 400; with wrapping on, the remaining 25
    // pixels land on the left side.
    wrapped.fill_circle({395, 50}, 30, engine::Color{1, 1, 1, 1});
    EXPECT_LE(seam_excess(wrapped, true), 0.0f);
}

class AllArt : public ::testing::Test {
protected:
    // Drawn once and shared by every test of the suite, which see it only through const
    // references.
    static void SetUpTestSuite() { pieces_ = new std::vector<ArtPiece>(draw_all_art()); }
    static void TearDownTestSuite() {
        delete pieces_;
        pieces_ = nullptr;
    }
    static const std::vector<ArtPiece>& pieces() { return *pieces_; }
    static const ArtPiece& piece(const std::string& name) {
        for (const auto& p : pieces()) {
            if (p.name == name) return p;
        }
        // There is no piece to return a reference to, so the test ends here and names what was
        // missing.
        throw std::runtime_error("no piece " + name);
    }

private:
    static std::vector<ArtPiece>* pieces_;
};
std::vector<ArtPiece>* AllArt::pieces_ = nullptr;

TEST_F(AllArt, RegistersEveryListedNameOnceWithPixels) {
    const std::vector<std::string> names = art_names();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "a name is listed twice";

    engine::NullRenderer r;
    // The return value, the renderer's own count and the list must agree. A repeated name would
    // break this, hence the uniqueness check before it.
    EXPECT_EQ(register_art(r), names.size());
    EXPECT_EQ(r.texture_count(), names.size());
    for (const auto& n : names) {
        const engine::TextureInfo* t = r.texture_info(r.find_texture(n));
        ASSERT_NE(t, nullptr) << n;
        EXPECT_GT(t->width, 0) << n;
        EXPECT_GT(t->height, 0) << n;
    }
    ASSERT_EQ(pieces().size(), names.size());
    // Drawing must follow the order of the list, not just cover the same names. The size is
    // asserted first because both are indexed together.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(pieces()[i].name, names[i]);
}

TEST_F(AllArt, ContainsWhatTheGameAsksFor) {
    const std::vector<std::string> names = art_names();
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    for (const auto& s : cat_frame_suffixes()) EXPECT_TRUE(has("cat_" + s)) << s;
    for (const auto& t : theme_keys()) {
        // Eight names are needed per theme: for "forest" they run from bg_forest_sky to
        // deco_forest_0.
        for (const std::string& n : {"bg_" + t + "_sky", "bg_" + t + "_far", "bg_" + t + "_mid", "bg_" + t + "_near",
                                    "ground_" + t, "ground_" + t + "_fill", "platform_" + t, "deco_" + t + "_0"}) {
            EXPECT_TRUE(has(n)) << n;
        }
    }
    for (const char* n : {"flag_finish", "flag_checkpoint_red", "flag_checkpoint_green", "revgrav_band", "spring",
                          "star", "dust", "spark", "ui_button", "ui_button_round", "ui_panel", "ui_slider_track",
                          "ui_slider_fill", "ui_slider_knob", "ui_toggle_on", "ui_toggle_off", "ui_tab", "icon_back",
                          "icon_pause", "icon_music", "icon_sound", "icon_settings", "icon_play", "icon_coin",
                          "icon_diamond"}) {
        EXPECT_TRUE(has(n)) << n;
    }
}

TEST_F(AllArt, TilingPiecesHaveNoSeam) {
    // Counts the pieces really measured, so the test can't pass just because nothing was flagged
    // as tiling. A piece that tiles both ways counts once.
    int checked = 0;
    for (const ArtPiece& p : pieces()) {
        if (p.tiles_x) {
            EXPECT_LE(seam_excess(p.image, true), 0.0f) << p.name << " left/right";
        }
        if (p.tiles_y) {
            EXPECT_LE(seam_excess(p.image, false), 0.0f) << p.name << " top/bottom";
        }
        checked += (p.tiles_x || p.tiles_y) ? 1 : 0;
    }
    EXPECT_GE(checked, 4 * 6 + 1);  // per theme: sky, 3 layers, ground, fill; plus the band
}

TEST_F(AllArt, GroundStripContinuesIntoItsFillAndTopIsSolid) {
    for (const auto& t : theme_keys()) {
        const Image& strip = piece("ground_" + t).image;
        const Image& fill = piece("ground_" + t + "_fill").image;
        // Checked first because the loop below reads both pictures at the same x.
        ASSERT_EQ(strip.width(), fill.width());
        // The strip's bottom row sits on the fill's top row when stacked.
        int rough = 0;
        for (int x = 0; x < strip.width(); ++x) rough += difference(strip.at(x, strip.height() - 1), fill.at(x, 0)) > 48;
        // Fewer than a tenth of the columns may clash, since texture detail can cross the joint: a
        // strip 320 wide allows up to 31.
        EXPECT_LT(rough, strip.width() / 10) << t;
        // One see-through pixel in the top row is enough to fail, as it would show a hole in the
        // ground.
        for (int x = 0; x < strip.width(); ++x) ASSERT_EQ(strip.at(x, 0).a, 255) << t << " walkable top";
    }
}

TEST_F(AllArt, BackgroundLayersCoverTheWholeView) {
    for (const auto& t : theme_keys()) {
        for (const char* layer : {"_sky", "_far", "_mid", "_near"}) {
            const ArtPiece& p = piece("bg_" + t + layer);
            // Size in world units is pixels divided by density: a picture 1600 pixels wide at 50
            // pixels per unit covers 32 units.
            const float w = static_cast<float>(p.image.width()) / p.options.pixels_per_unit;
            const float h = static_cast<float>(p.image.height()) / p.options.pixels_per_unit;
            EXPECT_NEAR(w, 32.0f, 0.01f) << p.name;
            EXPECT_NEAR(h, 18.0f, 0.01f) << p.name;
        }
        // Gaps show the near layer's bottom: it must be dark there.
        const Image& near = piece("bg_" + t + "_near").image;
        // Samples the middle column three rows above the last one.
        const engine::Rgba8 bottom = near.at(near.width() / 2, near.height() - 4);
        EXPECT_EQ(bottom.a, 255) << t;
        // The three channels together must stay under 210, an average below 70 out of 255.
        EXPECT_LT(bottom.r + bottom.g + bottom.b, 3 * 70) << t << " gap colour";
    }
}

TEST_F(AllArt, UiPiecesAreDoubleDensityAndSliceBordersFit) {
    for (const ArtPiece& p : pieces()) {
        // rfind from position 0 finds the prefix only at the very start, so names that merely
        // contain "ui_" are left out.
        if (p.name.rfind("ui_", 0) != 0 && p.name.rfind("icon_", 0) != 0) continue;
        EXPECT_EQ(p.options.density, kUiDensity) << p.name;
        // Opposite borders may meet but not overlap. On a side of 40 pixels a border of 20 passes,
        // 40 being under 41, and 21 fails with 42.
        EXPECT_LT(p.options.border * 2.0f, static_cast<float>(std::min(p.image.width(), p.image.height())) + 1.0f) << p.name;
    }
    // A border of zero would pass the check above, so these two must really have one.
    EXPECT_GT(piece("ui_button").options.border, 0.0f);
    EXPECT_GT(piece("ui_panel").options.border, 0.0f);
}

// Scans upwards from the bottom and takes alpha 128 or more as solid, so a soft edge or faint
// shadow doesn't count as a paw. An empty picture gives -1, which no paw line comes near.
int lowest_opaque_row(const Image& img) {
    for (int y = img.height() - 1; y >= 0; --y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.at(x, y).a >= 128) return y;
        }
    }
    return -1;
}

// Every frame of a cat stays inside its canvas (nothing cut at an edge), and standing
// frames put the paws on the collider's bottom, one unit below the centre.
void expect_cat_frames_fit(const std::vector<ArtPiece>& frames, const std::string& what) {
    // Rows count down from the top, so half the canvas reaches the centre and one more unit
    // reaches the paws. With a canvas of 3 units at 64 pixels each that would be row 160 of 192.
    const int paw_line = static_cast<int>((kCatSpriteSize * 0.5f + 1.0f) * kArtPixelsPerUnit);
    for (const ArtPiece& p : frames) {
        const Image& img = p.image;
        // Face pictures are left out because they have a size of their own.
        if (p.name.find("_face") == std::string::npos) {
            EXPECT_EQ(img.width(), static_cast<int>(kCatSpriteSize * kArtPixelsPerUnit)) << p.name;
            EXPECT_EQ(p.options.pixels_per_unit, kArtPixelsPerUnit);
        }
        const bool standing = p.name.find("_run_") != std::string::npos || p.name.find("_idle") != std::string::npos ||
                              p.name.find("_land") != std::string::npos;
        if (standing) {
            // Six pixels of play either way allow for the drawn shape of the paws; jumping and
            // other poses aren't held to the line.
            EXPECT_NEAR(lowest_opaque_row(img), paw_line, 6) << what << " " << p.name << " paws";
        }
        for (int i = 0; i < img.width(); ++i) {
            // Alpha below 8 is let through as a trace of smoothing. A failed assertion leaves only
            // this helper, so the caller goes on with its next look.
            ASSERT_LT(img.at(i, 0).a, 8) << what << " " << p.name << " top edge at " << i;
            ASSERT_LT(img.at(i, img.height() - 1).a, 8) << what << " " << p.name << " bottom edge at " << i;
        }
        for (int i = 0; i < img.height(); ++i) {
            ASSERT_LT(img.at(0, i).a, 8) << what << " " << p.name << " left edge at " << i;
            ASSERT_LT(img.at(img.width() - 1, i).a, 8) << what << " " << p.name << " right edge at " << i;
        }
    }
}

TEST(CatArt, EveryLookFitsItsFramesAndLooksDifferent) {
    // The default cat, checked first and then used as the picture the other looks must differ
    // from.
    const auto base = cat_art("cat", CatLook{}).draw();
    expect_cat_frames_fit(base, "default");
    for (CatAccessory a : {CatAccessory::Scarf, CatAccessory::Hat, CatAccessory::Bow, CatAccessory::Glasses,
                           CatAccessory::Collar, CatAccessory::Crown}) {
        CatLook look;
        look.accessory = a;
        expect_cat_frames_fit(cat_art("x", look).draw(), "accessory " + std::to_string(static_cast<int>(a)));
    }
    for (CatMarkings m : {CatMarkings::None, CatMarkings::Spots, CatMarkings::Patch, CatMarkings::Socks}) {
        CatLook look;
        look.markings = m;
        look.body = engine::Color::rgb(0x8A8A96);
        const auto frames = cat_art("y", look).draw();
        expect_cat_frames_fit(frames, "markings " + std::to_string(static_cast<int>(m)));
        // One pixel of the first frame stands for the whole look: the grey coat or the marking
        // over it has to change it from the default cat's.
        EXPECT_NE(frames[0].image.at(84, 110), base[0].image.at(84, 110));
    }
}

TEST(CatArt, RegisterCatUsesThePrefixAndDrawingIsDeterministic) {
    engine::NullRenderer r;
    CatLook grey;
    grey.body = engine::Color::rgb(0x9090A0);
    register_cat(r, "cat_7", grey);
    // The prefix is given without its underscore; registering adds that and the suffix, so "cat_7"
    // yields names such as cat_7_run_0.
    for (const auto& s : cat_frame_suffixes()) EXPECT_NE(r.find_texture("cat_7_" + s), engine::kNoTexture) << s;
    // The default cat's plain names must not appear as a side effect of registering another.
    EXPECT_EQ(r.find_texture("cat_run_0"), engine::kNoTexture);

    const auto a = cat_art("cat", CatLook{}).draw();
    const auto b = cat_art("cat", CatLook{}).draw();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].image.width(), b[i].image.width());
        // The pointers step by whole pixels, so width times height is the full picture here, with
        // no factor of four.
        EXPECT_TRUE(std::equal(a[i].image.data(), a[i].image.data() + a[i].image.width() * a[i].image.height(),
                               b[i].image.data()))
            << a[i].name;
    }
}

// Danger and reward must not share colours: a deadly object shows warning red and none of the
// pickups' gold; a pickup is gold or cyan, never warning red.
TEST_F(AllArt, HazardsShowWarningRedAndNoPickupGold) {
    // Gives the part of a picture's solid pixels that match a colour test. Pixels with alpha under
    // 0.8 are skipped, so empty canvas and soft edges don't thin the result, and a picture without
    // solid pixels gives 0 instead of dividing by zero.
    const auto share = [](const Image& img, auto&& is) {
        int opaque = 0, hits = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const engine::Color c = img.color_at(x, y);
                if (c.a < 0.8f) continue;
                ++opaque;
                if (is(c)) ++hits;
            }
        }
        return opaque == 0 ? 0.0f : static_cast<float>(hits) / static_cast<float>(opaque);
    };
    // Gold needs green between 0.5 and 0.9, while red below needs it under 0.35, so no pixel
    // counts as both. The gap between red and blue also shuts out dull tones: red 0.78 with blue
    // 0.42 passes the single limits but differs by only 0.36.
    const auto gold = [](const engine::Color& c) { return c.r > 0.75f && c.g > 0.5f && c.g < 0.9f && c.b < 0.45f && c.r - c.b > 0.4f; };
    const auto red = [](const engine::Color& c) { return c.r > 0.55f && c.g < 0.35f && c.b < 0.35f; };
    // Spikes are a warning of their own; a cog's teeth are not sharp enough to say it.
    const std::pair<const char*, bool> hazards[] = {{"hazard_spinner", true},       {"hazard_spike_wheel", false},
                                                    {"hazard_creeper_ball", false}, {"hazard_stone_block", false},
                                                    {"hazard_rock", false},         {"hazard_stone_small", false}};
    for (const auto& [hazard, needs_red] : hazards) {
        SCOPED_TRACE(hazard);
        const Image& img = piece(hazard).image;
        // The limit is strict: 30 gold pixels among 1000 solid ones make 0.03 and already fail.
        EXPECT_LT(share(img, gold), 0.03f) << "pickup gold on a hazard";
        if (needs_red) EXPECT_GT(share(img, red), 0.05f) << "no warning red";
    }
    // The harmless cog is held to the opposite rule, so that red keeps its meaning.
    EXPECT_LT(share(piece("platform_obj_spinner").image, red), 0.01f) << "a harmless cog shows no warning red";
}

}  // namespace
}  // namespace game
