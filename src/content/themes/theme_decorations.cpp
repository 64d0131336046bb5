/*
 * Paints the scenery of four themes from code, shape by shape, and looks the pictures up by theme
 * key. Each painter takes no arguments and returns a fresh image of fixed size, so the painters
 * fit in a table of plain function pointers, and nothing is drawn until a caller invokes one.
 * Helpers paint the recurring parts, which the painters stack: what is painted later lies in
 * front. A separate layer is used where an outline, a cut-out or a highlight must not touch what
 * is already painted. Varied shapes come from generators with constant seeds.
 */
#include "content/themes/theme_parts.h"

#include "content/art_kit.h"

#include <cmath>

namespace game {
namespace {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Rect;
using engine::Vec2;
using namespace kit;



// Circles lit from the top left, on their own layer so the light stays inside them.
Image lit_circles(int w, int h, const std::vector<std::pair<Vec2, float>>& parts, Color light, Color dark) {
    Image layer(w, h);
    for (const auto& [c, r] : parts) {
        // The gradient is scaled to the circle, so large and small ones are lit alike: r = 78 at
        // (120, 112) runs from about (65, 57) to (159, 182). Later parts cover earlier ones, so
        // the list order is the depth order.
        layer.fill_circle(c, r, Paint::linear(c - Vec2{r * 0.7f, r * 0.7f}, c + Vec2{r * 0.5f, r * 0.9f}, light, dark));
    }
    layer.set_blend(engine::Blend::Atop);
    // A second pass, because highlights painted along with the bodies would be covered by the next
    // circle. A highlight reaches about 0.46r + 0.45r = 0.91r from the centre, so it fits in its
    // own circle; Atop cuts off whatever a larger one would spill.
    for (const auto& [c, r] : parts) {
        layer.fill_circle(c - Vec2{r * 0.3f, r * 0.35f}, r * 0.45f, alpha(shade(light, 0.35f), 0.35f));
    }
    return layer;
}

// Five petals of radius 0.8r sit on a circle of radius r, so the flower reaches 1.8r from c: 9 px
// for r = 5. Petals stop 0.2r short of the centre, and the yellow heart, painted last, closes that
// gap.
void flower(Image& img, Vec2 c, float r, Color petal) {
    for (int k = 0; k < 5; ++k) {
        const float a = static_cast<float>(k) * 2.0f * engine::kPi / 5.0f;
        img.fill_circle(c + Vec2{std::cos(a), std::sin(a)} * r, r * 0.8f, petal);
    }
    img.fill_circle(c, r * 0.7f, Color::rgb(0xFFC233));
}

// ---------------------------------------------------------------------------------------
// Forest

Image tree() {
    Image img(240, 360);
    const Color bark = Color::rgb(0x8A5A32);
    // The foot lies at y = 360, the image height, so the trunk stands on the bottom edge. Its flat
    // top at y = 190 is hidden later by the canopy, whose lowest circle reaches down to 234.
    const std::vector<Vec2> trunk{{94, 360}, {108, 300}, {110, 190}, {130, 190}, {132, 300}, {148, 360}};
    img.fill_polygon(trunk, Paint::linear({100, 0}, {140, 0}, shade(bark, 0.15f), shade(bark, -0.2f)));
    img.draw_line({120, 250}, {158, 212}, 12.0f, shade(bark, -0.05f));
    img.draw_line({114, 236}, {112, 340}, 3.0f, alpha(shade(bark, -0.4f), 0.5f));
    const Image canopy = lit_circles(240, 360,
                                     {{{120, 112}, 78}, {{62, 160}, 52}, {{178, 158}, 54}, {{84, 82}, 50},
                                      {{158, 80}, 52}, {{118, 178}, 56}, {{120, 52}, 44}},
                                     Color::rgb(0x86D86C), Color::rgb(0x3C8E3C));
    img.composite(canopy);
    Rng rng(3);
    for (int i = 0; i < 14; ++i) {
        // Braced values are evaluated left to right, so x is drawn before y. Adding or swapping a
        // draw here shifts the leaves that follow.
        const Vec2 c{rng.uniform(50, 190), rng.uniform(40, 200)};
        img.fill_ellipse(c, {6, 3.5f}, alpha(Color::rgb(0xB7F08E), 0.5f), rng.uniform(-40, 40));
    }
    // The outline goes on after trunk and canopy are joined, so it follows the common silhouette
    // and leaves no dark line between the two.
    img.add_outline(4.0f, Color::rgb(0x224A22));
    return img;
}

Image bush() {
    Image img(200, 120);
    const Image leaves = lit_circles(200, 120, {{{56, 84}, 36}, {{100, 64}, 44}, {{146, 82}, 38}, {{100, 94}, 30}, {{30, 100}, 22}, {{172, 102}, 22}},
                                     Color::rgb(0x7ACF60), Color::rgb(0x3A8A38));
    img.composite(leaves);
    // Closes the notches between the round leaf masses along the ground and gives the bush a flat
    // base ending at y = 120, the image height.
    img.fill_rect({6, 112, 188, 8}, Color::rgb(0x3A8A38));
    flower(img, {70, 60}, 5.0f, kWhite);
    flower(img, {126, 52}, 5.0f, Color::rgb(0xFFF08A));
    flower(img, {150, 86}, 4.5f, Color::rgb(0xCDB8FF));
    img.add_outline(4.0f, Color::rgb(0x224A22));
    return img;
}

// foot is the middle of the stem's base and s scales each measure. The cap's centre is 26s above
// the foot and its top 18s higher, so a mushroom is 44s tall: about 51 px at s = 1.15.
void mushroom(Image& img, Vec2 foot, float s, Color cap) {
    const std::vector<Vec2> stem{foot + Vec2{-8, 0} * s, foot + Vec2{-6, -26} * s, foot + Vec2{6, -26} * s, foot + Vec2{9, 0} * s};
    img.fill_polygon(stem, Paint::linear(foot - Vec2{8 * s, 0}, foot + Vec2{8 * s, 0}, Color::rgb(0xFFF4DE), Color::rgb(0xE3CDAA)));
    const Vec2 c = foot + Vec2{0, -26} * s;
    // The cap gets its own layer because the Erase step below would otherwise cut away the stem
    // and any mushroom painted before.
    Image layer(img.width(), img.height());
    layer.fill_ellipse(c, Vec2{26, 18} * s, Paint::linear(c - Vec2{0, 18 * s}, c + Vec2{0, 6 * s}, shade(cap, 0.2f), shade(cap, -0.15f)));
    layer.set_blend(engine::Blend::Erase);
    // Flattens the ellipse into a dome by removing what lies more than 4s below its centre. The
    // cut is 60s wide against the cap's 52s, and deeper than the 14s left below, so no sliver
    // remains.
    layer.fill_rect({c.x - 30 * s, c.y + 4 * s, 60 * s, 30 * s}, kWhite);
    layer.set_blend(engine::Blend::Atop);
    layer.fill_circle(c + Vec2{-10, -8} * s, 4.5f * s, kWhite);
    layer.fill_circle(c + Vec2{6, -12} * s, 3.5f * s, kWhite);
    layer.fill_circle(c + Vec2{14, -3} * s, 3.0f * s, kWhite);
    img.composite(layer);
    // The dark underside lies on the cut edge and over the top of the stem, so it has to follow
    // the composite. Its half width of 22s stays inside the dome's, about 25s there.
    img.fill_ellipse(c + Vec2{0, 4} * s, Vec2{22, 3} * s, alpha(shade(cap, -0.5f), 0.5f));
}

Image mushrooms() {
    Image img(112, 96);
    mushroom(img, {40, 92}, 1.15f, Color::rgb(0xB07CFF));
    // Painted second, so the small mushroom stands in front: its cap starts at x = 63 while the
    // large one ends near 70. Feet at y = 92 leave 4 px below for the outline.
    mushroom(img, {84, 92}, 0.8f, Color::rgb(0xE0A050));
    img.add_outline(3.5f, Color::rgb(0x3A2440));
    return img;
}

Image flowers() {
    Image img(128, 80);
    Rng rng(8);
    for (int i = 0; i < 14; ++i) {
        // Fourteen stems, 7.5 px apart, from x = 14 to 111.5. Their height h is measured up from
        // the bottom edge, so tips end between y = 58 and 36.
        const float x = 14.0f + static_cast<float>(i) * 7.5f;
        const float h = rng.uniform(22.0f, 44.0f);
        img.draw_polyline(bezier({x, 80}, {x + rng.uniform(-6, 6), 80 - h * 0.6f}, {x + rng.uniform(-10, 10), 80 - h}, 8), 4.0f,
                          Paint::linear({0, 80 - h}, {0, 80}, Color::rgb(0x8EDB5E), Color::rgb(0x3E9A36)));
    }
    // Blossoms have fixed places and do not follow the random stem tips, so a change to the height
    // range above leaves them where they are.
    flower(img, {36, 34}, 6.0f, kWhite);
    flower(img, {70, 22}, 7.0f, Color::rgb(0xFFF08A));
    flower(img, {100, 38}, 6.0f, Color::rgb(0xB9D3FF));
    img.add_outline(3.0f, Color::rgb(0x224A22));
    return img;
}

Image waterfall() {
    Image img(120, 160);
    // Has to be set before painting, so that a streak running off the bottom continues at the top:
    // one from y = 140 with length 50 ends on row 30. Without it the streaks would break at the
    // seam between tiles.
    img.set_wrap_y(true);
    // The colour varies only across the width, so the background itself has no seam. The sides
    // fade to nothing over 12% of 120 px, about 14 px, and the streaks keep to x = 16 to 104,
    // inside the solid part.
    img.fill(Paint::linear({0, 0}, {120, 0}, {{0.0f, Color::rgb(0x7FD4FF, 0.0f)}, {0.12f, Color::rgb(0x7FD4FF, 0.85f)},
                                              {0.5f, Color::rgb(0x4FB6F2, 0.9f)}, {0.88f, Color::rgb(0x7FD4FF, 0.85f)},
                                              {1.0f, Color::rgb(0x7FD4FF, 0.0f)}}));
    Rng rng(12);
    for (int i = 0; i < 16; ++i) {
        const float x = rng.uniform(16.0f, 104.0f);
        const float y = rng.uniform(0.0f, 160.0f);
        img.draw_line({x, y}, {x, y + rng.uniform(30.0f, 80.0f)}, rng.uniform(2.0f, 5.0f), alpha(kWhite, rng.uniform(0.4f, 0.8f)));
    }
    return img;
}

// ---------------------------------------------------------------------------------------
// Cave

void prism(Image& img, Vec2 foot, float w, float h, float lean, Color col) {
    // The crystal is two faces sharing the edge from mid_foot over mid to tip, a little right of
    // centre. Shoulders sit at 78% of the height and take 80% of the lean. For foot (82, 156), w
    // 34, h 124 and lean 2, the tip is (84, 32) and mid about (85, 57).
    const Vec2 tip = foot + Vec2{lean, -h};
    const Vec2 left = foot + Vec2{-w * 0.5f, 0};
    const Vec2 right = foot + Vec2{w * 0.5f, 0};
    const Vec2 sl = left + Vec2{lean * 0.8f, -h * 0.78f};
    const Vec2 sr = right + Vec2{lean * 0.8f, -h * 0.78f};
    const Vec2 mid = foot + Vec2{lean * 0.8f + w * 0.05f, -h * 0.8f};
    const Vec2 mid_foot = foot + Vec2{w * 0.05f, 0};
    img.fill_polygon(std::vector<Vec2>{left, sl, tip, mid, mid_foot}, Paint::linear(left, mid, shade(col, 0.55f), shade(col, 0.15f)));
    img.fill_polygon(std::vector<Vec2>{mid_foot, mid, tip, sr, right}, Paint::linear(mid, right, col, shade(col, -0.3f)));
    img.draw_line(sl + (tip - sl) * 0.2f, left + (sl - left) * 0.3f, 2.5f, alpha(kWhite, 0.6f));
}

Image crystals() {
    Image img(160, 160);
    img.fill_circle({80, 110}, 80, Paint::radial({80, 110}, 80, alpha(Color::rgb(0x7FF3FF), 0.45f), alpha(Color::rgb(0x7FF3FF), 0.0f)));
    // The gems have their own layer so that the outline runs round them alone; added to img, it
    // would take in the halo as well.
    Image gems(160, 160);
    prism(gems, {52, 156}, 28, 84, -14, Color::rgb(0xB46CFF));
    prism(gems, {112, 156}, 26, 74, 12, Color::rgb(0x5FD8FF));
    prism(gems, {82, 156}, 34, 124, 2, Color::rgb(0x48E8FF));
    prism(gems, {30, 156}, 18, 40, -10, Color::rgb(0x5FD8FF));
    prism(gems, {134, 156}, 18, 44, 10, Color::rgb(0xB46CFF));
    // The rock bar comes after the prisms to cover their feet at y = 156, and it ends on the
    // bottom edge.
    gems.fill_rounded_rect({14, 148, 132, 12}, 6, Color::rgb(0x4B3A66));
    gems.add_outline(3.5f, Color::rgb(0x1E1033));
    img.composite(gems);
    return img;
}

Image stalactite() {
    Image img(96, 240);
    const Color rock = Color::rgb(0x6A5A7A);
    std::vector<Vec2> pts{{4, 0}, {92, 0}};
    Rng rng(4);
    for (int i = 1; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        // The right side, going down: x moves from 92 towards 50 as y goes to 200, with up to 4 px
        // of roughness either way.
        pts.push_back({92.0f - 42.0f * t + rng.uniform(-4, 4), 200.0f * t});
    }
    pts.push_back({50, 214});
    // Counts down because the contour now climbs the left side from the tip back to the ceiling.
    // Counting up would jump from the tip to the top and tangle the polygon.
    for (int i = 8; i >= 1; --i) {
        const float t = static_cast<float>(i) / 8.0f;
        pts.push_back({4.0f + 42.0f * t + rng.uniform(-4, 4), 196.0f * t});
    }
    img.fill_polygon(pts, Paint::linear({0, 0}, {96, 0}, shade(rock, 0.25f), shade(rock, -0.3f)));
    img.draw_line({30, 10}, {46, 180}, 4.0f, alpha(kWhite, 0.2f));
    for (int i = 1; i < 5; ++i) {
        const float y = 40.0f * static_cast<float>(i);
        // Creases shorten as the rock narrows: x = 26 to 70 at y = 40, but 42 to 54 at y = 120.
        img.draw_line({18.0f + y * 0.2f, y}, {78.0f - y * 0.2f, y + 6.0f}, 2.5f, alpha(shade(rock, -0.5f), 0.45f));
    }
    img.fill_ellipse({50, 226}, {5, 7}, Paint::linear({50, 219}, {50, 233}, Color::rgb(0xDFFFFF), Color::rgb(0x6FE3FF)));
    img.add_outline(3.5f, Color::rgb(0x1E1430));
    return img;
}

Image vines() {
    Image img(120, 240);
    Rng rng(6);
    for (int v = 0; v < 3; ++v) {
        const float x0 = 24.0f + static_cast<float>(v) * 36.0f;
        const float len = rng.uniform(150.0f, 228.0f);
        std::vector<Vec2> vine;
        // A point each 5 px, starting on the top edge. The vine's number shifts the sine so that
        // neighbours do not sway in step. As len is at least 150, the vine has points and back()
        // below is valid.
        for (float y = 0.0f; y <= len; y += 5.0f) vine.push_back({x0 + 8.0f * std::sin(y * 0.035f + static_cast<float>(v)), y});
        img.draw_polyline(vine, 4.0f, Color::rgb(0x2F8A5E));
        for (std::size_t k = 3; k < vine.size(); k += 4) {
            // Leaves sit on points 3, 7, 11 and so on, 20 px apart, and swap sides: k = 3 gives 0
            // and goes left, k = 7 gives 1 and goes right. The tilt below is mirrored with the
            // side.
            const float side = (k / 4) % 2 ? 1.0f : -1.0f;
            img.fill_ellipse(vine[k] + Vec2{side * 7.0f, 2.0f}, {8.0f, 4.0f}, Paint::linear(vine[k], vine[k] + Vec2{side * 14, 4}, Color::rgb(0x6FD99A), Color::rgb(0x2F9A66)), -side * 30.0f);
        }
        img.fill_circle(vine.back() + Vec2{0, 4}, 5.0f, Paint::radial(vine.back() + Vec2{0, 4}, 5.0f, Color::rgb(0xF6FFB0), Color::rgb(0x9AF06A)));
    }
    img.add_outline(3.0f, Color::rgb(0x12301F));
    return img;
}

Image glow_mushrooms() {
    Image img(112, 96);
    img.fill_circle({56, 58}, 50, Paint::radial({56, 58}, 50, {{0.0f, Color::rgb(0x5FFFD8, 0.45f)}, {0.6f, Color::rgb(0x5FFFD8, 0.15f)}, {1.0f, Color::rgb(0x5FFFD8, 0.0f)}}));
    // As with the crystals, a layer apart keeps the outline off the glow.
    Image m(112, 96);
    mushroom(m, {38, 92}, 1.0f, Color::rgb(0x3FE0C0));
    mushroom(m, {76, 92}, 0.75f, Color::rgb(0x66B8FF));
    mushroom(m, {96, 92}, 0.5f, Color::rgb(0x3FE0C0));
    m.add_outline(3.0f, Color::rgb(0x10303A));
    img.composite(m);
    return img;
}

// ---------------------------------------------------------------------------------------
// Snow

Image snowy_pine() {
    Image img(200, 320);
    img.fill_rect({90, 270, 20, 50}, Paint::linear({90, 0}, {110, 0}, Color::rgb(0x8A5A3A), Color::rgb(0x5A3A22)));
    const Color needles = Color::rgb(0x2E7A6A);
    for (int t = 0; t < 4; ++t) {
        // Tiers are 110 px tall but start only 62 px apart, so each overlaps the one above by 48
        // px and covers its lower edge. The last spans y = 196 to 306 and x = 8 to 192, leaving 14
        // px of trunk in view.
        const float top = 10.0f + static_cast<float>(t) * 62.0f;
        const float bottom = top + 110.0f;
        const float half = 44.0f + 16.0f * static_cast<float>(t);
        const std::vector<Vec2> tier{{100, top}, {100 + half, bottom}, {100 - half, bottom}};
        img.fill_polygon(tier, Paint::linear({100 - half, 0}, {100 + half, 0}, shade(needles, 0.2f), shade(needles, -0.25f)));
        // Snow on the tier's upper part, its lower edge in soft scallops.
        const float th = bottom - top;
        std::vector<Vec2> cap{{100, top - 2}, {100 + half * 0.5f, top + th * 0.5f}};
        for (int k = 1; k < 8; ++k) {
            const float u = static_cast<float>(k) / 8.0f;
            // Walks from right to left between the two points at half height, where the tier is
            // exactly half wide. Odd k hangs low at 58% of the height, even k rises to 44%: about
            // 64 and 48 px below the tier's top.
            cap.push_back({100 + half * 0.5f - u * half, top + th * (k % 2 ? 0.58f : 0.44f)});
        }
        cap.push_back({100 - half * 0.5f, top + th * 0.5f});
        img.fill_polygon(cap, vertical(top, top + 50, kWhite, Color::rgb(0xD8EAF7)));
    }
    img.add_outline(4.0f, Color::rgb(0x173A40));
    return img;
}

Image icicles() {
    Image img(240, 96);
    Rng rng(9);
    for (int i = 0; i < 11; ++i) {
        const float x = 14.0f + static_cast<float>(i) * 21.0f + rng.uniform(-3, 3);
        // This is the y of the tip, not a length: the ice starts at y = 10, so 36 gives 26 px of
        // ice.
        const float len = rng.uniform(36.0f, 88.0f);
        const float w = rng.uniform(6.0f, 10.0f);
        const std::vector<Vec2> ice{{x - w, 10}, {x + w, 10}, {x + 1.0f, len}, {x - 1.0f, len}};
        img.fill_polygon(ice, Paint::linear({x - w, 0}, {x + w, 0}, Color::rgb(0xEFFBFF, 0.95f), Color::rgb(0x8FD0F0, 0.9f)));
        img.draw_line({x - w * 0.4f, 14}, {x - 0.5f, len - 10}, 2.0f, alpha(kWhite, 0.8f));
    }
    // The snow ledge comes after the ice to hide its flat tops at y = 10. The circles below reach
    // y = 23, past the ledge's 18, and make its lower edge bumpy.
    img.fill_rounded_rect({0, 0, 240, 18}, 9, vertical(0, 18, kWhite, Color::rgb(0xDDEEF8)));
    for (int i = 0; i < 8; ++i) img.fill_circle({15.0f + static_cast<float>(i) * 30.0f, 16}, 7.0f, Color::rgb(0xE8F4FB));
    img.add_outline(3.0f, Color::rgb(0x3A6E96));
    return img;
}

Image snowman() {
    Image img(120, 180);
    // The paint is placed in image coordinates and shared, so the three balls are shaded as one
    // body under one light. They overlap by 10 and 8 px, and the scarf covers the neck joint.
    const Paint snow = Paint::radial({48, 80}, 90, kWhite, Color::rgb(0xC9E0F2));
    img.fill_circle({60, 142}, 36, snow);
    img.fill_circle({60, 90}, 26, snow);
    img.fill_circle({60, 52}, 20, snow);
    img.fill_rect({36, 30, 48, 6}, Color::rgb(0x3A3A4A));
    img.fill_rounded_rect({44, 6, 32, 26}, 3, Color::rgb(0x3A3A4A));
    img.draw_polyline(std::vector<Vec2>{{40, 70}, {60, 76}, {80, 70}}, 9.0f, Color::rgb(0x3C8DFF));
    img.draw_line({70, 74}, {78, 94}, 8.0f, Color::rgb(0x3C8DFF));
    img.fill_polygon(std::vector<Vec2>{{62, 50}, {84, 55}, {62, 57}}, Color::rgb(0xFF9A2E));
    img.fill_circle({53, 46}, 3.0f, Color::rgb(0x2A2A36));
    img.fill_circle({67, 46}, 3.0f, Color::rgb(0x2A2A36));
    for (float y : {84.0f, 96.0f, 130.0f, 146.0f}) img.fill_circle({60, y}, 3.5f, Color::rgb(0x2A2A36));
    img.draw_line({36, 86}, {10, 70}, 4.0f, Color::rgb(0x7A5030));
    img.draw_line({84, 86}, {110, 74}, 4.0f, Color::rgb(0x7A5030));
    img.add_outline(3.5f, Color::rgb(0x3A5A7A));
    return img;
}

Image snowy_rock() {
    Image img(160, 96);
    const auto rock = blob({80, 62}, {66, 32}, 0.18f, 21);
    img.fill_polygon(rock, vertical(30, 96, Color::rgb(0x9AA8BC), Color::rgb(0x5E6C84)));
    img.fill_ellipse({60, 70}, {18, 8}, alpha(kWhite, 0.15f));
    // Snow on top: the rock's shape above a soft wavy line.
    Image cap(160, 96);
    // Uses the very points of the rock, so the snow matches its edge; a second blob with other
    // arguments would not line up.
    cap.fill_polygon(rock, vertical(20, 60, kWhite, Color::rgb(0xDDEBF6)));
    cap.set_blend(engine::Blend::Erase);
    std::vector<Vec2> below{{0, 96}};
    // The two sines keep the snow line within 9 px of y = 50. The polygon is closed along the
    // image's bottom, so erasing it leaves only the snow above the wave.
    for (float x = 0; x <= 160; x += 4) below.push_back({x, 50.0f + 6.0f * std::sin(x * 0.09f) + 3.0f * std::sin(x * 0.23f)});
    below.push_back({160, 96});
    cap.fill_polygon(below, kWhite);
    img.composite(cap);
    img.fill_rect({0, 92, 160, 4}, Color::rgb(0x5E6C84));
    img.add_outline(3.5f, Color::rgb(0x2F3C52));
    return img;
}

// ---------------------------------------------------------------------------------------
// Lava

Image cracked_stone() {
    Image img(160, 120);
    const auto rock = blob({80, 74}, {68, 42}, 0.2f, 31);
    img.fill_polygon(rock, Paint::linear({30, 30}, {130, 118}, Color::rgb(0x5A4846), Color::rgb(0x241A1A)));
    img.set_blend(engine::Blend::Atop);
    const std::vector<Vec2> c1{{50, 40}, {62, 62}, {56, 84}, {70, 108}};
    // Starts on the second point of c1, and c3 on the second of c2, so the cracks branch. Move
    // such a point in both lists.
    const std::vector<Vec2> c2{{62, 62}, {92, 70}, {112, 60}};
    const std::vector<Vec2> c3{{92, 70}, {100, 96}};
    for (const auto* c : {&c1, &c2, &c3}) {
        // A wide faint stroke under a narrow bright one gives the glow. Atop, set above, keeps
        // both within the stone.
        img.draw_polyline(*c, 9.0f, alpha(Color::rgb(0xFF6A1A), 0.4f));
        img.draw_polyline(*c, 3.5f, Color::rgb(0xFFC04A));
    }
    img.fill_ellipse({62, 52}, {20, 8}, alpha(kWhite, 0.12f));
    // Back to Over for the base strip, which under Atop would show only where the stone already
    // is.
    img.set_blend(engine::Blend::Over);
    img.fill_rect({10, 114, 140, 6}, Color::rgb(0x241A1A));
    img.add_outline(3.5f, Color::rgb(0x120808));
    return img;
}

Image smoke() {
    Image img(160, 160);
    Rng rng(41);
    for (int i = 0; i < 7; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        const Vec2 c{80.0f + 18.0f * std::sin(t * 5.0f), 130.0f - t * 100.0f};
        const float r = 22.0f + t * 18.0f;
        // Rising from t = 0 to 1, puffs go from y = 130 to 30, grow from radius 22 to 40 and thin
        // out, the inner alpha from 0.75 to 0.35. The blur after the loop melts them together.
        img.fill_circle(c, r, Paint::radial(c - Vec2{r * 0.3f, r * 0.3f}, r * 1.3f, Color::rgb(0x8A7F7F, 0.75f - t * 0.4f),
                                            Color::rgb(0x4A4040, 0.5f - t * 0.3f)));
    }
    img.blur(6.0f);
    return img;
}

Image charred_tree() {
    Image img(160, 280);
    const Color wood = Color::rgb(0x2E2220);
    img.fill_polygon(std::vector<Vec2>{{60, 280}, {70, 200}, {74, 90}, {86, 90}, {90, 200}, {102, 280}},
                     Paint::linear({60, 0}, {102, 0}, shade(wood, 0.25f), shade(wood, -0.3f)));
    img.draw_polyline(std::vector<Vec2>{{80, 150}, {112, 120}, {132, 80}}, 10.0f, wood);
    // A twig starts on the middle point of its branch, here (112, 120) and below (46, 92), and is
    // thinner than it, so the joint is hidden.
    img.draw_polyline(std::vector<Vec2>{{112, 120}, {140, 118}}, 6.0f, wood);
    img.draw_polyline(std::vector<Vec2>{{78, 120}, {46, 92}, {30, 50}}, 9.0f, wood);
    img.draw_polyline(std::vector<Vec2>{{46, 92}, {18, 96}}, 5.0f, wood);
    img.draw_polyline(std::vector<Vec2>{{80, 94}, {84, 40}, {76, 12}}, 7.0f, wood);
    img.draw_line({84, 260}, {86, 170}, 3.0f, alpha(Color::rgb(0xFF7A2A), 0.7f));
    img.add_outline(3.5f, Color::rgb(0x0C0606));
    return img;
}

Image lavafall() {
    Image img(80, 160);
    // Set first, as in the waterfall: the longest streak can end at y = 220, which wraps to row
    // 60.
    img.set_wrap_y(true);
    // Deep red with yellow-hot streaks: the cat's orange must stay the brightest warm thing.
    img.fill(Paint::linear({0, 0}, {80, 0}, {{0.0f, Color::rgb(0x8E1206, 0.0f)}, {0.15f, Color::rgb(0xA3180A)},
                                            {0.5f, Color::rgb(0xD8300F)}, {0.85f, Color::rgb(0xA3180A)},
                                            {1.0f, Color::rgb(0x8E1206, 0.0f)}}));
    Rng rng(17);
    for (int i = 0; i < 12; ++i) {
        const float x = rng.uniform(14.0f, 66.0f);
        const float y = rng.uniform(0.0f, 160.0f);
        img.draw_line({x, y}, {x, y + rng.uniform(20.0f, 60.0f)}, rng.uniform(2.0f, 5.0f),
                      i % 3 ? alpha(Color::rgb(0xFFD54A), 0.75f) : alpha(Color::rgb(0x4A0A04), 0.6f));
    }
    return img;
}

}  // namespace

// Returns a reference to a static list, valid for the rest of the program, without drawing
// anything. The position in a list is the decoration's number, so reordering a row changes which
// picture a number means. The flag true marks the two painters that wrap vertically and has to
// agree with their set_wrap_y call.
const std::vector<DecorationKind>& decoration_kinds(std::string_view theme) {
    static const std::vector<DecorationKind> none;
    static const std::vector<std::pair<std::string_view, std::vector<DecorationKind>>> table{
        {"forest", {{tree}, {bush}, {mushrooms}, {flowers}, {waterfall, true}}},
        {"cave", {{crystals}, {stalactite}, {vines}, {glow_mushrooms}}},
        {"snow", {{snowy_pine}, {icicles}, {snowman}, {snowy_rock}}},
        {"lava", {{cracked_stone}, {smoke}, {charred_tree}, {lavafall, true}}},
    };
    for (const auto& [key, kinds] : table) {
        if (key == theme) return kinds;
    }
    // The empty list is static too, because a reference to a local one would dangle.
    return none;
}

}  // namespace game
