// Platforms and sticks. Each picture is drawn at the size the level kit shows it, its walkable
// top on the collider's top: the balance plank (a banded beam with a pivot plate), the
// breakable planks (weathered, cracked, nailed), the moving slab (riveted steel with hazard
// ends and glowing arrows, so it reads as a machine), its rail, the spinning cog and the
// hinge bracket that holds a plank's pivot. Bright fills inside the dark outline keep them
// clear on the light (forest, snow) and the dark (cave, lava) backgrounds alike.
#include "content/level/level_art.h"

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

const Color kSteelLight = Color::rgb(0xE4E8F2);
const Color kSteelDark = Color::rgb(0x7A8098);


void rivet(Image& img, Vec2 c, float r = 4.0f) {
    img.fill_circle(c, r + 1.5f, kLine);
    img.fill_circle(c, r, Paint::radial(c - Vec2{1.5f, 1.5f}, r * 1.6f, kSteelLight, kSteelDark));
}

// Wood grain: long wavy lines along a plank, seeded.
void grain(Image& img, Rect r, Color c, std::uint32_t seed, int lines) {
    Rng rng(seed);
    for (int i = 0; i < lines; ++i) {
        const float y = r.y + r.h * (static_cast<float>(i) + 0.5f) / static_cast<float>(lines) + rng.uniform(-2, 2);
        const float x0 = r.x + rng.uniform(4, r.w * 0.3f);
        const float x1 = r.x + r.w - rng.uniform(4, r.w * 0.3f);
        std::vector<Vec2> pts;
        for (int k = 0; k <= 12; ++k) {
            const float x = lerp(x0, x1, static_cast<float>(k) / 12.0f);
            pts.push_back({x, y + std::sin(x * 0.05f + static_cast<float>(seed + i)) * 1.5f});
        }
        img.draw_polyline(pts, 2.0f, c);
    }
}

// --- balance stick ---------------------------------------------------------------------------

// 6.2 x 0.9 units; the 0.5-unit beam spans y 16..56, its middle where the hinge bolt sits.
Image balance_plank() {
    constexpr float kW = 496, kTop = 16, kH = 40;
    Image img(static_cast<int>(kW), 72);
    const Rect beam{6, kTop, kW - 12, kH};
    const Color wood = Color::rgb(0xE0964A);
    outlined_rounded_rect(img, beam, 10, vertical(kTop, kTop + kH, shade(wood, 0.25f), shade(wood, -0.3f)), kLine, 3);
    img.fill_rounded_rect({beam.x + 8, kTop + 4, beam.w - 16, 6}, 3, alpha(kWhite, 0.45f));
    grain(img, {beam.x + 10, kTop + 12, beam.w - 20, kH - 16}, alpha(shade(wood, -0.45f), 0.55f), 5, 3);
    // Iron bands near the ends, and the pivot plate in the middle.
    for (float x : {34.0f, kW - 34.0f - 18.0f}) {
        outlined_rounded_rect(img, {x, kTop - 2, 18, kH + 4}, 4, vertical(kTop, kTop + kH, kSteelLight, kSteelDark),
                              kLine, 2);
        rivet(img, {x + 9, kTop + 9}, 3.0f);
        rivet(img, {x + 9, kTop + kH - 9}, 3.0f);
    }
    outlined_rounded_rect(img, {kW * 0.5f - 30, kTop - 3, 60, kH + 6}, 8,
                          vertical(kTop, kTop + kH, kSteelLight, kSteelDark), kLine, 2);
    img.add_outline(2.0f, kLine);
    return img;
}

// 1.2 x 1.8 units: the bolt at (48, 28) sits on the pivot; a bracket stands below it.
Image hinge() {
    Image img(96, 144);
    const Vec2 bolt{48, 28};
    const std::vector<Vec2> stand{{30, 36}, {66, 36}, {84, 134}, {12, 134}};
    outlined_polygon(img, stand, Paint::linear({12, 0}, {84, 0}, Color::rgb(0xB8BED0), Color::rgb(0x5A6078)), kLine, 3);
    img.draw_line({38, 44}, {24, 126}, 5, alpha(kWhite, 0.35f));
    outlined_rounded_rect(img, {6, 124, 84, 16}, 6, vertical(124, 140, Color::rgb(0x8A90A8), Color::rgb(0x4A5068)),
                          kLine, 3);
    for (float x : {18.0f, 78.0f}) rivet(img, {x, 132}, 3.5f);
    outlined_circle(img, bolt, 22, Paint::radial(bolt - Vec2{7, 7}, 30, Color::rgb(0xFFE27A), Color::rgb(0xC7821E)),
                    kLine, 3);
    outlined_circle(img, bolt, 9, Paint::radial(bolt - Vec2{3, 3}, 12, kSteelLight, kSteelDark), kLine, 2);
    img.draw_line(bolt - Vec2{5, 5}, bolt + Vec2{5, 5}, 3, kLine);
    img.add_outline(2.0f, kLine);
    return img;
}

// --- breakable stick ---------------------------------------------------------------------------

// 2.1 x 0.8 units; the 0.5-unit plank spans y 12..52. Pale weathered wood with dark cracks.
Image breakable_piece(std::uint32_t seed) {
    constexpr float kW = 168, kTop = 12, kH = 40;
    Image img(static_cast<int>(kW), 64);
    Rng rng(seed);
    const Color wood = Color::rgb(0xD9C28E);
    // A ragged outline: the ends are split, not sawn.
    std::vector<Vec2> outline{{8, kTop}, {kW - 8, kTop}};
    for (int i = 1; i < 5; ++i)
        outline.push_back({kW - 4 - rng.uniform(0, 7), kTop + kH * static_cast<float>(i) / 5.0f});
    outline.push_back({kW - 8, kTop + kH});
    outline.push_back({8, kTop + kH});
    for (int i = 4; i > 0; --i) outline.push_back({4 + rng.uniform(0, 7), kTop + kH * static_cast<float>(i) / 5.0f});
    outlined_polygon(img, outline, vertical(kTop, kTop + kH, shade(wood, 0.3f), shade(wood, -0.28f)), kLine, 3);
    img.fill_rounded_rect({14, kTop + 4, kW - 28, 5}, 2.5f, alpha(kWhite, 0.5f));
    grain(img, {12, kTop + 12, kW - 24, kH - 16}, alpha(shade(wood, -0.5f), 0.45f), seed, 2);
    // Cracks: jagged dark lines from an edge into the wood, with a light lip along them.
    for (int c = 0; c < 3; ++c) {
        const bool from_top = c % 2 == 0;
        float x = rng.uniform(26, kW - 26);
        float y = from_top ? kTop : kTop + kH;
        std::vector<Vec2> crack{{x, y}};
        const int segs = rng.range(3, 5);
        for (int k = 0; k < segs; ++k) {
            x += rng.uniform(-9, 9);
            y += (from_top ? 1.0f : -1.0f) * rng.uniform(5, 9);
            crack.push_back({x, y});
        }
        std::vector<Vec2> lip;
        for (const Vec2 p : crack) lip.push_back(p + Vec2{2, 1});
        img.draw_polyline(lip, 2.0f, alpha(kWhite, 0.4f));
        img.draw_polyline(crack, 3.0f, kLine);
    }
    for (float x : {18.0f, kW - 18.0f}) {
        img.fill_circle({x, kTop + kH * 0.5f}, 3.5f, kLine);
        img.fill_circle({x - 0.8f, kTop + kH * 0.5f - 0.8f}, 1.8f, Color::rgb(0xB0B4C4));
    }
    img.add_outline(2.0f, kLine);
    return img;
}

// --- moving platform ---------------------------------------------------------------------------

// An arrow head pointing along dir (+1 right, -1 left), centred at c.
std::vector<Vec2> chevron(Vec2 c, float dir) {
    return {c + Vec2{-7 * dir, -12}, c + Vec2{7 * dir, 0}, c + Vec2{-7 * dir, 12}};
}

// 4.2 x 1.1 units; the 0.6-unit slab spans y 20..68, its top the walkable line, with the
// carriage wheels underneath.
Image moving_slab() {
    constexpr float kW = 336, kTop = 20, kH = 48;
    Image img(static_cast<int>(kW), 88);
    // Carriage: two wheel pairs under the slab.
    for (float x : {kW * 0.28f, kW * 0.72f}) {
        outlined_rounded_rect(img, {x - 26, kTop + kH - 6, 52, 16}, 6, Color::rgb(0x4A5068), kLine, 2);
        for (float dx : {-14.0f, 14.0f}) {
            const Vec2 c{x + dx, kTop + kH + 10};
            outlined_circle(img, c, 8, Paint::radial(c - Vec2{3, 3}, 12, kSteelLight, kSteelDark), kLine, 2);
            img.fill_circle(c, 2.5f, kLine);
        }
    }
    const Rect slab{4, kTop, kW - 8, kH};
    outlined_rounded_rect(img, slab, 8, vertical(kTop, kTop + kH, Color::rgb(0x9FB4D8), Color::rgb(0x4E5F86)), kLine,
                          3);
    // Hazard stripes on both ends: yellow and dark, slanted, clipped to the slab.
    Image stripes(static_cast<int>(kW), 88);
    for (float x0 : {slab.x, slab.x + slab.w - 46}) {
        Image end(static_cast<int>(kW), 88);
        end.fill_rect({x0, kTop, 46, kH}, Color::rgb(0xFFC93C));
        end.set_blend(engine::Blend::Atop);  // the dark bands stay inside the yellow block
        for (int k = -2; k < 4; ++k) {
            const float x = x0 + static_cast<float>(k) * 16.0f;
            end.fill_polygon(
                std::vector<Vec2>{{x, kTop + kH}, {x + 8, kTop + kH}, {x + 8 + kH * 0.5f, kTop}, {x + kH * 0.5f, kTop}},
                Color::rgb(0x2A2436));
        }
        stripes.composite(end);
    }
    Image mask(static_cast<int>(kW), 88);
    mask.fill_rounded_rect({slab.x + 3, kTop + 3, slab.w - 6, kH - 6}, 6, kWhite);
    mask.set_blend(engine::Blend::Atop);
    mask.composite(stripes);
    img.composite(mask);
    // The face between the stripes: a recessed panel with glowing arrows both ways.
    const Rect panel{slab.x + 56, kTop + 10, slab.w - 112, kH - 20};
    outlined_rounded_rect(img, panel, 6, vertical(panel.y, panel.bottom(), Color::rgb(0x2E3A5C), Color::rgb(0x1C2440)),
                          kLine, 2);
    const float cy = panel.y + panel.h * 0.5f;
    const Color glow = Color::rgb(0x6CF2FF);
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? -1.0f : 1.0f;
        for (int k = 0; k < 3; ++k) {
            const Vec2 c{kW * 0.5f + dir * (30.0f + static_cast<float>(k) * 22.0f), cy};
            img.draw_polyline(chevron(c, dir), 9.0f, alpha(glow, 0.25f));
            img.draw_polyline(chevron(c, dir), 4.5f, alpha(glow, 1.0f - 0.25f * static_cast<float>(k)));
        }
    }
    // The walkable top edge: a bright steel lip; rivets along it.
    img.fill_rounded_rect({slab.x + 6, kTop + 2, slab.w - 12, 5}, 2.5f, alpha(kWhite, 0.6f));
    for (float x : {60.0f, kW * 0.5f, kW - 60.0f}) rivet(img, {x, kTop + kH - 6}, 3.0f);
    img.add_outline(2.0f, kLine);
    return img;
}

// 1 x 0.5 units, repeating along x: a dark track with a light running line and sleepers.
Image rail() {
    Image img(80, 40);
    img.set_wrap_x(true);
    for (float x : {20.0f, 60.0f}) {
        img.fill_rounded_rect({x - 5, 6, 10, 28}, 3, kLine);
        img.fill_rounded_rect({x - 3, 8, 6, 24}, 2, vertical(8, 32, Color::rgb(0xC4BCD8), Color::rgb(0x7A7090)));
    }
    img.fill_rect({0, 13, 80, 14}, kLine);
    img.fill_rect({0, 16, 80, 8}, Paint::linear({0, 16}, {0, 24}, kSteelLight, kSteelDark));
    img.fill_rect({0, 17, 80, 2}, alpha(kWhite, 0.7f));
    return img;
}

// --- spinner -----------------------------------------------------------------------------------

// 2 r units square: a cog whose teeth reach the edge, spokes and a dark hub. A harmless cog
// is plain steel; a deadly one is dark metal with red teeth, the warning colours, never the
// gold of the pickups.
Image spinner(bool deadly) {
    constexpr float kS = 192, kR = kS * 0.5f;
    Image img(static_cast<int>(kS), static_cast<int>(kS));
    const Vec2 c{kR, kR};
    constexpr int kTeeth = 10;
    std::vector<Vec2> rim;
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Each tooth: two points out, two in, slightly tapered.
        const float base = 360.0f * static_cast<float>(i / 4) / kTeeth;
        const float step = 360.0f / kTeeth;
        const float offs[4] = {0.05f, 0.38f, 0.55f, 0.88f};
        const bool out = (i % 4) == 1 || (i % 4) == 2;
        const float a = engine::deg_to_rad(base + offs[i % 4] * step);
        const float r = out ? kR - 5.0f : kR - 22.0f;
        rim.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    const Color teeth = deadly ? Color::rgb(0xE0262A) : Color::rgb(0xA4ACC0);
    const Color body = deadly ? Color::rgb(0x4A4E5E) : Color::rgb(0xA4ACC0);
    outlined_polygon(img, rim, Paint::radial(c - Vec2{24, 24}, kR * 1.4f, shade(teeth, 0.3f), shade(teeth, -0.35f)),
                     kLine, 3);
    img.fill_circle(c, kR - 22.0f, Paint::radial(c - Vec2{24, 24}, kR * 1.3f, shade(body, 0.3f), shade(body, -0.35f)));
    // Cut-outs between the spokes show what is behind the cog.
    img.set_blend(engine::Blend::Erase);
    for (int i = 0; i < 5; ++i) {
        const float a0 = 72.0f * static_cast<float>(i) + 12.0f;
        std::vector<Vec2> hole = arc(c, kR - 34.0f, a0, a0 + 48.0f, 10);
        const std::vector<Vec2> inner = arc(c, 30.0f, a0 + 48.0f, a0, 6);
        hole.insert(hole.end(), inner.begin(), inner.end());
        img.fill_polygon(hole, kWhite);
    }
    img.set_blend(engine::Blend::Over);
    img.stroke_circle(c, kR - 34.0f, 4.0f, alpha(kLine, 0.6f));
    img.stroke_circle(c, kR - 14.0f, 3.0f, alpha(kWhite, 0.35f));
    outlined_circle(img, c, 24, Paint::radial(c - Vec2{8, 8}, 34, Color::rgb(0x6A6488), Color::rgb(0x2E2A44)), kLine,
                    3);
    outlined_circle(img, c, 9, Paint::radial(c - Vec2{3, 3}, 12, kSteelLight, kSteelDark), kLine, 2);
    img.add_outline(2.0f, kLine);
    return img;
}

}  // namespace

ArtGroup platform_art_group() {
    ArtGroup g;
    g.names = {"platform_obj_balance", "platform_obj_hinge", "platform_obj_breakable_0", "platform_obj_breakable_1",
               "platform_obj_moving",  "platform_obj_rail",  "platform_obj_spinner", "hazard_spinner"};
    g.draw = [] {
        std::vector<ArtPiece> out;
        out.push_back({"platform_obj_balance", balance_plank(), world()});
        out.push_back({"platform_obj_hinge", hinge(), world()});
        out.push_back({"platform_obj_breakable_0", breakable_piece(3), world()});
        out.push_back({"platform_obj_breakable_1", breakable_piece(8), world()});
        out.push_back({"platform_obj_moving", moving_slab(), world()});
        out.push_back({"platform_obj_rail", rail(), world(), true});
        out.push_back({"platform_obj_spinner", spinner(false), world()});
        out.push_back({"hazard_spinner", spinner(true), world()});
        return out;
    };
    return g;
}

}  // namespace game
