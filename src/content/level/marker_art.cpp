// Level markers and particle sprites. Flags stand with the pole's foot on the bottom row;
// the band and sprites are white-ish where the game tints them.
#include "content/level/level_art.h"

#include "content/art_kit.h"

#include <cmath>
#include <utility>
#include <vector>

namespace game {
namespace {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Rect;
using engine::Vec2;
using namespace kit;



// The foot ends exactly at bottom, which both callers pass as the image height, so the flag stands
// on its last row. The knob rises 13 px above top (centre at top - 2, radius 11), so top has to
// leave room for it and the outline: the finish flag's 20 puts the knob's upper edge at row 7.
void pole(Image& img, float x, float top, float bottom) {
    img.fill_rounded_rect({x - 6, top, 12, bottom - top}, 5,
                          Paint::linear({x - 6, 0}, {x + 6, 0}, Color::rgb(0xF2F2F8), Color::rgb(0x9A9AB0)));
    img.fill_circle({x, top - 2}, 11, Paint::radial({x - 4, top - 6}, 14, Color::rgb(0xFFF4A8), Color::rgb(0xE8A317)));
    img.fill_rounded_rect({x - 16, bottom - 12, 32, 12}, 5, Color::rgb(0x7A7A90));
}

// A cloth fixed to the pole at x0, waving: the wave grows towards the free end.
Vec2 cloth(float x0, float y0, float u, float v, float w, float h) {
    // The factor u pins the cloth at the pole (no shift at u = 0) and keeps the swing under 7 px
    // at the free end. The shift depends on u alone, so a line of constant u stays vertical and
    // every v at that u moves together.
    const float wave = std::sin(u * 5.5f) * 7.0f * u;
    return {x0 + u * w, y0 + v * h + wave};
}

// s scales offsets and radii alike, so the print keeps its shape at any size; c lies between the
// pad, 4 px below it, and the toes above.
void paw_print(Image& img, Vec2 c, float s, Color col) {
    img.fill_ellipse(c + Vec2{0, 4} * s, Vec2{9, 7.5f} * s, col);
    for (int i = 0; i < 4; ++i) {
        // Toe angles are measured from straight up: -65, -22, 21 and 64 degrees. The first toe
        // lands about 11.3 px left of c and 5.2 px above it at s = 1.
        const float a = engine::deg_to_rad(-65.0f + 43.0f * static_cast<float>(i));
        img.fill_ellipse(c + Vec2{std::sin(a) * 12.5f, -std::cos(a) * 10.0f - 1.0f} * s, Vec2{3.6f, 4.4f} * s, col);
    }
}

// The cloth ends at x = 30 + 122 = 152 of 160, which leaves 8 px on the right for the border
// stroke and the final outline. Widening the flag means widening the image too.
Image finish_flag() {
    Image img(160, 280);
    pole(img, 24, 20, 280);
    constexpr int kCols = 6, kRows = 4;
    const float x0 = 30, y0 = 30, w = 122, h = 88;
    std::vector<Vec2> outline;
    // Out along the top edge and back along the bottom one, so the points form one closed ring;
    // two passes in the same direction would make the polygon cross itself.
    for (int i = 0; i <= 12; ++i) outline.push_back(cloth(x0, y0, static_cast<float>(i) / 12.0f, 0.0f, w, h));
    for (int i = 12; i >= 0; --i) outline.push_back(cloth(x0, y0, static_cast<float>(i) / 12.0f, 1.0f, w, h));
    // This dark backing has to come before the checks. It samples the wave in 12 steps while the
    // cells use 18 (three per column), so their edges do not match exactly, and the line colour
    // shows in the slivers instead of transparency.
    img.fill_polygon(outline, kLine);
    img.stroke_polygon(outline, 8.0f, kLine);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            // Neighbouring cells compute their shared border from the same fractions, so they meet
            // on the same curve without gaps.
            const float u0 = static_cast<float>(c) / kCols, u1 = static_cast<float>(c + 1) / kCols;
            const float v0 = static_cast<float>(r) / kRows, v1 = static_cast<float>(r + 1) / kRows;
            std::vector<Vec2> cell;
            for (int k = 0; k <= 3; ++k) cell.push_back(cloth(x0, y0, lerp(u0, u1, k / 3.0f), v0, w, h));
            for (int k = 3; k >= 0; --k) cell.push_back(cloth(x0, y0, lerp(u0, u1, k / 3.0f), v1, w, h));
            img.fill_polygon(cell, (r + c) % 2 ? Color::rgb(0x2A2A36) : Color::rgb(0xFAFAFF));
        }
    }
    // Folds: light and shade across the wave.
    for (int i = 0; i < 12; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / 12.0f;
        // The cosine follows the slope of the wave's sine: positive where the cloth dips away from
        // the pole, drawn light, and negative where it rises, drawn dark. At i = 0 it is about
        // 0.97, giving white at alpha 0.12; at i = 6 about -0.99, where the minus sign turns it
        // into black at alpha 0.18. The strips are 122 / 12 = 10.2 px apart and 10 px wide, so
        // they nearly touch.
        const float k = std::cos(u * 5.5f);
        std::vector<Vec2> fold{cloth(x0, y0, u, 0.02f, w, h), cloth(x0, y0, u, 0.98f, w, h)};
        img.draw_polyline(fold, 10.0f, k > 0 ? alpha(kWhite, 0.12f * k) : alpha(Color{0, 0, 0, 1}, -0.18f * k));
    }
    img.add_outline(3.0f, kLine);
    return img;
}

// A pennant rather than a rectangle: the top edge runs along v = 0.5u and the bottom one along v =
// 1 - 0.5u, so both meet at v = 0.5 when u = 1. Using cloth() for the edges, the highlight and the
// paw's position keeps them all on the same wave.
Image checkpoint_flag(Color cloth_color) {
    Image img(120, 240);
    pole(img, 22, 22, 240);
    const float x0 = 26, y0 = 28, w = 86, h = 66;
    std::vector<Vec2> pts;
    for (int i = 0; i <= 12; ++i) {
        const float u = static_cast<float>(i) / 12.0f;
        pts.push_back(cloth(x0, y0, u, 0.5f * u, w, h));
    }
    for (int i = 12; i >= 0; --i) {
        const float u = static_cast<float>(i) / 12.0f;
        pts.push_back(cloth(x0, y0, u, 1.0f - 0.5f * u, w, h));
    }
    outlined_polygon(img, pts, Paint::linear({x0, y0}, {x0, y0 + h}, shade(cloth_color, 0.25f), shade(cloth_color, -0.2f)),
                     kLine, 3.0f);
    img.draw_polyline(std::vector<Vec2>{cloth(x0, y0, 0.05f, 0.12f, w, h), cloth(x0, y0, 0.7f, 0.4f, w, h)}, 4.0f,
                      alpha(kWhite, 0.35f));
    // At u = 0.34 the pennant is still (1 - 0.34) * 66 = 44 px high, enough for the print, which
    // is about 26 px high at scale 1. Moving it towards the tip calls for a smaller scale.
    paw_print(img, cloth(x0, y0, 0.34f, 0.5f, w, h), 1.0f, alpha(kWhite, 0.9f));
    img.add_outline(3.0f, kLine);
    return img;
}

Image revgrav_band() {
    Image img(160, 160, Color::rgb(0xA36BFF, 0.26f));
    // Wrapping must be on before anything is drawn, so that shapes crossing an edge continue on
    // the opposite one and the tile repeats without a seam. The lowest chevron needs it: its tip
    // is at 130 + 18 = 148 and its arms reach 162, past the 160 px height.
    img.set_wrap_x(true);
    img.set_wrap_y(true);
    // The two centres are half a tile apart both ways (80 px), so the staggered pattern stays even
    // across repeats.
    for (const Vec2 c : {Vec2{40, 50}, Vec2{120, 130}}) {
        for (int k = 0; k < 2; ++k) {
            const Vec2 o = c + Vec2{0, static_cast<float>(k) * 18.0f};
            const std::vector<Vec2> chevron{o + Vec2{-22, 14}, o, o + Vec2{22, 14}};
            img.draw_polyline(chevron, 8.0f, Color::rgb(0xE6D6FF, k == 0 ? 0.75f : 0.45f));
        }
    }
    // The fixed seed gives the same specks each time the band is drawn.
    Rng rng(7);
    for (int i = 0; i < 14; ++i) {
        img.fill_circle({rng.uniform(0, 160), rng.uniform(0, 160)}, rng.uniform(1.5f, 3.0f), Color::rgb(0xFFFFFF, 0.55f));
    }
    return img;
}

Image spring() {
    Image img(120, 96);
    const Color metal_a = Color::rgb(0xF0F0F6);
    const Color metal_b = Color::rgb(0x8A8AA0);
    std::vector<Vec2> coil;
    // Nine points zigzag between x = 32 and 88, climbing 6 px a step from y = 78 to 30. The coil
    // is drawn before the base and the pad, so that they cover its two ends.
    for (int i = 0; i <= 8; ++i) {
        coil.push_back({i % 2 ? 88.0f : 32.0f, 78.0f - static_cast<float>(i) * 6.0f});
    }
    // The wide dark pass under the narrower metal one leaves a rim of (14 - 8) / 2 = 3 px on each
    // side.
    img.draw_polyline(coil, 14.0f, kLine);
    img.draw_polyline(coil, 8.0f, Paint::linear({0, 30}, {0, 80}, metal_a, metal_b));
    outlined_rounded_rect(img, {8, 80, 104, 14}, 6, vertical(80, 94, Color::rgb(0x6A6A80), Color::rgb(0x44445A)), kLine, 3);
    outlined_rounded_rect(img, {6, 14, 108, 20}, 9, vertical(14, 34, Color::rgb(0x7FE3FF), Color::rgb(0x1E9EE8)), kLine, 3);
    img.fill_rounded_rect({14, 17, 92, 5}, 2.5f, alpha(kWhite, 0.65f));
    for (float x : {34.0f, 60.0f, 86.0f}) {
        img.draw_polyline(std::vector<Vec2>{{x - 7, 10}, {x, 2}, {x + 7, 10}}, 4.0f, Color::rgb(0xFFE066));
    }
    img.add_outline(2.0f, kLine);
    return img;
}

Image star_sprite() {
    Image img(64, 64);
    img.fill_circle({32, 32}, 31, Paint::radial({32, 32}, 31, Color::rgb(0xFFF2A0, 0.55f), Color::rgb(0xFFD23F, 0.0f)));
    // With a point up, a five-pointed star of radius 22 reaches 22 px above its centre but only
    // about 18 below, so a centre at y = 34 balances it around the glow's centre at 32.
    const auto pts = star({32, 34}, 22, 10, 5);
    img.stroke_polygon(pts, 9.0f, Color::rgb(0xC07A10));
    img.fill_polygon(pts, Paint::linear({32, 12}, {32, 56}, Color::rgb(0xFFF3A0), Color::rgb(0xFFB020)));
    // The second stroke repeats the fill's gradient, so it fattens the star without a visible join
    // and leaves about 2.5 px of the 9 px brown stroke as a rim.
    img.stroke_polygon(pts, 4.0f, Paint::linear({32, 12}, {32, 56}, Color::rgb(0xFFF3A0), Color::rgb(0xFFB020)));
    img.fill_ellipse({27, 27}, {5, 3}, alpha(kWhite, 0.8f), 30);
    return img;
}

Image dust_sprite() {
    Image img(64, 64);
    for (const auto& [c, r] : std::vector<std::pair<Vec2, float>>{{{24, 36}, 15}, {{40, 34}, 16}, {{32, 24}, 14}}) {
        // The highlight sits up and to the left, and the 1.4 factor stretches the gradient to the
        // far side: for r = 15 it spans 21 px, and the farthest edge is 15 + 5.7 = 20.7 px away.
        img.fill_circle(c, r, Paint::radial(c - Vec2{4, 4}, r * 1.4f, kWhite, Color::rgb(0xE6E0D8)));
    }
    // The puffs stay at least 8 px inside the image, which gives the blur room to fade out before
    // the border.
    img.blur(3.0f);
    img.tint(Color{1, 1, 1, 0.85f});
    return img;
}

Image spark_sprite() {
    Image img(64, 64);
    img.fill_circle({32, 32}, 26, Paint::radial({32, 32}, 26, Color::rgb(0xFFF6C0, 0.6f), Color::rgb(0xFFE066, 0.0f)));
    // The points reach 30 px from the centre, 4 px beyond the glow, so the tips stay crisp.
    img.fill_polygon(std::vector<Vec2>{{32, 2}, {37, 27}, {62, 32}, {37, 37}, {32, 62}, {27, 37}, {2, 32}, {27, 27}}, kWhite);
    img.fill_circle({32, 32}, 6, kWhite);
    return img;
}

// Where a fall comes from: a crag of rock (peaked, so it does not read as a ledge to land
// on, with strands or drips hanging under it) with a dark mouth low in its middle and the
// flow spilling over the mouth's lip. 240 x 120 px over 1.3 x 0.65 of the fall's size: the
// flow column is `flow_share` of the fall's width, and the fall's own top edge sits at
// row 100, behind the mouth and the spill.
struct SourceLook {
    // Both looks are filled by position, so reordering or inserting a field means changing both
    // initialisers. When molten is set, mouth_glow also colours the cracks.
    Color rock_light, rock_dark, line, mouth, mouth_glow, flow_edge, flow_core, lip, hanging;
    float flow_share;
    bool molten;  ///< glowing cracks and drips instead of strands of moss
};

Image fall_source(const SourceLook& look) {
    // Pixels per full fall width, about 184.6; the height gives the same scale (120 / 0.65). It
    // turns flow_share into pixels: 0.76 makes a flow 140 px wide, 70 on each side of x = 120.
    constexpr float kFallPx = 240.0f / 1.3f;
    Image img(240, 120);
    // Hanging under the crag, drawn first so the rock's edge covers their tops.
    for (const auto& [x, len] : std::vector<std::pair<float, float>>{{26, 16}, {44, 12}, {196, 18}, {214, 14}}) {
        if (look.molten) {
            img.fill_ellipse({x, 100 + len}, {3.0f, 4.5f}, look.hanging);
            img.draw_line({x, 96}, {x, 100 + len - 3}, 2.0f, alpha(look.hanging, 0.7f));
        } else {
            img.draw_polyline(bezier({x, 94}, {x + 4, 100 + len * 0.5f}, {x - 2, 100 + len}, 8), 3.0f, look.hanging);
            img.fill_ellipse({x - 2, 100 + len}, {3.5f, 2.5f}, look.hanging, 30.0f);
        }
    }
    const std::vector<Vec2> outline{{14, 96},  {8, 80},    {20, 64},   {34, 58},   {46, 36},   {62, 42},  {78, 16},
                                    {96, 32},  {112, 24},  {128, 6},   {146, 28},  {166, 18},  {178, 40}, {196, 34},
                                    {206, 56}, {224, 62},  {234, 80},  {226, 98},  {206, 104}, {186, 99}, {168, 104},
                                    {72, 104}, {52, 99},   {32, 104}};
    // The rock gets its own image so that the Atop blending below clips facets and cracks to the
    // rock's shape alone, not to the strands already in img.
    Image rock(img.width(), img.height());
    rock.fill_polygon(outline, Paint::linear({0, 6}, {0, 106}, look.rock_light, look.rock_dark));
    // Lit faces on the left of each peak, shaded ones on the right.
    rock.set_blend(engine::Blend::Atop);
    const Color lit = alpha(shade(look.rock_light, 0.35f), 0.45f);
    const Color dim = alpha(look.line, 0.35f);
    // The facets reuse corner points of the outline, such as the peaks (78, 16), (128, 6) and
    // (166, 18), so moving a peak means moving its facets as well.
    rock.fill_polygon(std::vector<Vec2>{{78, 16}, {62, 42}, {84, 60}}, lit);
    rock.fill_polygon(std::vector<Vec2>{{128, 6}, {112, 24}, {118, 54}, {132, 40}}, lit);
    rock.fill_polygon(std::vector<Vec2>{{166, 18}, {160, 50}, {176, 44}}, lit);
    rock.fill_polygon(std::vector<Vec2>{{128, 6}, {146, 28}, {140, 56}, {132, 40}}, dim);
    rock.fill_polygon(std::vector<Vec2>{{78, 16}, {96, 32}, {84, 60}}, dim);
    const Color crack = look.molten ? look.mouth_glow : alpha(look.line, 0.7f);
    rock.draw_polyline(std::vector<Vec2>{{46, 50}, {56, 66}, {50, 82}}, 2.5f, crack);
    rock.draw_polyline(std::vector<Vec2>{{190, 48}, {182, 66}, {192, 80}}, 2.5f, crack);
    rock.draw_polyline(std::vector<Vec2>{{100, 46}, {106, 60}}, 2.0f, crack);
    rock.set_blend(engine::Blend::Over);
    rock.add_outline(2.5f, look.line);
    img.composite(rock);
    // The mouth, a little wider than the flow.
    const float half = look.flow_share * kFallPx * 0.5f;
    // Painted after the rock is composited, so the mouth cuts over its lower edge; it spans rows
    // 74 to 106, and the glow is centred low, at row 98, behind the spill.
    img.fill_ellipse({120, 90}, {half + 10.0f, 16.0f}, Paint::radial({120, 98}, half + 10.0f, look.mouth_glow, look.mouth));
    // The flow leaves the mouth over its lip and runs down into the fall.
    const Paint flow = Paint::linear({120 - half, 0}, {120 + half, 0},
                                     {{0.0f, alpha(look.flow_edge, 0.0f)}, {0.12f, look.flow_edge},
                                      {0.5f, look.flow_core}, {0.88f, look.flow_edge}, {1.0f, alpha(look.flow_edge, 0.0f)}});
    // The spill widens from 90% to the full flow width by row 106, overlapping the fall's top edge
    // at row 100. The gradient's clear ends reuse the edge colour, so the sides fade without
    // changing hue.
    img.fill_polygon(std::vector<Vec2>{{120 - half * 0.9f, 88}, {120 + half * 0.9f, 88}, {120 + half, 106}, {120 - half, 106}},
                     flow);
    img.draw_polyline(std::vector<Vec2>{{120 - half * 0.85f, 89}, {120, 92}, {120 + half * 0.85f, 89}}, 3.0f, look.lip);
    for (const float x : {-0.5f, -0.1f, 0.35f}) {
        img.draw_line({120 + half * x, 92}, {120 + half * x, 104}, 2.5f, alpha(look.lip, 0.6f));
    }
    return img;
}

Image forest_fall_source() {
    // Grey stone with moss hanging under it, and the waterfall's blues.
    return fall_source({Color::rgb(0x9AA79A), Color::rgb(0x4A5750), Color::rgb(0x26302B), Color::rgb(0x141C19),
                        Color::rgb(0x2E3E38), Color::rgb(0x7FD4FF, 0.85f), Color::rgb(0x4FB6F2, 0.9f),
                        alpha(kWhite, 0.85f), Color::rgb(0x3E7A34), 0.76f, false});
}

// The share of 0.70 gives a flow about 129 px wide, narrower than the forest's 140, and the mouth
// shrinks with it.
Image lava_fall_source() {
    // Black basalt cracked with the lava's glow, dripping, and the lava fall's reds.
    return fall_source({Color::rgb(0x5A4640), Color::rgb(0x221614), Color::rgb(0x0E0706), Color::rgb(0x5A0C05),
                        Color::rgb(0xFF7A1E), Color::rgb(0xA3180A), Color::rgb(0xD8300F), Color::rgb(0xFFD54A, 0.8f),
                        Color::rgb(0xFF8A2A), 0.70f, true});
}

}  // namespace

// Nothing is painted here: the names are known at once, and the pictures are made when draw is
// called. The list of names and the pieces pushed in draw have to agree, so a new sprite needs an
// entry in both.
ArtGroup marker_art_group() {
    ArtGroup g;
    g.names = {"flag_finish", "flag_checkpoint_red", "flag_checkpoint_green", "revgrav_band", "spring", "star", "dust", "spark",
               "fall_source_forest", "fall_source_lava", "fade_white"};
    g.draw = [] {
        std::vector<ArtPiece> out;
        out.push_back({"flag_finish", finish_flag(), world()});
        out.push_back({"flag_checkpoint_red", checkpoint_flag(Color::rgb(0xFF4B4B)), world()});
        out.push_back({"flag_checkpoint_green", checkpoint_flag(Color::rgb(0x5BD94A)), world()});
        // The two extra true arguments go with this piece alone, the one drawn with wrapping on in
        // both x and y.
        out.push_back({"revgrav_band", revgrav_band(), world(), true, true});
        out.push_back({"spring", spring(), world()});
        out.push_back({"star", star_sprite(), world()});
        out.push_back({"dust", dust_sprite(), world()});
        out.push_back({"spark", spark_sprite(), world()});
        out.push_back({"fall_source_forest", forest_fall_source(), world()});
        out.push_back({"fall_source_lava", lava_fall_source(), world()});
        // Plain white: tinted, it is a full-screen veil (the endless run's world change).
        out.push_back({"fade_white", engine::Image(8, 8, engine::Color{1.0f, 1.0f, 1.0f, 1.0f}), world()});
        return out;
    };
    return g;
}

}  // namespace game
