// Hazards: the stone brick of falling-stone slabs, the dropped stone, the rock, the creeper
// ball, the lava ball and its burst drop, the spike and wooden wheels, the flying enemy (two
// wing frames, head up: its up side is turned to the cat) and the eagle (side view facing
// right, wings up and down, talons at the bottom centre where the cat hangs).
// Things that kill are saturated and light-cored so they read on dark cave and lava skies
// as well as on the light forest and snow ones; all carry the dark house outline.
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




void glow(Image& img, Vec2 c, float r, Color col) {
    img.fill_circle(c, r, Paint::radial(c, r, {{0.0f, col}, {0.5f, alpha(col, col.a * 0.4f)}, {1.0f, alpha(col, 0.0f)}}));
}

// ---- Stones

/// One brick of a falling-stone slab: repeated along the slab, each with its own outline.
/// Cracks run down from the top so the slab looks ready to give way.
Image stone_block() {
    Image img(160, 104);
    const Rect r{6, 6, 148, 92};
    outlined_rounded_rect(img, r, 14, vertical(r.y, r.bottom(), Color::rgb(0xC9C4D6), Color::rgb(0x7E7894)), kLine, 3.5f);
    img.set_blend(engine::Blend::Atop);
    img.fill_rounded_rect({r.x, r.y, r.w, 16}, 12, alpha(kWhite, 0.35f));
    img.fill_rounded_rect({r.x, r.bottom() - 18, r.w, 18}, 12, alpha(Color::rgb(0x3A3050), 0.25f));
    Rng rng(21);
    for (int i = 0; i < 16; ++i) {
        const Vec2 p{rng.uniform(14, 146), rng.uniform(20, 86)};
        img.fill_ellipse(p, {rng.uniform(2.5f, 6.0f), rng.uniform(2.0f, 4.0f)}, alpha(Color::rgb(0x5A5470), 0.35f));
    }
    img.set_blend(engine::Blend::Over);
    const std::vector<Vec2> crack{{58, 6}, {64, 24}, {56, 38}, {66, 54}, {61, 66}};
    img.draw_polyline(crack, 4.5f, Color::rgb(0x3E3652));
    img.draw_polyline(std::vector<Vec2>{{64, 24}, {78, 30}, {84, 42}}, 3.0f, Color::rgb(0x3E3652));
    img.draw_polyline(std::vector<Vec2>{{118, 98}, {112, 84}, {120, 74}}, 3.5f, Color::rgb(0x4A4260));
    img.draw_polyline(std::vector<Vec2>{{67, 24}, {59, 38}, {69, 54}}, 1.5f, alpha(kWhite, 0.45f));
    img.add_outline(1.5f, kLine);
    return img;
}

/// A chunky, angular lump of stone: a few big facets, lit from the top left.
Image rock_lump(int w, int h, Color light, Color dark, std::uint32_t seed) {
    Image img(w, h);
    const Vec2 c{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.53f};
    const Vec2 radii{static_cast<float>(w) * 0.44f, static_cast<float>(h) * 0.42f};
    Rng rng(seed);
    constexpr int kCorners = 9;
    std::vector<Vec2> hull;
    for (int i = 0; i < kCorners; ++i) {
        const float a = 360.0f * (static_cast<float>(i) + rng.uniform(-0.25f, 0.25f)) / kCorners;
        const float k = rng.uniform(0.86f, 1.0f);
        const Vec2 d = polar({0, 0}, 1.0f, a);
        // A flatter base: the rock sits on what it lands on.
        hull.push_back(c + Vec2{d.x * radii.x * k, std::min(d.y * radii.y * k, radii.y * 0.88f)});
    }
    const Vec2 peak = c + Vec2{-radii.x * 0.12f, -radii.y * 0.18f};  // where the facets meet
    img.fill_polygon(hull, kLine);
    img.stroke_polygon(hull, 8.0f, kLine);
    for (int i = 0; i < kCorners; ++i) {
        const Vec2 a = hull[static_cast<std::size_t>(i)];
        const Vec2 b = hull[static_cast<std::size_t>((i + 1) % kCorners)];
        // Facets facing up-left are lit, those facing down-right shaded.
        const Vec2 mid = (a + b) * 0.5f - c;
        const float lit = engine::clamp01(0.5f - 0.5f * (mid.x * 0.6f + mid.y) / radii.y);
        const Color face = mix(dark, light, 0.2f + 0.8f * lit);
        img.fill_polygon(std::vector<Vec2>{peak, a, b}, Paint::linear(peak, (a + b) * 0.5f, shade(face, 0.08f), shade(face, -0.08f)));
        img.stroke_polygon(std::vector<Vec2>{peak, a, b}, 1.2f, face);
    }
    for (int i = 0; i < kCorners; i += 2) {
        img.draw_line(peak, hull[static_cast<std::size_t>(i)], 2.0f, alpha(shade(dark, -0.4f), 0.45f));
    }
    img.set_blend(engine::Blend::Atop);
    for (int i = 0; i < 14; ++i) {
        const Vec2 p = c + Vec2{rng.uniform(-0.8f, 0.8f) * radii.x, rng.uniform(-0.7f, 0.7f) * radii.y};
        img.fill_circle(p, rng.uniform(1.5f, 3.5f), alpha(shade(dark, -0.3f), 0.4f));
    }
    img.set_blend(engine::Blend::Over);
    const Color crack = shade(dark, -0.5f);
    img.draw_polyline(std::vector<Vec2>{c + Vec2{radii.x * 0.3f, -radii.y * 0.1f}, c + Vec2{radii.x * 0.18f, radii.y * 0.25f},
                                        c + Vec2{radii.x * 0.42f, radii.y * 0.52f}},
                      3.0f, crack);
    img.fill_ellipse(c + Vec2{-radii.x * 0.4f, -radii.y * 0.5f}, {radii.x * 0.16f, radii.y * 0.07f}, alpha(kWhite, 0.5f), -25);
    img.add_outline(1.5f, kLine);
    return img;
}

// ---- Balls

/// A hot-pink ball bristling with bone-white spikes; light bands show it turning.
Image creeper_ball() {
    Image img(200, 200);
    const Vec2 c{100, 100};
    constexpr int kSpikes = 12;
    for (int i = 0; i < kSpikes; ++i) {
        const float a = 360.0f * static_cast<float>(i) / kSpikes;
        const std::vector<Vec2> spike{polar(c, 62, a - 16), polar(c, 95, a), polar(c, 62, a + 16)};
        outlined_polygon(img, spike, Paint::linear(polar(c, 62, a), polar(c, 95, a), Color::rgb(0xC8BED4), kWhite), kLine, 3.0f);
    }
    outlined_circle(img, c, 70,
                    Paint::radial(c + Vec2{-22, -24}, 100,
                                  {{0.0f, Color::rgb(0xFF9BE4)}, {0.45f, Color::rgb(0xE8309F)}, {1.0f, Color::rgb(0x7A0F5C)}}),
                    kLine, 4.0f);
    img.set_blend(engine::Blend::Atop);
    for (int i = 0; i < 3; ++i) {
        const float a = 120.0f * static_cast<float>(i) + 20.0f;
        img.draw_polyline(arc(c, 48, a, a + 70, 16), 9.0f, alpha(Color::rgb(0xFFD1F2), 0.55f));
    }
    for (int i = 0; i < 5; ++i) {
        const Vec2 p = polar(c, 30.0f + static_cast<float>(i % 2) * 14.0f, 72.0f * static_cast<float>(i) + 50.0f);
        img.fill_circle(p, 7.0f - static_cast<float>(i % 2) * 2.0f, alpha(Color::rgb(0x5A0A44), 0.5f));
    }
    img.set_blend(engine::Blend::Over);
    img.fill_ellipse(c + Vec2{-28, -34}, {16, 8}, alpha(kWhite, 0.7f), -35);
    return img;
}

/// A molten ball: yellow-white core, orange body, dark crust plates, in its own glow.
Image lava_ball() {
    Image img(168, 168);
    const Vec2 c{84, 84};
    glow(img, c, 84, Color::rgb(0xFF9A2A, 0.75f));
    outlined_circle(img, c, 58,
                    Paint::radial(c + Vec2{-16, -18}, 80,
                                  {{0.0f, Color::rgb(0xFFF8C0)}, {0.35f, Color::rgb(0xFFB22A)}, {0.8f, Color::rgb(0xF04A14)},
                                   {1.0f, Color::rgb(0xA81E0C)}}),
                    kLine, 3.5f);
    img.set_blend(engine::Blend::Atop);
    Rng rng(9);
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * static_cast<float>(i) + rng.uniform(-15.0f, 15.0f);
        const Vec2 p = polar(c, rng.uniform(30.0f, 50.0f), a);
        const auto plate = blob(p, {rng.uniform(11.0f, 16.0f), rng.uniform(8.0f, 12.0f)}, 0.35f, 40u + static_cast<std::uint32_t>(i), 14);
        img.fill_polygon(plate, Color::rgb(0x5A1C12, 0.85f));
        img.stroke_polygon(plate, 2.0f, Color::rgb(0xFFD060, 0.7f));
    }
    img.set_blend(engine::Blend::Over);
    img.fill_ellipse(c + Vec2{-20, -24}, {14, 7}, alpha(kWhite, 0.75f), -35);
    return img;
}

/// A burst droplet: a hot core in a soft orange glow (the effect tints it as it cools).
Image lava_drop() {
    Image img(48, 48);
    const Vec2 c{24, 24};
    glow(img, c, 24, Color::rgb(0xFF8A1A, 0.8f));
    img.fill_circle(c, 9, Paint::radial(c + Vec2{-3, -3}, 12, Color::rgb(0xFFFBD0), Color::rgb(0xFF9A1A)));
    img.stroke_circle(c, 9.5f, 2.0f, Color::rgb(0xB02A0C, 0.9f));
    return img;
}

// ---- Wheels

/// A steel wheel ringed with spikes, spokes and a red hub bolt.
Image spike_wheel() {
    Image img(240, 240);
    const Vec2 c{120, 120};
    constexpr int kSpikes = 14;
    for (int i = 0; i < kSpikes; ++i) {
        const float a = 360.0f * static_cast<float>(i) / kSpikes;
        const std::vector<Vec2> spike{polar(c, 80, a - 9), polar(c, 116, a), polar(c, 80, a + 9)};
        outlined_polygon(img, spike, Paint::linear(polar(c, 80, a + 9), polar(c, 80, a - 9), Color::rgb(0xF4F6FF), Color::rgb(0x8A90AA)),
                         kLine, 3.0f);
    }
    outlined_circle(img, c, 86, vertical(34, 206, Color::rgb(0xB8C0D8), Color::rgb(0x5A6080)), kLine, 4.0f);
    img.fill_circle(c, 70, vertical(50, 190, Color::rgb(0x4A5070), Color::rgb(0x2A2E46)));
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * static_cast<float>(i) + 15.0f;
        outlined_line(img, polar(c, 18, a), polar(c, 72, a), 13.0f, Paint::linear(c, polar(c, 72, a), Color::rgb(0xD8DEF0), Color::rgb(0x8A92AE)),
                      kLine, 2.5f);
    }
    img.stroke_circle(c, 78, 5.0f, alpha(kWhite, 0.3f));
    outlined_circle(img, c, 24, Paint::radial(c + Vec2{-6, -6}, 30, Color::rgb(0xE8ECF8), Color::rgb(0x7A82A0)), kLine, 3.0f);
    outlined_circle(img, c, 10, Paint::radial(c + Vec2{-3, -3}, 12, Color::rgb(0xFF8A7A), Color::rgb(0xC0201A)), kLine, 2.5f);
    img.fill_ellipse(c + Vec2{-40, -58}, {22, 7}, alpha(kWhite, 0.5f), -33);
    return img;
}

/// A honey-coloured wooden wheel: a grained rim with iron bands, eight spokes and an iron
/// hub. Open between the spokes.
Image wooden_wheel() {
    Image img(336, 336);
    const Vec2 c{168, 168};
    const Color wood_light = Color::rgb(0xF2C27A);
    const Color wood_dark = Color::rgb(0xA8642A);
    for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * static_cast<float>(i) + 22.5f;
        outlined_line(img, polar(c, 30, a), polar(c, 136, a), 20.0f, Paint::linear(polar(c, 30, a + 90), polar(c, 30, a - 90), wood_light, wood_dark),
                      kLine, 3.0f);
    }
    // The rim: an outlined ring.
    img.fill_circle(c, 164, kLine);
    img.fill_circle(c, 159, Paint::radial(c + Vec2{-40, -50}, 230, wood_light, wood_dark));
    img.set_blend(engine::Blend::Erase);
    img.fill_circle(c, 131, kWhite);
    img.set_blend(engine::Blend::Over);
    img.stroke_circle(c, 131, 5.0f, kLine);
    // Spokes drawn again inside so they join the rim.
    for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * static_cast<float>(i) + 22.5f;
        img.draw_line(polar(c, 28, a), polar(c, 132, a), 20.0f + 6.0f, kLine);
        img.draw_line(polar(c, 28, a), polar(c, 132, a), 20.0f,
                      Paint::linear(polar(c, 30, a + 90) + (polar(c, 80, a) - c), polar(c, 30, a - 90) + (polar(c, 80, a) - c), wood_light, wood_dark));
        img.draw_line(polar(c, 34, a) + (polar(c, 5, a + 90) - c), polar(c, 128, a) + (polar(c, 5, a + 90) - c), 2.5f,
                      alpha(Color::rgb(0x7A4418), 0.6f));
    }
    // Grain on the rim, and iron bands with rivets.
    for (const float r : {138.0f, 146.0f, 153.0f}) {
        for (int k = 0; k < 4; ++k) {
            const float a0 = 90.0f * static_cast<float>(k) + r * 0.7f;
            img.draw_polyline(arc(c, r, a0, a0 + 52.0f, 12), 2.0f, alpha(Color::rgb(0x7A4418), 0.55f));
        }
    }
    for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * static_cast<float>(i);
        const std::vector<Vec2> band{polar(c, 131, a - 4), polar(c, 161, a - 4), polar(c, 161, a + 4), polar(c, 131, a + 4)};
        outlined_polygon(img, band, vertical(0, 336, Color::rgb(0xA8AEC4), Color::rgb(0x585E78)), kLine, 2.0f);
        img.fill_circle(polar(c, 146, a), 3.5f, Color::rgb(0xE8ECF8));
    }
    img.draw_polyline(arc(c, 155, 100, 160, 16), 5.0f, alpha(kWhite, 0.35f));
    outlined_circle(img, c, 34, Paint::radial(c + Vec2{-8, -8}, 42, Color::rgb(0xC8CCDC), Color::rgb(0x505670)), kLine, 4.0f);
    for (int i = 0; i < 6; ++i) img.fill_circle(polar(c, 22, 60.0f * static_cast<float>(i)), 4.0f, Color::rgb(0x2E3248));
    outlined_circle(img, c, 10, Color::rgb(0x3A3E56), kLine, 2.0f);
    return img;
}

// ---- Flying enemy

/// A wasp seen from above, head up. `wings_forward` picks the wing frame.
Image flyer(bool wings_forward) {
    Image img(160, 160);
    const Vec2 body{80, 80};
    // Wings behind the body, translucent.
    const float tilt = wings_forward ? 28.0f : 68.0f;
    const Vec2 radii = wings_forward ? Vec2{34, 17} : Vec2{32, 13};
    for (const float side : {-1.0f, 1.0f}) {
        const Vec2 wc = body + Vec2{side * (wings_forward ? 32.0f : 28.0f), wings_forward ? -18.0f : 2.0f};
        const float rot = side > 0 ? tilt : -tilt;
        img.fill_ellipse(wc, radii + Vec2{3, 3}, alpha(kLine, 0.85f), rot);
        img.fill_ellipse(wc, radii, Paint::linear(wc - Vec2{0, radii.y}, wc + Vec2{0, radii.y}, Color::rgb(0xF4FBFF, 0.92f),
                                                  Color::rgb(0xA8D8FF, 0.8f)),
                         rot);
        const Vec2 root = body + Vec2{side * 8.0f, -12.0f};
        img.draw_line(root, wc + (wc - root) * 0.7f, 1.6f, alpha(Color::rgb(0x5A7AA0), 0.7f));
    }
    // Legs.
    for (const float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < 3; ++k) {
            const float y = body.y - 16.0f + static_cast<float>(k) * 9.0f;
            const std::vector<Vec2> leg{{body.x + side * 10, y}, {body.x + side * 24, y - 4 + static_cast<float>(k) * 5}, {body.x + side * 28, y + 6 + static_cast<float>(k) * 4}};
            img.draw_polyline(leg, 3.5f, kLine);
        }
    }
    // Abdomen with stripes and the sting, the dark thorax, the head.
    const Vec2 ab = body + Vec2{0, 26};
    outlined_polygon(img, std::vector<Vec2>{ab + Vec2{-6, 26}, ab + Vec2{0, 42}, ab + Vec2{6, 26}}, Color::rgb(0x3A2A2A), kLine, 2.5f);
    outlined_ellipse(img, ab, {22, 28}, Paint::radial(ab + Vec2{-8, -12}, 40, Color::rgb(0xFFF0A0), Color::rgb(0xF0A800)), kLine, 3.5f);
    img.set_blend(engine::Blend::Atop);
    for (int k = 0; k < 3; ++k) {
        const float y = ab.y - 10.0f + static_cast<float>(k) * 14.0f;
        img.fill_ellipse({ab.x, y}, {26, 4.5f}, Color::rgb(0x2A2024));
    }
    img.fill_ellipse(ab + Vec2{-9, -14}, {5, 9}, alpha(kWhite, 0.45f), 15);
    img.set_blend(engine::Blend::Over);
    outlined_circle(img, body + Vec2{0, -6}, 16, Paint::radial(body + Vec2{-5, -12}, 22, Color::rgb(0x6A5048), Color::rgb(0x2A1E1E)), kLine, 3.0f);
    const Vec2 head = body + Vec2{0, -32};
    // Antennae and mandibles point forward (up).
    for (const float side : {-1.0f, 1.0f}) {
        img.draw_polyline(bezier(head + Vec2{side * 6, -12}, head + Vec2{side * 10, -28}, head + Vec2{side * 24, -32}, 10), 3.0f, kLine);
        outlined_polygon(img, std::vector<Vec2>{head + Vec2{side * 4, -13}, head + Vec2{side * 13, -24}, head + Vec2{side * 11, -12}},
                         Color::rgb(0x4A3030), kLine, 1.5f);
    }
    outlined_circle(img, head, 17, Paint::radial(head + Vec2{-5, -6}, 22, Color::rgb(0xFFE890), Color::rgb(0xF09A00)), kLine, 3.0f);
    for (const float side : {-1.0f, 1.0f}) {
        const Vec2 eye = head + Vec2{side * 8.5f, -2};
        img.fill_ellipse(eye, {7.5f, 9.5f}, Color::rgb(0xD81E2A), side * -20.0f);
        img.fill_circle(eye + Vec2{-side * 1.5f, -3}, 2.5f, alpha(kWhite, 0.9f));
        // Angry brows slant down to the middle.
        img.draw_line(head + Vec2{side * 15, -12}, head + Vec2{side * 3, -7}, 3.5f, kLine);
    }
    img.add_outline(2.0f, kLine);
    return img;
}

// ---- Eagle

/// A wing from the shoulder s: the leading edge runs to the wrist w, the primaries fan out
/// from the wrist between the directions `from` and `to` (degrees), and the scalloped
/// trailing edge comes back to the body at b.
std::vector<Vec2> wing_outline(Vec2 s, Vec2 w, Vec2 b, float from, float to, float len) {
    std::vector<Vec2> pts{s, w};
    constexpr int kFingers = 5;
    for (int i = 0; i < kFingers; ++i) {
        const float u = static_cast<float>(i) / (kFingers - 1);
        const float a = lerp(from, to, u);
        const float l = len * (1.0f - 0.22f * u);
        pts.push_back(polar(w, l, a));
        if (i + 1 < kFingers) pts.push_back(polar(w, l * 0.62f, a + (to - from) / (kFingers - 1) * 0.5f));
    }
    // Secondaries: three scallops from the last primary back to the body.
    const Vec2 last = pts.back();
    for (int k = 1; k <= 3; ++k) {
        const float u = static_cast<float>(k) / 3.0f;
        const Vec2 p = lerp(last, b, u);
        const Vec2 dir = b - last;
        const Vec2 out = Vec2{dir.y, -dir.x} * (0.09f * (to > from ? 1.0f : -1.0f));
        pts.push_back(lerp(last, b, u - 1.0f / 6.0f) + out);
        pts.push_back(p);
    }
    return pts;
}

void draw_wing(Image& img, Vec2 s, Vec2 w, Vec2 b, float from, float to, float len, Color light, Color dark) {
    const auto pts = wing_outline(s, w, b, from, to, len);
    outlined_polygon(img, pts, Paint::linear(s, polar(w, len, (from + to) * 0.5f), light, dark), kLine, 3.0f);
    // Quills of the primaries, and a light band of coverts along the leading edge.
    for (std::size_t i = 2; i + 1 < pts.size() - 6; i += 2) {
        img.draw_line(lerp(w, pts[i], 0.15f), lerp(w, pts[i], 0.85f), 2.0f, alpha(kLine, 0.5f));
    }
    img.draw_polyline(std::vector<Vec2>{lerp(s, w, 0.08f), lerp(s, w, 0.9f)}, 7.0f, alpha(Color::rgb(0xE8C890), 0.5f));
    img.draw_polyline(std::vector<Vec2>{lerp(s, b, 0.2f), lerp(w, b, 0.45f), lerp(w, pts[pts.size() - 7], 0.5f)}, 2.0f,
                      alpha(kLine, 0.35f));
}

/// Side view facing right. The picture's centre is where the eagle is: the body sits a
/// little below it and the talons close 1.6 units below it, on the back of the cat that
/// hangs 2 units down.
Image eagle(bool wings_up) {
    Image img(368, 320);
    const Color brown_light = Color::rgb(0xC08040);
    const Color brown_dark = Color::rgb(0x5A3216);
    const Color yellow = Color::rgb(0xFFC930);
    const Vec2 body{176, 184};
    const auto wings = [&](Vec2 shift, Color light, Color dark) {
        if (wings_up) {
            draw_wing(img, body + Vec2{18, -20} + shift, body + Vec2{-30, -100} + shift, body + Vec2{-62, -6} + shift, 108.0f,
                      178.0f, 70.0f, light, dark);
        } else {
            draw_wing(img, body + Vec2{16, -18} + shift, body + Vec2{-62, 40} + shift, body + Vec2{-40, 4} + shift, 262.0f,
                      190.0f, 80.0f, light, dark);
        }
    };
    // The far wing, behind everything and a shade darker.
    wings({18, -8}, shade(brown_light, -0.3f), shade(brown_dark, -0.35f));
    // Tail fan: white feathers with grey tips.
    for (int i = 0; i < 5; ++i) {
        const float a = 158.0f + static_cast<float>(i) * 11.0f;
        const Vec2 root = body + Vec2{-62, 4};
        const Vec2 tip = polar(root, 70.0f - std::abs(static_cast<float>(i) - 2.0f) * 6.0f, a);
        outlined_line(img, root, tip, 17.0f, Paint::linear(root, tip, Color::rgb(0xFFFFFF), Color::rgb(0xC8C2B8)), kLine, 2.5f);
    }
    // Legs: feathered thighs, yellow shins, three toes each with a hooked claw.
    for (const float dx : {-4.0f, 18.0f}) {
        const Vec2 hip = body + Vec2{dx, 24};
        const Vec2 knee{180.0f + dx, 246};
        const Vec2 foot{184.0f + dx, 274};
        outlined_line(img, hip, knee, 24.0f, Paint::linear(hip, knee, brown_light, brown_dark), kLine, 2.5f);
        outlined_line(img, knee, foot, 10.0f, yellow, kLine, 2.5f);
        for (const float a : {-20.0f, -85.0f, -150.0f}) {
            const Vec2 toe = polar(foot, 15, a);
            outlined_line(img, foot, toe, 7.0f, yellow, kLine, 2.0f);
            const float curl = a > -90.0f ? -70.0f : 70.0f;  // claws hook inwards, under the foot
            img.draw_polyline(std::vector<Vec2>{toe, polar(toe, 6, a), polar(polar(toe, 6, a), 6, a + curl)}, 3.5f, kLine);
        }
        img.fill_circle(foot, 5.5f, yellow);
    }
    // Body with a lighter breast and feather scallops.
    outlined_ellipse(img, body, {84, 40}, Paint::radial(body + Vec2{24, -22}, 110, brown_light, brown_dark), kLine, 3.5f, -8.0f);
    img.set_blend(engine::Blend::Atop);
    img.fill_ellipse(body + Vec2{42, 12}, {44, 24}, alpha(Color::rgb(0xE8B878), 0.45f), -20);
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 5; ++k) {
            const Vec2 p = body + Vec2{-34.0f + static_cast<float>(k) * 22.0f + static_cast<float>(row) * 11.0f,
                                       6.0f + static_cast<float>(row) * 13.0f};
            img.draw_polyline(arc(p, 9, 200, 340, 8), 2.0f, alpha(brown_dark, 0.6f));
        }
    }
    img.set_blend(engine::Blend::Over);
    // White head and ruff, hooked yellow beak, fierce eye.
    const Vec2 head = body + Vec2{92, -38};
    outlined_polygon(img, std::vector<Vec2>{head + Vec2{-42, 10}, head + Vec2{-20, -20}, head + Vec2{6, -16}, head + Vec2{4, 28},
                                            head + Vec2{-22, 44}, head + Vec2{-50, 38}},
                     Color::rgb(0xF4F0E8), kLine, 3.0f);
    outlined_circle(img, head, 28, Paint::radial(head + Vec2{-6, -10}, 36, kWhite, Color::rgb(0xD8D2C8)), kLine, 3.0f);
    const std::vector<Vec2> beak{head + Vec2{18, -12}, head + Vec2{44, -8}, head + Vec2{58, 6}, head + Vec2{54, 22},
                                 head + Vec2{46, 10}, head + Vec2{22, 12}};
    outlined_polygon(img, beak, Paint::linear(head + Vec2{20, -12}, head + Vec2{56, 20}, Color::rgb(0xFFE060), Color::rgb(0xF09000)), kLine,
                     3.0f);
    img.draw_line(head + Vec2{22, 4}, head + Vec2{48, 6}, 2.0f, alpha(kLine, 0.7f));
    const Vec2 eye = head + Vec2{6, -6};
    img.fill_circle(eye, 7.5f, Color::rgb(0xFFC020));
    img.fill_circle(eye + Vec2{1.5f, 0}, 3.8f, kLine);
    img.fill_circle(eye + Vec2{-1.5f, -2.5f}, 1.6f, kWhite);
    img.draw_line(eye + Vec2{-12, -11}, eye + Vec2{10, -4}, 4.5f, kLine);
    // The near wing over the body.
    wings({0, 0}, brown_light, brown_dark);
    img.add_outline(2.0f, kLine);
    return img;
}

}  // namespace

ArtGroup hazard_art_group() {
    ArtGroup g;
    g.names = {"hazard_stone_block", "hazard_stone_small", "hazard_rock",       "hazard_creeper_ball",
               "hazard_lava_ball",   "hazard_lava_drop",   "hazard_spike_wheel", "hazard_wooden_wheel",
               "hazard_flyer_0",     "hazard_flyer_1",     "hazard_eagle_0",     "hazard_eagle_1"};
    g.draw = [] {
        std::vector<ArtPiece> out;
        out.push_back({"hazard_stone_block", stone_block(), world(), true, false});
        out.push_back({"hazard_stone_small", rock_lump(128, 112, Color::rgb(0xC4BAB4), Color::rgb(0x5E524E), 5), world()});
        out.push_back({"hazard_rock", rock_lump(200, 184, Color::rgb(0xD8C0A0), Color::rgb(0x6A5040), 17), world()});
        out.push_back({"hazard_creeper_ball", creeper_ball(), world()});
        out.push_back({"hazard_lava_ball", lava_ball(), world()});
        out.push_back({"hazard_lava_drop", lava_drop(), world()});
        out.push_back({"hazard_spike_wheel", spike_wheel(), world()});
        out.push_back({"hazard_wooden_wheel", wooden_wheel(), world()});
        out.push_back({"hazard_flyer_0", flyer(true), world()});
        out.push_back({"hazard_flyer_1", flyer(false), world()});
        out.push_back({"hazard_eagle_0", eagle(true), world()});
        out.push_back({"hazard_eagle_1", eagle(false), world()});
        return out;
    };
    return g;
}

}  // namespace game
