// The cat: a side view facing right, built from outlined parts (tail, legs, body, head) so
// that every frame keeps one silhouette: round head, two ears, tail, four legs. Poses differ
// only in numbers: leg angles, body tilt and squash, tail lift.
#include "content/art.h"
#include "content/art_kit.h"

#include <cmath>

namespace game {
namespace {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Vec2;
using namespace kit;

constexpr int kCanvas = 192;           // px; kCatSpriteSize units at 80 px per unit
// Added on both sides of a part, so line widths grow by twice this: the 15 px tail lies on a 25 px
// band.
constexpr float kOutline = 5.0f;       // px, about 2.5 px at the reference size
constexpr float kUpperLeg = 24.0f;     // px
constexpr float kLowerLeg = 24.0f;     // px
constexpr float kLegWidth = 17.0f;     // px
// Serves the cheek blush and the inside of the open mouth as well.
const Color kNose = Color::rgb(0xFF8FA8);
const Color kInnerEar = Color::rgb(0xFFA6B8);

// The knee adds to the upper leg's angle: {58, -28} puts the upper leg 58 degrees forward and the
// lower leg 30.
struct Leg {
    float angle = 0.0f;  // degrees from straight down, + = forward
    float knee = 0.0f;   // extra bend of the lower leg, + = forward
};

// The defaults give a level cat on straight legs, and the pose functions set only what differs.
// Shifts are canvas pixels with y down, so a positive y lowers the part.
struct Pose {
    Vec2 body_shift;             // px
    float tilt = 0.0f;           // degrees, + = nose up
    Vec2 squash{1.0f, 1.0f};     // body scale along / across its axis
    Vec2 head_shift;             // px
    float head_tilt = 0.0f;      // degrees, + = chin up
    Leg front_near, front_far, back_near, back_far;
    float tail_lift = 40.0f;     // degrees above the horizontal, pointing back
    float tail_curl = 30.0f;     // degrees the tip bends further up
    float ear_back = 0.0f;       // degrees the ears fold back
    bool eyes_closed = false;
    bool mouth_open = false;
};

// Screen rotation (y down): positive turns counter-clockwise as seen.
Vec2 turn(Vec2 v, float deg) {
    // The signs of the sine suit a y axis that points down: {1, 0} turned by 90 becomes {0, -1},
    // which is straight up on screen.
    const float r = engine::deg_to_rad(deg);
    return {v.x * std::cos(r) + v.y * std::sin(r), -v.x * std::sin(r) + v.y * std::cos(r)};
}

// What the part functions share while one picture is drawn. It keeps references to the look and
// the pose, so it must not outlive them.
struct Frame {
    const CatLook& look;
    const Pose& pose;
    Vec2 body_c;
    Vec2 body_r{48.0f, 29.0f};

    // Maps a point given relative to the body's centre to the canvas. The squash comes before the
    // turn, so the stretch follows the body's own axis: in the jump pose {50, -41} first becomes
    // {55, -36.9} and is then turned by 16 degrees. Parts placed through it stay attached in each
    // pose.
    Vec2 body(Vec2 local) const {
        return body_c + turn({local.x * pose.squash.x, local.y * pose.squash.y}, pose.tilt);
    }
};

// Builds the tail from two 27 px segments and smooths them with a Bezier curve. mid is only the
// control point, so the curve bends towards it without passing through it.
void draw_tail(Image& img, const Frame& f) {
    const CatLook& look = f.look;
    const Vec2 base = f.body({-36.0f, -8.0f});
    const float a1 = engine::deg_to_rad(f.pose.tail_lift + f.pose.tilt);
    const float a2 = engine::deg_to_rad(f.pose.tail_lift + f.pose.tail_curl + f.pose.tilt);
    const Vec2 mid = base + Vec2{-std::cos(a1), -std::sin(a1)} * 27.0f;
    // Past 90 degrees the cosine turns negative and the tip leans forward again: the idle pose has
    // 72 + 45 = 117 degrees, which moves the tip about 7 px to the right of mid. The factor 0.6
    // keeps that sideways move small.
    const Vec2 tip = mid + Vec2{-std::cos(a2) * 0.6f, -std::sin(a2)} * 27.0f;
    const std::vector<Vec2> pts = bezier(base, mid, tip, 20);
    constexpr float kWidth = 15.0f;
    img.draw_polyline(pts, kWidth + 2.0f * kOutline, look.outline);
    // The fur gets a layer of its own so that, under the Atop blend, the markings colour only
    // pixels the tail already covers and cannot spill onto the outline or the empty canvas.
    Image layer(kCanvas, kCanvas);
    layer.draw_polyline(pts, kWidth, look.body);
    layer.set_blend(engine::Blend::Atop);
    // The curve has 21 points, and the last five make the light tip. It is drawn 4 px wider than
    // the tail so that it covers the fur to its edges; the blend trims the rest.
    const std::vector<Vec2> tip_pts(pts.end() - 5, pts.end());
    layer.draw_polyline(tip_pts, kWidth + 4.0f, look.belly);
    if (look.markings == CatMarkings::Stripes) {
        for (int i : {6, 10, 14}) {
            // The neighbours on both sides give the curve's direction, so the chosen indices must
            // stay inside 1..19. n is perpendicular to it, and the 0.001 floor avoids a division
            // by zero if the two points coincide.
            const Vec2 d = pts[i + 1] - pts[i - 1];
            const Vec2 n = Vec2{-d.y, d.x} / std::max(0.001f, d.length());
            layer.draw_line(pts[i] - n * 10.0f, pts[i] + n * 10.0f, 5.0f, look.marking);
        }
    } else if (look.markings == CatMarkings::Spots || look.markings == CatMarkings::Patch) {
        layer.fill_circle(pts[9], 7.0f, look.marking);
    }
    layer.draw_polyline(pts, 5.0f, alpha(kWhite, 0.18f));
    img.composite(layer);
}

// Draws one leg from hip to paw. A far leg is darker and 2 px thinner, which sets it behind the
// near one. Its hip goes through f.body, so it follows the body's shift, tilt and squash, while
// the two leg segments keep their length.
void draw_leg(Image& img, const Frame& f, Vec2 hip_local, const Leg& leg, bool near) {
    const CatLook& look = f.look;
    const Vec2 hip = f.body(hip_local);
    const float a1 = engine::deg_to_rad(leg.angle - f.pose.tilt * 0.5f);
    const float a2 = engine::deg_to_rad(leg.angle + leg.knee - f.pose.tilt * 0.5f);
    // Sine for x and cosine for y make 0 degrees point straight down and positive angles swing the
    // leg forward, to the right.
    const Vec2 knee = hip + Vec2{std::sin(a1), std::cos(a1)} * kUpperLeg;
    const Vec2 paw = knee + Vec2{std::sin(a2), std::cos(a2)} * kLowerLeg;
    const Color fur = near ? look.body : shade(look.body, -0.22f);
    // Without socks this equals fur, so the test further down skips the sock and the paw takes the
    // leg's colour.
    const Color sock = look.markings == CatMarkings::Socks ? (near ? look.belly : shade(look.belly, -0.18f)) : fur;
    const float w = near ? kLegWidth : kLegWidth - 2.0f;
    const std::vector<Vec2> pts{hip, knee, paw};
    // Both outline shapes go down before any fur. If the paw were outlined after the leg was
    // filled, a dark line would cut across the ankle.
    img.draw_polyline(pts, w + 2.0f * kOutline, look.outline);
    img.fill_ellipse(paw + Vec2{3.0f, 1.0f}, {w * 0.62f + kOutline, w * 0.42f + kOutline}, look.outline);
    img.draw_polyline(pts, w, fur);
    // The sock starts 35 percent of the way down the lower leg, about 8 px below the knee.
    if (sock != fur) img.draw_line(knee + (paw - knee) * 0.35f, paw, w, sock);
    img.fill_ellipse(paw + Vec2{3.0f, 1.0f}, {w * 0.62f, w * 0.42f}, sock);
    img.fill_ellipse(paw + Vec2{5.0f, -1.0f}, {w * 0.28f, w * 0.16f}, alpha(kWhite, 0.35f));
}

// Paints the outline straight onto the picture, then builds the fur, belly, markings and light on
// a separate layer that is laid over it. The order inside the layer counts: markings cover the
// belly, and the highlight tints both.
void draw_body(Image& img, const Frame& f) {
    const CatLook& look = f.look;
    const Vec2 r{f.body_r.x * f.pose.squash.x, f.body_r.y * f.pose.squash.y};
    img.fill_ellipse(f.body_c, {r.x + kOutline, r.y + kOutline}, look.outline, f.pose.tilt);
    Image layer(kCanvas, kCanvas);
    // The gradient runs from the top to the bottom of the untilted ellipse, so the light keeps
    // coming from above while the body tilts.
    const float top = f.body_c.y - r.y;
    const float bottom = f.body_c.y + r.y;
    layer.fill_ellipse(f.body_c, r,
                       Paint::linear({0, top}, {0, bottom}, {{0.0f, shade(look.body, 0.22f)}, {0.5f, look.body},
                                                             {1.0f, shade(look.body, -0.12f)}}),
                       f.pose.tilt);
    layer.set_blend(engine::Blend::Atop);
    // Reaches to 19 + 15 = 34 below the centre where the body ends at 29. The overlap makes the
    // belly colour meet the lower edge, and the blend cuts off the excess.
    layer.fill_ellipse(f.body({12.0f, 19.0f}), {34.0f * f.pose.squash.x, 15.0f * f.pose.squash.y}, look.belly, f.pose.tilt);
    switch (look.markings) {
        case CatMarkings::Stripes:
            for (int i = 0; i < 4; ++i) {
                // Gives stripes at x = -30, -15, 0 and 15. They start at y = -34, outside the
                // body, so that no gap shows along the back.
                const float x = -30.0f + static_cast<float>(i) * 15.0f;
                const auto pts = bezier(f.body({x, -34.0f}), f.body({x - 2.0f, -22.0f}), f.body({x - 7.0f, -9.0f}), 8);
                layer.draw_polyline(pts, 7.0f, look.marking);
            }
            break;
        case CatMarkings::Spots:
            for (const Vec2 p : {Vec2{-26, -12}, Vec2{-6, -20}, Vec2{16, -10}, Vec2{-14, 4}, Vec2{30, -22}}) {
                layer.fill_ellipse(f.body(p), {7.5f, 6.0f}, look.marking, f.pose.tilt);
            }
            break;
        case CatMarkings::Patch:
            // The seed is fixed, so the patch keeps one outline in all frames and does not flicker
            // while the cat runs.
            layer.fill_polygon(blob(f.body({-14.0f, -14.0f}), {26.0f, 17.0f}, 0.25f, 7), look.marking);
            break;
        case CatMarkings::None:
        case CatMarkings::Socks:
            break;
    }
    // Soft light from above, shade below.
    layer.fill_ellipse(f.body({-6.0f, -16.0f}), {30.0f, 8.0f}, alpha(kWhite, 0.22f), f.pose.tilt);
    img.composite(layer);
}

// The head in its own frame: centre c, scale s. Used for the body frames and the face.
void draw_head(Image& img, const CatLook& look, Vec2 c, float s, float tilt, float ear_back, bool eyes_closed,
               bool mouth_open) {
    // Turns head coordinates into canvas pixels: scale first, then tilt about c. Sizes passed
    // beside these points are not scaled by it, which is why they carry their own factor s.
    auto H = [&](float x, float y) { return c + turn(Vec2{x, y} * s, tilt); };
    // Not multiplied by s, so the line round the head is 5 px in the body frames and in the larger
    // face alike.
    const float ow = kOutline;

    // Ears, behind the head.
    for (int i = 0; i < 2; ++i) {
        const bool front = i == 1;
        const Vec2 base = front ? Vec2{14.0f, -22.0f} : Vec2{-16.0f, -24.0f};
        const float lean = (front ? 14.0f : -10.0f) - ear_back;
        // An ear point is turned twice: by lean about the ear's own base, then with the whole head
        // inside H.
        auto E = [&](float x, float y) { return H(base.x + turn({x, y}, lean).x, base.y + turn({x, y}, lean).y); };
        const std::vector<Vec2> ear{E(-14.0f, 8.0f), E(-1.0f, -24.0f), E(14.0f, 6.0f)};
        const Color fur = front ? look.body : shade(look.body, -0.12f);
        img.fill_polygon(ear, look.outline);
        // The strokes round the corners of the triangle. At s = 1 the dark one is 14 px wide and
        // reaches 7 px out, the fur one is 4 px wide and reaches 2 px out, which leaves the usual
        // 5 px band.
        img.stroke_polygon(ear, 2.0f * ow + 4.0f * s, look.outline);
        img.stroke_polygon(ear, 4.0f * s, fur);
        img.fill_polygon(ear, fur);
        const std::vector<Vec2> inner{E(-8.5f, 7.0f), E(-1.0f, -17.0f), E(8.5f, 6.0f)};
        const Color pink = front ? kInnerEar : shade(kInnerEar, -0.15f);
        img.fill_polygon(inner, pink);
        img.stroke_polygon(inner, 3.0f * s, pink);
    }

    // Skull and cheeks.
    const Vec2 skull = H(0.0f, 0.0f);
    const Vec2 cheeks = H(3.0f, 9.0f);
    const float sr = 33.0f * s;
    const Vec2 cr{39.0f * s, 26.0f * s};
    // Both dark shapes are laid down before either fur shape, so skull and cheeks merge into one
    // outline with no line between them.
    img.fill_circle(skull, sr + ow, look.outline);
    img.fill_ellipse(cheeks, {cr.x + ow, cr.y + ow}, look.outline, tilt);
    // Sized from the target, because the head is drawn on canvases of two sizes.
    Image layer(img.width(), img.height());
    const Paint fur = Paint::linear(H(0.0f, -34.0f), H(0.0f, 36.0f),
                                    {{0.0f, shade(look.body, 0.25f)}, {0.55f, look.body}, {1.0f, shade(look.body, -0.08f)}});
    layer.fill_circle(skull, sr, fur);
    layer.fill_ellipse(cheeks, cr, fur, tilt);
    layer.set_blend(engine::Blend::Atop);
    switch (look.markings) {
        case CatMarkings::Stripes:
            for (float x : {-10.0f, 0.0f, 10.0f}) {
                // The outer stripes end lower than the middle one: for x = 10 the end is at y =
                // -15, for x = 0 at y = -20. Their upper ends lie past the skull's edge and are
                // trimmed.
                layer.draw_line(H(x, -34.0f), H(x * 0.8f, -20.0f + std::abs(x) * 0.5f), 6.0f * s, look.marking);
            }
            layer.draw_line(H(-36.0f, 2.0f), H(-24.0f, 4.0f), 5.0f * s, look.marking);
            layer.draw_line(H(-36.0f, 12.0f), H(-25.0f, 11.0f), 5.0f * s, look.marking);
            break;
        case CatMarkings::Spots:
            layer.fill_circle(H(-16.0f, -16.0f), 6.0f * s, look.marking);
            layer.fill_circle(H(-24.0f, 4.0f), 4.5f * s, look.marking);
            break;
        case CatMarkings::Patch:
            layer.fill_polygon(blob(H(-10.0f, -12.0f), Vec2{20.0f, 17.0f} * s, 0.2f, 11), look.marking);
            break;
        case CatMarkings::None:
        case CatMarkings::Socks:
            break;
    }
    // Muzzle and chin in the light fur colour.
    layer.fill_ellipse(H(22.0f, 15.0f), Vec2{18.0f, 12.0f} * s, look.belly, tilt);
    layer.fill_ellipse(H(-6.0f, -22.0f), Vec2{16.0f, 6.0f} * s, alpha(kWhite, 0.2f), tilt);
    img.composite(layer);

    // Cheek blush.
    img.fill_ellipse(H(6.0f, 15.0f), Vec2{8.0f, 5.0f} * s, alpha(kNose, 0.45f), tilt);

    // Eyes: the near one larger (three-quarter view).
    for (int i = 0; i < 2; ++i) {
        const bool near = i == 1;
        // draw_head_accessory repeats these two centres for the glasses, so move them in both
        // places.
        const Vec2 e = near ? H(15.0f, -2.0f) : H(-8.0f, -3.0f);
        const float k = (near ? 1.0f : 0.84f) * s;
        if (eyes_closed) {
            // An arc from 20 to 160 degrees passes over the top, so the closed eye is a lid arched
            // upwards, its highest point 4 * k above the eye's centre.
            const auto pts = arc(e + Vec2{0.0f, 3.0f * k}, 7.0f * k, 20.0f, 160.0f, 10);
            img.draw_polyline(pts, 4.0f * k, look.outline);
            continue;
        }
        // The centre follows the head's tilt, but the offsets inside the eye are plain canvas
        // offsets, so the pupil and highlights stay upright. Each ellipse covers part of the one
        // before: rim, iris, pupil, then the two white glints.
        img.fill_ellipse(e, Vec2{8.5f, 11.0f} * k, look.outline);
        img.fill_ellipse(e + Vec2{0.0f, 0.5f} * k, Vec2{6.5f, 9.0f} * k,
                         Paint::linear(e - Vec2{0, 9} * k, e + Vec2{0, 9} * k, shade(look.eyes, -0.2f), shade(look.eyes, 0.3f)));
        img.fill_ellipse(e + Vec2{1.0f, 1.0f} * k, Vec2{3.4f, 6.5f} * k, look.outline);
        img.fill_circle(e + Vec2{-2.2f, -4.0f} * k, 3.2f * k, kWhite);
        img.fill_circle(e + Vec2{2.6f, 4.0f} * k, 1.4f * k, alpha(kWhite, 0.85f));
    }

    // Nose, mouth, whiskers.
    const Vec2 nose = H(33.0f, 7.0f);
    const std::vector<Vec2> nose_pts{nose + Vec2{-5.0f, -3.0f} * s, nose + Vec2{4.0f, -3.5f} * s, nose + Vec2{0.0f, 3.0f} * s};
    // The dark stroke is 3 px wider than the pink one at any scale, so 1.5 px of it shows round
    // the nose.
    img.stroke_polygon(nose_pts, 4.0f * s + 3.0f, look.outline);
    img.fill_polygon(nose_pts, kNose);
    img.stroke_polygon(nose_pts, 4.0f * s, kNose);
    if (mouth_open) {
        img.fill_ellipse(H(29.0f, 17.0f), Vec2{5.5f, 6.0f} * s, look.outline, tilt);
        img.fill_ellipse(H(29.0f, 19.5f), Vec2{3.5f, 2.8f} * s, kNose, tilt);
    } else {
        // Five points form a flat W whose middle peak, at y = 11, rises towards the nose.
        const std::vector<Vec2> mouth{H(23.0f, 15.0f), H(27.0f, 18.0f), H(32.0f, 11.0f), H(36.0f, 18.0f), H(40.0f, 15.0f)};
        img.draw_polyline(mouth, 3.0f * s, look.outline);
    }
    const Color whisker = alpha(look.outline, 0.75f);
    img.draw_line(H(36.0f, 10.0f), H(50.0f, 6.0f), 2.2f * s, whisker);
    img.draw_line(H(37.0f, 14.0f), H(51.0f, 15.0f), 2.2f * s, whisker);
}

// Call it after draw_head with the same c, s and tilt: the coordinates are those of the head's own
// frame, and the pieces must cover the fur and ears already drawn.
void draw_head_accessory(Image& img, const CatLook& look, Vec2 c, float s, float tilt) {
    auto H = [&](float x, float y) { return c + turn(Vec2{x, y} * s, tilt); };
    const Color col = look.accessory_color;
    const float ow = kOutline;
    switch (look.accessory) {
        case CatAccessory::Hat: {
            const std::vector<Vec2> crown{H(-15.0f, -30.0f), H(-13.0f, -52.0f), H(13.0f, -54.0f), H(13.0f, -32.0f)};
            // The brim is painted before the crown so that the crown stands in front of it. The
            // yellow band comes last, on top of the crown.
            outlined_ellipse(img, H(-1.0f, -30.0f), Vec2{28.0f, 7.0f} * s, shade(col, -0.1f), look.outline, ow, tilt - 4.0f);
            outlined_polygon(img, crown, Paint::linear(H(-16, 0), H(14, 0), shade(col, 0.15f), shade(col, -0.15f)),
                             look.outline, ow * 0.5f);
            img.fill_polygon(std::vector<Vec2>{H(-14.0f, -35.0f), H(-14.0f, -40.0f), H(13.0f, -41.0f), H(13.0f, -36.0f)},
                             Color::rgb(0xFFD23F));
            break;
        }
        case CatAccessory::Bow: {
            const Vec2 k = H(-2.0f, -33.0f);
            const std::vector<Vec2> left{k, H(-18.0f, -44.0f), H(-20.0f, -26.0f)};
            const std::vector<Vec2> right{k, H(14.0f, -46.0f), H(17.0f, -28.0f)};
            outlined_polygon(img, left, col, look.outline, ow * 0.6f);
            outlined_polygon(img, right, col, look.outline, ow * 0.6f);
            // Both loops start at k, and the knot is drawn last to hide where they meet.
            outlined_circle(img, k, 5.5f * s, shade(col, 0.2f), look.outline, ow * 0.6f);
            break;
        }
        case CatAccessory::Glasses: {
            for (const Vec2 e : {H(15.0f, -2.0f), H(-8.0f, -3.0f)}) {
                // The dark ring spans 10.5 to 14.5 px from the centre at s = 1, and the tinted
                // lens fills exactly up to its inner edge. The thinner coloured ring on top leaves
                // 0.9 px of dark on each side.
                img.stroke_circle(e, 12.5f * s, 4.0f * s, look.outline);
                img.fill_circle(e, 10.5f * s, alpha(Color::rgb(0xBFE8FF), 0.25f));
                img.stroke_circle(e, 12.5f * s, 2.2f * s, col);
            }
            img.draw_line(H(-2.0f, -6.0f), H(4.0f, -6.0f), 3.5f * s, look.outline);
            break;
        }
        case CatAccessory::Crown: {
            const std::vector<Vec2> pts{H(-18.0f, -28.0f), H(-20.0f, -48.0f), H(-9.0f, -38.0f), H(0.0f, -53.0f),
                                        H(9.0f, -39.0f), H(20.0f, -49.0f), H(17.0f, -28.0f)};
            outlined_polygon(img, pts, Paint::linear(H(0, -53), H(0, -28), Color::rgb(0xFFF07A), Color::rgb(0xF5A623)),
                             look.outline, ow * 0.6f);
            img.fill_circle(H(0.0f, -36.0f), 3.5f * s, Color::rgb(0x3CC8FF));
            break;
        }
        // Scarf and collar belong to the neck and are drawn by draw_neck_accessory, so they do not
        // appear on the face picture.
        case CatAccessory::None:
        case CatAccessory::Scarf:
        case CatAccessory::Collar:
            break;
    }
}

// Called twice for a frame: with behind set before the head is drawn, and without it afterwards.
// Only the scarf has a part for the first call; a collar waits for the second.
void draw_neck_accessory(Image& img, const Frame& f, Vec2 head_c, bool behind) {
    const CatLook& look = f.look;
    const Color col = look.accessory_color;
    // Takes the middle between a point on the shoulders and one below the head, so the band
    // follows both. In the idle pose these are {118, 90} and {126, 87}, which gives {122, 88.5}.
    const Vec2 neck = lerp(f.body({36.0f, -14.0f}), head_c + Vec2{-6.0f, 24.0f}, 0.5f);
    if (look.accessory == CatAccessory::Scarf) {
        if (behind) {
            // The loose end flies back over the shoulders.
            const std::vector<Vec2> end{neck + Vec2{-6.0f, -2.0f}, neck + Vec2{-24.0f, -6.0f}, neck + Vec2{-38.0f, 2.0f}};
            outlined_polyline(img, end, 11.0f, shade(col, -0.15f), look.outline, kOutline * 0.7f);
            return;
        }
        const std::vector<Vec2> band{neck + Vec2{-14.0f, -6.0f}, neck + Vec2{0.0f, 2.0f}, neck + Vec2{16.0f, -2.0f}};
        outlined_polyline(img, band, 13.0f, col, look.outline, kOutline * 0.7f);
        img.draw_line(neck + Vec2{-6.0f, -1.0f}, neck + Vec2{-4.0f, 1.0f}, 3.0f, alpha(kWhite, 0.6f));
        img.draw_line(neck + Vec2{6.0f, 1.0f}, neck + Vec2{8.0f, -1.0f}, 3.0f, alpha(kWhite, 0.6f));
    } else if (look.accessory == CatAccessory::Collar && !behind) {
        const std::vector<Vec2> band{neck + Vec2{-12.0f, -6.0f}, neck + Vec2{0.0f, 1.0f}, neck + Vec2{14.0f, -3.0f}};
        outlined_polyline(img, band, 7.0f, col, look.outline, kOutline * 0.6f);
        outlined_circle(img, neck + Vec2{2.0f, 8.0f}, 6.0f,
                        Paint::radial(neck + Vec2{0.0f, 6.0f}, 7.0f, Color::rgb(0xFFF3A0), Color::rgb(0xE8A317)),
                        look.outline, 2.5f);
    }
}

// Paints from back to front, and the order makes the overlaps: tail and far legs first, then the
// near legs, whose tops the body hides, then the scarf's loose end, the head over it, and last the
// band at the throat.
Image draw_frame(const CatLook& look, const Pose& pose) {
    Image img(kCanvas, kCanvas);
    Frame f{look, pose, Vec2{82.0f, 104.0f} + pose.body_shift};
    draw_tail(img, f);
    // The far hips sit 10 px further back than the near ones, so in a pose with matching angles
    // the far legs still show.
    draw_leg(img, f, {22.0f, 10.0f}, pose.front_far, false);
    draw_leg(img, f, {-36.0f, 8.0f}, pose.back_far, false);
    draw_leg(img, f, {-26.0f, 12.0f}, pose.back_near, true);
    draw_leg(img, f, {32.0f, 12.0f}, pose.front_near, true);
    draw_body(img, f);
    draw_neck_accessory(img, f, f.body({48.0f, -42.0f}), true);
    const Vec2 head = f.body({50.0f, -41.0f}) + pose.head_shift;
    // The head takes only half of the body's tilt, so the cat keeps looking ahead: in the jump
    // pose -6 + 16 / 2 leaves 2 degrees.
    const float head_tilt = pose.head_tilt + pose.tilt * 0.5f;
    draw_head(img, look, head, 1.0f, head_tilt, pose.ear_back, pose.eyes_closed, pose.mouth_open);
    draw_head_accessory(img, look, head, 1.0f, head_tilt);
    draw_neck_accessory(img, f, head, false);
    return img;
}

// The head alone, for the face picture, in a neutral pose with open eyes and a closed mouth.
Image draw_face(const CatLook& look) {
    Image img(kCatFacePixels, kCatFacePixels);
    const float s = 1.2f;
    // The head is not symmetric about c: the ears rise about 48 units above it while the cheeks
    // end 35 below, and the whiskers reach out to the right. Moving c left and down balances that
    // on the canvas.
    const Vec2 c{kCatFacePixels * 0.5f - 6.0f, kCatFacePixels * 0.5f + 10.0f};
    draw_head(img, look, c, s, 0.0f, 0.0f, false, false);
    draw_head_accessory(img, look, c, s, 0.0f);
    return img;
}

// The near hips lie at y = 116 and the legs are almost straight, so the outlined paws end near y =
// 177, inside the 192 px canvas. Longer legs or a lower body use up the remaining 15 px.
Pose idle_pose() {
    Pose p;
    p.front_near = {4.0f, 0.0f};
    p.front_far = {-4.0f, 0.0f};
    p.back_near = {-4.0f, 0.0f};
    p.back_far = {4.0f, 0.0f};
    p.tail_lift = 72.0f;
    p.tail_curl = 45.0f;
    p.head_tilt = 4.0f;
    return p;
}

// A gallop in four drawings: reach, gather, bunch, push.
Pose run_pose(int i) {
    Pose p;
    // cat_art asks for 0 to 3, and the last drawing is the default branch. The body's height runs
    // 8, 2, -4, -1 px through the cycle, lowest in the stretched first drawing and highest in the
    // third, where the legs are gathered under it.
    switch (i) {
        case 0:
            p.body_shift = {0.0f, 8.0f};
            p.tilt = 3.0f;
            p.front_near = {58.0f, -28.0f};
            p.front_far = {40.0f, -20.0f};
            p.back_near = {-52.0f, 10.0f};
            p.back_far = {-36.0f, 8.0f};
            p.tail_lift = 30.0f;
            p.tail_curl = 25.0f;
            break;
        case 1:
            p.body_shift = {0.0f, 2.0f};
            p.tilt = 0.0f;
            p.front_near = {14.0f, -6.0f};
            p.front_far = {-6.0f, 0.0f};
            p.back_near = {-20.0f, 20.0f};
            p.back_far = {-4.0f, 10.0f};
            p.tail_lift = 38.0f;
            p.tail_curl = 32.0f;
            break;
        case 2:
            p.body_shift = {0.0f, -4.0f};
            p.tilt = -2.0f;
            p.squash = {0.95f, 1.04f};
            p.front_near = {-30.0f, 40.0f};
            p.front_far = {-18.0f, 30.0f};
            p.back_near = {34.0f, -12.0f};
            p.back_far = {22.0f, -8.0f};
            p.tail_lift = 46.0f;
            p.tail_curl = 40.0f;
            break;
        default:
            p.body_shift = {0.0f, -1.0f};
            p.tilt = 2.0f;
            p.front_near = {30.0f, -40.0f};
            p.front_far = {18.0f, -30.0f};
            p.back_near = {-34.0f, 4.0f};
            p.back_far = {-14.0f, 8.0f};
            p.tail_lift = 36.0f;
            p.tail_curl = 28.0f;
            break;
    }
    return p;
}

// Tilting the body by 16 degrees lifts the head, and the shift of {8, 8} makes up for it: the head
// lands near {133, 61}, close to the {132, 63} of the idle pose, so ears and hats keep their room
// on the canvas.
Pose jump_pose() {
    Pose p;
    p.body_shift = {8.0f, 8.0f};
    p.tilt = 16.0f;
    p.squash = {1.1f, 0.9f};
    p.front_near = {78.0f, -30.0f};
    p.front_far = {62.0f, -24.0f};
    p.back_near = {-48.0f, 4.0f};
    p.back_far = {-34.0f, 4.0f};
    p.tail_lift = 14.0f;
    p.tail_curl = 30.0f;
    p.ear_back = 12.0f;
    p.head_tilt = -6.0f;
    return p;
}

Pose fall_pose() {
    Pose p;
    p.body_shift = {0.0f, -6.0f};
    p.tilt = -10.0f;
    p.front_near = {34.0f, 4.0f};
    p.front_far = {22.0f, 0.0f};
    p.back_near = {16.0f, 8.0f};
    p.back_far = {4.0f, 6.0f};
    p.tail_lift = 82.0f;
    p.tail_curl = 18.0f;
    p.ear_back = -6.0f;
    p.head_tilt = 8.0f;
    // The downward tilt swings the head to the right, to about x = 138. Pulling it back 5 px keeps
    // the whiskers inside the canvas.
    p.head_shift = {-5.0f, 0.0f};
    p.mouth_open = true;
    return p;
}

// The body is flattened and lowered, and the strongly bent knees make up for it. The near front
// leg, at 48 and then -22 degrees, reaches down only 38 px instead of 48, so its paw ends about 2
// px from its idle height while the head sinks by 26 px.
Pose land_pose() {
    Pose p;
    p.squash = {1.16f, 0.8f};
    p.front_near = {48.0f, -70.0f};
    p.front_far = {34.0f, -60.0f};
    p.back_near = {-50.0f, 70.0f};
    p.back_far = {-36.0f, 60.0f};
    p.body_shift = {2.0f, 10.0f};
    p.head_shift = {-6.0f, 8.0f};
    p.tail_lift = 44.0f;
    p.tail_curl = 40.0f;
    p.ear_back = 14.0f;
    p.eyes_closed = true;
    return p;
}

}  // namespace

// These names must match, one for one, the pieces the draw function in cat_art makes. The first
// also goes into the group's cache file name. The list is built on the first call and lives until
// the program ends, so the reference stays valid.
const std::vector<std::string>& cat_frame_suffixes() {
    static const std::vector<std::string> names{"run_0", "run_1", "run_2", "run_3", "jump",
                                                "fall",  "land",  "idle",  "face"};
    return names;
}

// Describes the cat's pictures without drawing them: the names are ready at once, while the
// painting waits until draw is called. A new frame needs a suffix above and a piece below, because
// ArtCache::load refuses a file whose picture count or names differ from the group's.
ArtGroup cat_art(const std::string& prefix, const CatLook& look) {
    ArtGroup g;
    for (const auto& s : cat_frame_suffixes()) g.names.push_back(prefix + "_" + s);
    // Prefix and look are captured by value, since draw may run long after the caller's arguments
    // are gone.
    g.draw = [prefix, look]() {
        std::vector<ArtPiece> out;
        engine::TextureOptions opts;
        opts.pixels_per_unit = kArtPixelsPerUnit;
        for (int i = 0; i < 4; ++i) out.push_back({prefix + "_run_" + std::to_string(i), draw_frame(look, run_pose(i)), opts});
        out.push_back({prefix + "_jump", draw_frame(look, jump_pose()), opts});
        out.push_back({prefix + "_fall", draw_frame(look, fall_pose()), opts});
        out.push_back({prefix + "_land", draw_frame(look, land_pose()), opts});
        out.push_back({prefix + "_idle", draw_frame(look, idle_pose()), opts});
        engine::TextureOptions face = opts;
        // The face differs from the other pieces only in this density; its remaining options are
        // those of the world frames.
        face.density = kUiDensity;
        out.push_back({prefix + "_face", draw_face(look), face});
        return out;
    };
    return g;
}

// Draws all nine pictures on the spot and makes a texture from each under its piece name, without
// going through the disk cache.
void register_cat(engine::Renderer& renderer, const std::string& prefix, const CatLook& look) {
    for (ArtPiece& p : cat_art(prefix, look).draw()) renderer.create_texture(p.image, p.name, p.options);
}

}  // namespace game
