// The UI kit. Buttons, panel, slider parts and tab are white and grey so a tint gives them
// their colour (the darker bottom edge stays darker); glyph icons are white with a soft
// shadow; toggles, stars, coin, diamond and key carry their own colours.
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

const Color kEdge = Color::rgb(0xA4A4B4);  // the pressed-in bottom edge before tinting
const Color kFaceBottom = Color::rgb(0xE8E8F0);
// Side of the square canvas of the icons, in pixels. Their coordinates are written for 96, centre
// 48, so changing this alone does not scale them.
constexpr int kIcon = 96;

// Density and scale are the same for the whole kit; only the border differs, and it comes from the
// table at the end.
engine::TextureOptions ui(float border = 0.0f) {
    engine::TextureOptions o;
    o.density = kUiDensity;
    o.border = border;
    o.pixels_per_unit = kArtPixelsPerUnit;
    return o;
}

// ---------------------------------------------------------------------------------------
// Frames

Image button() {
    Image img(160, 112);
    img.fill_rounded_rect({0, 0, 160, 112}, 30, kEdge);
    // The face is 8 px shorter than the edge shape under it, so the edge colour shows as a lip
    // along the bottom.
    img.fill_rounded_rect({0, 0, 160, 104}, 30, vertical(0, 104, kWhite, kFaceBottom));
    img.fill_rounded_rect({12, 6, 136, 30}, 15, alpha(kWhite, 0.55f));
    // Inset by half the stroke's width, with the radius cut from 30 to 29 to match, so the rim
    // follows the face's outer edge.
    img.stroke_rounded_rect({1, 1, 158, 102}, 29, 2.0f, alpha(kWhite, 0.8f));
    return img;
}

// The button of the choice in use (the language pop-up): the same face inside a thick dark
// ring, so it reads as chosen whatever its tint.
Image chosen_button() {
    // Starts from the finished button, so a change to its face carries over. The ring ends at
    // about y = 103.5, inside the 104 px face, and leaves the bottom lip visible.
    Image img = button();
    img.stroke_rounded_rect({4, 4, 152, 96}, 26, 7.0f, Color::rgb(0x1B1430));
    return img;
}

Image round_button() {
    Image img(128, 128);
    img.fill_circle({64, 68}, 60, kEdge);
    // Same radius as the edge circle but 8 px higher, which leaves a crescent of the edge colour
    // at the bottom.
    img.fill_circle({64, 60}, 60, vertical(0, 120, kWhite, kFaceBottom));
    img.fill_ellipse({64, 30}, {40, 18}, alpha(kWhite, 0.55f));
    return img;
}

Image panel() {
    Image img(256, 256);
    // Margins are 18 px above and 30 below, because the shadow falls 8 px downwards and needs more
    // room there.
    const Rect body{24, 18, 208, 208};
    img.fill_rounded_rect(body, 44, vertical(body.y, body.bottom(), kWhite, Color::rgb(0xF1EEF8)));
    // Inset by 7 and with radius 44 - 7 = 37, so the line runs parallel to the panel's corners.
    img.stroke_rounded_rect({body.x + 7, body.y + 7, body.w - 14, body.h - 14}, 37, 3.0f, Color::rgb(0xE2DDEE));
    img.add_shadow({0, 8}, 18, Color{0.1f, 0.05f, 0.2f, 0.4f});
    return img;
}

Image slider_track() {
    Image img(160, 48);
    // A radius of half the height makes the ends full half circles. The inner shape is 3 px in
    // with radius 21, and its gradient is darker at the top, so the groove looks sunken.
    img.fill_rounded_rect({0, 0, 160, 48}, 24, Color::rgb(0xD6D6E0));
    img.fill_rounded_rect({3, 3, 154, 42}, 21, vertical(3, 45, Color::rgb(0x9A9AAA), Color::rgb(0xCACAD4)));
    return img;
}

Image slider_fill() {
    Image img(160, 48);
    // Same size and radius as the track, so the two shapes coincide when laid over each other.
    // Here the light is at the top, which makes the fill look raised.
    img.fill_rounded_rect({0, 0, 160, 48}, 24, vertical(0, 48, kWhite, Color::rgb(0xD4D4DE)));
    img.fill_rounded_rect({10, 6, 140, 14}, 7, alpha(kWhite, 0.7f));
    return img;
}

Image slider_knob() {
    Image img(72, 72);
    // The edge circle lies 3 px below the face and shows as a thin lip. Margins of 8 px at the
    // sides and 6 below are left for the shadow.
    img.fill_circle({36, 38}, 28, kEdge);
    img.fill_circle({36, 35}, 28, vertical(7, 63, kWhite, kFaceBottom));
    img.stroke_circle({36, 35}, 24, 3.0f, alpha(Color::rgb(0xC8C8D6), 0.8f));
    img.add_shadow({0, 3}, 6, Color{0.1f, 0.05f, 0.2f, 0.35f});
    return img;
}

Image toggle(bool on) {
    Image img(144, 80);
    const Color base = on ? Color::rgb(0x5CCF45) : Color::rgb(0xB4B4C2);
    img.fill_rounded_rect({6, 6, 132, 68}, 34, shade(base, -0.25f));
    // Darker above and lighter below, the reverse of a button, so the track reads as a hollow in
    // which the knob lies.
    img.fill_rounded_rect({6, 6, 132, 64}, 32, vertical(6, 70, shade(base, -0.1f), shade(base, 0.15f)));
    img.fill_rounded_rect({10, 8, 124, 10}, 5, alpha(Color{0, 0, 0, 1}, 0.12f));
    // The track's middle is x = 72, and the knob stands 30 px to the right of it for on or to the
    // left for off.
    const float kx = on ? 102.0f : 42.0f;
    // On its own layer the knob casts a shadow of its own shape; a shadow added to img would
    // follow the whole track.
    Image knob(144, 80);
    knob.fill_circle({kx, 40}, 27, kEdge);
    knob.fill_circle({kx, 37}, 27, vertical(10, 64, kWhite, kFaceBottom));
    knob.add_shadow({0, 3}, 5, Color{0.1f, 0.05f, 0.2f, 0.35f});
    // The mark is painted after the shadow, in the track's colour. A tick or a cross tells the
    // states apart even without colour; for off, with kx = 42, one stroke of the cross runs from
    // (34, 29) to (50, 45).
    if (on) {
        knob.draw_polyline(std::vector<Vec2>{{kx - 10, 37}, {kx - 3, 44}, {kx + 11, 29}}, 6.0f, base);
    } else {
        knob.draw_line({kx - 8, 29}, {kx + 8, 45}, 5.0f, base);
        knob.draw_line({kx + 8, 29}, {kx - 8, 45}, 5.0f, base);
    }
    img.composite(knob);
    return img;
}

Image tab() {
    Image img(160, 96);
    // Taller than the image on purpose: the lower corners would begin to curve at y = 140 - 32 =
    // 108, below the last row, so only the top corners come out round.
    img.fill_rounded_rect({0, 0, 160, 140}, 32, kEdge);
    img.fill_rounded_rect({0, 0, 160, 140}, 32, vertical(0, 96, kWhite, kFaceBottom));
    // With the face running off the image, the bottom lip has to be painted over its last 6 rows.
    img.fill_rect({0, 90, 160, 6}, kEdge);
    img.fill_rounded_rect({14, 6, 132, 22}, 11, alpha(kWhite, 0.55f));
    return img;
}

Image rays() {
    Image img(256, 256);
    const Vec2 c{128, 128};
    for (int i = 0; i < 12; ++i) {
        // Twelve rays, 30 degrees apart, each 7 degrees to either side of its axis: 14 degrees of
        // light, then 16 of gap.
        const float a0 = engine::deg_to_rad(static_cast<float>(i) * 30.0f - 7.0f);
        const float a1 = engine::deg_to_rad(static_cast<float>(i) * 30.0f + 7.0f);
        const std::vector<Vec2> wedge{c, c + Vec2{std::cos(a0), std::sin(a0)} * 128.0f, c + Vec2{std::cos(a1), std::sin(a1)} * 128.0f};
        // The alpha reaches 0 at radius 128, so the straight outer edges of the wedges do not
        // show.
        img.fill_polygon(wedge, Paint::radial(c, 128, {{0.0f, Color{1, 1, 1, 0.9f}}, {0.7f, Color{1, 1, 1, 0.35f}}, {1.0f, Color{1, 1, 1, 0.0f}}}));
    }
    return img;
}

Image glow() {
    Image img(128, 128);
    // Half the light is gone at 35% of the radius, about 22 px, and the rest fades slowly. It
    // reaches 0 just at the image's edge, so no rim is visible.
    img.fill_circle({64, 64}, 64, Paint::radial({64, 64}, 64, {{0.0f, Color{1, 1, 1, 1}}, {0.35f, Color{1, 1, 1, 0.5f}}, {1.0f, Color{1, 1, 1, 0}}}));
    return img;
}

Image dot() {
    Image img(32, 32);
    img.fill_circle({16, 16}, 14, kWhite);
    return img;
}

// ---------------------------------------------------------------------------------------
// Glyph icons: white on transparent, then a soft shadow.

Image finish_glyph(Image img) {
    // The shadow is the last step: a shape painted afterwards would have none. Icons that cut
    // holes switch the blend mode back to Over before coming here. The image is taken by value, so
    // the caller's own copy is left as it was.
    img.add_shadow({0, 4}, 5, Color{0.1f, 0.05f, 0.2f, 0.35f});
    return img;
}

Image icon_arrow(bool left) {
    Image img(kIcon, kIcon);
    const float s = left ? 1.0f : -1.0f;
    // The arrow is laid out pointing left, and the right one is its mirror image: the tip at x =
    // 26 moves to 96 - 26 = 70. Both share one set of numbers and cannot drift apart.
    auto X = [&](float x) { return left ? x : kIcon - x; };
    img.draw_line({X(74), 48}, {X(28), 48}, 16, kWhite);
    img.draw_polyline(std::vector<Vec2>{{X(50), 24}, {X(26), 48}, {X(50), 72}}, 16, kWhite);
    (void)s;
    return finish_glyph(img);
}

Image icon_pause() {
    Image img(kIcon, kIcon);
    img.fill_rounded_rect({24, 20, 18, 56}, 7, kWhite);
    img.fill_rounded_rect({54, 20, 18, 56}, 7, kWhite);
    return finish_glyph(img);
}

Image icon_play() {
    Image img(kIcon, kIcon);
    const std::vector<Vec2> tri{{34, 22}, {74, 48}, {34, 74}};
    img.fill_polygon(tri, kWhite);
    // Stroking the same points in the same white rounds the corners and grows the triangle by
    // about 6 px on each side.
    img.stroke_polygon(tri, 12, kWhite);
    return finish_glyph(img);
}

Image icon_music() {
    Image img(kIcon, kIcon);
    img.fill_ellipse({30, 70}, {12, 9}, kWhite, 20);
    img.fill_ellipse({66, 62}, {12, 9}, kWhite, 20);
    img.draw_line({40, 68}, {40, 22}, 7, kWhite);
    img.draw_line({76, 60}, {76, 14}, 7, kWhite);
    // The beam rises 8 px to the right, as the heads do from y = 70 to 62, so the stems stay
    // equally long. It spans x = 37 to 79 to cover the tops of both stems.
    img.fill_polygon(std::vector<Vec2>{{37, 18}, {79, 10}, {79, 26}, {37, 34}}, kWhite);
    return finish_glyph(img);
}

Image icon_sound() {
    Image img(kIcon, kIcon);
    img.fill_rounded_rect({12, 36, 20, 24}, 4, kWhite);
    img.fill_polygon(std::vector<Vec2>{{28, 36}, {50, 18}, {50, 78}, {28, 60}}, kWhite);
    // The waves share a centre near the mouth of the speaker, and their angles lie evenly about 0,
    // so they open to the right and stay level.
    img.draw_polyline(arc({52, 48}, 14, -45, 45, 12), 7, kWhite);
    img.draw_polyline(arc({52, 48}, 28, -48, 48, 16), 7, kWhite);
    return finish_glyph(img);
}

Image icon_settings() {
    Image img(kIcon, kIcon);
    std::vector<Vec2> gear;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Four points make a tooth: two on radius 38, then two on 29, 11.25 degrees apart. Taking
        // off half a step puts the first pair at -5.6 and +5.6 degrees, so a tooth points exactly
        // right.
        const float a = engine::deg_to_rad((static_cast<float>(i) - 0.5f) * 360.0f / (kTeeth * 4));
        const float r = (i % 4 == 0 || i % 4 == 1) ? 38.0f : 29.0f;
        gear.push_back({48 + std::cos(a) * r, 48 + std::sin(a) * r});
    }
    img.fill_polygon(gear, kWhite);
    img.stroke_polygon(gear, 3, kWhite);
    // Erase takes away what is painted, so the hub becomes a true hole and not a white disc. It
    // comes after fill and stroke, which would close it again.
    img.set_blend(engine::Blend::Erase);
    img.fill_circle({48, 48}, 12, kWhite);
    img.set_blend(engine::Blend::Over);
    return finish_glyph(img);
}

Image icon_home() {
    Image img(kIcon, kIcon);
    img.draw_polyline(std::vector<Vec2>{{14, 48}, {48, 18}, {82, 48}}, 12, kWhite);
    img.fill_rounded_rect({24, 44, 48, 38}, 5, kWhite);
    img.set_blend(engine::Blend::Erase);
    // The door is cut down to y = 82, the foot of the wall, so it is open at the bottom.
    img.fill_rounded_rect({41, 58, 14, 24}, 4, kWhite);
    img.set_blend(engine::Blend::Over);
    return finish_glyph(img);
}

Image icon_retry() {
    Image img(kIcon, kIcon);
    const Vec2 c{48, 50};
    constexpr float kR = 27.0f;
    // Sweeps 270 degrees and leaves a quarter open. Going on to 380, which is 20 degrees past a
    // full turn, keeps the angles rising through 360.
    img.draw_polyline(arc(c, kR, 110, 380, 30), 11, kWhite);
    // The arrow head at the end of the arc, pointing along it.
    const float a = engine::deg_to_rad(380.0f);
    // Sine is negated because y grows downwards while the angles turn anticlockwise. At 20 degrees
    // the end is about (73.4, 40.8).
    const Vec2 end = c + Vec2{std::cos(a), -std::sin(a)} * kR;
    // The derivative of (cos a, -sin a), so the direction in which the arc was travelling; here up
    // and slightly left. Across is the same vector turned by a quarter. The head reaches 16 px
    // ahead and is 28 px wide, with its base 2 px back to overlap the line.
    const Vec2 along{-std::sin(a), -std::cos(a)};
    const Vec2 across{along.y, -along.x};
    const std::vector<Vec2> head{end + along * 16.0f, end + across * 14.0f - along * 2.0f, end - across * 14.0f - along * 2.0f};
    img.fill_polygon(head, kWhite);
    img.stroke_polygon(head, 4, kWhite);
    return finish_glyph(img);
}

Image icon_lock() {
    Image img(kIcon, kIcon);
    img.draw_polyline(arc({48, 42}, 17, 0, 180, 16), 10, kWhite);
    // The half circle ends at x = 48 - 17 = 31 and 48 + 17 = 65. The two legs carry on from there
    // to y = 50, below the body's top at 46, so no gap opens.
    img.draw_line({31, 42}, {31, 50}, 10, kWhite);
    img.draw_line({65, 42}, {65, 50}, 10, kWhite);
    img.fill_rounded_rect({20, 46, 56, 40}, 8, kWhite);
    img.set_blend(engine::Blend::Erase);
    img.fill_circle({48, 62}, 6, kWhite);
    img.draw_line({48, 64}, {48, 74}, 5, kWhite);
    img.set_blend(engine::Blend::Over);
    return finish_glyph(img);
}

Image icon_trophy() {
    Image img(kIcon, kIcon);
    img.fill_polygon(std::vector<Vec2>{{26, 14}, {70, 14}, {68, 38}, {58, 52}, {38, 52}, {28, 38}}, kWhite);
    // Full rings, of which the inner part merges with the white cup and only the outer part reads
    // as a handle.
    img.stroke_circle({24, 30}, 11, 6, kWhite);
    img.stroke_circle({72, 30}, 11, 6, kWhite);
    // The stem overlaps the cup and the foot by 2 px each, so no seam shows between the white
    // parts.
    img.fill_rect({42, 50, 12, 16}, kWhite);
    img.fill_rounded_rect({28, 64, 40, 16}, 4, kWhite);
    return finish_glyph(img);
}

Image icon_leaderboard() {
    Image img(kIcon, kIcon);
    // The three bars end on the same line, y = 82: 44 + 38, 22 + 60 and 54 + 28. The tallest
    // stands in the middle like a podium, so keep y plus height constant when resizing one.
    img.fill_rounded_rect({12, 44, 22, 38}, 4, kWhite);
    img.fill_rounded_rect({37, 22, 22, 60}, 4, kWhite);
    img.fill_rounded_rect({62, 54, 22, 28}, 4, kWhite);
    return finish_glyph(img);
}

Image icon_close() {
    Image img(kIcon, kIcon);
    img.draw_line({26, 26}, {70, 70}, 15, kWhite);
    img.draw_line({70, 26}, {26, 70}, 15, kWhite);
    return finish_glyph(img);
}

Image icon_plus() {
    Image img(kIcon, kIcon);
    img.draw_line({48, 20}, {48, 76}, 16, kWhite);
    img.draw_line({20, 48}, {76, 48}, 16, kWhite);
    return finish_glyph(img);
}

Image icon_clock() {
    Image img(kIcon, kIcon);
    img.stroke_circle({48, 48}, 32, 10, kWhite);
    // One line from twelve o'clock through the centre to the short hand, so the hands meet in a
    // clean joint.
    img.draw_polyline(std::vector<Vec2>{{48, 30}, {48, 50}, {62, 58}}, 8, kWhite);
    return finish_glyph(img);
}

Image icon_distance() {
    Image img(kIcon, kIcon);
    img.draw_line({28, 14}, {28, 84}, 8, kWhite);
    img.fill_polygon(std::vector<Vec2>{{30, 14}, {76, 26}, {30, 46}}, kWhite);
    // Stroked with its own points to soften the corners, as in the play icon.
    img.stroke_polygon(std::vector<Vec2>{{30, 14}, {76, 26}, {30, 46}}, 5, kWhite);
    img.fill_ellipse({28, 84}, {16, 5}, kWhite);
    return finish_glyph(img);
}

// ---------------------------------------------------------------------------------------
// Coloured icons

Image icon_star(bool filled) {
    Image img(kIcon, kIcon);
    const auto pts = star({48, 52}, 40, 18, 5);
    if (filled) {
        const Paint gold = Paint::linear({48, 12}, {48, 90}, Color::rgb(0xFFF07A), Color::rgb(0xFFA81E));
        // The strokes work from the outside in: 14 wide reaches 7 px beyond the star, then the
        // face and its 6 px stroke cover the first 3, which leaves a dark rim of about 4 px. In
        // the other order the rim would cover the face.
        img.stroke_polygon(pts, 14, Color::rgb(0xB86A0C));
        img.fill_polygon(pts, gold);
        img.stroke_polygon(pts, 6, gold);
        img.fill_ellipse({40, 38}, {9, 5}, alpha(kWhite, 0.7f), 35);
    } else {
        // The same points and widths as the filled star, so one can replace the other without a
        // jump in size or place.
        img.stroke_polygon(pts, 14, Color::rgb(0x5A5070));
        img.fill_polygon(pts, Color::rgb(0x8A80A0));
        img.stroke_polygon(pts, 6, Color::rgb(0x8A80A0));
    }
    img.add_shadow({0, 4}, 5, Color{0.1f, 0.05f, 0.2f, 0.3f});
    return img;
}

Image icon_coin() {
    Image img(kIcon, kIcon);
    const Vec2 c{48, 46};
    // A darker disc 4 px lower gives the coin its thickness.
    img.fill_circle(c + Vec2{0, 4}, 40, Color::rgb(0xB8740C));
    img.fill_circle(c, 40, Paint::linear(c - Vec2{30, 30}, c + Vec2{30, 30}, Color::rgb(0xFFF08A), Color::rgb(0xF5A623)));
    img.stroke_circle(c, 31, 4, Color::rgb(0xD98A14));
    // A fish, the coin's emblem.
    Image fish(kIcon, kIcon);
    fish.fill_ellipse(c + Vec2{-4, 0}, {17, 11}, Color::rgb(0xD98A14));
    fish.fill_polygon(std::vector<Vec2>{c + Vec2{10, 0}, c + Vec2{24, -11}, c + Vec2{24, 11}}, Color::rgb(0xD98A14));
    // The eye is cut out of the fish's own layer, so the gold of the coin shows through it.
    // Erasing on img would make a hole through the coin.
    fish.set_blend(engine::Blend::Erase);
    fish.fill_circle(c + Vec2{-12, -3}, 2.8f, kWhite);
    img.composite(fish);
    img.fill_ellipse(c + Vec2{-16, -20}, {10, 6}, alpha(kWhite, 0.75f), 35);
    img.add_outline(2.5f, Color::rgb(0x6A3F08));
    return img;
}

Image icon_diamond() {
    Image img(kIcon, kIcon);
    const Vec2 tl{18, 32}, tr{78, 32}, bt{48, 84};
    const Vec2 t1{32, 14}, t2{64, 14};
    // The whole outline goes down first as a backing; the six facets then cover it and meet at
    // shared corners. Any thin seam between two facets shows this blue and not the background.
    img.fill_polygon(std::vector<Vec2>{t1, t2, tr, bt, tl}, Color::rgb(0x2AA8D8));
    img.fill_polygon(std::vector<Vec2>{t1, t2, {56, 32}, {40, 32}}, Color::rgb(0xB8F4FF));
    img.fill_polygon(std::vector<Vec2>{t1, {40, 32}, tl}, Color::rgb(0x7FE6FF));
    img.fill_polygon(std::vector<Vec2>{t2, tr, {56, 32}}, Color::rgb(0x4CCDF2));
    img.fill_polygon(std::vector<Vec2>{tl, {40, 32}, bt}, Color::rgb(0x5FDCFF));
    img.fill_polygon(std::vector<Vec2>{{40, 32}, {56, 32}, bt}, Color::rgb(0x9AEEFF));
    img.fill_polygon(std::vector<Vec2>{{56, 32}, tr, bt}, Color::rgb(0x2FB4E4));
    img.add_outline(3.0f, Color::rgb(0x0E4A6A));
    // The sparkle comes after the outline, which would otherwise be able to trace it, and before
    // the shadow, which belongs to the finished gem.
    img.fill_polygon(star({36, 22}, 9, 2.5f, 4), kWhite);
    img.add_shadow({0, 4}, 5, Color{0.1f, 0.05f, 0.2f, 0.3f});
    return img;
}

Image icon_key() {
    Image img(kIcon, kIcon);
    // One paint in image coordinates for ring, shaft and teeth, so the gradient runs on along the
    // key without a step where parts join.
    const Paint gold = Paint::linear({20, 20}, {80, 80}, Color::rgb(0xFFF08A), Color::rgb(0xF0A020));
    img.stroke_circle({32, 34}, 16, 11, gold);
    img.draw_line({44, 46}, {78, 80}, 11, gold);
    // Both teeth start on the shaft's centre line, where y = x + 2, and leave it at a right angle.
    // Move their first points along that line only.
    img.draw_line({66, 68}, {58, 76}, 9, gold);
    img.draw_line({74, 76}, {68, 82}, 8, gold);
    img.add_outline(2.5f, Color::rgb(0x6A3F08));
    return img;
}

// ---------------------------------------------------------------------------------------
// Gift boxes: a wrapped box, the same box opened with coins showing, and the glyphs of the
// result screens' video and share buttons.

const Color kGiftLight = Color::rgb(0xE46AF2);
const Color kGiftDark = Color::rgb(0x8A2FB8);
const Color kRibbonLight = Color::rgb(0xFFE870);
const Color kRibbonDark = Color::rgb(0xF0A020);
const Color kGiftLine = Color::rgb(0x2A1E3A);

// Shared by the closed and the open box, so the two match when one replaces the other. It paints
// into the caller's image and has to come before the lid, which covers its upper edge.
void gift_body(Image& img) {
    const Rect body{20, 58, 88, 58};
    img.fill_rounded_rect(body, 8, vertical(body.y, body.bottom(), kGiftLight, kGiftDark));
    // The lid's shadow on the box. The closed lid ends at y = 62, so of these 8 px the lower 4
    // stay visible.
    img.fill_rect({body.x, body.y, body.w, 8}, alpha(Color{0, 0, 0, 1}, 0.18f));
    img.fill_rect({56, body.y, 16, body.h}, vertical(body.y, body.bottom(), kRibbonLight, kRibbonDark));
}

Image gift_closed() {
    Image img(128, 128);
    gift_body(img);
    // Overhangs the body by 8 px on each side and overlaps it by 4, and its ribbon is 20 px wide
    // against the body's 16, so the lid looks like a larger piece on top.
    const Rect lid{12, 38, 104, 24};
    img.fill_rounded_rect(lid, 7, vertical(lid.y, lid.bottom(), shade(kGiftLight, 0.15f), kGiftDark));
    img.fill_rect({54, lid.y, 20, lid.h}, vertical(lid.y, lid.bottom(), kRibbonLight, kRibbonDark));
    // The bow: two loops and a knot.
    const Paint gold = Paint::linear({40, 10}, {88, 40}, kRibbonLight, kRibbonDark);
    img.fill_ellipse({48, 28}, {16, 10}, gold, -25);
    img.fill_ellipse({80, 28}, {16, 10}, gold, 25);
    // Cuts the openings of the loops straight from img. That is harmless to the lid only because
    // they stay above y = 38, where it starts; a lower bow would need its own layer.
    img.set_blend(engine::Blend::Erase);
    img.fill_ellipse({49, 28}, {6, 3.5f}, kWhite, -25);
    img.fill_ellipse({79, 28}, {6, 3.5f}, kWhite, 25);
    img.set_blend(engine::Blend::Over);
    // The knot follows the loops and covers their inner ends.
    img.fill_circle({64, 34}, 8, gold);
    img.fill_ellipse({30, 46}, {10, 4}, alpha(kWhite, 0.55f));
    img.add_outline(3.0f, kGiftLine);
    img.add_shadow({0, 4}, 5, Color{0.1f, 0.05f, 0.2f, 0.3f});
    return img;
}

Image gift_open() {
    Image img(128, 128);
    // Light and coins rising out of the box.
    img.fill_circle({64, 56}, 46, Paint::radial({64, 56}, 46, {{0.0f, Color{1, 0.95f, 0.6f, 0.95f}}, {1.0f, Color{1, 0.9f, 0.4f, 0}}}));
    const Paint coin = Paint::linear({40, 30}, {90, 60}, Color::rgb(0xFFF08A), Color::rgb(0xF5A623));
    // Coins and box each get a layer with an outline of its own, while the glow on img stays
    // without one. The box is laid on last, so it hides the lower part of the coins and they seem
    // to rise from inside.
    Image coins(128, 128);
    coins.fill_circle({48, 48}, 13, coin);
    coins.fill_circle({80, 42}, 13, coin);
    coins.fill_circle({64, 30}, 13, coin);
    coins.add_outline(2.5f, Color::rgb(0x6A3F08));
    img.composite(coins);
    Image box(128, 128);
    gift_body(box);
    // The lid knocked open, leaning off the back edge.
    const std::vector<Vec2> lid{{14, 44}, {22, 20}, {62, 30}, {56, 54}};
    box.fill_polygon(lid, Paint::linear({14, 20}, {60, 54}, shade(kGiftLight, 0.15f), kGiftDark));
    box.add_outline(3.0f, kGiftLine);
    img.composite(box);
    img.add_shadow({0, 4}, 5, Color{0.1f, 0.05f, 0.2f, 0.3f});
    return img;
}

Image icon_video() {
    Image img(kIcon, kIcon);
    img.fill_rounded_rect({10, 24, 56, 48}, 10, kWhite);
    img.fill_polygon(std::vector<Vec2>{{64, 42}, {86, 28}, {86, 68}, {64, 54}}, kWhite);
    img.set_blend(engine::Blend::Erase);
    // The play triangle is cut out of the camera's body, since white on white would not show.
    img.fill_polygon(std::vector<Vec2>{{30, 36}, {50, 48}, {30, 60}}, kWhite);
    img.set_blend(engine::Blend::Over);
    return finish_glyph(img);
}

Image icon_share() {
    Image img(kIcon, kIcon);
    const Vec2 a{68, 24}, b{28, 48}, c{68, 72};
    img.draw_line(a, b, 7, kWhite);
    img.draw_line(b, c, 7, kWhite);
    // The discs follow the lines and cover their ends. The outer two lie 24 px above and below the
    // middle one, which keeps the glyph symmetric.
    img.fill_circle(a, 13, kWhite);
    img.fill_circle(b, 13, kWhite);
    img.fill_circle(c, 13, kWhite);
    return finish_glyph(img);
}

Image icon_chat() {
    Image img(kIcon, kIcon);
    img.fill_rounded_rect({12, 16, 72, 52}, 16, kWhite);
    img.fill_polygon(std::vector<Vec2>{{26, 60}, {44, 64}, {22, 84}}, kWhite);
    img.set_blend(engine::Blend::Erase);
    // Three holes, 18 px apart, with the middle one at x = 48, the centre of the bubble.
    img.fill_circle({30, 42}, 6, kWhite);
    img.fill_circle({48, 42}, 6, kWhite);
    img.fill_circle({66, 42}, 6, kWhite);
    img.set_blend(engine::Blend::Over);
    return finish_glyph(img);
}

// One row of the table: the published name, the painter and the border passed to ui(). Painters
// that need an argument are wrapped in lambdas without captures, which convert to this pointer
// type.
struct Entry {
    const char* name;
    Image (*draw)();
    float border;
};

}  // namespace

ArtGroup ui_art_group() {
    // Static, so the draw function below can use the table without capturing it and long after
    // this function has returned.
    static const Entry kEntries[] = {
        {"ui_button", button, 40},
        {"ui_button_chosen", chosen_button, 40},
        {"ui_button_round", round_button, 0},
        {"ui_panel", panel, 80},
        {"ui_slider_track", slider_track, 24},
        {"ui_slider_fill", slider_fill, 24},
        {"ui_slider_knob", slider_knob, 0},
        {"ui_toggle_on", [] { return toggle(true); }, 0},
        {"ui_toggle_off", [] { return toggle(false); }, 0},
        {"ui_tab", tab, 36},
        {"ui_rays", rays, 0},
        {"ui_glow", glow, 0},
        {"ui_dot", dot, 0},
        {"icon_back", [] { return icon_arrow(true); }, 0},
        {"icon_next", [] { return icon_arrow(false); }, 0},
        {"icon_pause", icon_pause, 0},
        {"icon_play", icon_play, 0},
        {"icon_music", icon_music, 0},
        {"icon_sound", icon_sound, 0},
        {"icon_settings", icon_settings, 0},
        {"icon_home", icon_home, 0},
        {"icon_retry", icon_retry, 0},
        {"icon_lock", icon_lock, 0},
        {"icon_trophy", icon_trophy, 0},
        {"icon_leaderboard", icon_leaderboard, 0},
        {"icon_close", icon_close, 0},
        {"icon_plus", icon_plus, 0},
        {"icon_clock", icon_clock, 0},
        {"icon_distance", icon_distance, 0},
        {"icon_star", [] { return icon_star(true); }, 0},
        {"icon_star_empty", [] { return icon_star(false); }, 0},
        {"icon_coin", icon_coin, 0},
        {"icon_diamond", icon_diamond, 0},
        {"icon_key", icon_key, 0},
        {"ui_gift", gift_closed, 0},
        {"ui_gift_open", gift_open, 0},
        {"icon_video", icon_video, 0},
        {"icon_share", icon_share, 0},
        {"icon_chat", icon_chat, 0},
    };
    ArtGroup g;
    // Names are listed at once and without drawing, so a caller can know them before paying for
    // the pictures. Both loops walk the same table, which keeps names and pieces in the same
    // order.
    for (const Entry& e : kEntries) g.names.emplace_back(e.name);
    // The pictures are painted only when draw is called, and again on each further call, since
    // nothing is kept here.
    g.draw = [] {
        std::vector<ArtPiece> out;
        for (const Entry& e : kEntries) out.push_back({e.name, e.draw(), ui(e.border)});
        return out;
    };
    return g;
}

}  // namespace game
