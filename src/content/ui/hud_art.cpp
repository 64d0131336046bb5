// The level HUD's own pictures: the dark counter plates and progress track that sit over any
// theme, the title ribbon of the screens (white and grey, tinted per screen), the light
// inset of the result rows, the finish flag and bot face of the progress bars, the revive
// ring and the flying coin of the gift-box burst.
#include "content/ui/ui_art.h"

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

const Color kPlate = Color::rgb(0x140E26);  // the HUD's dark glass, under its alpha
const Color kShadow{0.1f, 0.05f, 0.2f, 0.35f};

engine::TextureOptions ui(float border = 0.0f) {
    engine::TextureOptions o;
    o.density = kUiDensity;
    o.border = border;
    o.pixels_per_unit = kArtPixelsPerUnit;
    return o;
}

// A dark glass plate with a light rim: white text reads on it over every theme.
Image plate(int w, int h, float radius) {
    Image img(w, h);
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    img.fill_rounded_rect({0, 0, fw, fh}, radius, vertical(0, fh, alpha(kPlate, 0.62f), alpha(kPlate, 0.78f)));
    img.fill_rounded_rect({6, 4, fw - 12, fh * 0.38f}, radius * 0.7f, alpha(kWhite, 0.10f));
    img.stroke_rounded_rect({1.5f, 1.5f, fw - 3, fh - 3}, radius - 1.5f, 3.0f, alpha(kWhite, 0.45f));
    return img;
}

Image pill() { return plate(224, 112, 52); }

Image track() { return plate(320, 44, 22); }

// Light well for a figure on a white panel.
Image inset() {
    Image img(160, 96);
    img.fill_rounded_rect({0, 0, 160, 96}, 26, Color::rgb(0xE4DEF0));
    img.fill_rounded_rect({0, 5, 160, 91}, 26, vertical(5, 96, Color::rgb(0xF1EDF8), Color::rgb(0xFBFAFE)));
    img.stroke_rounded_rect({1, 1, 158, 94}, 25, 2.0f, Color::rgb(0xD2CAE4));
    return img;
}

// The title banner: a band with folded tails behind both ends. White and greys so a tint
// colours it; the dark line stays dark.
Image ribbon() {
    Image img(800, 176);
    const Color tail = Color::rgb(0xC4C4D2);
    const Color fold = Color::rgb(0x8C8CA2);
    for (int side = 0; side < 2; ++side) {
        auto X = [&](float x) { return side == 0 ? x : 800.0f - x; };
        const std::vector<Vec2> back{{X(8), 62}, {X(132), 62}, {X(132), 162}, {X(8), 162}, {X(46), 112}};
        outlined_polygon(img, back, vertical(62, 162, tail, shade(tail, -0.12f)), kLine, 6);
        const std::vector<Vec2> tuck{{X(92), 136}, {X(132), 136}, {X(132), 162}};
        img.fill_polygon(tuck, fold);
    }
    const Rect band{92, 14, 616, 122};
    outlined_rounded_rect(img, band, 14, vertical(band.y, band.bottom(), kWhite, Color::rgb(0xDADAE6)), kLine, 6);
    img.fill_rounded_rect({104, 22, 592, 30}, 10, alpha(kWhite, 0.65f));
    // Stitching along both edges.
    for (float x = 116; x < 690; x += 26) {
        img.draw_line({x, 30}, {x + 12, 30}, 3.0f, alpha(Color::rgb(0x9A9AB0), 0.7f));
        img.draw_line({x, 120}, {x + 12, 120}, 3.0f, alpha(Color::rgb(0x9A9AB0), 0.7f));
    }
    img.add_shadow({0, 6}, 8, kShadow);
    return img;
}

// A waving chequered flag for the finish end of the progress bar.
Image flag() {
    Image img(96, 96);
    img.fill_rounded_rect({16, 10, 9, 80}, 4, Paint::linear({16, 0}, {25, 0}, Color::rgb(0xF2F2F8), Color::rgb(0x9A9AB0)));
    img.fill_circle({20.5f, 10}, 7, Paint::radial({18, 7}, 8, Color::rgb(0xFFF4A8), Color::rgb(0xE8A317)));
    auto cloth = [](float u, float v) {
        return Vec2{24 + u * 62, 16 + v * 42 + std::sin(u * 5.0f) * 5.0f * u};
    };
    std::vector<Vec2> outline;
    for (int i = 0; i <= 10; ++i) outline.push_back(cloth(static_cast<float>(i) / 10.0f, 0.0f));
    for (int i = 10; i >= 0; --i) outline.push_back(cloth(static_cast<float>(i) / 10.0f, 1.0f));
    img.fill_polygon(outline, kLine);
    constexpr int kCols = 4, kRows = 3;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const float u0 = static_cast<float>(c) / kCols, u1 = static_cast<float>(c + 1) / kCols;
            const float v0 = static_cast<float>(r) / kRows, v1 = static_cast<float>(r + 1) / kRows;
            std::vector<Vec2> cell;
            for (int k = 0; k <= 3; ++k) cell.push_back(cloth(lerp(u0, u1, k / 3.0f), v0));
            for (int k = 3; k >= 0; --k) cell.push_back(cloth(lerp(u0, u1, k / 3.0f), v1));
            img.fill_polygon(cell, (r + c) % 2 ? Color::rgb(0x2A2A36) : Color::rgb(0xFAFAFF));
        }
    }
    img.add_outline(3.0f, kLine);
    img.add_shadow({0, 3}, 4, kShadow);
    return img;
}

// The race bot's face: a friendly robot head, the knob of the bot's progress bar.
Image bot_face() {
    Image img(128, 128);
    const Color steel = Color::rgb(0x7FA6D8);
    img.draw_line({64, 30}, {64, 12}, 6, kLine);
    outlined_circle(img, {64, 12}, 8, Paint::radial({61, 9}, 9, Color::rgb(0xFF9A8A), Color::rgb(0xE23B3B)), kLine, 4);
    outlined_rounded_rect(img, {14, 52, 14, 34}, 6, Color::rgb(0x5A7FB0), kLine, 4);
    outlined_rounded_rect(img, {100, 52, 14, 34}, 6, Color::rgb(0x5A7FB0), kLine, 4);
    outlined_rounded_rect(img, {24, 28, 80, 84}, 24, vertical(28, 112, shade(steel, 0.35f), shade(steel, -0.2f)), kLine, 5);
    img.fill_rounded_rect({32, 44, 64, 34}, 14, Color::rgb(0x1E2A44));
    for (const float x : {50.0f, 78.0f}) {
        img.fill_circle({x, 61}, 10, Paint::radial({x, 61}, 10, Color::rgb(0xC8FFFF), Color::rgb(0x2FD6F0)));
        img.fill_circle({x - 3, 58}, 3, alpha(kWhite, 0.9f));
    }
    for (float x = 46; x <= 82; x += 9) img.fill_rounded_rect({x - 2.5f, 88, 5, 12}, 2, Color::rgb(0x3A4A6A));
    img.fill_ellipse({46, 36}, {12, 5}, alpha(kWhite, 0.5f), -10);
    img.add_shadow({0, 3}, 5, kShadow);
    return img;
}

// A white ring, drawn with a radial fill as the revive countdown.
Image ring() {
    Image img(256, 256);
    img.stroke_circle({128, 128}, 114, 18, kWhite);
    img.stroke_circle({128, 128}, 122, 2.5f, alpha(kWhite, 0.5f));
    return img;
}

// The flying coin: bigger and brighter than the counter icon, with a glint, drawn for the
// 0.4 scale it flies at.
Image coin() {
    Image img(240, 240);
    const Vec2 c{120, 116};
    img.fill_circle(c, 112, Paint::radial(c, 112, {{0.0f, Color{1.0f, 0.92f, 0.5f, 0.55f}}, {1.0f, Color{1.0f, 0.8f, 0.2f, 0.0f}}}));
    Image body(240, 240);
    body.fill_circle(c + Vec2{0, 9}, 80, Color::rgb(0xB8740C));
    body.fill_circle(c, 80, Paint::linear(c - Vec2{60, 60}, c + Vec2{60, 60}, Color::rgb(0xFFF39A), Color::rgb(0xF5A623)));
    body.stroke_circle(c, 62, 7, Color::rgb(0xD98A14));
    Image fish(240, 240);
    fish.fill_ellipse(c + Vec2{-8, 0}, {34, 22}, Color::rgb(0xD98A14));
    fish.fill_polygon(std::vector<Vec2>{c + Vec2{20, 0}, c + Vec2{48, -22}, c + Vec2{48, 22}}, Color::rgb(0xD98A14));
    fish.set_blend(engine::Blend::Erase);
    fish.fill_circle(c + Vec2{-24, -6}, 5.5f, kWhite);
    body.composite(fish);
    body.fill_ellipse(c + Vec2{-32, -40}, {20, 11}, alpha(kWhite, 0.75f), 35);
    body.add_outline(5.0f, Color::rgb(0x6A3F08));
    img.composite(body);
    img.fill_polygon(star({176, 56}, 26, 5, 4), kWhite);
    img.fill_circle({176, 56}, 6, kWhite);
    return img;
}

struct Entry {
    const char* name;
    Image (*draw)();
    float border;
};

}  // namespace

ArtGroup hud_art_group() {
    static const Entry kEntries[] = {
        {"hud_pill", pill, 52},   {"hud_track", track, 22}, {"hud_inset", inset, 30},
        {"hud_ribbon", ribbon, 120}, {"hud_flag", flag, 0},  {"hud_bot_face", bot_face, 0},
        {"hud_ring", ring, 0},    {"hud_coin_fly", coin, 0},
    };
    ArtGroup g;
    for (const Entry& e : kEntries) g.names.emplace_back(e.name);
    g.draw = [] {
        std::vector<ArtPiece> out;
        for (const Entry& e : kEntries) out.push_back({e.name, e.draw(), ui(e.border)});
        return out;
    };
    return g;
}

}  // namespace game
