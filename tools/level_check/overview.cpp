/*
 * Draws a checked level as one picture: a header with title, verdict, figures, failures and
 * legend, then the course cut into stacked rows, each with a metre ruler below. draw_overview
 * measures first, because the image size is fixed when it is created: it settles the stretch of x,
 * the range of heights, the wrapped figure lines and the legend's line count. It then paints each
 * row on its own canvas, where a View turns world metres into pixels and draw_row lays the
 * scenery, solution path and death marks over each other. The small helpers above draw_row paint
 * one kind of mark each, and the legend reuses several of them so its samples match the map.
 */
#include "overview.h"

#include "canvas_text.h"
#include "palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace levelcheck {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kMargin = 16.0f;       // px around the picture
constexpr float kRulerHeight = 18.0f;  // px under each row for its metre marks
constexpr float kRowGap = 10.0f;       // px between rows
constexpr float kLegendLine = 20.0f;   // px per legend line
constexpr int kFiguresPx = 14;         // text size of the title's figures
constexpr float kBandLabelRoom = 110.0f;  // px of band a "reverse gravity" label needs
constexpr float kJumpBreak = 4.0f;     // m between two frames: a rewind or a ride, not a run
// Visible range of heights: the lowest floor and the highest ceiling of any level stay inside.
constexpr float kLowestY = -30.0f;
constexpr float kHighestY = 45.0f;
// Deep ground blocks only count with their top: their bottom is far below anything to see.
constexpr float kThinShape = 6.0f;
constexpr float kMinSpan = 80.0f;       // m: a short scene still gets room for its title and legend
constexpr float kNoFinishSpan = 400.0f; // m shown at most of a scene without a finish

// Replaces the alpha instead of scaling it, so a colour that was already see-through does not get
// fainter twice.
Color with_alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

/// World metres to pixels of one row canvas.
struct View {
    float x0 = 0.0f;
    float ymax = 0.0f;
    float s = kPxPerMetre;
    // World y grows upwards and pixel y downwards, hence the flip around ymax: a point at ymax
    // lands on pixel row 0, and one 2 m lower lands at 2 * s.
    Vec2 operator()(Vec2 w) const { return {(w.x - x0) * s, (ymax - w.y) * s}; }
    float len(float metres) const { return metres * s; }
};

// The box is turned in world space and mapped to pixels afterwards. Since the mapping flips y, a
// counter-clockwise angle still looks counter-clockwise in the picture; turning the pixels instead
// would mirror it.
std::array<Vec2, 4> corners(const View& v, const Shape& sh) {
    const Vec2 h{sh.size.x * 0.5f, sh.size.y * 0.5f};
    const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = v(sh.center + engine::rotate(local[i], sh.rotation));
    return out;
}

// Uses the axis-aligned bounds, so a turned box gives the rectangle around it, not its own
// outline. Width and height are kept at 1 px or more so thin triggers and slabs don't vanish at
// this scale.
Rect rect_of(const View& v, const Shape& sh) {
    const Vec2 a = v({sh.left(), sh.top()});
    const Vec2 b = v({sh.right(), sh.bottom()});
    return {a.x, a.y, std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y)};
}

// Circles are kept at a radius of at least 1.5 px and unturned boxes at 1 px through rect_of.
// Turned boxes go through their real corners and have no minimum size.
void fill_shape(Image& img, const View& v, const Shape& sh, const Paint& p) {
    if (sh.circle) {
        img.fill_circle(v(sh.center), std::max(1.5f, v.len(sh.radius)), p);
    } else if (sh.rotation == 0.0f) {
        img.fill_rect(rect_of(v, sh), p);
    } else {
        const auto c = corners(v, sh);
        img.fill_polygon(c, p);
    }
}

void stroke_shape(Image& img, const View& v, const Shape& sh, float width, const Paint& p) {
    if (sh.circle) {
        img.stroke_circle(v(sh.center), std::max(1.5f, v.len(sh.radius)), width, p);
    } else {
        const auto c = corners(v, sh);
        img.stroke_polygon(c, width, p);
    }
}

// Works in pixels. The last dash is cut at the end point: a 20 px line with dash 5 and gap 3 gets
// 0-5, 8-13 and 16-20. dash + gap must be above zero or the loop never ends. Lines under half a
// pixel are skipped, which also avoids dividing by a zero length.
void dashed_line(Image& img, Vec2 a, Vec2 b, float width, float dash, float gap, const Paint& p) {
    const Vec2 d = b - a;
    const float len = d.length();
    if (len < 0.5f) return;
    const Vec2 u = d / len;
    for (float t = 0.0f; t < len; t += dash + gap) img.draw_line(a + u * t, a + u * std::min(len, t + dash), width, p);
}

// `from` only gives the direction; the head reaches back `size` pixels from the tip and is 1.1 *
// size wide at its base. Without a direction to point in (under 1 px) nothing is drawn.
void arrow_head(Image& img, Vec2 from, Vec2 tip, float size, const Paint& p) {
    const Vec2 d = tip - from;
    const float len = d.length();
    if (len < 1.0f) return;
    const Vec2 u = d / len;
    const Vec2 n{-u.y, u.x};
    const std::array<Vec2, 3> tri = {tip, tip - u * size + n * (size * 0.55f), tip - u * size - n * (size * 0.55f)};
    img.fill_polygon(tri, p);
}

void cross(Image& img, Vec2 c, float r, float width, const Paint& p) {
    img.draw_line(c + Vec2{-r, -r}, c + Vec2{r, r}, width, p);
    img.draw_line(c + Vec2{-r, r}, c + Vec2{r, -r}, width, p);
}

// Ten points 36 degrees apart, alternating between the outer radius and 45 % of it. Pixel y grows
// downwards, so starting at -90 degrees puts the first tip straight up.
void star(Image& img, Vec2 c, float r, const Paint& p) {
    std::array<Vec2, 10> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = engine::deg_to_rad(-90.0f + 36.0f * static_cast<float>(i));
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        pts[static_cast<std::size_t>(i)] = c + Vec2{std::cos(a) * rr, std::sin(a) * rr};
    }
    img.fill_polygon(pts, p);
}

void diamond(Image& img, Vec2 c, float r, const Paint& fill, const Paint& edge) {
    const std::array<Vec2, 4> pts = {c + Vec2{0, -r * 1.3f}, c + Vec2{r, 0}, c + Vec2{0, r * 1.3f}, c + Vec2{-r, 0}};
    img.fill_polygon(pts, fill);
    img.stroke_polygon(pts, 1.0f, edge);
}

// `base` is the foot of the pole; the cloth hangs from the pole's top and flies to the right. All
// lengths are in pixels, so the map passes metres through View::len while the legend passes fixed
// sizes. `cloth` has no effect on a checkered flag.
void flag(Image& img, Vec2 base, float pole, float w, float h, const Color& cloth, bool checkered) {
    const Vec2 top = base - Vec2{0, pole};
    img.draw_line(base, top, 2.0f, kInk);
    if (!checkered) {
        const std::array<Vec2, 3> tri = {top, top + Vec2{w, h * 0.5f}, top + Vec2{0, h}};
        img.fill_polygon(tri, cloth);
        img.stroke_polygon(tri, 1.0f, kInk);
        return;
    }
    constexpr int kCols = 4;
    constexpr int kRows = 3;
    const float cw = w / kCols;
    const float ch = h / kRows;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Color col = (r + c) % 2 == 0 ? Color::rgb(0x111111) : Color::rgb(0xFFFFFF);
            img.fill_rect({top.x + static_cast<float>(c) * cw, top.y + static_cast<float>(r) * ch, cw, ch}, col);
        }
    }
    img.stroke_rounded_rect({top.x, top.y, w, h}, 0.0f, 1.0f, kInk);
}

void kill_floor(Image& img, const View& v, const Shape& sh) {
    fill_shape(img, v, sh, kind_colour(Kind::KillFloor));
    // The stripes are upright rectangles taken from the bounds, which would stick out of a circle
    // or a turned box, so those keep the plain fill.
    if (sh.circle || sh.rotation != 0.0f) return;
    // Warning-tape stripes, one light bar a metre.
    const Rect r = rect_of(v, sh);
    // Stripes count from the shape's own left edge, and the last is cut at its right edge: a floor
    // 2.3 m wide gets bars at 0-0.5, 1-1.5 and 2-2.3 m.
    for (float x = r.x; x < r.right(); x += v.len(1.0f)) {
        img.fill_rect({x, r.y, std::min(v.len(0.5f), r.right() - x), r.h}, Color::rgb(0xD32F2F));
    }
}

void treadmill(Image& img, const View& v, const Shape& sh) {
    fill_shape(img, v, sh, kind_colour(Kind::Treadmill));
    const Rect r = rect_of(v, sh);
    const float mid = r.y + r.h * 0.5f;
    const float a = std::max(2.0f, r.h * 0.35f);
    // Stopping `a` short of the right edge keeps the last chevron's tip, at x + a, on the belt.
    // With `a` under a metre, a 6 m belt gets chevrons at 1, 3 and 5 m.
    for (float x = r.x + v.len(1.0f); x < r.right() - a; x += v.len(2.0f)) {
        const std::array<Vec2, 3> chevron = {Vec2{x, mid - a}, Vec2{x + a, mid}, Vec2{x, mid + a}};
        img.draw_polyline(chevron, 1.5f, Color::rgb(0x424242));
    }
}

void solid(Image& img, const View& v, const Shape& sh, const std::string& theme) {
    fill_shape(img, v, sh, kind_colour(sh.kind));
    if (sh.circle || sh.rotation != 0.0f) return;
    // The surface the cat runs on: a floor's top, a ceiling's underside.
    const Rect r = rect_of(v, sh);
    // The line is 3 px thick, so moving its centre 1.5 px inwards keeps it inside the block and
    // its outer edge flush with the surface.
    const float y = sh.kind == Kind::Ceiling ? r.bottom() - 1.5f : r.y + 1.5f;
    img.draw_line({r.x, y}, {r.right(), y}, 3.0f, theme_colour(theme));
}

void checkpoint(Image& img, const View& v, const Shape& sh) {
    const Vec2 base = v({sh.center.x, sh.bottom()});
    flag(img, base, v.len(3.4f), v.len(1.6f), v.len(1.1f), kind_colour(Kind::Checkpoint), false);
}

void end_flag(Image& img, const View& v, const Shape& sh) {
    const Vec2 base = v({sh.center.x, sh.bottom()});
    // The pole is as tall as the trigger but at least 3 m, so a low trigger still gets a readable
    // flag.
    const float pole = std::max(v.len(3.0f), v.len(sh.size.y));
    flag(img, base, pole, v.len(1.8f), v.len(1.35f), kInk, true);
}

void finish(Image& img, const View& v, const Shape& sh, CanvasText& text) {
    fill_shape(img, v, sh, kind_colour(Kind::Finish));
    stroke_shape(img, v, sh, 1.5f, kind_edge(Kind::Finish));
    text.draw(img, v({sh.center.x, sh.top()}) + Vec2{0, -2}, "LC", 11, kInk, true, Anchor::BottomCenter);
}

void jump_pad(Image& img, const View& v, const Shape& sh) {
    fill_shape(img, v, sh, kind_colour(Kind::JumpPad));
    stroke_shape(img, v, sh, 1.0f, kind_edge(Kind::JumpPad));
    const Vec2 top = v({sh.center.x, sh.top()});
    // The arrow has a fixed length of 2.2 m: it marks the pad and its upward push, not how high
    // the cat will fly.
    const Vec2 tip = top - Vec2{0, v.len(2.2f)};
    img.draw_line(top, tip, 2.0f, kind_edge(Kind::JumpPad));
    arrow_head(img, top, tip, 6.0f, kind_edge(Kind::JumpPad));
}

// Doors and pickups keep their own colour; a link of any other kind is drawn as a moving one. A
// door's far end is an open ring instead of a dot, so the way out can be told from the way in.
void link(Image& img, const View& v, const Link& l) {
    const Color c = kind_colour(l.kind == Kind::Door || l.kind == Kind::Pickup ? l.kind : Kind::Moving);
    const Vec2 a = v(l.from);
    const Vec2 b = v(l.to);
    dashed_line(img, a, b, 1.5f, 5.0f, 3.0f, with_alpha(c, 0.8f));
    img.fill_circle(a, 2.5f, c);
    if (l.kind == Kind::Door) {
        img.stroke_circle(b, 4.0f, 2.0f, c);
    } else {
        img.fill_circle(b, 2.5f, c);
    }
    arrow_head(img, a, b, 7.0f, c);
}

// Draws the parts of the route between lo and hi as separate polylines. `cur` holds the piece
// being built, in pixels; flush draws it when it has at least two points and starts a new one.
void path(Image& img, const View& v, const std::vector<Vec2>& pts, float lo, float hi) {
    std::vector<Vec2> cur;
    const auto flush = [&] {
        if (cur.size() >= 2) img.draw_polyline(cur, 2.0f, kPathColour);
        cur.clear();
    };
    const auto add = [&](Vec2 w) {
        const Vec2 p = v(w);
        // Points closer than a pixel add nothing to the line.
        if (cur.empty() || (p - cur.back()).sqr_length() >= 0.6f) cur.push_back(p);
    };
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const bool jump = i > 0 && (std::abs(pts[i].x - pts[i - 1].x) > kJumpBreak ||
                                    std::abs(pts[i].y - pts[i - 1].y) > kJumpBreak);
        // Flush before looking at the range, so a rewind or ride never becomes a straight stroke
        // across the map. With `cur` then empty, the neighbour on the far side of the jump is not
        // joined on either.
        if (jump) flush();
        const bool in = pts[i].x >= lo && pts[i].x <= hi;
        if (in) {
            // On entering the range the point before it is added too, and on leaving it the first
            // point outside. With lo = 100 and points at x = 98 and 101, the line starts at 98 and
            // so crosses the edge instead of beginning short of it.
            if (cur.empty() && i > 0 && !jump) add(pts[i - 1]);
            add(pts[i]);
        } else if (!cur.empty()) {
            add(pts[i]);
            flush();
        }
    }
    flush();
}

// A pin pointing down at the spot, standing above the cat's head.
void naive_stop(Image& img, Vec2 at) {
    const Vec2 tip = at - Vec2{0, 8};
    const std::array<Vec2, 3> tri = {tip, tip + Vec2{-6, -10}, tip + Vec2{6, -10}};
    img.draw_line(tip + Vec2{0, -10}, tip + Vec2{0, -22}, 2.0f, kNaiveDeathColour);
    img.fill_polygon(tri, kNaiveDeathColour);
}

// Tests the bounds, edges included, so a shape lying across the seam of two rows is drawn in both.
bool overlaps(const Shape& s, float lo, float hi) { return s.right() >= lo && s.left() <= hi; }

// Paints one row's canvas from back to front. Nothing here sorts by depth, so the order of the
// calls is the order of the layers.
void draw_row(Image& img, const View& v, const OverviewData& d, RowSpan span, CanvasText& text) {
    // Four metres of slack on both sides let things centred just past the row's ends still show
    // the part that reaches in, such as a flag's cloth or half a cross.
    const float lo = span.x0 - 4.0f;
    const float hi = span.x1 + 4.0f;
    // Metre grid: a faint line every 10 m, a firmer one every 50 m.
    for (float x = std::ceil(span.x0 / 10.0f) * 10.0f; x <= span.x1; x += 10.0f) {
        // abs keeps marks left of zero right as well: x = -50 gives 0 and is major, x = -30 gives
        // 30 and is not.
        const bool major = std::fmod(std::abs(x), 50.0f) < 0.01f;
        const float px = v({x, 0}).x;
        img.fill_rect({px - 0.5f, 0, 1.0f, static_cast<float>(img.height())},
                      with_alpha(kInk, major ? 0.14f : 0.06f));
    }
    for (const Band& b : d.map.reverse_bands) {
        if (b.x1 < lo || b.x0 > hi) continue;
        // y1 is the band's upper edge in the world, so it pairs with x0 to give the top left
        // pixel; y0 gives the bottom right.
        const Vec2 a = v({b.x0, b.y1});
        const Vec2 c = v({b.x1, b.y0});
        img.fill_rect({a.x, a.y, c.x - a.x, c.y - a.y}, with_alpha(kReverseColour, 0.16f));
        dashed_line(img, {a.x, a.y}, {a.x, c.y}, 1.5f, 6.0f, 4.0f, kReverseColour);
        dashed_line(img, {c.x, a.y}, {c.x, c.y}, 1.5f, 6.0f, 4.0f, kReverseColour);
        // The label goes where the band shows, also when it began in the row before; a
        // sliver at a row's end leaves it to the next row.
        const float shown_x = std::max(a.x, 0.0f);
        if (std::min(c.x, static_cast<float>(img.width())) - shown_x >= kBandLabelRoom) {
            text.draw(img, {shown_x + 4.0f, a.y + 3.0f}, "reverse gravity", 11, kReverseColour, true);
        }
    }
    // Goes through all shapes once per call, so layers follow the calls below and not the order of
    // objects in the scene. Within one call the map's order holds.
    const auto each = [&](std::initializer_list<Kind> kinds, const std::function<void(const Shape&)>& fn) {
        for (const Shape& s : d.map.shapes) {
            if (std::find(kinds.begin(), kinds.end(), s.kind) != kinds.end() && overlaps(s, lo, hi)) fn(s);
        }
    };
    // The LC trigger goes first so that a tall one lies behind the ground instead of hiding it.
    // Routes are drawn before the movers, and coins, diamonds and pickups after movers, hazards
    // and doors, so these small marks stay visible.
    each({Kind::Finish}, [&](const Shape& s) { finish(img, v, s, text); });
    each({Kind::Solid, Kind::Ceiling}, [&](const Shape& s) { solid(img, v, s, d.theme); });
    each({Kind::Treadmill}, [&](const Shape& s) { treadmill(img, v, s); });
    each({Kind::KillFloor}, [&](const Shape& s) { kill_floor(img, v, s); });
    for (const Link& l : d.map.links) {
        if (std::max(l.from.x, l.to.x) >= lo && std::min(l.from.x, l.to.x) <= hi) link(img, v, l);
    }
    each({Kind::Platform, Kind::Moving}, [&](const Shape& s) {
        fill_shape(img, v, s, kind_colour(s.kind));
        stroke_shape(img, v, s, 1.2f, kind_edge(s.kind));
    });
    each({Kind::HazardZone}, [&](const Shape& s) {
        fill_shape(img, v, s, kind_colour(s.kind));
        stroke_shape(img, v, s, 1.2f, kind_edge(s.kind));
    });
    each({Kind::Hazard}, [&](const Shape& s) {
        fill_shape(img, v, s, kind_colour(s.kind));
        stroke_shape(img, v, s, 1.5f, kind_edge(s.kind));
    });
    each({Kind::JumpPad}, [&](const Shape& s) { jump_pad(img, v, s); });
    each({Kind::Door}, [&](const Shape& s) {
        fill_shape(img, v, s, kind_colour(s.kind));
        stroke_shape(img, v, s, 1.2f, kind_edge(s.kind));
    });
    each({Kind::Checkpoint}, [&](const Shape& s) { checkpoint(img, v, s); });
    each({Kind::End}, [&](const Shape& s) { end_flag(img, v, s); });
    each({Kind::Coin}, [&](const Shape& s) {
        // Drawn at 80 % of the coin's own radius, or of half its width if its shape is a box, but
        // never under 2.4 px.
        const float r = std::max(2.4f, v.len(s.circle ? s.radius : s.size.x * 0.5f) * 0.8f);
        img.fill_circle(v(s.center), r, kind_colour(Kind::Coin));
        img.stroke_circle(v(s.center), r, 1.0f, kind_edge(Kind::Coin));
    });
    each({Kind::Diamond}, [&](const Shape& s) {
        diamond(img, v(s.center), std::max(3.0f, v.len(0.5f)), kind_colour(Kind::Diamond), kind_edge(Kind::Diamond));
    });
    each({Kind::Pickup}, [&](const Shape& s) { star(img, v(s.center), std::max(4.0f, v.len(0.7f)), kind_colour(Kind::Pickup)); });

    // The run goes on top of the scenery. The solution's deaths come last and largest, so naive
    // crosses at the same spot can't cover them.
    path(img, v, d.path, lo, hi);
    for (const Vec2& t : d.taps) {
        if (t.x >= lo && t.x <= hi) img.stroke_circle(v(t), 4.0f, 2.0f, kTapColour);
    }
    for (const Vec2& p : d.naive_deaths) {
        if (p.x >= lo && p.x <= hi) cross(img, v(p), 3.5f, 2.0f, kNaiveDeathColour);
    }
    if (d.naive_stop && d.naive_stop->x >= lo && d.naive_stop->x <= hi) naive_stop(img, v(*d.naive_stop));
    for (const Vec2& p : d.deaths) {
        if (p.x >= lo && p.x <= hi) cross(img, v(p), 7.0f, 3.0f, kDeathColour);
    }
}

// Draws on the whole picture, not the row's canvas, so `left` is added to the pixel x that View
// gives. Start and step must stay equal to those of the grid in draw_row, or the ticks no longer
// meet its lines.
void ruler(Image& img, float left, float top, const View& v, RowSpan span, CanvasText& text) {
    for (float x = std::ceil(span.x0 / 10.0f) * 10.0f; x <= span.x1; x += 10.0f) {
        const bool major = std::fmod(std::abs(x), 50.0f) < 0.01f;
        const float px = left + v({x, 0}).x;
        img.fill_rect({px - 0.5f, top, 1.0f, major ? 6.0f : 3.0f}, kInk);
        if (major) {
            text.draw(img, {px, top + 5.0f}, std::to_string(static_cast<int>(std::lround(x))) + " m", 10, kInk, false,
                      Anchor::TopCenter);
        }
    }
}

// --- legend -----------------------------------------------------------------------------

using Swatch = std::function<void(Image&, Vec2 centre)>;

// A swatch gets the centre of its sample and draws around it in fixed pixels, so legend samples
// don't follow the map's scale.
struct LegendEntry {
    std::string label;
    Swatch swatch;
};

// The returned function runs after this call has ended, so it must capture `k` and `edge` by
// value.
Swatch box_swatch(Kind k, bool edge = true) {
    return [k, edge](Image& img, Vec2 c) {
        const Rect r{c.x - 7.0f, c.y - 5.0f, 14.0f, 10.0f};
        img.fill_rect(r, kind_colour(k));
        if (edge) img.stroke_rounded_rect(r, 0.0f, 1.0f, kind_edge(k));
    };
}

std::vector<LegendEntry> legend_entries(const std::string& theme) {
    std::vector<LegendEntry> e;
    e.push_back({"ground", [theme](Image& img, Vec2 c) {
                     img.fill_rect({c.x - 7, c.y - 5, 14, 10}, kind_colour(Kind::Solid));
                     img.draw_line({c.x - 7, c.y - 4}, {c.x + 7, c.y - 4}, 2.5f, theme_colour(theme));
                 }});
    e.push_back({"ceiling", box_swatch(Kind::Ceiling, false)});
    e.push_back({"platform", box_swatch(Kind::Platform)});
    e.push_back({"moving (route)", [](Image& img, Vec2 c) {
                     img.fill_rect({c.x - 7, c.y - 2, 8, 6}, kind_colour(Kind::Moving));
                     dashed_line(img, {c.x + 1, c.y - 4}, {c.x + 9, c.y - 4}, 1.5f, 3.0f, 2.0f, kind_colour(Kind::Moving));
                 }});
    e.push_back({"hazard", box_swatch(Kind::Hazard)});
    e.push_back({"hazard trigger", box_swatch(Kind::HazardZone)});
    e.push_back({"kill floor", [](Image& img, Vec2 c) {
                     img.fill_rect({c.x - 7, c.y - 5, 14, 10}, kind_colour(Kind::KillFloor));
                     for (float x = c.x - 7; x < c.x + 7; x += 5) img.fill_rect({x, c.y - 5, 2.5f, 10}, Color::rgb(0xD32F2F));
                 }});
    e.push_back({"coin", [](Image& img, Vec2 c) {
                     img.fill_circle(c, 4.0f, kind_colour(Kind::Coin));
                     img.stroke_circle(c, 4.0f, 1.0f, kind_edge(Kind::Coin));
                 }});
    e.push_back({"diamond", [](Image& img, Vec2 c) {
                     diamond(img, c, 4.5f, kind_colour(Kind::Diamond), kind_edge(Kind::Diamond));
                 }});
    e.push_back({"key / power-up (flight)", [](Image& img, Vec2 c) {
                     star(img, c + Vec2{-3, 0}, 6.0f, kind_colour(Kind::Pickup));
                     dashed_line(img, {c.x + 3, c.y}, {c.x + 9, c.y}, 1.5f, 3.0f, 2.0f, kind_colour(Kind::Pickup));
                 }});
    e.push_back({"checkpoint", [](Image& img, Vec2 c) {
                     flag(img, c + Vec2{-4, 7}, 14.0f, 10.0f, 7.0f, kind_colour(Kind::Checkpoint), false);
                 }});
    e.push_back({"jump pad", [](Image& img, Vec2 c) {
                     img.fill_rect({c.x - 6, c.y + 2, 12, 5}, kind_colour(Kind::JumpPad));
                     img.draw_line({c.x, c.y + 2}, {c.x, c.y - 4}, 2.0f, kind_edge(Kind::JumpPad));
                     arrow_head(img, {c.x, c.y + 2}, {c.x, c.y - 7}, 5.0f, kind_edge(Kind::JumpPad));
                 }});
    e.push_back({"door (ride)", [](Image& img, Vec2 c) {
                     img.fill_rect({c.x - 7, c.y - 6, 5, 12}, kind_colour(Kind::Door));
                     dashed_line(img, {c.x - 1, c.y}, {c.x + 7, c.y}, 1.5f, 3.0f, 2.0f, kind_colour(Kind::Door));
                 }});
    e.push_back({"treadmill", box_swatch(Kind::Treadmill, false)});
    e.push_back({"reverse gravity", [](Image& img, Vec2 c) {
                     img.fill_rect({c.x - 7, c.y - 6, 14, 12}, with_alpha(kReverseColour, 0.25f));
                     img.draw_line({c.x - 7, c.y - 6}, {c.x - 7, c.y + 6}, 1.5f, kReverseColour);
                     img.draw_line({c.x + 7, c.y - 6}, {c.x + 7, c.y + 6}, 1.5f, kReverseColour);
                 }});
    e.push_back({"End / LC", [](Image& img, Vec2 c) {
                     flag(img, c + Vec2{-5, 7}, 14.0f, 11.0f, 8.0f, kInk, true);
                     // The bar ends 12 px right of the centre and the label starts at 13 (half of
                     // the 18 px swatch plus a 4 px gap), so a wider sample would run into the
                     // text.
                     img.fill_rect({c.x + 8, c.y - 7, 4, 14}, kind_colour(Kind::Finish));
                 }});
    e.push_back({"solution path", [](Image& img, Vec2 c) {
                     const std::array<Vec2, 3> p = {Vec2{c.x - 8, c.y + 3}, Vec2{c.x, c.y - 4}, Vec2{c.x + 8, c.y + 3}};
                     img.draw_polyline(p, 2.0f, kPathColour);
                 }});
    e.push_back({"tap", [](Image& img, Vec2 c) { img.stroke_circle(c, 4.0f, 2.0f, kTapColour); }});
    e.push_back({"solution death", [](Image& img, Vec2 c) { cross(img, c, 5.0f, 2.5f, kDeathColour); }});
    e.push_back({"naive death", [](Image& img, Vec2 c) { cross(img, c, 3.5f, 2.0f, kNaiveDeathColour); }});
    e.push_back({"naive player's furthest", [](Image& img, Vec2 c) {
                     const std::array<Vec2, 3> tri = {c + Vec2{0, 6}, c + Vec2{-6, -4}, c + Vec2{6, -4}};
                     img.fill_polygon(tri, kNaiveDeathColour);
                 }});
    return e;
}

/// Lays the legend out in lines no wider than `width`; draws it when `img` is given.
/// Returns the number of lines.
int legend(Image* img, float left, float top, float width, const std::string& theme, CanvasText& text) {
    constexpr float kSwatch = 18.0f;
    constexpr float kSpacing = 16.0f;
    constexpr int kPx = 12;
    float x = left;
    int line = 0;
    for (const LegendEntry& e : legend_entries(theme)) {
        const float w = kSwatch + 4.0f + text.width(e.label, kPx) + kSpacing;
        // The x > left test keeps an entry wider than the whole line on the current empty line;
        // without it such an entry would leave a blank line above itself.
        if (x > left && x + w > left + width) {
            x = left;
            ++line;
        }
        if (img != nullptr) {
            const float cy = top + static_cast<float>(line) * kLegendLine + kLegendLine * 0.5f;
            e.swatch(*img, {x + kSwatch * 0.5f, cy});
            text.draw(*img, {x + kSwatch + 4.0f, cy}, e.label, kPx, kInk, false, Anchor::MiddleLeft);
        }
        x += w;
    }
    return line + 1;
}

}  // namespace

// Splits the stretch into rows of equal length, so all rows share one canvas width. A span of two
// and a half times kMaxRowMetres becomes three rows, each five sixths of that maximum.
std::vector<RowSpan> overview_rows(float x0, float x1) {
    // Written as a negation so that a NaN x1 is caught along with an empty or reversed span; the
    // result always has at least one row.
    if (!(x1 > x0)) x1 = x0 + 1.0f;
    // The small subtraction stops rounding from opening an extra row: a span a hair over exactly
    // two rows' worth stays at two.
    const int n = std::max(1, static_cast<int>(std::ceil((x1 - x0) / kMaxRowMetres - 1e-4f)));
    const float len = (x1 - x0) / static_cast<float>(n);
    std::vector<RowSpan> rows;
    for (int i = 0; i < n; ++i) rows.push_back({x0 + len * static_cast<float>(i), x0 + len * static_cast<float>(i + 1)});
    return rows;
}

Image draw_overview(const OverviewData& d, CanvasText& text) {
    const LevelMap& m = d.map;
    // The course from a little before the cat's start to a little past the finish.
    const float x0 = m.cat_start.x - 8.0f;
    float x1 = std::max(m.end_x, m.lc_x) + 12.0f;
    if (!m.has_end && !m.has_lc) {
        // No finish to run to: as far as the level's things go, within a few rows.
        const auto reach = [&](float x) { x1 = std::max(x1, std::min(x + 10.0f, x0 + kNoFinishSpan)); };
        for (const Shape& s : m.shapes) {
            // Solid shapes don't count, so a ground block running far beyond everything else can't
            // stretch the picture.
            if (s.kind != Kind::Solid) reach(s.right());
        }
        for (const Link& l : m.links) reach(std::max(l.from.x, l.to.x));
    }
    // A run past the finish widens the picture, but by no more than 60 m. With the finish at 500
    // the end is 512 at first; a path to 530 moves it to 534, and one to 700 moves it to 560.
    for (const Vec2& p : d.path) x1 = std::max(x1, std::min(p.x + 4.0f, std::max(m.end_x, m.lc_x) + 60.0f));
    x1 = std::max(x1, x0 + kMinSpan);
    const std::vector<RowSpan> rows = overview_rows(x0, x1);

    // Heights: every surface, pickup, route and the path, with a little air around them.
    float ymin = m.cat_start.y;
    // Both limits start at the cat's height, so the range is usable even when no shape, link or
    // path point falls inside the stretch.
    float ymax = m.cat_start.y;
    const auto see = [&](float y) {
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    };
    for (const Shape& s : m.shapes) {
        if (!overlaps(s, x0, x1)) continue;
        see(s.top());
        // A 2 m slab counts with top and bottom; a ground block 40 m deep counts with its top
        // alone and is cut off at the lower edge of the row.
        if (s.top() - s.bottom() <= kThinShape) see(s.bottom());
    }
    for (const Link& l : m.links) {
        for (const Vec2 p : {l.from, l.to}) {
            if (p.x >= x0 && p.x <= x1) see(p.y);
        }
    }
    for (const Vec2& p : d.path) {
        if (p.x >= x0 && p.x <= x1) see(p.y);
    }
    ymin = std::max(kLowestY, ymin - 2.0f);
    ymax = std::min(kHighestY, ymax + 3.0f);

    // Rounded up because the canvas takes whole pixels and a plain cast would drop the last
    // partial one. The first row's length stands for all, as overview_rows makes them equal.
    const float row_w = std::ceil((rows.front().x1 - rows.front().x0) * kPxPerMetre);
    const float row_h = std::ceil((ymax - ymin) * kPxPerMetre);
    const float width = row_w + 2.0f * kMargin;
    const float text_w = width - 2.0f * kMargin;
    const int legend_lines = legend(nullptr, kMargin, 0, text_w, d.theme, text);
    // The figures as lines that fit the picture's width.
    std::vector<std::string> figure_lines;
    // Fills lines greedily: a figure joins the current line if the result still fits, else it
    // opens a new one. A figure too wide by itself still gets its own line.
    for (const std::string& part : d.figures) {
        const std::string joined = figure_lines.empty() ? part : figure_lines.back() + "  ·  " + part;
        if (!figure_lines.empty() && text.width(joined, kFiguresPx) <= text_w) {
            figure_lines.back() = joined;
        } else {
            figure_lines.push_back(part);
        }
    }
    // This sum must match the steps of y below, or the rows move against the image's height. Two
    // figure lines, one failure and three legend lines give 16 + 30 + 40 + 2 + 20 + 60 + 12 = 180,
    // where y stands at the first row.
    const float header = kMargin + 30.0f + 20.0f * static_cast<float>(figure_lines.size()) + 2.0f +
                         20.0f * static_cast<float>(d.failures.size()) +
                         kLegendLine * static_cast<float>(legend_lines) + 12.0f;
    const float height = header + static_cast<float>(rows.size()) * (row_h + kRulerHeight + kRowGap) + kMargin;

    Image img(static_cast<int>(width), static_cast<int>(std::ceil(height)), Color::rgb(0xFFFFFF));
    float y = kMargin;
    const std::string title = d.scene + (d.theme.empty() ? "" : "  ·  " + d.theme);
    // draw returns the width of the title, which places the verdict 14 px after it whatever the
    // scene's name.
    const float tw = text.draw(img, {kMargin, y}, title, 22, kInk, true);
    const std::string verdict = d.passed ? "PASS" : "FAIL";
    text.draw(img, {kMargin + tw + 14.0f, y + 3.0f}, verdict, 18, d.passed ? kPassColour : kFailColour, true);
    y += 30.0f;
    for (const std::string& line : figure_lines) {
        text.draw(img, {kMargin, y}, line, kFiguresPx, kInk);
        y += 20.0f;
    }
    y += 2.0f;
    for (const std::string& f : d.failures) {
        text.draw(img, {kMargin, y}, f, 14, kFailColour);
        y += 20.0f;
    }
    legend(&img, kMargin, y, text_w, d.theme, text);
    y += kLegendLine * static_cast<float>(legend_lines) + 12.0f;

    for (const RowSpan& span : rows) {
        // A separate canvas cuts off whatever reaches past the row's ends or heights; drawn
        // straight onto the picture it would spill into the margins, the ruler or the next row.
        Image row(static_cast<int>(row_w), static_cast<int>(row_h), theme_backdrop(d.theme));
        const View v{span.x0, ymax, kPxPerMetre};
        draw_row(row, v, d, span, text);
        // y is a sum of whole numbers, row_h being rounded up above, so the cast loses nothing and
        // the border and ruler below line up with the pasted row.
        img.composite(row, static_cast<int>(kMargin), static_cast<int>(y));
        img.stroke_rounded_rect({kMargin - 0.5f, y - 0.5f, row_w + 1.0f, row_h + 1.0f}, 0.0f, 1.0f, with_alpha(kInk, 0.5f));
        ruler(img, kMargin, y + row_h, v, span, text);
        y += row_h + kRulerHeight + kRowGap;
    }
    return img;
}

}  // namespace levelcheck
