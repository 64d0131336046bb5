// Pickups and the things the cat uses: fish coins (with spin frames), the diamond, the key,
// entry and exit doors, the jump pad, the power-up visuals worn around the cat, the fairy
// and its ride markers, the dash target, the treadmill strip, the magnet area glow, the
// golden eggs with their card pieces, and the soul.
// Collectables carry a dark outline and bright cores so they read on every theme's sky.
#include "content/level/level_art.h"

#include "content/art_kit.h"

#include <cmath>

namespace game {
namespace {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Vec2;
using namespace kit;




// A four-pointed twinkle.
void sparkle(Image& img, Vec2 c, float r, Color col) {
    img.fill_polygon(star(c, r, r * 0.28f, 4), col);
}

// A soft round glow, strongest at the centre.
void glow(Image& img, Vec2 c, float r, Color col) {
    img.fill_circle(c, r, Paint::radial(c, r, {{0.0f, col}, {0.45f, alpha(col, col.a * 0.45f)}, {1.0f, alpha(col, 0.0f)}}));
}

// ---- Coin

constexpr int kCoinPx = 80;
constexpr float kCoinR = 33.0f;
constexpr float kCoinThickness = 9.0f;

// The coin's face without its outline: gold disc, raised rim and a stamped fish.
Image coin_face() {
    Image img(kCoinPx, kCoinPx);
    const Vec2 c{40, 40};
    img.fill_circle(c, kCoinR, Paint::linear(c - Vec2{24, 26}, c + Vec2{22, 26}, Color::rgb(0xFFF3A0), Color::rgb(0xF29A18)));
    img.stroke_circle(c, kCoinR - 7.0f, 3.5f, Color::rgb(0xD5830F));
    img.stroke_circle(c + Vec2{0.8f, 1.2f}, kCoinR - 4.8f, 1.6f, alpha(Color::rgb(0xFFF6C8), 0.8f));
    // The fish: a light copy below-right makes it look pressed into the metal.
    const auto fish = [&](Vec2 o, Color col) {
        img.fill_ellipse(c + o + Vec2{-4, 0}, {13.5f, 8.5f}, col);
        img.fill_polygon(std::vector<Vec2>{c + o + Vec2{6, 0}, c + o + Vec2{18, -9}, c + o + Vec2{15.5f, 0}, c + o + Vec2{18, 9}},
                         col);
    };
    fish({1.2f, 1.6f}, Color::rgb(0xFFF0A8));
    fish({0, 0}, Color::rgb(0xC8740C));
    img.fill_circle(c + Vec2{-11, -2}, 2.2f, Color::rgb(0xFFF0A8));
    img.draw_polyline(bezier(c + Vec2{-4, -6}, c + Vec2{-1, 0}, c + Vec2{-4, 6}, 8), 1.6f, alpha(Color::rgb(0xFFF0A8), 0.8f));
    img.fill_ellipse(c + Vec2{-13, -18}, {9, 4.5f}, alpha(kWhite, 0.75f), 35);
    return img;
}

// The coin turned by `turn_deg` about its vertical axis: the face narrows and the milled
// edge shows on the left.
Image coin(const Image& face, float turn_deg) {
    Image img(kCoinPx, kCoinPx);
    const float t = engine::deg_to_rad(turn_deg);
    const float k = std::cos(t);
    const float edge = kCoinThickness * std::sin(t);
    const Vec2 c{40.0f + edge * 0.5f, 40.0f};
    if (edge > 0.5f) {
        const Paint metal = vertical(40.0f - kCoinR, 40.0f + kCoinR, Color::rgb(0xE8A12A), Color::rgb(0x9A5A08));
        const int steps = static_cast<int>(std::ceil(edge)) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float x = c.x - edge * static_cast<float>(i) / static_cast<float>(steps);
            img.fill_ellipse({x, c.y}, {std::max(kCoinR * k, 1.0f), kCoinR}, metal);
        }
        // Milling on the edge.
        for (int i = -5; i <= 5; ++i) {
            const float y = c.y + static_cast<float>(i) * 5.6f;
            const float half = kCoinR * k * std::sqrt(std::max(0.0f, 1.0f - (y - c.y) * (y - c.y) / (kCoinR * kCoinR)));
            img.draw_line({c.x - edge - half + 1.0f, y}, {c.x - half, y}, 1.4f, alpha(Color::rgb(0x7A4406), 0.6f));
        }
    }
    img.draw_image(face, c, {k, 1.0f});
    img.add_outline(3.0f, kLine);
    if (k > 0.6f) sparkle(img, c + Vec2{kCoinR * k * 0.62f, -kCoinR * 0.66f}, 8.0f * k, kWhite);
    return img;
}

// ---- Diamond

Image diamond() {
    Image img(80, 96);
    const Vec2 t1{25, 16}, t2{55, 16};
    const Vec2 gl{7, 38}, ga{28, 38}, gb{52, 38}, gr{73, 38};
    const Vec2 bt{40, 88};
    const auto facet = [&](std::vector<Vec2> pts, Color a, Color b) {
        float y0 = pts[0].y, y1 = pts[0].y;
        for (const Vec2 p : pts) {
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        img.fill_polygon(pts, Paint::linear({0, y0}, {0, y1}, a, b));
        img.stroke_polygon(pts, 1.0f, Paint::linear({0, y0}, {0, y1}, a, b));
    };
    // Crown.
    facet({t1, gl, ga}, Color::rgb(0x9CF2FF), Color::rgb(0x5CD2F6));
    facet({t1, t2, gb, ga}, Color::rgb(0xDFFCFF), Color::rgb(0x9AE8FF));
    facet({t2, gr, gb}, Color::rgb(0x4FC4EE), Color::rgb(0x2A9CDA));
    // Pavilion.
    facet({gl, ga, bt}, Color::rgb(0x46C2F0), Color::rgb(0x1A78C8));
    facet({ga, gb, bt}, Color::rgb(0x8CE6FF), Color::rgb(0x2E9AE0));
    facet({gb, gr, bt}, Color::rgb(0x2590D8), Color::rgb(0x0E4FA0));
    // Facet edges, light on top of the stone.
    const Color edge_col = alpha(kWhite, 0.55f);
    img.draw_line(gl, gr, 1.6f, edge_col);
    for (const auto& [a, b] : std::vector<std::pair<Vec2, Vec2>>{{t1, ga}, {t2, gb}, {ga, bt}, {gb, bt}}) {
        img.draw_line(a, b, 1.2f, alpha(kWhite, 0.35f));
    }
    img.draw_line({16, 43}, {33, 70}, 3.0f, alpha(kWhite, 0.5f));
    img.add_outline(3.0f, kLine);
    // Sparkle on the table, a glint on the girdle.
    sparkle(img, {33, 23}, 11.0f, kWhite);
    img.fill_circle({33, 23}, 2.5f, kWhite);
    sparkle(img, {62, 40}, 5.0f, alpha(kWhite, 0.9f));
    return img;
}

// ---- Key

Image key() {
    Image img(112, 64);
    const Paint gold = vertical(8, 56, Color::rgb(0xFFF3A0), Color::rgb(0xE08E14));
    // The bow is a cat's head with ears; the shaft ends in two bits.
    const Vec2 bow{30, 33};
    img.fill_polygon(std::vector<Vec2>{bow + Vec2{-19, -6}, bow + Vec2{-17, -25}, bow + Vec2{-4, -16}}, gold);
    img.fill_polygon(std::vector<Vec2>{bow + Vec2{19, -6}, bow + Vec2{17, -25}, bow + Vec2{4, -16}}, gold);
    img.fill_circle(bow, 20, gold);
    img.fill_rounded_rect({46, 27, 58, 11}, 5, gold);
    img.fill_rounded_rect({47, 23, 8, 19}, 3, gold);
    img.fill_rect({80, 35, 8, 17}, gold);
    img.fill_rect({94, 35, 9, 13}, gold);
    img.fill_rounded_rect({78, 46, 12, 8}, 3, gold);
    // The hole is cut out, so the level shows through it.
    img.set_blend(engine::Blend::Erase);
    img.fill_circle(bow + Vec2{0, 2}, 8.5f, kWhite);
    img.set_blend(engine::Blend::Over);
    // Inner ring and shine.
    img.stroke_circle(bow + Vec2{0, 2}, 13.5f, 2.0f, alpha(Color::rgb(0xB86A0C), 0.7f));
    img.draw_line({52, 29.5f}, {100, 29.5f}, 2.5f, alpha(kWhite, 0.65f));
    img.draw_polyline(arc(bow + Vec2{0, 2}, 15.5f, 110, 170, 10), 3.0f, alpha(kWhite, 0.7f));
    img.add_outline(3.0f, kLine);
    sparkle(img, {20, 18}, 7.0f, kWhite);
    return img;
}

// ---- Doors

struct Portal {
    Color core;   ///< the brightest middle
    Color mid;
    Color rim;    ///< the darkest edge
    Color gem;    ///< keystone
    bool inward;  ///< a swirl drawn in (entry) or rays out (exit)
};

// The arch: a rectangle from x0..x1 and top..bottom with a half circle on top.
std::vector<Vec2> arch(float x0, float x1, float top, float bottom) {
    const float r = (x1 - x0) * 0.5f;
    const Vec2 c{x0 + r, top + r};
    std::vector<Vec2> pts{{x0, bottom}};
    for (const Vec2 p : kit::arc(c, r, 180, 0, 24)) pts.push_back(p);
    pts.push_back({x1, bottom});
    return pts;
}

Image door(const Portal& p) {
    Image img(200, 280);
    const float bottom = 266;
    // Stone step it stands on.
    outlined_rounded_rect(img, {6, bottom - 4, 188, 16}, 5, vertical(bottom - 4, bottom + 12, Color::rgb(0xA8A4B8), Color::rgb(0x68647A)),
                          kLine, 3);
    // Wooden frame.
    const auto frame = arch(16, 184, 10, bottom);
    outlined_polygon(img, frame, Paint::linear({16, 0}, {184, 0}, {{0.0f, Color::rgb(0xB07444)}, {0.5f, Color::rgb(0x8A5530)}, {1.0f, Color::rgb(0x5E361C)}}),
                     kLine, 3);
    // Planks: radial joints on the arch, vertical grain on the posts.
    const Vec2 ac{100, 94};
    for (int i = 1; i < 6; ++i) {
        const float deg = 180.0f - 30.0f * static_cast<float>(i);
        img.draw_line(polar(ac, 68, deg), polar(ac, 84, deg), 2.0f, alpha(kLine, 0.55f));
    }
    for (const float x : {24.0f, 176.0f}) {
        img.draw_line({x, 104}, {x, bottom - 8}, 1.6f, alpha(kLine, 0.35f));
    }
    for (const float y : {150.0f, 214.0f}) {
        img.draw_line({18, y}, {32, y}, 2.0f, alpha(kLine, 0.5f));
        img.draw_line({168, y}, {182, y}, 2.0f, alpha(kLine, 0.5f));
    }
    img.draw_polyline(kit::arc(ac, 81, 170, 100, 16), 3.0f, alpha(Color::rgb(0xFFD8A8), 0.45f));
    // Iron bands with rivets.
    for (const float y : {124.0f, 236.0f}) {
        for (const float x0 : {14.0f, 166.0f}) {
            outlined_rounded_rect(img, {x0, y, 20, 9}, 3, vertical(y, y + 9, Color::rgb(0x9A9AB0), Color::rgb(0x54546A)), kLine, 1.5f);
            img.fill_circle({x0 + 10, y + 4.5f}, 2.0f, Color::rgb(0xD8D8E8));
        }
    }
    // The portal: a glowing opening with a swirl or rays clipped to it.
    Image portal(200, 280);
    const auto hole = arch(34, 166, 28, bottom);
    const Vec2 pc{100, 150};
    portal.fill_polygon(hole, Paint::radial(pc, 130, {{0.0f, p.core}, {0.35f, p.mid}, {1.0f, p.rim}}));
    portal.set_blend(engine::Blend::Atop);
    if (p.inward) {
        for (int arm = 0; arm < 3; ++arm) {
            std::vector<Vec2> spiral;
            for (int i = 0; i <= 40; ++i) {
                const float t = static_cast<float>(i) / 40.0f;
                const float deg = 120.0f * static_cast<float>(arm) + 400.0f * t;
                const float r = 8.0f + 84.0f * t;
                spiral.push_back({pc.x + std::cos(engine::deg_to_rad(deg)) * r * 0.78f, pc.y - std::sin(engine::deg_to_rad(deg)) * r});
            }
            portal.draw_polyline(spiral, 9.0f, alpha(kWhite, 0.22f));
            portal.draw_polyline(spiral, 3.5f, alpha(kWhite, 0.45f));
        }
    } else {
        for (int i = 0; i < 12; ++i) {
            const float deg = 30.0f * static_cast<float>(i) + 15.0f;
            const Vec2 a = polar(pc, 18, deg);
            const Vec2 b1 = polar(pc, 150, deg - 7);
            const Vec2 b2 = polar(pc, 150, deg + 7);
            portal.fill_polygon(std::vector<Vec2>{a, b1, b2}, Paint::radial(pc, 150, alpha(kWhite, 0.55f), alpha(kWhite, 0.0f)));
        }
    }
    portal.fill_circle(pc, 26, Paint::radial(pc, 26, alpha(kWhite, 0.95f), alpha(kWhite, 0.0f)));
    Rng rng(p.inward ? 11u : 23u);
    for (int i = 0; i < 14; ++i) {
        const Vec2 s{rng.uniform(44, 156), rng.uniform(50, 250)};
        sparkle(portal, s, rng.uniform(3, 7), alpha(kWhite, rng.uniform(0.5f, 0.95f)));
    }
    // Light falling on the threshold.
    portal.fill_ellipse({100, bottom - 2}, {60, 10}, alpha(kWhite, 0.35f));
    portal.set_blend(engine::Blend::Over);
    // A dark inner bevel between wood and light.
    img.fill_polygon(arch(30, 170, 24, bottom), kLine);
    img.composite(portal);
    img.stroke_polygon(hole, 3.0f, alpha(p.core, 0.5f));
    // Keystone gem.
    const std::vector<Vec2> gem{{100, 4}, {112, 17}, {100, 32}, {88, 17}};
    outlined_polygon(img, gem, Paint::linear({100, 4}, {100, 32}, shade(p.gem, 0.55f), shade(p.gem, -0.25f)), kLine, 2.5f);
    img.fill_polygon(std::vector<Vec2>{{100, 8}, {107, 17}, {100, 17}}, alpha(kWhite, 0.6f));
    return img;
}

// ---- Jump pad

Image jump_pad() {
    Image img(160, 80);
    // Base plate and two coils.
    for (const float cx : {44.0f, 116.0f}) {
        std::vector<Vec2> coil;
        for (int i = 0; i <= 4; ++i) coil.push_back({cx + (i % 2 ? 15.0f : -15.0f), 65.0f - static_cast<float>(i) * 6.0f});
        outlined_polyline(img, coil, 4.5f, vertical(38, 66, Color::rgb(0xF2F2F8), Color::rgb(0x8A8AA0)), kLine, 2.5f);
    }
    outlined_rounded_rect(img, {8, 64, 144, 12}, 5, vertical(64, 76, Color::rgb(0x6A6A82), Color::rgb(0x3C3C52)), kLine, 3);
    for (const float x : {18.0f, 142.0f}) img.fill_circle({x, 70}, 2.5f, Color::rgb(0xB8B8CC));
    // The pad: bright pink reads on green, purple, blue and red grounds alike.
    outlined_rounded_rect(img, {6, 27, 148, 14}, 7, vertical(27, 41, Color::rgb(0xFF8CC6), Color::rgb(0xE0267E)), kLine, 3);
    img.fill_rounded_rect({14, 29.5f, 132, 4}, 2, alpha(kWhite, 0.6f));
    for (const float x : {40.0f, 80.0f, 120.0f}) img.fill_rect({x - 6, 36, 12, 3}, alpha(Color::rgb(0x8A0A4A), 0.5f));
    // Up arrows: a big double chevron in the middle, small ones at the sides.
    const auto chevron = [&](Vec2 tip, float half, float drop, float width, float a) {
        const std::vector<Vec2> pts{tip + Vec2{-half, drop}, tip, tip + Vec2{half, drop}};
        img.draw_polyline(pts, width + 5.0f, alpha(kLine, a));
        img.draw_polyline(pts, width, Paint::linear(tip, tip + Vec2{0, drop}, alpha(Color::rgb(0xFFF6A0), a), alpha(Color::rgb(0xFFC21E), a)));
    };
    chevron({80, 14}, 16, 9, 6.0f, 1.0f);
    chevron({80, 5}, 12, 7, 5.0f, 0.85f);
    chevron({34, 13}, 10, 6.5f, 4.5f, 0.9f);
    chevron({126, 13}, 10, 6.5f, 4.5f, 0.9f);
    return img;
}

// ---- Power-up visuals around the cat (2.8 units, centred on it)

constexpr int kAura = 224;
const Vec2 kAuraC{112, 112};

Image powerup_shield() {
    Image img(kAura, kAura);
    const float r = 104;
    const Color tint = Color::rgb(0x8EE6FF);
    img.fill_circle(kAuraC, r, Paint::radial(kAuraC, r, {{0.0f, alpha(tint, 0.03f)}, {0.62f, alpha(tint, 0.07f)},
                                                         {0.88f, alpha(tint, 0.24f)}, {1.0f, alpha(tint, 0.55f)}}));
    // A soap-film rim: pink and cyan bands, a white edge.
    img.stroke_circle(kAuraC + Vec2{1.5f, 1.5f}, r - 5.0f, 3.0f, alpha(Color::rgb(0xFF9AE0), 0.35f));
    img.stroke_circle(kAuraC, r - 1.5f, 3.0f, alpha(kWhite, 0.85f));
    img.stroke_circle(kAuraC, r + 1.5f, 2.0f, alpha(Color::rgb(0x2A7AB8), 0.55f));
    // Window highlight upper left, a small glint and a faint bounce lower right.
    img.draw_polyline(arc(kAuraC, r - 14.0f, 112, 162, 20), 10.0f, alpha(kWhite, 0.6f));
    img.fill_circle(polar(kAuraC, r - 14.0f, 100), 5.0f, alpha(kWhite, 0.7f));
    img.draw_polyline(arc(kAuraC, r - 10.0f, -20, -62, 16), 5.0f, alpha(kWhite, 0.3f));
    sparkle(img, polar(kAuraC, r - 2.0f, 40), 11.0f, kWhite);
    return img;
}

// A horseshoe magnet standing on its poles, in a 64 px square.
Image horseshoe() {
    Image img(64, 64);
    const Vec2 c{32, 28};
    const float r = 16;
    const float w = 13;
    std::vector<Vec2> u{{c.x - r, 50}};
    for (const Vec2 p : arc(c, r, 180, 0, 20)) u.push_back(p);
    u.push_back({c.x + r, 50});
    img.draw_polyline(u, w + 6.0f, kLine);
    img.draw_polyline(u, w, Paint::linear({c.x - r - 6, 0}, {c.x + r + 6, 0}, Color::rgb(0xFF6A5A), Color::rgb(0xC81E2E)));
    // Silver pole tips.
    for (const float x : {c.x - r, c.x + r}) {
        img.fill_rect({x - w * 0.5f, 45, w, 11}, vertical(45, 56, Color::rgb(0xF4F4FA), Color::rgb(0x9A9AB4)));
        img.stroke_rounded_rect({x - w * 0.5f - 1.5f, 44, w + 3.0f, 13}, 2, 3.0f, kLine);
    }
    img.draw_polyline(arc(c, r - 2.0f, 165, 100, 10), 3.0f, alpha(kWhite, 0.6f));
    return img;
}

Image powerup_magnet() {
    Image img(kAura, kAura);
    // The magnet floats above the cat's back, its poles turned forward (the cat runs right).
    const Vec2 m{70, 36};
    const float turn = 72.0f;  // counter-clockwise on the picture; 90 points the poles straight ahead
    const float pole_dir = turn - 90.0f;  // where the poles point, degrees as kit::arc counts them
    const Vec2 poles = polar(m, 20.0f, pole_dir);
    for (int i = 0; i < 3; ++i) {
        const float rr = 14.0f + 13.0f * static_cast<float>(i);
        const float a = 0.95f - 0.22f * static_cast<float>(i);
        const auto pts = arc(poles, rr, pole_dir - 55.0f, pole_dir + 55.0f, 18);
        img.draw_polyline(pts, 7.0f, alpha(kLine, a * 0.55f));
        img.draw_polyline(pts, 3.5f, alpha(Color::rgb(0xB8EEFF), a));
    }
    img.draw_image(horseshoe(), m, {1.15f, 1.15f}, turn);
    sparkle(img, m + Vec2{-20, -24}, 7.0f, kWhite);
    sparkle(img, polar(poles, 48, pole_dir + 30), 5.0f, alpha(Color::rgb(0xB8EEFF), 0.9f));
    return img;
}

Image powerup_speedster() {
    Image img(kAura, kAura);
    const Color hot = Color::rgb(0xFFB020);
    img.fill_circle(kAuraC, 110, Paint::radial(kAuraC, 110, {{0.0f, alpha(hot, 0.0f)}, {0.55f, alpha(hot, 0.0f)},
                                                              {0.8f, alpha(hot, 0.28f)}, {1.0f, alpha(hot, 0.0f)}}));
    // Streaks trail behind (the cat runs to the right): each fades out to the left.
    struct Streak {
        float y, x0, x1, w;
    };
    const Streak streaks[] = {{60, 14, 92, 6}, {82, 2, 78, 9}, {106, 6, 66, 10}, {130, 2, 72, 9}, {152, 12, 86, 7}, {172, 30, 96, 5.5f}};
    for (const Streak& s : streaks) {
        const Vec2 a{s.x0, s.y}, b{s.x1, s.y};
        img.draw_line(a, b, s.w + 4.0f, Paint::linear(a, b, alpha(Color::rgb(0xB8400A), 0.0f), alpha(Color::rgb(0xB8400A), 0.85f)));
        img.draw_line(a, b, s.w, Paint::linear(a, b, alpha(Color::rgb(0xFFE066), 0.0f), alpha(Color::rgb(0xFFF8D0), 1.0f)));
    }
    sparkle(img, {30, 96}, 7.0f, alpha(kWhite, 0.9f));
    sparkle(img, {48, 160}, 5.0f, alpha(kWhite, 0.8f));
    return img;
}

// A small fairy: glow, four see-through wings, a pink dress and a yellow bun, in a 96 px square.
Image fairy_figure() {
    Image img(96, 96);
    const Vec2 c{48, 52};
    const float k = 1.35f;  // body scale in the canvas
    const auto at = [&](float x, float y) { return c + Vec2{x, y} * k; };
    glow(img, c, 44, Color::rgb(0xFFF4C0, 0.7f));
    // Wings behind.
    const Color wing = Color::rgb(0xBEEBFF, 0.8f);
    for (const float side : {-1.0f, 1.0f}) {
        outlined_ellipse(img, at(side * 14, -10), Vec2{14, 8.5f} * k, Paint::radial(at(side * 8, -10), 20 * k, alpha(kWhite, 0.95f), wing),
                         alpha(kLine, 0.75f), 2, side * -30.0f);
        outlined_ellipse(img, at(side * 11, 5), Vec2{9, 5.5f} * k, Paint::radial(at(side * 6, 5), 13 * k, alpha(kWhite, 0.95f), wing),
                         alpha(kLine, 0.75f), 2, side * 25.0f);
        img.draw_line(at(side * 5, -9), at(side * 20, -14), 1.2f, alpha(Color::rgb(0x7AB8E8), 0.6f));
    }
    // Body on its own layer so it gets one clean outline.
    Image body(96, 96);
    body.fill_polygon(std::vector<Vec2>{at(-3.5f, -4), at(3.5f, -4), at(10, 15), at(-10, 15)},
                      vertical(at(0, -4).y, at(0, 15).y, Color::rgb(0xFF9AD6), Color::rgb(0xE0388E)));
    body.draw_line(at(-10, 15), at(10, 15), 2.5f, Color::rgb(0xC82A7A));
    body.fill_circle(at(0, -12), 8 * k, Color::rgb(0xFFE2CC));
    body.fill_circle(at(0, -21), 5 * k, Color::rgb(0xFFD23F));
    body.fill_ellipse(at(0, -15.5f), Vec2{9, 4} * k, Color::rgb(0xFFD23F));
    body.add_outline(2.0f, kLine);
    body.fill_circle(at(-3, -11), 1.5f, kLine);
    body.fill_circle(at(3, -11), 1.5f, kLine);
    body.fill_circle(at(-5.5f, -8.5f), 2.0f, alpha(Color::rgb(0xFF7FA8), 0.7f));
    body.fill_circle(at(5.5f, -8.5f), 2.0f, alpha(Color::rgb(0xFF7FA8), 0.7f));
    body.fill_ellipse(at(-2, -23), Vec2{2, 1.2f} * k, alpha(kWhite, 0.7f));
    img.composite(body);
    // Wand with a star and a trail of glitter.
    img.draw_line(at(7, 1), at(18, -9), 2.5f, kLine);
    sparkle(img, at(19, -10), 8.0f, Color::rgb(0xFFF6A0));
    Rng rng(5);
    for (int i = 0; i < 7; ++i) {
        sparkle(img, c + Vec2{rng.uniform(-36, 36), rng.uniform(18, 40)}, rng.uniform(2.5f, 5.0f), alpha(kWhite, rng.uniform(0.6f, 1.0f)));
    }
    return img;
}

Image powerup_fairy(const Image& figure) {
    Image img(kAura, kAura);
    // Glitter falls from the fairy over the cat.
    Rng rng(9);
    for (int i = 0; i < 16; ++i) {
        const float y = rng.uniform(56, 200);
        const float spread = 20.0f + (y - 56.0f) * 0.6f;
        sparkle(img, {kAuraC.x + rng.uniform(-spread, spread), y}, rng.uniform(2.5f, 5.5f),
                Color::rgb(i % 2 ? 0xFFF6A0 : 0xFFC8EE, rng.uniform(0.45f, 0.9f)));
    }
    img.draw_image(figure, {104, 34}, {0.72f, 0.72f});
    return img;
}

Image powerup_slowmo() {
    Image img(kAura, kAura);
    const float r = 98;
    const Color tint = Color::rgb(0xA89CFF);
    img.fill_circle(kAuraC, r + 8, Paint::radial(kAuraC, r + 8, {{0.0f, alpha(tint, 0.0f)}, {0.7f, alpha(tint, 0.05f)},
                                                                  {0.9f, alpha(tint, 0.22f)}, {1.0f, alpha(tint, 0.0f)}}));
    img.stroke_circle(kAuraC, r, 13.0f, alpha(kLine, 0.6f));
    img.stroke_circle(kAuraC, r, 8.0f, Paint::linear({0, 14}, {0, 210}, alpha(Color::rgb(0xEEEAFF), 0.95f), alpha(Color::rgb(0xA898F0), 0.9f)));
    // Hour ticks, longer at the quarters.
    for (int i = 0; i < 12; ++i) {
        const float deg = 30.0f * static_cast<float>(i);
        const float len = i % 3 == 0 ? 14.0f : 8.0f;
        const Vec2 a = polar(kAuraC, r - 6.0f, deg);
        const Vec2 b = polar(kAuraC, r - 6.0f - len, deg);
        img.draw_line(a, b, i % 3 == 0 ? 7.0f : 5.5f, alpha(kLine, 0.6f));
        img.draw_line(a, b, i % 3 == 0 ? 4.0f : 2.5f, alpha(kWhite, 0.9f));
    }
    // A sweep of the second hand's trail along the ring.
    img.draw_polyline(arc(kAuraC, r + 9.0f, 60, 20, 12), 4.0f, alpha(kWhite, 0.5f));
    // A little clock face on the ring, upper right, with its hands.
    const Vec2 f = polar(kAuraC, r, 45);
    outlined_circle(img, f, 17, Paint::radial(f + Vec2{-5, -5}, 24, kWhite, Color::rgb(0xD8D2FF)), kLine, 3);
    img.stroke_circle(f, 14, 2.0f, Color::rgb(0x7A6CE0));
    img.draw_line(f, f + Vec2{0, -10}, 2.6f, kLine);
    img.draw_line(f, f + Vec2{7, 3}, 2.6f, kLine);
    img.fill_circle(f, 2.4f, Color::rgb(0xE0388E));
    outlined_rounded_rect(img, {f.x - 4, f.y - 25, 8, 6}, 2, Color::rgb(0xD8D2FF), kLine, 2);
    return img;
}

// ---- Fairy ride markers and the dash target

Image fairy_pickup() {
    Image img(120, 120);
    const Vec2 c{60, 60};
    const Color pink = Color::rgb(0xFF7FD0);
    img.fill_circle(c, 58, Paint::radial(c, 58, {{0.0f, alpha(pink, 0.2f)}, {0.7f, alpha(pink, 0.3f)}, {0.8f, alpha(pink, 0.45f)},
                                                 {1.0f, alpha(pink, 0.0f)}}));
    img.stroke_circle(c, 44, 13.0f, kLine);
    img.stroke_circle(c, 44, 8.0f, Paint::linear({0, 16}, {0, 104}, Color::rgb(0xFFD6F2), Color::rgb(0xD23CA8)));
    img.draw_polyline(arc(c, 44, 110, 160, 12), 3.0f, alpha(kWhite, 0.8f));
    // Wings in the middle: the ride starts here.
    for (const float side : {-1.0f, 1.0f}) {
        outlined_ellipse(img, c + Vec2{side * 13, -6}, {13, 8}, Paint::radial(c + Vec2{side * 6, -6}, 18, kWhite, Color::rgb(0xC8F0FF)),
                         kLine, 2, side * -28.0f);
        outlined_ellipse(img, c + Vec2{side * 10, 9}, {8, 5}, Paint::radial(c + Vec2{side * 5, 9}, 12, kWhite, Color::rgb(0xC8F0FF)),
                         kLine, 2, side * 25.0f);
    }
    outlined_ellipse(img, c + Vec2{0, 1}, {3, 9}, Color::rgb(0xFFD23F), kLine, 2);
    for (int i = 0; i < 4; ++i) sparkle(img, polar(c, 46, 20.0f + 90.0f * static_cast<float>(i)), 7.0f, kWhite);
    return img;
}

Image fairy_drop() {
    Image img(120, 120);
    const Vec2 c{60, 60};
    const Color mint = Color::rgb(0x5BE3B0);
    img.fill_circle(c, 58, Paint::radial(c, 58, {{0.0f, alpha(mint, 0.15f)}, {0.7f, alpha(mint, 0.25f)}, {0.8f, alpha(mint, 0.4f)},
                                                 {1.0f, alpha(mint, 0.0f)}}));
    // A dashed landing ring.
    for (int i = 0; i < 10; ++i) {
        const float a0 = 36.0f * static_cast<float>(i) + 6.0f;
        const auto seg = arc(c, 44, a0, a0 + 24.0f, 6);
        img.draw_polyline(seg, 13.0f, kLine);
        img.draw_polyline(seg, 8.0f, Paint::linear({0, 16}, {0, 104}, Color::rgb(0xD6FFEC), Color::rgb(0x1EA878)));
    }
    // Arrows down: the ride ends here.
    for (int k = 0; k < 2; ++k) {
        const float y = 44.0f + 16.0f * static_cast<float>(k);
        const std::vector<Vec2> pts{{44, y}, {60, y + 14}, {76, y}};
        img.draw_polyline(pts, 11.0f, kLine);
        img.draw_polyline(pts, 6.0f, k == 0 ? Color::rgb(0xA8FFD8) : Color::rgb(0xF4FFF8));
    }
    return img;
}

Image speed_target() {
    Image img(80, 80);
    const Vec2 c{40, 40};
    const Color hot = Color::rgb(0xFFB020);
    // Glow outside the ring and a faint core: a ring, not a disc, so it never reads as a coin.
    img.fill_circle(c, 39, Paint::radial(c, 39, {{0.0f, alpha(hot, 0.45f)}, {0.25f, alpha(hot, 0.08f)}, {0.5f, alpha(hot, 0.06f)},
                                                 {0.72f, alpha(hot, 0.5f)}, {1.0f, alpha(hot, 0.0f)}}));
    img.stroke_circle(c, 27, 13.0f, kLine);
    img.stroke_circle(c, 27, 7.0f, Paint::linear({0, 12}, {0, 68}, Color::rgb(0xFFF6B0), Color::rgb(0xFF7A10)));
    img.draw_polyline(arc(c, 27, 105, 155, 10), 2.5f, alpha(kWhite, 0.85f));
    // Four chevrons on the ring pointing in at the centre.
    for (int i = 0; i < 4; ++i) {
        const float deg = 90.0f * static_cast<float>(i);
        const Vec2 tip = polar(c, 13, deg);
        const std::vector<Vec2> pts{polar(tip, 9, deg + 48), tip, polar(tip, 9, deg - 48)};
        img.draw_polyline(pts, 10.0f, kLine);
        img.draw_polyline(pts, 5.0f, Paint::radial(c, 30, Color::rgb(0xFFFFFF), Color::rgb(0xFFE27A)));
    }
    img.fill_circle(c, 7.0f, kLine);
    img.fill_circle(c, 4.5f, kWhite);
    return img;
}

// ---- Treadmill: a belt over rollers, tiling left to right (period 40 px).

Image treadmill() {
    Image img(320, 80);
    img.set_wrap_x(true);
    const float w = 320;
    img.fill_rect({0, 0, w, 80}, kLine);
    // Belt top with ribs: the ribs scroll when the belt moves.
    img.fill_rect({0, 3, w, 17}, vertical(3, 20, Color::rgb(0x5A5A6E), Color::rgb(0x33333F)));
    for (int i = 0; i < 16; ++i) {
        const float x = 20.0f * static_cast<float>(i);
        img.fill_rect({x + 2, 5, 6, 13}, vertical(5, 18, Color::rgb(0x7C7C92), Color::rgb(0x4A4A5C)));
        img.fill_rect({x + 2, 5, 6, 2}, alpha(kWhite, 0.35f));
    }
    // Steel side with rollers.
    img.fill_rect({0, 22, w, 40}, vertical(22, 62, Color::rgb(0xA4B0C8), Color::rgb(0x5C6680)));
    img.fill_rect({0, 22, w, 3}, alpha(kWhite, 0.45f));
    for (int i = 0; i < 8; ++i) {
        const Vec2 rc{20.0f + 40.0f * static_cast<float>(i), 42};
        img.fill_circle(rc, 15, kLine);
        img.fill_circle(rc, 12.5f, Paint::radial(rc + Vec2{-4, -4}, 16, Color::rgb(0xE0E4F0), Color::rgb(0x6A7088)));
        for (int s = 0; s < 3; ++s) {
            const float deg = 60.0f * static_cast<float>(s) + 30.0f;
            img.draw_line(polar(rc, 9, deg), polar(rc, 9, deg + 180.0f), 2.0f, alpha(kLine, 0.6f));
        }
        img.fill_circle(rc, 4, kLine);
        img.fill_circle(rc, 2.5f, Color::rgb(0xFFC21E));
    }
    // Hazard stripes along the bottom rail.
    img.fill_rect({0, 64, w, 13}, Color::rgb(0xFFC21E));
    for (int i = 0; i < 16; ++i) {
        const float x = 20.0f * static_cast<float>(i);
        img.fill_polygon(std::vector<Vec2>{{x, 77}, {x + 10, 64}, {x + 20, 64}, {x + 10, 77}}, Color::rgb(0x2A2434));
    }
    img.fill_rect({0, 62, w, 2}, kLine);
    img.fill_rect({0, 64, w, 2}, alpha(kWhite, 0.35f));
    return img;
}

// ---- Magnet area: a faint white ring glow, tinted by the game.

Image magnet_field() {
    Image img(320, 320);
    const Vec2 c{160, 160};
    img.fill_circle(c, 159, Paint::radial(c, 159, {{0.0f, alpha(kWhite, 0.03f)}, {0.6f, alpha(kWhite, 0.06f)}, {0.86f, alpha(kWhite, 0.22f)},
                                                   {0.95f, alpha(kWhite, 0.42f)}, {1.0f, alpha(kWhite, 0.0f)}}));
    img.stroke_circle(c, 150, 2.0f, alpha(kWhite, 0.45f));
    for (const float r : {96.0f, 124.0f}) {
        for (int i = 0; i < 24; ++i) {
            const float a0 = 15.0f * static_cast<float>(i);
            img.draw_polyline(arc(c, r, a0, a0 + 7.0f, 3), 2.0f, alpha(kWhite, r < 100 ? 0.1f : 0.16f));
        }
    }
    return img;
}

// ---- Card pieces and eggs

// The three collectible cards, each cut into three pieces ("card_<name>_1".."_3"). A piece
// shows the whole card with its own third bright and the others veiled, so a player sees
// which part of which card it is; dots along the bottom count the piece's number.
struct CardLook {
    const char* name;
    Color frame;
    Color light;
    int motif;  ///< 0 fish, 1 paw, 2 moon
};
constexpr CardLook kCards[] = {{"fish", Color::rgb(0x2E8BE6), Color::rgb(0xBFE6FF), 0},
                               {"paw", Color::rgb(0xE0508A), Color::rgb(0xFFD6E6), 1},
                               {"moon", Color::rgb(0x7A4FD8), Color::rgb(0xE2D6FF), 2}};

constexpr int kCardW = 72, kCardH = 96;

void card_motif(Image& img, const CardLook& c) {
    const Vec2 m{36, 44};
    const Color ink = shade(c.frame, 0.55f);
    if (c.motif == 0) {
        img.fill_ellipse(m + Vec2{-4, 0}, {17, 11}, Color::rgb(0xFFB02E));
        img.fill_polygon(std::vector<Vec2>{m + Vec2{9, 0}, m + Vec2{24, -12}, m + Vec2{20, 0}, m + Vec2{24, 12}}, Color::rgb(0xFF8A1E));
        img.fill_circle(m + Vec2{-13, -3}, 2.6f, ink);
        img.draw_polyline(bezier(m + Vec2{-4, -8}, m + Vec2{0, 0}, m + Vec2{-4, 8}, 8), 1.8f, alpha(kWhite, 0.8f));
    } else if (c.motif == 1) {
        img.fill_ellipse(m + Vec2{0, 8}, {13, 11}, ink);
        for (const Vec2 o : {Vec2{-14, -6}, Vec2{-5, -15}, Vec2{5, -15}, Vec2{14, -6}}) img.fill_ellipse(m + o, {5, 6.5f}, ink);
    } else {
        // The crescent: a full moon with the card's own face drawn over its right side.
        img.fill_circle(m, 19, Color::rgb(0xFFE27A));
        img.fill_circle(m + Vec2{9, -6}, 16, vertical(4, kCardH - 4.0f, c.light, mix(c.light, c.frame, 0.45f)));
        sparkle(img, m + Vec2{14, 10}, 6.0f, kWhite);
        sparkle(img, m + Vec2{6, -16}, 4.0f, kWhite);
    }
}

Image card_piece(const CardLook& c, int piece) {
    Image img(kCardW, kCardH);
    const engine::Rect body{4, 4, kCardW - 8.0f, kCardH - 8.0f};
    img.fill_rounded_rect(body, 9, vertical(4, kCardH - 4.0f, c.light, mix(c.light, c.frame, 0.45f)));
    img.stroke_rounded_rect({8, 8, kCardW - 16.0f, kCardH - 16.0f}, 6, 3.0f, c.frame);
    card_motif(img, c);
    // The other two thirds under a veil, with the cut drawn as a zigzag.
    const float band = (kCardH - 8.0f) / 3.0f;
    for (int i = 1; i <= 3; ++i) {
        if (i == piece) continue;
        const float y0 = 4.0f + band * static_cast<float>(i - 1);
        img.fill_rect({5, y0 + (i == 1 ? 3.0f : 0.0f), kCardW - 10.0f, band - (i == 1 || i == 3 ? 3.0f : 0.0f)}, alpha(kLine, 0.62f));
    }
    for (const float y : {4.0f + band * static_cast<float>(piece - 1), 4.0f + band * static_cast<float>(piece)}) {
        if (y < 6.0f || y > kCardH - 6.0f) continue;
        std::vector<Vec2> zig;
        for (int k = 0; k <= 8; ++k) zig.push_back({5.0f + (kCardW - 10.0f) * static_cast<float>(k) / 8.0f, y + (k % 2 == 0 ? -2.0f : 2.0f)});
        img.draw_polyline(zig, 2.0f, kWhite);
    }
    for (int d = 0; d < piece; ++d) {
        img.fill_circle({36.0f + (static_cast<float>(d) - (static_cast<float>(piece) - 1.0f) * 0.5f) * 10.0f, kCardH - 15.0f}, 3.2f, Color::rgb(0xFFD23F));
    }
    img.add_outline(3.0f, kLine);
    sparkle(img, {16, 16}, 6.0f, kWhite);
    return img;
}

Image whole_card(const CardLook& c) {
    Image img(kCardW, kCardH);
    img.fill_rounded_rect({4, 4, kCardW - 8.0f, kCardH - 8.0f}, 9, vertical(4, kCardH - 4.0f, c.light, mix(c.light, c.frame, 0.45f)));
    img.stroke_rounded_rect({8, 8, kCardW - 16.0f, kCardH - 16.0f}, 6, 3.0f, c.frame);
    card_motif(img, c);
    img.add_outline(3.0f, kLine);
    return img;
}

// The golden egg a card piece hides in: two patterns, picked at random by the collectible.
Image special_egg(int pattern) {
    Image img(80, 96);
    const Vec2 c{40, 52};
    glow(img, c, 38, alpha(Color::rgb(0xFFF0A0), 0.55f));
    img.fill_ellipse(c, {25, 32}, Paint::linear(c - Vec2{18, 26}, c + Vec2{16, 28}, Color::rgb(0xFFF6B0), Color::rgb(0xE89414)));
    if (pattern == 0) {
        std::vector<Vec2> zig;
        for (int k = 0; k <= 8; ++k) zig.push_back({17.0f + 46.0f * static_cast<float>(k) / 8.0f, 52.0f + (k % 2 == 0 ? -4.0f : 4.0f)});
        img.draw_polyline(zig, 4.0f, Color::rgb(0xE0503A));
        img.draw_polyline(arc(c, 20, 200, 340, 12), 3.0f, alpha(Color::rgb(0xFFFFFF), 0.6f));
    } else {
        for (const Vec2 o : {Vec2{-9, -12}, Vec2{8, -4}, Vec2{-6, 10}, Vec2{10, 16}, Vec2{0, -22}}) {
            img.fill_circle(c + o, 4.0f, Color::rgb(0x3AA8E8));
        }
    }
    img.fill_ellipse(c + Vec2{-10, -16}, {6, 9}, alpha(kWhite, 0.7f), 25);
    img.add_outline(3.0f, kLine);
    sparkle(img, {62, 22}, 9.0f, kWhite);
    return img;
}

// A soul: a pale flame-shaped wisp in a soft glow, with two calm eyes.
Image soul_glow() {
    Image img(96, 112);
    const Vec2 c{48, 66};
    glow(img, c, 46, alpha(Color::rgb(0x9AF6FF), 0.75f));
    // Round at the bottom (left, down through the lowest point, right), up to a curled tip.
    std::vector<Vec2> outline;
    for (int i = 0; i <= 16; ++i) {
        const float a = engine::deg_to_rad(180.0f * static_cast<float>(i) / 16.0f);
        outline.push_back(c + Vec2{-22.0f * std::cos(a), 22.0f * std::sin(a)});
    }
    for (const Vec2 p : bezier(c + Vec2{22, 0}, c + Vec2{20, -30}, c + Vec2{2, -48}, 10)) outline.push_back(p);
    for (const Vec2 p : bezier(c + Vec2{2, -48}, c + Vec2{-2, -30}, c + Vec2{-12, -28}, 8)) outline.push_back(p);
    for (const Vec2 p : bezier(c + Vec2{-12, -28}, c + Vec2{-24, -18}, c + Vec2{-22, 0}, 8)) outline.push_back(p);
    img.fill_polygon(outline, Paint::linear(c - Vec2{0, 48}, c + Vec2{0, 22}, Color::rgb(0xEFFFFF), Color::rgb(0x6FE0F2)));
    img.fill_ellipse(c + Vec2{-8, -2}, {3.4f, 4.6f}, Color::rgb(0x1E4A6A));
    img.fill_ellipse(c + Vec2{8, -2}, {3.4f, 4.6f}, Color::rgb(0x1E4A6A));
    img.fill_circle(c + Vec2{-7, -4}, 1.2f, kWhite);
    img.fill_circle(c + Vec2{9, -4}, 1.2f, kWhite);
    img.add_outline(2.5f, alpha(Color::rgb(0x1E5A7A), 0.9f));
    sparkle(img, c + Vec2{-20, -30}, 6.0f, kWhite);
    return img;
}

}  // namespace

ArtGroup pickup_art_group() {
    ArtGroup g;
    g.names = {"pickup_coin",     "pickup_coin_1",     "pickup_coin_2",   "pickup_coin_3",  "pickup_diamond",
               "pickup_key",      "door_in",           "door_out",        "jump_pad",       "powerup_shield",
               "powerup_magnet",  "powerup_speedster", "powerup_fairy",   "powerup_slowmo", "fairy",
               "fairy_pickup",    "fairy_drop",        "speed_target",    "treadmill",      "magnet_field",
               "special_egg_1",   "special_egg_2",     "soul_glow",       "card_fish",      "card_fish_1",
               "card_fish_2",     "card_fish_3",       "card_paw",        "card_paw_1",     "card_paw_2",
               "card_paw_3",      "card_moon",         "card_moon_1",     "card_moon_2",    "card_moon_3"};
    g.draw = [] {
        std::vector<ArtPiece> out;
        const Image face = coin_face();
        out.push_back({"pickup_coin", coin(face, 0.0f), world()});
        out.push_back({"pickup_coin_1", coin(face, 42.0f), world()});
        out.push_back({"pickup_coin_2", coin(face, 66.0f), world()});
        out.push_back({"pickup_coin_3", coin(face, 84.0f), world()});
        out.push_back({"pickup_diamond", diamond(), world()});
        out.push_back({"pickup_key", key(), world()});
        out.push_back({"door_in", door({Color::rgb(0xE8FCFF), Color::rgb(0x4AC8FF), Color::rgb(0x3A2A9A), Color::rgb(0x3CC8FF), true}),
                       world()});
        out.push_back({"door_out", door({Color::rgb(0xFFFCE0), Color::rgb(0xFFB428), Color::rgb(0xB0304A), Color::rgb(0xFF9A2E), false}),
                       world()});
        out.push_back({"jump_pad", jump_pad(), world()});
        out.push_back({"powerup_shield", powerup_shield(), world()});
        out.push_back({"powerup_magnet", powerup_magnet(), world()});
        out.push_back({"powerup_speedster", powerup_speedster(), world()});
        const Image figure = fairy_figure();
        out.push_back({"powerup_fairy", powerup_fairy(figure), world()});
        out.push_back({"powerup_slowmo", powerup_slowmo(), world()});
        out.push_back({"fairy", figure, world()});
        out.push_back({"fairy_pickup", fairy_pickup(), world()});
        out.push_back({"fairy_drop", fairy_drop(), world()});
        out.push_back({"speed_target", speed_target(), world()});
        out.push_back({"treadmill", treadmill(), world(), true, false});
        out.push_back({"magnet_field", magnet_field(), world()});
        out.push_back({"special_egg_1", special_egg(0), world()});
        out.push_back({"special_egg_2", special_egg(1), world()});
        out.push_back({"soul_glow", soul_glow(), world()});
        for (const CardLook& c : kCards) {
            const std::string base = std::string("card_") + c.name;
            out.push_back({base, whole_card(c), world()});
            for (int p = 1; p <= 3; ++p) out.push_back({base + "_" + std::to_string(p), card_piece(c, p), world()});
        }
        return out;
    };
    return g;
}

}  // namespace game
