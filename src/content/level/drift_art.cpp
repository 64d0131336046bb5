// What drifts across the sky on its own (clouds, a smoke haze), drawn into the theme's sky
// picture so the drift costs no extra layer, and the ring that tutorial pages draw round
// what they teach. The drift repeats sideways and is clear below the top half of the sky.
#include "content/level/level_art.h"

#include "content/art_kit.h"

#include <vector>

namespace game {
namespace {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Vec2;
using namespace kit;

constexpr int kDriftW = 800, kDriftH = 450;  // the far layer's size: 32 x 18 units

// Soft cumulus puffs across the top of the sky, light on top and shaded underneath.
Image clouds(std::uint32_t seed, int count, Color top, Color under, float opacity) {
    Image img(kDriftW, kDriftH);
    img.set_wrap_x(true);
    Image puffs(kDriftW, kDriftH);
    puffs.set_wrap_x(true);
    kit::Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const Vec2 c{(static_cast<float>(i) + rng.uniform(0.1f, 0.7f)) * kDriftW / static_cast<float>(count),
                     rng.uniform(40.0f, 120.0f)};
        const float s = rng.uniform(18.0f, 30.0f);
        for (int k = 0; k < 4; ++k) {
            const float dx = (static_cast<float>(k) - 1.5f) * s * 0.8f;
            const float r = s * (k == 1 || k == 2 ? 1.0f : 0.65f) * rng.uniform(0.85f, 1.1f);
            puffs.fill_circle(c + Vec2{dx, -r * 0.4f}, r, kWhite);
        }
        puffs.fill_rounded_rect({c.x - s * 1.7f, c.y - s * 0.2f, s * 3.4f, s * 0.7f}, s * 0.35f, kWhite);
    }
    puffs.set_blend(engine::Blend::Atop);
    puffs.fill(Paint::linear({0, 20}, {0, 140}, top, under));
    puffs.blur(1.5f);
    img.composite(puffs, 0, 0, opacity);
    return img;
}

// Lava: long dark smoke streaks with a warm underside, drifting slowly over the glow.
Image smoke_haze() {
    Image img(kDriftW, kDriftH);
    img.set_wrap_x(true);
    Image streaks(kDriftW, kDriftH);
    streaks.set_wrap_x(true);
    kit::Rng rng(71);
    for (int i = 0; i < 7; ++i) {
        const Vec2 c{(static_cast<float>(i) + rng.uniform(0.0f, 0.6f)) * kDriftW / 7.0f, rng.uniform(50.0f, 170.0f)};
        const float w = rng.uniform(70.0f, 120.0f);
        streaks.fill_ellipse(c, {w, rng.uniform(10.0f, 18.0f)}, kWhite, rng.uniform(-4.0f, 4.0f));
        streaks.fill_ellipse(c + Vec2{w * 0.4f, -6.0f}, {w * 0.5f, 9.0f}, kWhite);
    }
    streaks.set_blend(engine::Blend::Atop);
    streaks.fill(Paint::linear({0, 30}, {0, 190}, Color::rgb(0x2A1A1A), Color::rgb(0x8A3418)));
    streaks.blur(4.0f);
    img.composite(streaks, 0, 0, 0.55f);
    return img;
}

// A bright ring with a soft glow on both sides, white so the scene can tint it.
Image highlight_ring() {
    constexpr int kSize = 256;
    Image img(kSize, kSize);
    const Vec2 c{kSize * 0.5f, kSize * 0.5f};
    img.fill_circle(c, 120.0f, Paint::radial(c, 120.0f, {{0.0f, Color{1, 1, 1, 0}}, {0.78f, Color{1, 1, 1, 0}},
                                                           {0.9f, Color{1, 1, 1, 0.55f}}, {1.0f, Color{1, 1, 1, 0}}}));
    Image ring(kSize, kSize);
    ring.fill_circle(c, 112.0f, kWhite);
    ring.set_blend(engine::Blend::Erase);
    ring.fill_circle(c, 101.0f, kWhite);
    img.composite(ring);
    // Dashes outside the ring, so it reads as "look here" rather than as a hoop to jump.
    for (int i = 0; i < 8; ++i) {
        const float a = 22.5f + 45.0f * static_cast<float>(i);
        img.fill_circle(kit::polar(c, 121.0f, a), 4.5f, kWhite);
    }
    return img;
}

}  // namespace

Image sky_drift(const std::string& theme_key) {
    if (theme_key == "forest") return clouds(17, 5, kWhite, Color::rgb(0xCFE4F2), 0.95f);
    if (theme_key == "snow") return clouds(29, 4, Color::rgb(0xFDFEFF), Color::rgb(0xC9D9E8), 0.85f);
    if (theme_key == "lava") return smoke_haze();
    return {};
}

ArtGroup tutorial_art_group() {
    ArtGroup g;
    g.names = {"tutorial_ring"};
    g.draw = [] { return std::vector<ArtPiece>{{"tutorial_ring", highlight_ring(), world()}}; };
    return g;
}

}  // namespace game
