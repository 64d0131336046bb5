// The four level themes. Background layers are drawn with horizontal wrap on, from
// periodic ridges and wrapped shapes, so each tiles without a seam; ground fills wrap both
// ways, and the ground strip is the fill's lower half under the walkable top band, so a
// strip stacked on a fill continues it.
#include "content/level/level_art.h"
#include "content/themes/theme_parts.h"

#include "content/art_kit.h"

#include <array>
#include <cmath>

namespace game {
namespace {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Rect;
using engine::Vec2;
using namespace kit;

// Background layer sizes, px. Far layers are softer, so they get fewer pixels.
constexpr int kSkyW = 256, kSkyH = 144;  // 16:9 like the layers; a gradient needs few pixels
constexpr int kFarW = 800, kFarH = 450;
constexpr int kMidW = 1024, kMidH = 576;
constexpr int kNearW = 1280, kNearH = 720;
// Background pieces get their pixels per unit by dividing their width by this, so layers of any
// resolution span the same 32 units: the 800 px far layer works out at 25 px per unit, the 1024 px
// mid layer at 32 and the 1280 px near layer at 40.
constexpr float kViewUnits = 32.0f;  // a layer covers the view's width
// Ground pieces, px at 80 px per unit.
constexpr int kTileW = 320;   // 4 units
constexpr int kStripH = 160;  // 2 units
constexpr int kFillH = 320;   // 4 units
// The width equals kTileW, so a strip composited at the origin covers the slab from side to side.
// A height of 112 px is 1.4 units at 80 px per unit.
constexpr int kPlatformW = 320, kPlatformH = 112;

Image wrapped(int w, int h) {
    Image img(w, h);
    img.set_wrap_x(true);
    return img;
}

engine::TextureOptions world(float ppu = kArtPixelsPerUnit) {
    engine::TextureOptions o;
    o.pixels_per_unit = ppu;
    return o;
}

// The colour depends on y alone, so the left and right columns already match and the canvas needs
// no horizontal wrap.
Image sky(std::initializer_list<engine::GradientStop> stops) {
    Image img(kSkyW, kSkyH);
    img.fill(Paint::linear({0, 0}, {0, static_cast<float>(kSkyH)}, stops));
    return img;
}

// Fills the area under a ridge with a vertical gradient and lights its top edge.
void hills(Image& img, const Ridge& r, float base, float amp, Color top, Color bottom, Color rim, float rim_w) {
    const auto w = static_cast<float>(img.width());
    const auto h = static_cast<float>(img.height());
    // The polygon closes 2 px below the canvas, which keeps its lower edge out of sight.
    const auto poly = ridge_polygon(r, w, base, amp, h + 2.0f, 4.0f);
    img.fill_polygon(poly, vertical(base - amp, h, top, bottom));
    if (rim_w > 0.0f) {
        // Dropping the first and last points, the closing corners, leaves the ridge line itself.
        // Stroking the full polygon would also draw the rim down the sides and along the bottom.
        std::vector<Vec2> edge(poly.begin() + 1, poly.end() - 1);
        // The stroke is centred on its points, so moving them down by half its width keeps the rim
        // inside the hill: a 4 px rim moves 2 px and its upper edge lies on the ridge.
        for (Vec2& p : edge) p.y += rim_w * 0.5f;
        img.draw_polyline(edge, rim_w, rim);
    }
}

// Darkens the bottom of a near layer: the view's lowest rows only show through gaps in
// the ground, and gaps must read as dark.
void pit_shade(Image& img, Color dark) {
    const auto w = static_cast<float>(img.width());
    const auto h = static_cast<float>(img.height());
    // Atop paints where the layer already has pixels, so the transparent parts stay clear and the
    // layers behind still show. The caller's blend mode is put back at the end. On a 720 px layer
    // the shade starts at row 576 and reaches 0.94 opacity near row 670. The near layers call this
    // last, so that everything drawn before it is darkened too.
    const engine::Blend saved = img.blend();
    img.set_blend(engine::Blend::Atop);
    img.fill_rect({0.0f, h * 0.8f, w, h * 0.2f}, vertical(h * 0.8f, h * 0.93f, alpha(dark, 0.0f), alpha(dark, 0.94f)));
    img.set_blend(saved);
}

// A puffy cluster of circles lit from the top left.
void puff(Image& img, Vec2 c, float r, Color light, Color dark, Rng& rng, int n = 5) {
    std::vector<std::pair<Vec2, float>> parts;
    for (int i = 0; i < n; ++i) {
        // Each part takes three numbers from the caller's generator: angle, distance and radius.
        // Changing n therefore also moves whatever the caller places afterwards. A part reaches at
        // most 0.6r + 0.7r = 1.3r sideways from the centre, and less vertically because the offset
        // is squashed by 0.7.
        const float a = rng.uniform(0.0f, 2.0f * engine::kPi);
        const float d = rng.uniform(0.2f, 0.6f) * r;
        parts.push_back({c + Vec2{std::cos(a) * d, std::sin(a) * d * 0.7f}, r * rng.uniform(0.45f, 0.7f)});
    }
    // The middle circle goes in last, so it is painted over the others and closes any hole the
    // random offsets leave at the centre.
    parts.push_back({c, r * 0.75f});
    for (const auto& [p, pr] : parts) img.fill_circle(p, pr, Paint::linear(p - Vec2{pr, pr}, p + Vec2{pr * 0.3f, pr}, light, dark));
}

// ---------------------------------------------------------------------------------------
// Ground materials

struct Material {
    Color base;
    Color stone;
    float noise = 0.18f;
    // Drives the base noise directly and the stones and flecks through a derived seed, so one
    // number fixes the whole fill. Seed 3, for example, gives the stone generator 3 * 31 + 7 =
    // 100.
    std::uint32_t seed = 1;
};

// A fill that tiles both ways: noise-shaded base with scattered stones.
Image ground_fill(const Material& m, int stones) {
    Image img(kTileW, kFillH, m.base);
    // Both wraps have to be on before anything is drawn, because a stone or fleck crossing an edge
    // must come back on the opposite side for the tile to join up.
    img.set_wrap_x(true);
    img.set_wrap_y(true);
    img.shade_noise(64.0f, m.noise, m.seed, 4);
    Rng rng(m.seed * 31u + 7u);
    for (int i = 0; i < stones; ++i) {
        // Values inside braces are evaluated left to right, so x is always drawn before y and the
        // layout follows from the seed.
        const Vec2 c{rng.uniform(0.0f, kTileW), rng.uniform(0.0f, kFillH)};
        const Vec2 r{rng.uniform(7.0f, 16.0f), rng.uniform(5.0f, 10.0f)};
        const float rot = rng.uniform(-30.0f, 30.0f);
        // Three ellipses with one shared rotation make a stone: a dark one 2 px lower and 2 px
        // larger as its shadow, the shaded body, then a small highlight to the upper left. For
        // radii of 10 by 6 the shadow is 12 by 8 and the highlight 4 by 2.4.
        img.fill_ellipse(c + Vec2{0.0f, 2.0f}, r + Vec2{2.0f, 2.0f}, alpha(shade(m.base, -0.45f), 0.6f), rot);
        img.fill_ellipse(c, r, vertical(c.y - r.y, c.y + r.y, shade(m.stone, 0.2f), shade(m.stone, -0.15f)), rot);
        img.fill_ellipse(c - Vec2{r.x * 0.25f, r.y * 0.35f}, r * 0.4f, alpha(shade(m.stone, 0.5f), 0.55f), rot);
    }
    // Flecks come after the stones, so some land on top of them and break up their smooth faces.
    for (int i = 0; i < 60; ++i) {
        const Vec2 c{rng.uniform(0.0f, kTileW), rng.uniform(0.0f, kFillH)};
        img.fill_circle(c, rng.uniform(1.5f, 3.0f), alpha(shade(m.base, rng.uniform(-0.4f, 0.3f)), 0.8f));
    }
    return img;
}

// The walkable strip: the fill's lower half under a top band. `band` draws the band on a
// horizontally wrapped canvas.
template <typename Band>
Image ground_strip(const Image& fill, Band&& band) {
    // Takes rows 160 to 319 of the fill. The strip's last row is then the fill's last row, and the
    // fill's row 0 follows it when a fill is placed underneath, which matches because the fill
    // wraps vertically. Changing kStripH keeps this true as long as it stays within kFillH.
    Image img = fill.crop(0, kFillH - kStripH, kTileW, kStripH);
    // Set before the band is drawn, so that blades, moss and clinkers running past a side edge
    // reappear on the other side.
    img.set_wrap_x(true);
    band(img);
    return img;
}

// A floating slab: the strip's look on a rounded block with a rough underside.
Image platform(const Image& strip, Color underside, Color line, std::uint32_t seed) {
    Image shape(kPlatformW, kPlatformH);
    const float w = kPlatformW;
    // Underside: a rock tapering down under the slab.
    std::vector<Vec2> under;
    Rng rng(seed);
    // The rock starts at row 40, behind the slab that later covers rows 0 to 62, so its straight
    // upper edge does not show.
    under.push_back({6.0f, 40.0f});
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        const float x = 14.0f + t * (w - 28.0f);
        // The sine is 0 at both ends and 1 in the middle. The ends stay at 58, tucked behind the
        // slab, while the middle hangs down to between 92.5 and 104. The upper limit equals the
        // clamp below, kPlatformH - 8, which leaves space under the rock for the outline.
        const float depth = 58.0f + 46.0f * std::sin(t * engine::kPi) * rng.uniform(0.75f, 1.0f);
        under.push_back({x, std::min(depth, static_cast<float>(kPlatformH) - 8.0f)});
    }
    under.push_back({w - 6.0f, 40.0f});
    shape.fill_polygon(under, vertical(40.0f, kPlatformH, underside, shade(underside, -0.45f)));
    // Slab body from the strip (band on top).
    Image slab(kPlatformW, kPlatformH);
    // The white rounded rectangle is a mask. With Atop set afterwards, the strip's colours land
    // inside that shape alone, which gives the slab its rounded corners and cuts the taller strip
    // off at row 62. The strip's top row stays at row 0, so the walkable edge is the top of the
    // image.
    slab.fill_rounded_rect({4.0f, 0.0f, w - 8.0f, 62.0f}, 14.0f, Color{1, 1, 1, 1});
    slab.set_blend(engine::Blend::Atop);
    slab.composite(strip, 0, 0);
    // Still Atop, so this contact shade is held inside the slab. It darkens towards the underside,
    // reaching about 0.45 opacity at row 62.
    slab.fill_rect({0.0f, 44.0f, w, 20.0f}, Paint::linear({0, 44}, {0, 64}, alpha(shade(underside, -0.5f), 0.0f),
                                                          alpha(shade(underside, -0.5f), 0.5f)));
    // Slab and rock are joined before the outline is added, so the line follows their common
    // silhouette and does not run between them.
    shape.composite(slab);
    shape.add_outline(3.0f, line);
    return shape;
}

// ---------------------------------------------------------------------------------------
// Forest

// Clouds and hazy hills.
Image forest_far() {
    Image img = wrapped(kFarW, kFarH);
    // Clouds get a canvas of their own so that the shading gradient touches nothing else, and so
    // that the 0.9 opacity applies to the finished clouds, without darker patches where circles
    // overlap.
    Image clouds = wrapped(kFarW, kFarH);
    Rng rng(11);
    for (int i = 0; i < 6; ++i) {
        // One cloud per slot of 800 / 6, about 133 px, shifted by up to 60 px. This spreads the
        // clouds without a visible grid. The last one can start near x = 727 and run past the
        // right edge, where the wrap carries it round.
        const Vec2 c{static_cast<float>(i) * kFarW / 6.0f + rng.uniform(0.0f, 60.0f), rng.uniform(50.0f, 150.0f)};
        const float s = rng.uniform(26.0f, 40.0f);
        for (int k = 0; k < 5; ++k) {
            const float dx = (static_cast<float>(k) - 2.0f) * s * 0.75f;
            const float r = s * (k == 2 ? 1.0f : (k == 1 || k == 3) ? 0.8f : 0.55f) * rng.uniform(0.85f, 1.1f);
            clouds.fill_circle(c + Vec2{dx, -r * 0.5f + s * 0.3f}, r, Color{1, 1, 1, 1});
        }
        clouds.fill_rounded_rect({c.x - s * 1.9f, c.y, s * 3.8f, s * 0.6f}, s * 0.3f, Color{1, 1, 1, 1});
    }
    clouds.set_blend(engine::Blend::Atop);
    clouds.fill(Paint::linear({0, 40}, {0, 180}, Color{1, 1, 1, 1}, Color::rgb(0xD2E8F5)));
    img.composite(clouds, 0, 0, 0.9f);
    hills(img, Ridge(kFarW, 5, 4, 0.45f), 290.0f, 34.0f, Color::rgb(0xA7DCC4), Color::rgb(0xCDEBD8),
          Color::rgb(0xC4EBD6), 3.0f);
    hills(img, Ridge(kFarW, 6, 4, 0.5f), 318.0f, 26.0f, Color::rgb(0x8DCFA6), Color::rgb(0xB7E2C4),
          Color::rgb(0xAEE3C0), 3.0f);
    return img;
}

// A hill with a line of round trees.
Image forest_mid() {
    Image img = wrapped(kMidW, kMidH);
    const Ridge r(kMidW, 21, 3, 0.4f);
    const float base = 420.0f, amp = 22.0f;
    Rng rng(23);
    const int trees = 16;
    for (int i = 0; i < trees; ++i) {
        // Trees sit in slots of 1024 / 16 = 64 px with a shift of at most 0.6 of a slot, so
        // neighbours stay at least 25.6 px apart and the largest x, 998.4, is still inside the
        // layer.
        const float x = (static_cast<float>(i) + rng.uniform(0.0f, 0.6f)) * kMidW / trees;
        // The foot is 6 px below the ridge line at this x. The hill is drawn after the trees from
        // the same ridge, base and amp, so it covers the feet. Changing those values in one place
        // alone would leave trees floating or buried.
        const float y = base - amp * r.at(x) + 6.0f;
        const float s = rng.uniform(30.0f, 46.0f);
        img.fill_rect({x - 4.0f, y - s * 1.2f, 8.0f, s * 1.2f}, Color::rgb(0x6E7F4A));
        puff(img, {x, y - s * 1.5f}, s, Color::rgb(0x72C25E), Color::rgb(0x4C9A47), rng);
    }
    hills(img, r, base, amp, Color::rgb(0x6CC062), Color::rgb(0x58A653), Color::rgb(0x8AD774), 4.0f);
    return img;
}

// Bushes along a darker bank.
Image forest_near() {
    Image img = wrapped(kNearW, kNearH);
    const Ridge r(kNearW, 31, 3, 0.5f);
    const float base = 566.0f, amp = 16.0f;
    Rng rng(37);
    // Bushes are drawn before the bank for the same reason as the trees in forest_mid: each centre
    // is 10 px above the ridge line, and the bank then hides the lower part.
    for (int i = 0; i < 11; ++i) {
        const float x = (static_cast<float>(i) + rng.uniform(0.0f, 0.5f)) * kNearW / 11.0f;
        const float y = base - amp * r.at(x) + 4.0f;
        puff(img, {x, y - 14.0f}, rng.uniform(34.0f, 50.0f), Color::rgb(0x5AAE47), Color::rgb(0x3A8236), rng, 6);
    }
    hills(img, r, base, amp, Color::rgb(0x4A9B3F), Color::rgb(0x346F2F), Color::rgb(0x6BBF55), 4.0f);
    // Flowers come after the bank because they grow on its face, 8 to 60 px below its edge. Some
    // fall below row 576, where the pit shade begins, so they must be in place before it runs.
    for (int i = 0; i < 40; ++i) {
        const float x = rng.uniform(0.0f, kNearW);
        const float y = base - amp * r.at(x) + rng.uniform(8.0f, 60.0f);
        const Color petal = i % 3 == 0 ? Color::rgb(0xFFF3A8) : (i % 3 == 1 ? Color{1, 1, 1, 1} : Color::rgb(0xC9B6FF));
        for (int k = 0; k < 5; ++k) {
            // The step is a fifth of a full turn in radians (2 * pi / 5), which spaces the five
            // petals evenly.
            const float a = static_cast<float>(k) * 1.2566f;
            img.fill_circle({x + std::cos(a) * 3.5f, y + std::sin(a) * 3.5f}, 2.8f, petal);
        }
        img.fill_circle({x, y}, 2.2f, Color::rgb(0xFFB52E));
    }
    pit_shade(img, Color::rgb(0x13260F));
    return img;
}

void forest_band(Image& img) {
    // Grass: a scalloped band whose lower edge hangs in small tufts.
    std::vector<Vec2> grass{{0.0f, 0.0f}};
    for (float x = 0.0f; x <= kTileW; x += 2.0f) {
        // t runs through one full turn across the tile. The sines below use whole multiples of it,
        // so the edge is at height 24 at both x = 0 and x = 320 and the band tiles. Other
        // multiples must be whole numbers as well.
        const float t = x / kTileW * 2.0f * engine::kPi;
        // The absolute sine gives 20 humps over 320 px, one tuft per 16 px. The power of 0.6
        // fattens the humps and leaves narrow notches between them. The edge never hangs lower
        // than 24 + 5 + 8 = 37 px.
        const float tuft = std::pow(std::abs(std::sin(t * 10.0f)), 0.6f);
        grass.push_back({x, 24.0f + 5.0f * std::sin(t * 3.0f) + 8.0f * tuft});
    }
    grass.push_back({static_cast<float>(kTileW), 0.0f});
    std::vector<Vec2> shadow = grass;
    // Moves the lower edge alone. The two corner points at y = 0 stay put, so the shadow still
    // begins at the walkable top, and once the grass is drawn over it about 7 px remain visible.
    for (Vec2& p : shadow) p.y += p.y > 0.0f ? 7.0f : 0.0f;
    img.fill_polygon(shadow, alpha(Color::rgb(0x3B2410), 0.45f));
    img.fill_polygon(grass, vertical(0.0f, 40.0f, Color::rgb(0x8BE15C), Color::rgb(0x4FAE34)));
    img.fill_rect({0.0f, 0.0f, kTileW, 5.0f}, Color::rgb(0xB6F27E));
    Rng rng(5);
    for (int i = 0; i < 26; ++i) {
        const float x = rng.uniform(0.0f, kTileW);
        img.draw_line({x, 10.0f}, {x + rng.uniform(-3.0f, 3.0f), rng.uniform(16.0f, 26.0f)}, 2.5f,
                      alpha(Color::rgb(0x3E8F2B), 0.7f));
    }
}

// ---------------------------------------------------------------------------------------
// Cave

void crystal_glow(Image& img, Vec2 c, float s, Color col) {
    // The halo is three times the gem's size and fades to zero at its rim, so no circle edge
    // shows. For s = 5 it has a radius of 15 px around a gem 6 px wide and 12.5 px tall. It is
    // drawn first to lie behind the gem.
    img.fill_circle(c, s * 3.0f, Paint::radial(c, s * 3.0f, alpha(col, 0.35f), alpha(col, 0.0f)));
    const std::vector<Vec2> gem{c + Vec2{0, -s * 1.6f}, c + Vec2{s * 0.6f, 0}, c + Vec2{0, s * 0.9f}, c + Vec2{-s * 0.6f, 0}};
    img.fill_polygon(gem, Paint::linear(c - Vec2{s, s}, c + Vec2{s, s}, shade(col, 0.6f), col));
}

// A ceiling and a floor in haze, crystals glowing between.
Image cave_far() {
    Image img = wrapped(kFarW, kFarH);
    const Ridge ceil(kFarW, 51, 5, 0.6f);
    // Passing -2 as the closing row turns the hill routine upside down: the polygon closes above
    // the canvas, so the filled area hangs from the top edge down to the ridge line.
    auto top = ridge_polygon(ceil, kFarW, 40.0f, 30.0f, -2.0f, 4.0f);
    img.fill_polygon(top, vertical(0.0f, 80.0f, Color::rgb(0x2C1D45), Color::rgb(0x3A2958)));
    hills(img, Ridge(kFarW, 52, 5, 0.55f), 300.0f, 40.0f, Color::rgb(0x3E2C5E), Color::rgb(0x2A1C42),
          Color::rgb(0x54407A), 3.0f);
    Rng rng(53);
    for (int i = 0; i < 14; ++i) {
        const Vec2 c{rng.uniform(0.0f, kFarW), rng.uniform(240.0f, 330.0f)};
        crystal_glow(img, c, rng.uniform(4.0f, 8.0f), i % 2 ? Color::rgb(0x5FE8FF) : Color::rgb(0xD77BFF));
    }
    return img;
}

// Stalactites and stalagmites.
Image cave_mid() {
    Image img = wrapped(kMidW, kMidH);
    Rng rng(61);
    const Color rock = Color::rgb(0x2A1D42);
    const Ridge ceil(kMidW, 62, 4, 0.5f);
    img.fill_polygon(ridge_polygon(ceil, kMidW, 30.0f, 18.0f, -2.0f, 4.0f), rock);
    for (int i = 0; i < 14; ++i) {
        const float x = (static_cast<float>(i) + rng.uniform(0.0f, 0.7f)) * kMidW / 14.0f;
        const float len = rng.uniform(50.0f, 140.0f);
        const float w = rng.uniform(14.0f, 26.0f);
        // The tip is cut blunt and slightly off centre. With w = 20 the spike narrows from 40 px
        // at the root to 6 px at the tip.
        const std::vector<Vec2> spike{{x - w, 20.0f}, {x + w, 20.0f}, {x + w * 0.2f, 30.0f + len}, {x - w * 0.1f, 30.0f + len}};
        img.fill_polygon(spike, vertical(20.0f, 30.0f + len, shade(rock, 0.1f), shade(rock, 0.25f)));
    }
    const Ridge floor(kMidW, 63, 4, 0.5f);
    const float base = 430.0f, amp = 20.0f;
    for (int i = 0; i < 9; ++i) {
        const float x = (static_cast<float>(i) + rng.uniform(0.0f, 0.6f)) * kMidW / 9.0f;
        // The foot lies 10 px below the floor line, and the floor is drawn after this loop from
        // the same ridge, so the flat bases disappear into it.
        const float y = base - amp * floor.at(x) + 10.0f;
        const float h = rng.uniform(40.0f, 110.0f);
        const float w = rng.uniform(16.0f, 28.0f);
        const std::vector<Vec2> mite{{x - w, y}, {x - w * 0.15f, y - h}, {x + w * 0.2f, y - h}, {x + w, y}};
        img.fill_polygon(mite, vertical(y - h, y, Color::rgb(0x4A3870), Color::rgb(0x33264F)));
    }
    hills(img, floor, base, amp, Color::rgb(0x3F2F60), Color::rgb(0x241A38), Color::rgb(0x5E4A8A), 4.0f);
    for (int i = 0; i < 30; ++i) {
        const Vec2 c{rng.uniform(0.0f, kMidW), rng.uniform(60.0f, 220.0f)};
        img.fill_circle(c, 9.0f, Paint::radial(c, 9.0f, alpha(Color::rgb(0x8DFFF0), 0.5f), alpha(Color::rgb(0x8DFFF0), 0.0f)));
        img.fill_circle(c, 2.0f, Color::rgb(0xD8FFF8));
    }
    return img;
}

// Dark rock close by, with vines from above.
Image cave_near() {
    Image img = wrapped(kNearW, kNearH);
    Rng rng(71);
    const Ridge ceil(kNearW, 72, 4, 0.55f);
    img.fill_polygon(ridge_polygon(ceil, kNearW, 26.0f, 22.0f, -2.0f, 4.0f), Color::rgb(0x160E24));
    for (int i = 0; i < 7; ++i) {
        const float x = (static_cast<float>(i) + rng.uniform(0.0f, 0.6f)) * kNearW / 7.0f;
        const float len = rng.uniform(70.0f, 170.0f);
        const float w = rng.uniform(22.0f, 38.0f);
        const std::vector<Vec2> spike{{x - w, 20.0f}, {x + w, 20.0f}, {x + w * 0.15f, 20.0f + len}, {x - w * 0.1f, 20.0f + len}};
        img.fill_polygon(spike, Color::rgb(0x1A1129));
        // A pale line down the left flank suggests a lit edge on the flat shape. It ends 8 px
        // above the tip.
        img.draw_line({x - w * 0.55f, 30.0f}, {x - w * 0.08f, 12.0f + len}, 3.0f, alpha(Color::rgb(0x6A55A0), 0.5f));
    }
    for (int i = 0; i < 9; ++i) {
        const float x = rng.uniform(0.0f, kNearW);
        const float len = rng.uniform(80.0f, 220.0f);
        std::vector<Vec2> vine;
        // Here len is the row where the vine stops, not its length, and it is exclusive: len = 80
        // gives points at rows 20 to 74, ten in all. Using x as the phase makes vines at different
        // places sway differently.
        for (float y = 20.0f; y < len; y += 6.0f) vine.push_back({x + 6.0f * std::sin(y * 0.05f + x), y});
        img.draw_polyline(vine, 3.0f, Color::rgb(0x2F7A5A));
        // A leaf sits on every third point, starting at the third so the root stays bare. The
        // integer division alternates sides: k = 2 goes left, 5 right, 8 left.
        for (std::size_t k = 2; k < vine.size(); k += 3) {
            const float side = (k / 3) % 2 ? 1.0f : -1.0f;
            img.fill_ellipse(vine[k] + Vec2{side * 5.0f, 0.0f}, {6.0f, 3.0f}, Color::rgb(0x3E9A6E), side * 30.0f);
        }
    }
    hills(img, Ridge(kNearW, 73, 4, 0.55f), 600.0f, 26.0f, Color::rgb(0x1E1530), Color::rgb(0x0E0918),
          Color::rgb(0x3B2D5C), 4.0f);
    pit_shade(img, Color::rgb(0x030107));
    return img;
}

// A rocky rim with moss.
void cave_band(Image& img) {
    std::vector<Vec2> rim{{0.0f, 0.0f}};
    for (float x = 0.0f; x <= kTileW; x += 4.0f) {
        // The noise coordinate runs from 0 to 320 / 40 = 8, and 8 is also passed as the repeat
        // length, so the right end meets the left. Changing the 40 or the tile width means
        // changing the 8 with it.
        const float n = fractal_noise(x / 40.0f, 0.5f, 2, 17, 8, 0);
        rim.push_back({x, 14.0f + 10.0f * n});
    }
    rim.push_back({static_cast<float>(kTileW), 0.0f});
    std::vector<Vec2> shadow = rim;
    for (Vec2& p : shadow) p.y += p.y > 0.0f ? 6.0f : 0.0f;
    img.fill_polygon(shadow, alpha(Color::rgb(0x1C1220), 0.5f));
    img.fill_polygon(rim, vertical(0.0f, 26.0f, Color::rgb(0xB7A3A0), Color::rgb(0x8E7A78)));
    img.fill_rect({0.0f, 0.0f, kTileW, 4.0f}, Color::rgb(0xD9C9C4));
    Rng rng(19);
    for (int i = 0; i < 7; ++i) {
        const float x = rng.uniform(0.0f, kTileW);
        img.fill_ellipse({x, 6.0f}, {rng.uniform(8.0f, 16.0f), 3.0f}, alpha(Color::rgb(0x8FD98A), 0.55f));
    }
}

// ---------------------------------------------------------------------------------------
// Snow

// A periodic mountain range: sharp peaks from |sin| terms with whole-number frequencies.
float peaks(float x, float w, std::uint32_t seed) {
    // The generator is seeded afresh on each call, so every x gets the same four phases and the
    // function describes one fixed outline. Sharing a generator between calls would turn the range
    // into random spikes.
    Rng rng(seed);
    float y = 0.0f;
    float a = 1.0f;
    for (int k : {2, 3, 5, 7}) {
        const float ph = rng.uniform(0.0f, engine::kPi);
        // From x = 0 to x = w the sine's argument grows by k * pi. The absolute sine repeats after
        // pi, so both ends agree. Peaks stand where the sine is 0 and are sharp because the
        // absolute value has a corner there.
        y += a * (1.0f - std::pow(std::abs(std::sin(engine::kPi * static_cast<float>(k) * x / w + ph)), 0.8f));
        a *= 0.55f;
    }
    // The weights 1, 0.55, 0.3025 and 0.166 add up to about 2.02, so halving keeps the result
    // between 0 and roughly 1.01.
    return y / 2.0f;
}

void pine(Image& img, Vec2 foot, float h, Color needles, Color snow, float trunk_w) {
    img.fill_rect({foot.x - trunk_w * 0.5f, foot.y - h * 0.2f, trunk_w, h * 0.2f}, shade(needles, -0.3f));
    // Tiers run from the top down, each wider and painted over the one above. For h = 100 they
    // cover heights 100 to 58, 76 to 34 and 52 to 10 above the foot, with half widths of 20, 29
    // and 38, so neighbours overlap by 18. The trunk shows in the last 10.
    for (int t = 0; t < 3; ++t) {
        const float top = foot.y - h + static_cast<float>(t) * h * 0.24f;
        const float bottom = top + h * 0.42f;
        const float half = h * (0.2f + 0.09f * static_cast<float>(t));
        const std::vector<Vec2> tier{{foot.x, top}, {foot.x + half, bottom}, {foot.x - half, bottom}};
        img.fill_polygon(tier, needles);
        // The cap shares the tier's tip. Its outer corners sit at 0.55 of the half width, where
        // the tier itself is only 0.5 wide, so the snow overhangs slightly, and the uneven middle
        // points give it a ragged lower edge.
        const std::vector<Vec2> cap{{foot.x, top}, {foot.x + half * 0.55f, top + (bottom - top) * 0.5f},
                                    {foot.x + half * 0.15f, top + (bottom - top) * 0.42f},
                                    {foot.x - half * 0.2f, top + (bottom - top) * 0.55f},
                                    {foot.x - half * 0.55f, top + (bottom - top) * 0.5f}};
        img.fill_polygon(cap, snow);
    }
}

// Snow-capped mountains.
Image snow_far() {
    Image img = wrapped(kFarW, kFarH);
    Image range = wrapped(kFarW, kFarH);
    std::vector<Vec2> poly{{0.0f, kFarH + 2.0f}};
    for (float x = 0.0f; x < kFarW; x += 3.0f) poly.push_back({x, 330.0f - 190.0f * peaks(x, kFarW, 81)});
    // Steps of 3 px stop at 798, so the point at 800 is added by hand. Its height matches x = 0
    // because the range is periodic; without it the outline would slope straight from 798 to the
    // bottom corner.
    poly.push_back({static_cast<float>(kFarW), 330.0f - 190.0f * peaks(kFarW, kFarW, 81)});
    poly.push_back({static_cast<float>(kFarW), kFarH + 2.0f});
    range.fill_polygon(poly, vertical(140.0f, 340.0f, Color::rgb(0x8FB0D6), Color::rgb(0xB8CFE6)));
    // The snow and the final tint both cover areas larger than the mountains. Atop confines them
    // to the mountains' pixels, so the sky between the peaks stays transparent. This is why the
    // range has its own canvas.
    range.set_blend(engine::Blend::Atop);
    std::vector<Vec2> snowline{{0.0f, 0.0f}};
    for (float x = 0.0f; x <= kFarW; x += 8.0f) {
        // The snow polygon reaches from the top of the canvas down to this uneven line, so
        // whatever part of a peak rises above it turns white. The noise repeats after 800 / 32 =
        // 25 cells, matching the layer width.
        snowline.push_back({x, 215.0f + 22.0f * fractal_noise(x / 32.0f, 0.3f, 2, 83, kFarW / 32, 0)});
    }
    snowline.push_back({static_cast<float>(kFarW), 0.0f});
    range.fill_polygon(snowline, vertical(100.0f, 240.0f, Color{1, 1, 1, 1}, Color::rgb(0xE4EEF8)));
    // Light from the left: a soft shaded side on each slope.
    range.fill(Paint::linear({0, 0}, {0, kFarH}, alpha(Color::rgb(0x7A9CC6), 0.0f), alpha(Color::rgb(0x7A9CC6), 0.25f)));
    img.composite(range);
    hills(img, Ridge(kFarW, 84, 3, 0.4f), 345.0f, 16.0f, Color::rgb(0xDDEBF7), Color::rgb(0xF4F9FD),
          Color{1, 1, 1, 1}, 3.0f);
    return img;
}

// A pine forest on white hills.
Image snow_mid() {
    Image img = wrapped(kMidW, kMidH);
    const Ridge r(kMidW, 91, 3, 0.45f);
    const float base = 420.0f, amp = 22.0f;
    Rng rng(92);
    for (int i = 0; i < 22; ++i) {
        const float x = (static_cast<float>(i) + rng.uniform(0.0f, 0.7f)) * kMidW / 22.0f;
        // Each pine stands 8 px below the ridge line and is drawn before the hill, which then
        // buries the foot in snow.
        pine(img, {x, base - amp * r.at(x) + 8.0f}, rng.uniform(70.0f, 120.0f), Color::rgb(0x4F86A8),
             Color::rgb(0xEAF4FB), 8.0f);
    }
    hills(img, r, base, amp, Color::rgb(0xE6F1FA), Color::rgb(0xC9DDEE), Color{1, 1, 1, 1}, 4.0f);
    return img;
}

// Drifts and a few dark pines.
Image snow_near() {
    Image img = wrapped(kNearW, kNearH);
    const Ridge r(kNearW, 101, 3, 0.5f);
    const float base = 580.0f, amp = 20.0f;
    Rng rng(102);
    for (int i = 0; i < 6; ++i) {
        const float x = (static_cast<float>(i) + rng.uniform(0.0f, 0.5f)) * kNearW / 6.0f;
        pine(img, {x, base - amp * r.at(x) + 10.0f}, rng.uniform(150.0f, 210.0f), Color::rgb(0x2F6782),
             Color{1, 1, 1, 1}, 14.0f);
    }
    // A rim width of 0 makes hills skip the rim stroke, so the last colour has no effect. The soft
    // blue line drawn below, 10 px under the crest, gives the white drift its shape instead.
    hills(img, r, base, amp, Color{1, 1, 1, 1}, Color::rgb(0xD5E6F4), Color{1, 1, 1, 1}, 0.0f);
    std::vector<Vec2> edge;
    for (float x = 0.0f; x <= kNearW; x += 4.0f) edge.push_back({x, base - amp * r.at(x) + 10.0f});
    img.draw_polyline(edge, 5.0f, alpha(Color::rgb(0xB9D3EA), 0.6f));
    pit_shade(img, Color::rgb(0x1C3550));
    return img;
}

// A snow cap with drips and blue flecks.
void snow_band(Image& img) {
    std::vector<Vec2> cap{{0.0f, 0.0f}};
    for (float x = 0.0f; x <= kTileW; x += 2.0f) {
        const float t = x / kTileW;
        // Six drips per tile, one every 53 px or so. Clamping the negative half of the sine leaves
        // flat stretches between drips; without it the cube would pull the edge upwards there. The
        // cube narrows each drip. The lowest possible edge is 26 + 4 + 10 = 40, where the cap's
        // gradient ends.
        const float drip = std::pow(std::max(0.0f, std::sin(t * 2.0f * engine::kPi * 6.0f)), 3.0f);
        cap.push_back({x, 26.0f + 4.0f * std::sin(t * 2.0f * engine::kPi * 2.0f) + 10.0f * drip});
    }
    cap.push_back({static_cast<float>(kTileW), 0.0f});
    std::vector<Vec2> shadow = cap;
    for (Vec2& p : shadow) p.y += p.y > 0.0f ? 6.0f : 0.0f;
    img.fill_polygon(shadow, alpha(Color::rgb(0x3F7FAE), 0.4f));
    img.fill_polygon(cap, vertical(0.0f, 40.0f, Color{1, 1, 1, 1}, Color::rgb(0xD3E6F5)));
    img.fill_rect({0.0f, 0.0f, kTileW, 4.0f}, Color{1, 1, 1, 1});
    Rng rng(15);
    for (int i = 0; i < 18; ++i) {
        img.fill_circle({rng.uniform(0.0f, kTileW), rng.uniform(6.0f, 22.0f)}, 1.6f, alpha(Color::rgb(0x9CC8EA), 0.8f));
    }
}

// Light streaks through packed snow.
void snow_streaks(Image& fill) {
    Image streaks(kTileW, kFillH);
    // The overlay needs both wraps itself, since a streak is cut or carried round on this canvas
    // before it reaches the fill. One starting at (300, 10) ends at (340, -16), which wraps to
    // (20, 304).
    streaks.set_wrap_x(true);
    streaks.set_wrap_y(true);
    Rng rng(14);
    for (int i = 0; i < 10; ++i) {
        const Vec2 a{rng.uniform(0.0f, kTileW), rng.uniform(0.0f, kFillH)};
        streaks.draw_line(a, a + Vec2{40.0f, -26.0f}, rng.uniform(4.0f, 9.0f), alpha(Color{1, 1, 1, 1}, 0.35f));
    }
    fill.composite(streaks);
}

// ---------------------------------------------------------------------------------------
// Lava

constexpr Color kLavaGlow = Color::rgb(0xFF7A1A);

// Volcanoes with glowing streams.
Image lava_far() {
    const Color glow = kLavaGlow;
    Image img = wrapped(kFarW, kFarH);
    Rng rng(111);
    for (int v = 0; v < 2; ++v) {
        // One volcano per half of the layer, with centres in 80 to 280 and 480 to 680. The slopes
        // reach up to 260 px to each side, so they can cross the layer's edge and rely on the
        // wrap.
        const float cx = static_cast<float>(v) * kFarW * 0.5f + rng.uniform(80.0f, 280.0f);
        const float top = rng.uniform(150.0f, 200.0f);
        const float half = rng.uniform(200.0f, 260.0f);
        const std::vector<Vec2> cone{{cx - half, kFarH + 2.0f}, {cx - 34.0f, top}, {cx + 34.0f, top + 4.0f},
                                     {cx + half, kFarH + 2.0f}};
        img.fill_polygon(cone, vertical(top, kFarH, Color::rgb(0x44110D), Color::rgb(0x2A0907)));
        // The glowing crater is 80 px wide, a little more than the 68 px flat top, so it covers
        // the cone's cut edge.
        img.fill_ellipse({cx, top + 2.0f}, {40.0f, 8.0f}, Paint::radial({cx, top}, 40.0f, Color::rgb(0xFFD36A), glow));
        img.fill_circle({cx, top - 20.0f}, 70.0f, Paint::radial({cx, top - 20.0f}, 70.0f, alpha(glow, 0.3f), alpha(glow, 0.0f)));
        for (int s = -1; s <= 1; s += 2) {
            std::vector<Vec2> stream;
            for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
                // Streams widen more slowly than the cone, so they stay on its flanks. With half =
                // 200 a stream ends about 124 px from the centre, plus up to 8 px of sway, where
                // the slope is about 158 px out.
                stream.push_back({cx + static_cast<float>(s) * (14.0f + t * half * 0.55f) + 8.0f * std::sin(t * 9.0f),
                                  top + 4.0f + t * (kFarH - top) * 0.75f});
            }
            // A wide faint stroke under a thin bright one along the same points reads as a glow.
            // The cracks in lava_near and lava_cracks are built the same way.
            img.draw_polyline(stream, 10.0f, alpha(glow, 0.3f));
            img.draw_polyline(stream, 4.0f, Color::rgb(0xFFB347));
        }
    }
    hills(img, Ridge(kFarW, 112, 4, 0.5f), 360.0f, 20.0f, Color::rgb(0x2E0A08), Color::rgb(0x1C0504),
          alpha(glow, 0.5f), 2.0f);
    return img;
}

// Jagged crags, lit from below.
Image lava_mid() {
    const Color glow = kLavaGlow;
    Image img = wrapped(kMidW, kMidH);
    const Ridge r(kMidW, 121, 6, 0.75f);
    hills(img, r, 400.0f, 60.0f, Color::rgb(0x2B0B09), Color::rgb(0x160403), alpha(Color::rgb(0xFF8A2A), 0.7f), 3.0f);
    Rng rng(122);
    for (int i = 0; i < 40; ++i) {
        const Vec2 c{rng.uniform(0.0f, kMidW), rng.uniform(120.0f, 380.0f)};
        img.fill_circle(c, 5.0f, Paint::radial(c, 5.0f, alpha(Color::rgb(0xFFC46B), 0.9f), alpha(glow, 0.0f)));
    }
    return img;
}

// Dark rocks with glowing cracks.
Image lava_near() {
    const Color glow = kLavaGlow;
    Image img = wrapped(kNearW, kNearH);
    const Ridge r(kNearW, 131, 5, 0.6f);
    const float base = 590.0f, amp = 30.0f;
    hills(img, r, base, amp, Color::rgb(0x1A0605), Color::rgb(0x0C0202), alpha(Color::rgb(0xFF7A1A), 0.8f), 3.0f);
    Rng rng(132);
    for (int i = 0; i < 14; ++i) {
        Vec2 p{rng.uniform(0.0f, kNearW), base - amp * r.at(0.0f) + rng.uniform(30.0f, 110.0f)};
        // The start height was taken from the ridge at x = 0. Where the ground is lower at this x,
        // the crack would begin in the air, so it is pushed to at least 20 px below the local
        // edge.
        p.y = std::max(p.y, base - amp * r.at(p.x) + 20.0f);
        std::vector<Vec2> crack{p};
        for (int k = 0; k < 4; ++k) {
            // Each step goes down by at least 8 px, so a crack never turns back up; four steps
            // drop it by 32 to 96 px in total.
            p += Vec2{rng.uniform(-26.0f, 26.0f), rng.uniform(8.0f, 24.0f)};
            crack.push_back(p);
        }
        img.draw_polyline(crack, 7.0f, alpha(glow, 0.35f));
        img.draw_polyline(crack, 2.5f, Color::rgb(0xFFB347));
    }
    pit_shade(img, Color::rgb(0x070101));
    return img;
}

// A glowing crust with dark clinkers.
void lava_band(Image& img) {
    std::vector<Vec2> crust{{0.0f, 0.0f}};
    for (float x = 0.0f; x <= kTileW; x += 4.0f) {
        crust.push_back({x, 14.0f + 8.0f * fractal_noise(x / 32.0f, 0.7f, 2, 29, 10, 0)});
    }
    crust.push_back({static_cast<float>(kTileW), 0.0f});
    std::vector<Vec2> halo = crust;
    // The halo reuses the crust's outline with the lower edge 10 px further down and the corners
    // at y = 0 unmoved. It fades out at row 34, so the glow melts into the rock below the crust.
    for (Vec2& p : halo) p.y += p.y > 0.0f ? 10.0f : 0.0f;
    img.fill_polygon(halo, vertical(0.0f, 34.0f, alpha(Color::rgb(0xFF5A10), 0.6f), alpha(Color::rgb(0xFF5A10), 0.0f)));
    img.fill_polygon(crust, vertical(0.0f, 24.0f, Color::rgb(0xFFC24A), Color::rgb(0xF0641A)));
    img.fill_rect({0.0f, 0.0f, kTileW, 3.0f}, Color::rgb(0xFFE9A0));
    Rng rng(31);
    for (int i = 0; i < 9; ++i) {
        const float x = rng.uniform(0.0f, kTileW);
        img.fill_ellipse({x, 9.0f}, {rng.uniform(6.0f, 14.0f), 3.5f}, alpha(Color::rgb(0x5A2A1A), 0.7f));
    }
}

// Glowing cracks through the rock.
void lava_cracks(Image& fill) {
    Image cracks(kTileW, kFillH);
    cracks.set_wrap_x(true);
    cracks.set_wrap_y(true);
    Rng rng(18);
    for (int i = 0; i < 6; ++i) {
        Vec2 p{rng.uniform(0.0f, kTileW), rng.uniform(0.0f, kFillH)};
        std::vector<Vec2> crack{p};
        for (int k = 0; k < 4; ++k) {
            // Unlike the cracks in lava_near, these may wander in any direction, up to 22 px per
            // axis and step. Points can leave the tile, which the wraps set above allow for.
            p += Vec2{rng.uniform(-22.0f, 22.0f), rng.uniform(-22.0f, 22.0f)};
            crack.push_back(p);
        }
        cracks.draw_polyline(crack, 7.0f, alpha(Color::rgb(0xFF6A1A), 0.25f));
        cracks.draw_polyline(crack, 2.5f, alpha(Color::rgb(0xFF9A3A), 0.8f));
    }
    fill.composite(cracks);
}

// ---------------------------------------------------------------------------------------
// The recipe every theme follows: its sky, three parallax layers, the ground (fill, walkable
// strip, floating platform) and its decorations. Only this table differs between themes.

struct GroundRecipe {
    Material material;
    int stones = 0;                     ///< stones scattered in the fill
    void (*overlay)(Image&) = nullptr;  ///< drawn over the fill before the strip is cut (optional)
    void (*band)(Image&) = nullptr;     ///< the strip's walkable top band
    Color underside;                    ///< platform rock under the slab
    Color line;                         ///< platform outline
    std::uint32_t platform_seed = 1;
};

struct ThemeRecipe {
    // Also the lookup key for sky_drift and decoration_kinds, so renaming a theme affects those
    // lookups as well as its texture names.
    std::string key;                        ///< "forest", "cave", ... as in texture names
    std::array<engine::GradientStop, 3> sky;  ///< top to bottom
    // draw_theme calls the three layer functions and the ground's band without a null check, so
    // each recipe has to set them. The overlay is the one pointer that may stay null.
    Image (*far)() = nullptr;
    Image (*mid)() = nullptr;
    Image (*near)() = nullptr;
    GroundRecipe ground;
};

const std::vector<ThemeRecipe>& theme_recipes() {
    // Built once, on the first call, and alive until the program ends. theme_art_groups keeps
    // references to the elements, so the vector must not become a local or a copy. Entries are
    // filled by position: reordering the fields of a recipe struct means reordering the table.
    static const std::vector<ThemeRecipe> recipes{
        {"forest",
         {{{0.0f, Color::rgb(0x4FB4F0)}, {0.55f, Color::rgb(0xA9DDF5)}, {1.0f, Color::rgb(0xE2F6D0)}}},
         forest_far, forest_mid, forest_near,
         {{Color::rgb(0x9A6434), Color::rgb(0xB58A62), 0.16f, 3}, 14, nullptr, forest_band, Color::rgb(0x7A5030),
          Color::rgb(0x3A2614), 41}},
        {"cave",
         {{{0.0f, Color::rgb(0x2E1A4D)}, {0.5f, Color::rgb(0x1A0E2E)}, {1.0f, Color::rgb(0x08040F)}}},
         cave_far, cave_mid, cave_near,
         {{Color::rgb(0x6B5A58), Color::rgb(0x8D7B77), 0.2f, 9}, 16, nullptr, cave_band, Color::rgb(0x5A4A48),
          Color::rgb(0x241820), 43}},
        {"snow",
         {{{0.0f, Color::rgb(0x6FBDEB)}, {0.55f, Color::rgb(0xC2E5F8)}, {1.0f, Color::rgb(0xF5FBFF)}}},
         snow_far, snow_mid, snow_near,
         {{Color::rgb(0x8CCAEB), Color::rgb(0xB9E4F7), 0.1f, 13}, 6, snow_streaks, snow_band, Color::rgb(0x7DBDE2),
          Color::rgb(0x2F5F86), 47}},
        {"lava",
         {{{0.0f, Color::rgb(0x170303)}, {0.5f, Color::rgb(0x4A0B07)}, {1.0f, Color::rgb(0xB23A10)}}},
         lava_far, lava_mid, lava_near,
         {{Color::rgb(0x3A2E2E), Color::rgb(0x4E4242), 0.2f, 17}, 10, lava_cracks, lava_band, Color::rgb(0x3A2C2C),
          Color::rgb(0x120606), 53}},
    };
    return recipes;
}

std::vector<ArtPiece> draw_theme(const ThemeRecipe& t) {
    const std::string& k = t.key;
    std::vector<ArtPiece> out;
    // An empty drift image means the theme has a plain sky, and the small gradient is used
    // instead. The drift's own width sets the pixels per unit, so either kind of sky spans the
    // view's 32 units.
    if (Image drift = sky_drift(k); !drift.empty()) {
        // A sky with something drifting across it: drawn at the drift's size, the drift on top.
        Image img(drift.width(), drift.height());
        img.fill(Paint::linear({0, 0}, {0, static_cast<float>(drift.height())}, {t.sky[0], t.sky[1], t.sky[2]}));
        img.composite(drift);
        out.push_back({"bg_" + k + "_sky", img, world(static_cast<float>(img.width()) / kViewUnits), true});
    } else {
        out.push_back({"bg_" + k + "_sky", sky({t.sky[0], t.sky[1], t.sky[2]}), world(kSkyW / kViewUnits), true});
    }
    out.push_back({"bg_" + k + "_far", t.far(), world(kFarW / kViewUnits), true});
    out.push_back({"bg_" + k + "_mid", t.mid(), world(kMidW / kViewUnits), true});
    out.push_back({"bg_" + k + "_near", t.near(), world(kNearW / kViewUnits), true});
    const GroundRecipe& g = t.ground;
    // The order matters here: the overlay changes the fill in place, the strip is then cut from
    // the finished fill, and the platform is made from the finished strip. That is how cracks and
    // streaks appear on all three. The band is drawn on the strip's own pixels, so the fill keeps
    // no trace of it.
    Image fill = ground_fill(g.material, g.stones);
    if (g.overlay != nullptr) g.overlay(fill);
    const Image strip = ground_strip(fill, g.band);
    out.push_back({"ground_" + k, strip, world(), true});
    // The extra flag is the one that decorations fill from tiles_y. The fill needs it because it
    // repeats downwards as well as sideways.
    out.push_back({"ground_" + k + "_fill", fill, world(), true, true});
    out.push_back({"platform_" + k, platform(strip, g.underside, g.line, g.platform_seed), world()});
    const std::vector<DecorationKind>& decorations = decoration_kinds(k);
    for (std::size_t i = 0; i < decorations.size(); ++i) {
        out.push_back({"deco_" + k + "_" + std::to_string(i), decorations[i].draw(), world(), false, decorations[i].tiles_y});
    }
    return out;
}

// Lists the names draw_theme gives its pieces, in the same order: four backgrounds, three ground
// pieces, then the numbered decorations. Nothing is drawn here, so a piece added or renamed in one
// function has to be changed in the other too.
std::vector<std::string> theme_names(const ThemeRecipe& r) {
    const std::string& t = r.key;
    std::vector<std::string> n{"bg_" + t + "_sky", "bg_" + t + "_far", "bg_" + t + "_mid", "bg_" + t + "_near",
                               "ground_" + t, "ground_" + t + "_fill", "platform_" + t};
    for (std::size_t i = 0; i < decoration_kinds(t).size(); ++i) n.push_back("deco_" + t + "_" + std::to_string(i));
    return n;
}

}  // namespace

std::vector<ArtGroup> theme_art_groups() {
    std::vector<ArtGroup> groups;
    // Drawing is deferred: each group carries its names and a function that paints the theme when
    // called. Capturing r by reference is valid after the loop because it refers to an element of
    // the static recipe table; looping over copies would leave the function with a dangling
    // reference.
    for (const ThemeRecipe& r : theme_recipes()) groups.push_back({theme_names(r), [&r] { return draw_theme(r); }});
    return groups;
}

}  // namespace game
