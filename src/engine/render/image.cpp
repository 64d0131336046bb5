/*
 * Paints, filters, loads and saves pictures held as 8-bit RGBA with straight alpha. A shape method
 * works out a pixel box with bounds() and a coverage value from 0 to 1 per pixel, paint_area()
 * walks that box and asks the Paint for a colour, and blend_pixel() mixes it into the canvas. The
 * members blend_, wrap_x_ and wrap_y_ are read while drawing, so they must be set before the call
 * they should affect. Effects such as outline, shadow and blur work on the whole picture through
 * float planes. The noise functions at the end feed shade_noise() and can repeat at a given
 * period, which is what lets textures tile.
 */
#include "engine/render/image.h"

#include "engine/base/file_io.h"
#include "engine/base/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#endif

namespace engine {

namespace detail {

// Reports failure as null instead of throwing. Fresh anonymous pages read as zero, but the
// operator new branch gives no such promise, so a caller must not rely on zeroed memory.
void* map_pages(std::size_t bytes) noexcept {
#if defined(__unix__) || defined(__APPLE__)
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, which is not null, so it is translated here to give
    // both branches the same failure value.
    return p == MAP_FAILED ? nullptr : p;
#else
    return ::operator new(bytes, std::nothrow);
#endif
}

// bytes must be the size that was given to map_pages, because munmap releases a range by its
// length. Null is accepted and ignored.
void unmap_pages(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
#if defined(__unix__) || defined(__APPLE__)
    ::munmap(p, bytes);
#else
    (void)bytes;
    ::operator delete(p);
#endif
}

}  // namespace detail

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

// Clamps first and then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which
// truncates to 255 and so cannot overflow the byte.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// Turns a signed distance from a shape's edge (negative inside) into coverage with a ramp one
// pixel wide: -0.5 gives 1, 0 gives 0.5, and 0.5 gives 0.
float coverage_from_distance(float d) { return clamp01(0.5f - d); }

// Rotation as seen on a y-down picture: positive degrees turn counter-clockwise on screen.
Vec2 turn(Vec2 v, float degrees) {
    const float r = deg_to_rad(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    // Example: (1, 0) turned by 90 degrees has c = 0 and s = 1 and becomes (0, -1), which is
    // upwards on a y-down picture. Passing the negated angle undoes a turn, and the ellipse and
    // image code uses that to get back to unrotated axes.
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// p is relative to the ellipse's centre and already turned into its axes; r holds the two radii,
// which must be above zero. For a circle the formula is exact: k0 / k1 equals the radius, so the
// result is the length of p minus the radius.
float ellipse_distance(Vec2 p, Vec2 r) {
    // Close to the true distance near the edge, which is all anti-aliasing needs.
    const float ax = p.x / r.x, ay = p.y / r.y;
    const float bx = p.x / (r.x * r.x), by = p.y / (r.y * r.y);
    const float k0 = std::sqrt(ax * ax + ay * ay);
    const float k1 = std::sqrt(bx * bx + by * by);
    // At the centre both k0 and k1 go to zero and the division would be undefined, so the depth to
    // the nearest side is returned instead.
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.0f) / k1;
}

// Measures against the inner rectangle shrunk by radius, then subtracts radius to round the
// corners. With half (10, 5), radius 2 and p 12 to the right of the centre, qx = 4 and qy = -3,
// giving 4 + 0 - 2 = 2 outside. At the centre it gives 0 - 3 - 2 = -5. radius must not exceed the
// smaller half size; the callers clamp it.
float rounded_rect_distance(Vec2 p, Vec2 center, Vec2 half, float radius) {
    const float qx = std::abs(p.x - center.x) - (half.x - radius);
    const float qy = std::abs(p.y - center.y) - (half.y - radius);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    const float outside = std::sqrt(ox * ox + oy * oy);
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float len2 = dot(ba, ba);
    // h is the position of the closest point along the segment, held to 0..1 so that points past
    // an end measure to that end. This is what gives lines round caps. A zero-length segment uses
    // h = 0 and becomes the distance to a point.
    const float h = len2 > 0.0f ? clamp01(dot(pa, ba) / len2) : 0.0f;
    return (pa - ba * h).length();
}

// Adds one polygon edge to a signed-area accumulation buffer (stride = width + 2). Summing a
// row left to right then gives each pixel's exact covered area.
void accumulate_edge(PixelVector<float>& acc, int width, int height, Vec2 p0, Vec2 p1) {
    // A horizontal edge spans no height, so it adds no area, and skipping it also avoids the
    // division by zero in dxdy.
    if (p0.y == p1.y) return;
    // dir records whether the edge ran down (+1) or up (-1) before the swap. To the right of a
    // shape the two signs cancel, which brings the running sum back to zero there.
    float dir = 1.0f;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1.0f;
    }
    // x must lie in 0..width. An edge at x = width writes to row[width] and row[width + 1], which
    // is why a row has two spare cells; fill_polygon allocates with the same stride.
    const int stride = width + 2;
    const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x;
    int y_start = static_cast<int>(std::floor(p0.y));
    // The part above the buffer is cut off by sliding x along the edge to y = 0. The part below is
    // cut off by y_end, and an edge wholly outside leaves the loop with nothing to do.
    if (p0.y < 0.0f) {
        x -= p0.y * dxdy;
        y_start = 0;
    }
    const int y_end = std::min(height, static_cast<int>(std::ceil(p1.y)));
    for (int y = y_start; y < y_end; ++y) {
        const float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
        const float xnext = x + dxdy * dy;
        // d is the signed height the edge covers within this row, from -1 to 1. The amounts
        // written below for the row add up to d, so pixels to the right of the edge receive the
        // full value.
        const float d = dy * dir;
        const float x0 = std::min(x, xnext);
        const float x1 = std::max(x, xnext);
        const float x0floor = std::floor(x0);
        const int x0i = static_cast<int>(x0floor);
        const float x1ceil = std::ceil(x1);
        const int x1i = static_cast<int>(x1ceil);
        float* row = &acc[static_cast<std::size_t>(y) * stride];
        if (x1i <= x0i + 1) {
            // The edge stays within one pixel column, so the split depends on its mean x. With d =
            // 1 and x going from 2.25 to 2.75, xmf is 0.5, so row[2] and row[3] get 0.5 each:
            // pixel 2 is half covered and those after it fully.
            const float xmf = 0.5f * (x + xnext) - x0floor;
            row[x0i] += d - d * xmf;
            row[x0i + 1] += d * xmf;
        } else {
            // The edge crosses several columns, and s is the share of its height used per pixel of
            // x. For x from 0.5 to 2.5 with d = 1, s = 0.5, a0 = am = 0.0625 and a1 = a2 = 0.5, so
            // the four cells get 0.0625, 0.4375, 0.4375 and 0.0625, which add up to 1.
            const float s = 1.0f / (x1 - x0);
            const float x0f = x0 - x0floor;
            const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            const float x1f = x1 - x1ceil + 1.0f;
            const float am = 0.5f * s * x1f * x1f;
            row[x0i] += d * a0;
            if (x1i == x0i + 2) {
                row[x0i + 1] += d * (1.0f - a0 - am);
            } else {
                const float a1 = s * (1.5f - x0f);
                row[x0i + 1] += d * (a1 - a0);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
                const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
                row[x1i - 1] += d * (1.0f - a2 - am);
            }
            row[x1i] += d * am;
        }
        x = xnext;
    }
}

// Squared Euclidean distance transform of one line (Felzenszwalb and Huttenlocher).
void distance_1d(const float* f, int n, float* d, int* v, float* z) {
    // Each sample f[q] is a parabola standing at q, and the result is the lowest parabola at each
    // position. v lists the parabolas on that lower envelope, and z[k] to z[k + 1] is the stretch
    // where v[k] is lowest, so v needs n entries and z needs n + 1.
    constexpr float kInf = 1e20f;
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        const auto fq = static_cast<float>(q);
        // s is the position where the new parabola crosses the last one kept. A large finite value
        // stands for "no source" because two true infinities would subtract to NaN here.
        float s = ((f[q] + fq * fq) - (f[v[k]] + static_cast<float>(v[k]) * static_cast<float>(v[k]))) /
                  (2.0f * fq - 2.0f * static_cast<float>(v[k]));
        // If the crossing lies at or before the start of the last parabola's stretch, that
        // parabola is lowest nowhere and is dropped. The very low z[0] ends the loop at the first
        // entry.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + fq * fq) - (f[v[k]] + static_cast<float>(v[k]) * static_cast<float>(v[k]))) /
                (2.0f * fq - 2.0f * static_cast<float>(v[k]));
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    // The second scan only moves forward, since the stretches are in ascending order, so the whole
    // transform takes linear time. Input {1e20, 0, 1e20} comes out as {1, 0, 1}.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        const auto dq = static_cast<float>(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// Squared distance from every pixel to the nearest pixel where inside[] is set.
PixelVector<float> distance_field(const std::vector<bool>& inside, int w, int h) {
    // Squared distance splits into an x part and a y part, so a pass over columns followed by one
    // over rows is exact. With a single inside pixel at (0, 0), the column pass leaves 16 at (0,
    // 4), and the row pass makes (3, 4) hold 9 + 16 = 25. Without an inside pixel the values stay
    // near 1e20.
    constexpr float kInf = 1e20f;
    const int n = std::max(w, h);
    PixelVector<float> grid(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = inside[i] ? 0.0f : kInf;
    // The scratch buffers are sized for the longer side so that both passes can share them.
    PixelVector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[static_cast<std::size_t>(y) * w + x];
        distance_1d(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y) grid[static_cast<std::size_t>(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        float* row = &grid[static_cast<std::size_t>(y) * w];
        std::copy(row, row + w, f.begin());
        distance_1d(f.data(), w, d.data(), v.data(), z.data());
        std::copy(d.begin(), d.begin() + w, row);
    }
    return grid;
}

// One box-blur pass of half-size r along a line of n values spaced `step` apart.
void box_line(float* data, int n, int step, int r, bool wrap, PixelVector<float>& tmp) {
    // The line is copied first because the results overwrite data while the sliding window still
    // needs the old values behind it.
    tmp.resize(n);
    for (int i = 0; i < n; ++i) tmp[i] = data[static_cast<std::ptrdiff_t>(i) * step];
    auto get = [&](int i) -> float {
        // The double modulo also handles negative positions: with n = 5, -1 gives (-1 + 5) % 5 =
        // 4. Without wrapping, the outside counts as 0, so values near the border fade.
        if (wrap) return tmp[((i % n) + n) % n];
        return (i < 0 || i >= n) ? 0.0f : tmp[i];
    };
    float sum = 0.0f;
    for (int i = -r; i <= r; ++i) sum += get(i);
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    for (int i = 0; i < n; ++i) {
        data[static_cast<std::ptrdiff_t>(i) * step] = sum * inv;
        // Slides the window by one: the value entering on the right is added and the one leaving
        // on the left is taken off, so the cost does not depend on r. For {0, 3, 0} with r = 1 the
        // sum stays 3 and the result is {1, 1, 1}.
        sum += get(i + r + 1) - get(i - r);
    }
}

void blur_plane(PixelVector<float>& plane, int w, int h, float radius, bool wrap_x, bool wrap_y) {
    if (radius <= 0.0f || w <= 0 || h <= 0) return;
    // Three box passes approach a Gaussian; each pass spreads about a third of the radius.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 3.0f)));
    PixelVector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        // Rows have neighbours 1 apart and columns have them w apart, so the same line routine
        // serves both directions.
        for (int y = 0; y < h; ++y) box_line(&plane[static_cast<std::size_t>(y) * w], w, 1, r, wrap_x, tmp);
        for (int x = 0; x < w; ++x) box_line(&plane[static_cast<std::size_t>(x)], h, w, r, wrap_y, tmp);
    }
}

// Mixes a grid position and a seed into 32 bits that look random but are the same for the same
// input. The unsigned casts give negative coordinates a defined value and let the products wrap.
std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float lattice(int x, int y, std::uint32_t seed) {
    // Keeps the top 24 bits, which a float holds exactly, and scales by 2^-24. The result lies in
    // [0, 1) and cannot round up to 1.
    return static_cast<float>(hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

// The lattice cell [i, i + 1] wrapped into a period (0 = no wrap).
inline void wrap_cell(int i, int period, int& a, int& b) {
    if (period <= 0) {
        a = i;
        b = i + 1;
        return;
    }
    // With period 4, i = -1 has remainder -1 and is raised to a = 3, and the cell's right
    // neighbour b becomes 0. The last cell thus shares its far corner with the first, which makes
    // the noise meet at the seam.
    a = i % period;
    if (a < 0) a += period;
    b = a + 1 == period ? 0 : a + 1;
}

}  // namespace

Rgba8 to_rgba8(Color c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

Color to_color(Rgba8 p) {
    return {static_cast<float>(p.r) * kInv255, static_cast<float>(p.g) * kInv255,
            static_cast<float>(p.b) * kInv255, static_cast<float>(p.a) * kInv255};
}

// ---------------------------------------------------------------------------------------
// Paint

Paint::Paint(Color c) {
    // A solid colour is stored as a single stop, so at() and sample() can read stops_[0] for it as
    // well.
    stops_[0] = {0.0f, c};
    count_ = 1;
}

Paint Paint::linear(Vec2 from, Vec2 to, Color a, Color b) { return linear(from, to, {{0.0f, a}, {1.0f, b}}); }

// Stops must come in ascending t, because sample() scans them in order and nothing sorts them
// here. Stops beyond kMaxStops are dropped.
Paint Paint::linear(Vec2 from, Vec2 to, std::initializer_list<GradientStop> stops) {
    Paint p;
    p.kind_ = Kind::Linear;
    p.a_ = from;
    p.b_ = to;
    p.count_ = 0;
    for (const auto& s : stops) {
        if (p.count_ == kMaxStops) break;
        p.stops_[p.count_++] = s;
    }
    // An empty list still gets one default stop, since sample() reads stops_[0] and stops_[count_
    // - 1].
    if (p.count_ == 0) p.stops_[p.count_++] = {};
    return p;
}

Paint Paint::radial(Vec2 center, float radius, Color inner, Color outer) {
    return radial(center, radius, {{0.0f, inner}, {1.0f, outer}});
}

Paint Paint::radial(Vec2 center, float radius, std::initializer_list<GradientStop> stops) {
    // Borrows the stop handling of linear(). The centre ends up in a_, which is the point at()
    // measures from.
    Paint p = linear(center, center, stops);
    p.kind_ = Kind::Radial;
    // The radius is a divisor in at(), so zero and negative values are raised to a tiny positive
    // one; points away from the centre then take the outer colour.
    p.radius_ = radius > 1e-6f ? radius : 1e-6f;
    return p;
}

// Moves both anchor points, so a gradient keeps its place relative to a shape drawn at the same
// offset. A solid paint looks unchanged.
Paint Paint::shifted(Vec2 d) const {
    Paint p = *this;
    p.a_ += d;
    p.b_ += d;
    return p;
}

Color Paint::sample(float t) const {
    // Positions before the first stop take its colour, and positions after the last stop fall
    // through to the final return. Two stops with the same t make a hard edge: at that t the first
    // one counts, and just above it the blend starts from the second.
    if (t <= stops_[0].t) return stops_[0].color;
    for (int i = 1; i < count_; ++i) {
        if (t <= stops_[i].t) {
            const float span = stops_[i].t - stops_[i - 1].t;
            // A span too small to divide by is treated as already crossed, so the later stop's
            // colour is used.
            const float u = span > 1e-6f ? (t - stops_[i - 1].t) / span : 1.0f;
            return lerp(stops_[i - 1].color, stops_[i].color, u);
        }
    }
    return stops_[count_ - 1].color;
}

Color Paint::at(Vec2 p) const {
    switch (kind_) {
        case Kind::Solid:
            return stops_[0].color;
        case Kind::Linear: {
            const Vec2 d = b_ - a_;
            const float len2 = dot(d, d);
            // Projects p onto the line from a_ to b_. From (0, 0) to (10, 0), the point (2.5, 7)
            // gives 25 / 100 = 0.25, whatever its y. If both ends coincide there is no direction,
            // and the first stop's colour is used.
            const float t = len2 > 1e-12f ? dot(p - a_, d) / len2 : 0.0f;
            return sample(t);
        }
        case Kind::Radial:
            return sample((p - a_).length() / radius_);
    }
    return stops_[0].color;
}

// ---------------------------------------------------------------------------------------
// Image: core

Image::Image(int width, int height, Color fill)
    : w_(std::max(0, width)), h_(std::max(0, height)),
      px_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), to_rgba8(fill)) {}

// Mixes one paint colour into d by the current blend_. The effective alpha is the paint's alpha
// times the coverage, so a soft edge and a translucent paint go through the same path.
void Image::blend_pixel(Rgba8& d, Color s, float coverage) const {
    float sa = s.a * coverage;
    if (sa <= 0.0f) return;
    if (sa > 1.0f) sa = 1.0f;
    if (blend_ == Blend::Over) {
        // The common cases first: opaque paint, an opaque canvas, an empty canvas.
        if (sa >= 0.999f) {
            d = {to_byte(s.r), to_byte(s.g), to_byte(s.b), 255};
            return;
        }
        if (d.a == 255) {
            // On an opaque pixel the general formula reduces to a plain mix and the alpha stays
            // 255. White at sa = 0.5 over black gives 127.5 + 0.5 = 128.
            const float wd = 1.0f - sa;
            const float k = sa * 255.0f;
            d.r = static_cast<std::uint8_t>(clamp01(s.r) * k + static_cast<float>(d.r) * wd + 0.5f);
            d.g = static_cast<std::uint8_t>(clamp01(s.g) * k + static_cast<float>(d.g) * wd + 0.5f);
            d.b = static_cast<std::uint8_t>(clamp01(s.b) * k + static_cast<float>(d.b) * wd + 0.5f);
            return;
        }
        if (d.a == 0) {
            d = {to_byte(s.r), to_byte(s.g), to_byte(s.b), to_byte(sa)};
            return;
        }
    }
    const float da = static_cast<float>(d.a) * kInv255;
    const float dr = static_cast<float>(d.r) * kInv255;
    const float dg = static_cast<float>(d.g) * kInv255;
    const float db = static_cast<float>(d.b) * kInv255;
    switch (blend_) {
        case Blend::Over: {
            // Straight alpha needs the colour weighted by its share of the new alpha. With sa =
            // 0.5 over da = 0.5, oa is 0.75 and ws is 0.667, so the new paint supplies two thirds
            // of the colour. oa cannot be zero because sa is above zero here.
            const float oa = sa + da * (1.0f - sa);
            const float ws = sa / oa;
            const float wd = 1.0f - ws;
            d = {to_byte(s.r * ws + dr * wd), to_byte(s.g * ws + dg * wd), to_byte(s.b * ws + db * wd), to_byte(oa)};
            break;
        }
        case Blend::Atop:
            // Atop recolours what is already there: alpha is left alone, so painting cannot spill
            // outside the existing picture.
            if (d.a == 0) return;
            d.r = to_byte(s.r * sa + dr * (1.0f - sa));
            d.g = to_byte(s.g * sa + dg * (1.0f - sa));
            d.b = to_byte(s.b * sa + db * (1.0f - sa));
            break;
        case Blend::Behind: {
            // Behind fills just the alpha that is still free. An opaque pixel has 1 - da = 0, so
            // ws is 0 and it keeps its colour, while a half-clear pixel under full paint becomes
            // opaque with half of each colour.
            const float oa = da + sa * (1.0f - da);
            if (oa <= 0.0f) return;
            const float ws = sa * (1.0f - da) / oa;
            const float wd = 1.0f - ws;
            d = {to_byte(s.r * ws + dr * wd), to_byte(s.g * ws + dg * wd), to_byte(s.b * ws + db * wd), to_byte(oa)};
            break;
        }
        case Blend::Erase:
            // The paint's colour is not used when erasing, and the pixel's own colour stays stored
            // under the lowered alpha.
            d.a = to_byte(da * (1.0f - sa));
            break;
    }
}

// Turns a float rectangle into whole pixels, with x1 and y1 exclusive. The extra pixel on each
// side leaves room for the soft edge, which reaches half a pixel past the shape.
Image::IBox Image::bounds(float x0, float y0, float x1, float y1) const {
    IBox b{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
           static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    // Off-canvas parts only matter when they wrap back in; keep the box near the canvas.
    const int lx = wrap_x_ ? -w_ : 0;
    // paint_area shifts a box by one canvas size at most, so parts further out could not land on
    // the canvas. With w_ = 100 and wrapping on, x is held to -100..200.
    const int hx = wrap_x_ ? 2 * w_ : w_;
    const int ly = wrap_y_ ? -h_ : 0;
    const int hy = wrap_y_ ? 2 * h_ : h_;
    b.x0 = std::clamp(b.x0, lx, hx);
    b.x1 = std::clamp(b.x1, lx, hx);
    b.y0 = std::clamp(b.y0, ly, hy);
    b.y1 = std::clamp(b.y1, ly, hy);
    return b;
}

// Calls cov(ix, iy) for every pixel of the shape box (in shape coordinates) that lands on the
// canvas, directly or wrapped, and blends the paint with that coverage.
template <typename Coverage>
void Image::paint_area(IBox box, const Paint& paint, Coverage&& cov) {
    // An empty canvas must stop here too, because a row pointer is taken into px_ below.
    if (box.x0 >= box.x1 || box.y0 >= box.y1 || empty()) return;
    const bool solid = paint.is_solid();
    const bool rows = paint.is_row_constant();
    Color solid_color = paint.at({});
    // The unshifted copy comes first, so a canvas without wrapping just uses one entry. The
    // shifted copies bring parts that hang over one side back in at the opposite side.
    const int shifts_x[3] = {0, -w_, w_};
    const int shifts_y[3] = {0, -h_, h_};
    const int nx = wrap_x_ ? 3 : 1;
    const int ny = wrap_y_ ? 3 : 1;
    for (int sy = 0; sy < ny; ++sy) {
        for (int sx = 0; sx < nx; ++sx) {
            const int ox = shifts_x[sx];
            const int oy = shifts_y[sy];
            const int x0 = std::max(box.x0 + ox, 0);
            const int x1 = std::min(box.x1 + ox, w_);
            const int y0 = std::max(box.y0 + oy, 0);
            const int y1 = std::min(box.y1 + oy, h_);
            for (int y = y0; y < y1; ++y) {
                Rgba8* row = &px_[static_cast<std::size_t>(y) * w_];
                // ix and iy are the unshifted shape coordinates, so coverage and gradient run on
                // smoothly across the seam. With w_ = 100, a box from 95 to 105 shifted by -100
                // paints canvas x 0..4 while asking for ix 100..104.
                const int iy = y - oy;
                // A paint that does not change along x is looked up once per row, at the row's
                // centre, instead of per pixel.
                if (rows && !solid) solid_color = paint.at({0.0f, static_cast<float>(iy) + 0.5f});
                for (int x = x0; x < x1; ++x) {
                    const int ix = x - ox;
                    const float c = cov(ix, iy);
                    if (c <= 0.0f) continue;
                    const Color col = rows ? solid_color
                                           : paint.at({static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f});
                    blend_pixel(row[x], col, c);
                }
            }
        }
    }
}

void Image::paint_mask(IBox box, const PixelVector<float>& mask, const Paint& paint) {
    // The mask is stored row by row with the box's width as its stride, so it must have been built
    // for this same box. paint_area asks for positions inside the box only.
    const int bw = box.x1 - box.x0;
    paint_area(box, paint, [&](int ix, int iy) {
        return mask[static_cast<std::size_t>(iy - box.y0) * bw + static_cast<std::size_t>(ix - box.x0)];
    });
}

// ---------------------------------------------------------------------------------------
// Image: shapes

void Image::clear(Color c) { std::fill(px_.begin(), px_.end(), to_rgba8(c)); }

// Unlike clear(), which overwrites the pixels, this goes through the current blend mode, so a
// translucent paint tints the canvas.
void Image::fill(const Paint& paint) {
    paint_area({0, 0, w_, h_}, paint, [](int, int) { return 1.0f; });
}

void Image::fill_rect(Rect r, const Paint& paint) {
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    paint_area(bounds(r.x, r.y, r.right(), r.bottom()), paint, [&](int ix, int iy) {
        const auto fx = static_cast<float>(ix);
        const auto fy = static_cast<float>(iy);
        // Coverage is the overlap of the pixel with the rectangle in x times that in y, which is
        // the exact area. A left edge at 2.25 gives pixel 2 a width of 3 - 2.25 = 0.75. Pixels
        // outside have a negative overlap, which is clamped to 0.
        const float cx = std::min(fx + 1.0f, r.right()) - std::max(fx, r.x);
        const float cy = std::min(fy + 1.0f, r.bottom()) - std::max(fy, r.y);
        return clamp01(cx) * clamp01(cy);
    });
}

void Image::fill_circle(Vec2 c, float radius, const Paint& paint) {
    if (radius <= 0.0f) return;
    paint_area(bounds(c.x - radius, c.y - radius, c.x + radius, c.y + radius), paint, [&](int ix, int iy) {
        const Vec2 p{static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f};
        return coverage_from_distance((p - c).length() - radius);
    });
}

void Image::stroke_circle(Vec2 c, float radius, float width, const Paint& paint) {
    if (width <= 0.0f) return;
    const float outer = radius + width * 0.5f;
    paint_area(bounds(c.x - outer, c.y - outer, c.x + outer, c.y + outer), paint, [&](int ix, int iy) {
        const Vec2 p{static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f};
        // The distance to the centre line of the ring, less half the width. With radius 10 and
        // width 2 the ring runs from 9 to 11 and is fully covered from 9.5 to 10.5.
        return coverage_from_distance(std::abs((p - c).length() - radius) - width * 0.5f);
    });
}

void Image::fill_ellipse(Vec2 c, Vec2 radii, const Paint& paint, float rotation_deg) {
    if (radii.x <= 0.0f || radii.y <= 0.0f) return;
    // The box is a square around the longer radius, so it holds the ellipse at whatever angle it
    // is turned.
    const float m = std::max(radii.x, radii.y);
    paint_area(bounds(c.x - m, c.y - m, c.x + m, c.y + m), paint, [&](int ix, int iy) {
        const Vec2 p{static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f};
        return coverage_from_distance(ellipse_distance(turn(p - c, -rotation_deg), radii));
    });
}

void Image::stroke_ellipse(Vec2 c, Vec2 radii, float width, const Paint& paint, float rotation_deg) {
    if (radii.x <= 0.0f || radii.y <= 0.0f || width <= 0.0f) return;
    const float m = std::max(radii.x, radii.y) + width * 0.5f;
    paint_area(bounds(c.x - m, c.y - m, c.x + m, c.y + m), paint, [&](int ix, int iy) {
        const Vec2 p{static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f};
        return coverage_from_distance(std::abs(ellipse_distance(turn(p - c, -rotation_deg), radii)) - width * 0.5f);
    });
}

void Image::fill_rounded_rect(Rect r, float radius, const Paint& paint) {
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    const Vec2 half{r.w * 0.5f, r.h * 0.5f};
    // A corner radius can be at most half the shorter side: a 20 by 10 rectangle with radius 8 is
    // drawn with 5. rounded_rect_distance relies on this limit.
    const float rr = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const Vec2 c = r.center();
    paint_area(bounds(r.x, r.y, r.right(), r.bottom()), paint, [&](int ix, int iy) {
        const Vec2 p{static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f};
        return coverage_from_distance(rounded_rect_distance(p, c, half, rr));
    });
}

void Image::stroke_rounded_rect(Rect r, float radius, float width, const Paint& paint) {
    if (r.w <= 0.0f || r.h <= 0.0f || width <= 0.0f) return;
    const Vec2 half{r.w * 0.5f, r.h * 0.5f};
    const float rr = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const Vec2 c = r.center();
    const float m = width * 0.5f;
    paint_area(bounds(r.x - m, r.y - m, r.right() + m, r.bottom() + m), paint, [&](int ix, int iy) {
        const Vec2 p{static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f};
        return coverage_from_distance(std::abs(rounded_rect_distance(p, c, half, rr)) - m);
    });
}

// Builds a coverage mask from signed areas: the edges are first added to acc, and a running sum
// along the rows then turns them into coverage. Fewer than three points enclose no area and draw
// nothing.
void Image::fill_polygon(std::span<const Vec2> points, const Paint& paint) {
    if (points.size() < 3) return;
    float minx = points[0].x, maxx = points[0].x, miny = points[0].y, maxy = points[0].y;
    for (const Vec2& p : points) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    const IBox box = bounds(minx, miny, maxx, maxy);
    const int bw = box.x1 - box.x0;
    const int bh = box.y1 - box.y0;
    if (bw <= 0 || bh <= 0) return;
    PixelVector<float> acc(static_cast<std::size_t>(bw + 2) * bh, 0.0f);
    const auto ox = static_cast<float>(box.x0);
    const auto oy = static_cast<float>(box.y0);
    const auto fbw = static_cast<float>(bw);
    // Clamping x to the box keeps every crossing inside it and leaves coverage inside exact.
    auto local = [&](Vec2 p) { return Vec2{std::clamp(p.x - ox, 0.0f, fbw), p.y - oy}; };
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The modulo joins the last point back to the first, so callers need not repeat it. An
        // open outline would leave sums that do not return to zero.
        accumulate_edge(acc, bw, bh, local(points[i]), local(points[(i + 1) % points.size()]));
    }
    PixelVector<float> mask(static_cast<std::size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y) {
        float sum = 0.0f;
        const float* row = &acc[static_cast<std::size_t>(y) * (bw + 2)];
        float* out = &mask[static_cast<std::size_t>(y) * bw];
        for (int x = 0; x < bw; ++x) {
            sum += row[x];
            // abs() makes clockwise and counter-clockwise outlines fill alike, and the cap keeps
            // areas wound twice from exceeding full coverage.
            out[x] = std::min(1.0f, std::abs(sum));
        }
    }
    paint_mask(box, mask, paint);
}

void Image::draw_line(Vec2 a, Vec2 b, float width, const Paint& paint) {
    const Vec2 pts[2] = {a, b};
    draw_polyline(pts, width, paint);
}

void Image::draw_polyline(std::span<const Vec2> points, float width, const Paint& paint) {
    if (points.empty() || width <= 0.0f) return;
    const float m = width * 0.5f;
    float minx = points[0].x, maxx = points[0].x, miny = points[0].y, maxy = points[0].y;
    for (const Vec2& p : points) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    const IBox box = bounds(minx - m, miny - m, maxx + m, maxy + m);
    const int bw = box.x1 - box.x0;
    const int bh = box.y1 - box.y0;
    if (bw <= 0 || bh <= 0) return;
    PixelVector<float> mask(static_cast<std::size_t>(bw) * bh, 0.0f);
    // A single point is handled as one segment from the point to itself, which draws a round dot
    // as wide as the line.
    const std::size_t segments = points.size() == 1 ? 1 : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[std::min(i + 1, points.size() - 1)];
        // Limits the work to the pixels near this segment; testing the whole box for each segment
        // would be slow for long lines.
        const int sx0 = std::max(box.x0, static_cast<int>(std::floor(std::min(a.x, b.x) - m)) - 1);
        const int sx1 = std::min(box.x1, static_cast<int>(std::ceil(std::max(a.x, b.x) + m)) + 1);
        const int sy0 = std::max(box.y0, static_cast<int>(std::floor(std::min(a.y, b.y) - m)) - 1);
        const int sy1 = std::min(box.y1, static_cast<int>(std::ceil(std::max(a.y, b.y) + m)) + 1);
        for (int y = sy0; y < sy1; ++y) {
            float* row = &mask[static_cast<std::size_t>(y - box.y0) * bw];
            for (int x = sx0; x < sx1; ++x) {
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float c = coverage_from_distance(segment_distance(p, a, b) - m);
                float& v = row[x - box.x0];
                // Taking the maximum instead of adding or blending per segment keeps a translucent
                // line even where segments meet. The paint is then applied once through the mask.
                v = std::max(v, c);
            }
        }
    }
    paint_mask(box, mask, paint);
}

void Image::stroke_polygon(std::span<const Vec2> points, float width, const Paint& paint) {
    if (points.empty()) return;
    std::vector<Vec2> closed(points.begin(), points.end());
    closed.push_back(points[0]);
    draw_polyline(closed, width, paint);
}

// ---------------------------------------------------------------------------------------
// Image: pictures

void Image::draw_image(const Image& src, Vec2 center, Vec2 scale, float rotation_deg, float opacity) {
    // The scale is divided by below, so zero must be refused here. A negative scale is accepted
    // and mirrors the picture. src should be a different image, as it is read while this one is
    // being written.
    if (src.empty() || scale.x == 0.0f || scale.y == 0.0f || opacity <= 0.0f) return;
    const Vec2 half{static_cast<float>(src.w_) * 0.5f, static_cast<float>(src.h_) * 0.5f};
    float minx = center.x, maxx = center.x, miny = center.y, maxy = center.y;
    // The four turned corners give the area that src can touch on the canvas.
    for (const Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
        const Vec2 p = center + turn({corner.x * scale.x, corner.y * scale.y}, rotation_deg);
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    const IBox box = bounds(minx, miny, maxx, maxy);
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    auto texel = [&](int x, int y) -> Rgba8 {
        // Texels outside src count as clear, so the picture's border fades out smoothly instead of
        // ending in hard steps.
        if (x < 0 || y < 0 || x >= src.w_ || y >= src.h_) return {};
        return src.at(x, y);
    };
    const int shifts_x[3] = {0, -w_, w_};
    const int shifts_y[3] = {0, -h_, h_};
    for (int sy = 0; sy < (wrap_y_ ? 3 : 1); ++sy) {
        for (int sx = 0; sx < (wrap_x_ ? 3 : 1); ++sx) {
            const int ox = shifts_x[sx];
            const int oy = shifts_y[sy];
            for (int y = std::max(box.y0 + oy, 0); y < std::min(box.y1 + oy, h_); ++y) {
                for (int x = std::max(box.x0 + ox, 0); x < std::min(box.x1 + ox, w_); ++x) {
                    const Vec2 p{static_cast<float>(x - ox) + 0.5f, static_cast<float>(y - oy) + 0.5f};
                    // Works backwards from each canvas pixel to the spot in src it shows, so
                    // enlarging leaves no gaps. The half texel taken off puts texel centres on
                    // whole numbers: a 4 by 4 picture centred on (2, 2) at scale 1 gives canvas
                    // pixel 0 u = -1.5 + 2 - 0.5 = 0, a sharp copy.
                    const Vec2 l = turn(p - center, -rotation_deg);
                    const float u = l.x / scale.x + half.x - 0.5f;
                    const float v = l.y / scale.y + half.y - 0.5f;
                    if (u < -1.0f || v < -1.0f || u > static_cast<float>(src.w_) || v > static_cast<float>(src.h_)) continue;
                    const int u0 = static_cast<int>(std::floor(u));
                    const int v0 = static_cast<int>(std::floor(v));
                    const float fu = u - static_cast<float>(u0);
                    const float fv = v - static_cast<float>(v0);
                    // Premultiplied bilinear sampling so transparent texels do not darken edges.
                    float r = 0, g = 0, b = 0, a = 0;
                    const float wts[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
                    const Rgba8 t[4] = {texel(u0, v0), texel(u0 + 1, v0), texel(u0, v0 + 1), texel(u0 + 1, v0 + 1)};
                    for (int i = 0; i < 4; ++i) {
                        const float ta = static_cast<float>(t[i].a) * kInv255 * wts[i];
                        r += static_cast<float>(t[i].r) * ta;
                        g += static_cast<float>(t[i].g) * ta;
                        b += static_cast<float>(t[i].b) * ta;
                        a += ta;
                    }
                    if (a <= 1e-5f) continue;
                    // Divides the summed colour by the summed alpha to return to the straight
                    // alpha that blend_pixel expects; the check above keeps this from dividing by
                    // nearly zero.
                    const Color c{r * kInv255 / a, g * kInv255 / a, b * kInv255 / a, a};
                    blend_pixel(px_[static_cast<std::size_t>(y) * w_ + x], c, opacity);
                }
            }
        }
    }
}

// Copies src with its top left corner at (x, y), pixel for pixel and without resampling, through
// the current blend mode. With wrapping on, positions are shifted by one canvas size at most. src
// should be a different image, since it is read during the writing.
void Image::composite(const Image& src, int x, int y, float opacity) {
    if (opacity <= 0.0f) return;
    const int shifts_x[3] = {0, -w_, w_};
    const int shifts_y[3] = {0, -h_, h_};
    for (int sy = 0; sy < (wrap_y_ ? 3 : 1); ++sy) {
        for (int sx = 0; sx < (wrap_x_ ? 3 : 1); ++sx) {
            const int ox = x + shifts_x[sx];
            const int oy = y + shifts_y[sy];
            // The limits clip src against the canvas: with oy = -3 the first three source rows lie
            // above it, so yy starts at 3.
            for (int yy = std::max(0, -oy); yy < std::min(src.h_, h_ - oy); ++yy) {
                for (int xx = std::max(0, -ox); xx < std::min(src.w_, w_ - ox); ++xx) {
                    const Rgba8 s = src.at(xx, yy);
                    if (s.a == 0) continue;
                    blend_pixel(px_[static_cast<std::size_t>(yy + oy) * w_ + (xx + ox)], to_color(s), opacity);
                }
            }
        }
    }
}

void Image::draw_image_in(const Image& src, Rect dest, float opacity) {
    // Must come before the division by the source size. The picture is stretched to fill dest, so
    // its proportions change when those of dest differ.
    if (src.empty()) return;
    draw_image(src, dest.center(),
               {dest.w / static_cast<float>(src.w_), dest.h / static_cast<float>(src.h_)}, 0.0f, opacity);
}

// ---------------------------------------------------------------------------------------
// Image: effects

void Image::add_outline(float width, Color c) {
    if (empty() || width <= 0.0f) return;
    std::vector<bool> inside(px_.size());
    // Pixels at least half opaque count as the shape, so the outline follows the middle of a soft
    // edge.
    for (std::size_t i = 0; i < px_.size(); ++i) inside[i] = px_[i].a >= 128;
    const PixelVector<float> dist2 = distance_field(inside, w_, h_);
    const Blend saved = blend_;
    // blend_pixel reads blend_, so it is switched for the loop and put back afterwards. Painting
    // behind lets the outline run under the soft edge without covering the picture itself.
    blend_ = Blend::Behind;
    for (std::size_t i = 0; i < px_.size(); ++i) {
        // The edge sits about half a pixel beyond the nearest inside pixel's centre.
        const float cov = clamp01(width + 1.0f - std::sqrt(dist2[i]));
        if (cov > 0.0f) blend_pixel(px_[i], c, cov);
    }
    blend_ = saved;
}

void Image::add_shadow(Vec2 offset, float blur_radius, Color c) {
    if (empty()) return;
    const int dx = static_cast<int>(std::lround(offset.x));
    const int dy = static_cast<int>(std::lround(offset.y));
    // The alpha is copied out before painting starts, because the shadow changes the alpha of the
    // pixels it is taken from.
    PixelVector<float> alpha(px_.size(), 0.0f);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            // Pulls from the source position instead of pushing to the target: with dx = 3, pixel
            // 10 reads the alpha of pixel 7. When wrapping, the modulo is made non-negative so
            // that the index stays valid.
            int sx = x - dx;
            int sy = y - dy;
            if (wrap_x_) sx = ((sx % w_) + w_) % w_;
            if (wrap_y_) sy = ((sy % h_) + h_) % h_;
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            alpha[static_cast<std::size_t>(y) * w_ + x] = static_cast<float>(at(sx, sy).a) * kInv255;
        }
    }
    blur_plane(alpha, w_, h_, blur_radius, wrap_x_, wrap_y_);
    const Blend saved = blend_;
    blend_ = Blend::Behind;
    for (std::size_t i = 0; i < px_.size(); ++i) {
        if (alpha[i] > 0.0f) blend_pixel(px_[i], c, alpha[i]);
    }
    blend_ = saved;
}

void Image::blur(float radius) {
    if (empty() || radius <= 0.0f) return;
    PixelVector<float> planes[4];
    for (auto& p : planes) p.resize(px_.size());
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Color c = to_color(px_[i]);
        // Colour is blurred multiplied by its alpha, so the hidden colour of clear pixels carries
        // no weight. Opaque red beside clear black then fades as red at lower alpha, not as dark
        // red.
        planes[0][i] = c.r * c.a;
        planes[1][i] = c.g * c.a;
        planes[2][i] = c.b * c.a;
        planes[3][i] = c.a;
    }
    for (auto& p : planes) blur_plane(p, w_, h_, radius, wrap_x_, wrap_y_);
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const float a = planes[3][i];
        if (a <= 1e-5f) {
            // Too little alpha to divide by: the pixel becomes clear and keeps its previous
            // colour.
            px_[i] = {px_[i].r, px_[i].g, px_[i].b, 0};
            continue;
        }
        px_[i] = to_rgba8({planes[0][i] / a, planes[1][i] / a, planes[2][i] / a, a});
    }
}

void Image::shade_noise(float cell, float amount, std::uint32_t seed, int octaves) {
    if (empty() || cell <= 0.0f) return;
    int period_x = 0;
    int period_y = 0;
    float cell_x = cell;
    float cell_y = cell;
    if (wrap_x_) {
        // A tiling canvas needs a whole number of cells, so the cell size is adjusted to fit. With
        // w_ = 100 and cell = 30, 3.33 rounds to 3 cells of 33.33 pixels.
        period_x = std::max(1, static_cast<int>(std::lround(static_cast<float>(w_) / cell)));
        cell_x = static_cast<float>(w_) / static_cast<float>(period_x);
    }
    if (wrap_y_) {
        period_y = std::max(1, static_cast<int>(std::lround(static_cast<float>(h_) / cell)));
        cell_y = static_cast<float>(h_) / static_cast<float>(period_y);
    }
    // Noise is smooth at the pixel scale: sample it every other pixel and interpolate.
    const int gw = w_ / 2 + 2;
    const int gh = h_ / 2 + 2;
    PixelVector<float> grid(static_cast<std::size_t>(gw) * gh);
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            grid[static_cast<std::size_t>(gy) * gw + gx] =
                fractal_noise((static_cast<float>(2 * gx) + 0.5f) / cell_x, (static_cast<float>(2 * gy) + 0.5f) / cell_y, octaves,
                              seed, period_x, period_y);
        }
    }
    for (int y = 0; y < h_; ++y) {
        const int gy = y / 2;
        // Even pixels lie on a grid point and odd ones halfway between two, hence the two possible
        // weights.
        const float ty = (y % 2) ? 0.5f : 0.0f;
        for (int x = 0; x < w_; ++x) {
            Rgba8& p = at(x, y);
            if (p.a == 0) continue;
            const int gx = x / 2;
            const float tx = (x % 2) ? 0.5f : 0.0f;
            const float* g0 = &grid[static_cast<std::size_t>(gy) * gw + gx];
            const float* g1 = g0 + gw;
            const float n = lerp(lerp(g0[0], g0[1], tx), lerp(g1[0], g1[1], tx), ty);
            // Noise of 0.5 leaves the brightness as it is. With amount 0.2 the factor runs from
            // 0.8 at noise 0 to 1.2 at noise 1, and to_byte clamps what gets too bright.
            const float f = 1.0f + amount * (n - 0.5f) * 2.0f;
            p.r = to_byte(static_cast<float>(p.r) * kInv255 * f);
            p.g = to_byte(static_cast<float>(p.g) * kInv255 * f);
            p.b = to_byte(static_cast<float>(p.b) * kInv255 * f);
        }
    }
}

// Multiplies channel by channel, alpha included, so white with alpha 0.5 just halves the opacity.
void Image::tint(Color c) {
    for (Rgba8& p : px_) {
        p = {to_byte(static_cast<float>(p.r) * kInv255 * c.r), to_byte(static_cast<float>(p.g) * kInv255 * c.g),
             to_byte(static_cast<float>(p.b) * kInv255 * c.b), to_byte(static_cast<float>(p.a) * kInv255 * c.a)};
    }
}

Image Image::crop(int x, int y, int w, int h) const {
    // The constructor turns a negative size into 0, so the loops use the size of out and not w and
    // h. Parts of the area outside this picture keep the fill that out started with.
    Image out(w, h);
    for (int yy = 0; yy < out.h_; ++yy) {
        for (int xx = 0; xx < out.w_; ++xx) {
            const int sx = x + xx;
            const int sy = y + yy;
            if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_) out.at(xx, yy) = at(sx, sy);
        }
    }
    return out;
}

Image Image::flipped_x() const {
    Image out(w_, h_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) out.at(x, y) = at(w_ - 1 - x, y);
    }
    return out;
}

// Gives clear pixels near visible ones a matching colour while their alpha stays 0. The picture
// looks the same, but a filter that averages raw colours across the edge no longer picks up an
// unrelated one. passes is the width of the band in pixels; 0 returns a plain copy.
Image Image::with_bled_edges(int passes) const {
    Image out = *this;
    if (empty()) return out;
    // Rows holding a fully transparent pixel: only near them can a visible pixel border an
    // unknown one. Big opaque pictures (skies, fills) are then one scan and a copy.
    std::vector<std::uint8_t> clear_row(static_cast<std::size_t>(h_), 0);
    bool any_clear = false;
    for (int y = 0; y < h_; ++y) {
        const Rgba8* row = px_.data() + static_cast<std::size_t>(y) * w_;
        std::uint8_t clear = 0;
        for (int x = 0; x < w_; ++x) clear |= row[x].a == 0 ? 1 : 0;
        clear_row[static_cast<std::size_t>(y)] = clear;
        any_clear = any_clear || clear != 0;
    }
    if (!any_clear) return out;
    // Grows colour outwards ring by ring from the visible pixels; only the ring is visited,
    // so large transparent areas cost nothing.
    PixelVector<std::uint8_t> state(px_.size(), 0);  // 0 unknown, 1 known, 2 queued
    for (std::size_t i = 0; i < px_.size(); ++i) state[i] = px_[i].a > 0 ? 1 : 0;
    PixelVector<std::size_t> ring;
    auto enqueue_neighbours = [&](int x, int y) {
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const int nx = x + ox;
                const int ny = y + oy;
                if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                const std::size_t j = static_cast<std::size_t>(ny) * w_ + nx;
                if (state[j] == 0) {
                    // Marking the pixel as queued keeps it from entering the ring again through
                    // another neighbour.
                    state[j] = 2;
                    ring.push_back(j);
                }
            }
        }
    };
    for (int y = 0; y < h_; ++y) {
        // A row with no clear pixel in it or beside it has no visible pixel next to an
        // unknown one (its edge pixels' neighbours outside the picture do not count).
        const bool near_clear = clear_row[static_cast<std::size_t>(y)] != 0 ||
                                (y > 0 && clear_row[static_cast<std::size_t>(y) - 1] != 0) ||
                                (y + 1 < h_ && clear_row[static_cast<std::size_t>(y) + 1] != 0);
        if (!near_clear) continue;
        for (int x = 0; x < w_; ++x) {
            if (state[static_cast<std::size_t>(y) * w_ + x] == 1) {
                // Only pixels at the edge of the picture can have unknown neighbours.
                const bool edge = x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1 || px_[static_cast<std::size_t>(y) * w_ + x - 1].a == 0 ||
                                  px_[static_cast<std::size_t>(y) * w_ + x + 1].a == 0 ||
                                  px_[static_cast<std::size_t>(y - 1) * w_ + x].a == 0 ||
                                  px_[static_cast<std::size_t>(y + 1) * w_ + x].a == 0;
                if (edge) enqueue_neighbours(x, y);
            }
        }
    }
    PixelVector<std::size_t> current;
    for (int pass = 0; pass < passes && !ring.empty(); ++pass) {
        // The ring becomes the current work list, and the emptied vector collects the next ring.
        // Swapping reuses the memory of both.
        current.swap(ring);
        ring.clear();
        for (std::size_t i : current) {
            const int x = static_cast<int>(i % static_cast<std::size_t>(w_));
            const int y = static_cast<int>(i / static_cast<std::size_t>(w_));
            int r = 0, g = 0, b = 0, n = 0;
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) {
                    const int nx = x + ox;
                    const int ny = y + oy;
                    if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                    const std::size_t j = static_cast<std::size_t>(ny) * w_ + nx;
                    // Averages known pixels only. The rest of the current ring is still marked 2,
                    // so the result does not depend on the order in which the ring is visited.
                    if (state[j] != 1) continue;
                    r += out.px_[j].r;
                    g += out.px_[j].g;
                    b += out.px_[j].b;
                    ++n;
                }
            }
            if (n > 0) {
                out.px_[i] = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                              static_cast<std::uint8_t>(b / n), 0};
            }
        }
        // The ring becomes known after the whole of it is coloured, so that the next ring can
        // build on it. Doing this inside the loop above would let pixels of one ring feed each
        // other.
        for (std::size_t i : current) state[i] = 1;
        if (pass + 1 < passes) {
            for (std::size_t i : current) {
                enqueue_neighbours(static_cast<int>(i % static_cast<std::size_t>(w_)),
                                   static_cast<int>(i / static_cast<std::size_t>(w_)));
            }
        }
    }
    return out;
}

namespace {

// SDL2_image writes a PNG into this: the bytes collect in memory and reach the disk in one
// checked write.
std::int64_t png_size(SDL_RWops* rw) { return static_cast<std::int64_t>(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size()); }
std::size_t png_write(SDL_RWops* rw, const void* data, std::size_t size, std::size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size * n);
    // SDL expects the number of objects written, not bytes; a smaller number would be taken as a
    // failed write.
    return n;
}
std::size_t png_read(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }
std::int64_t png_seek(SDL_RWops* rw, std::int64_t offset, int whence) {
    // Only "where am I" is asked of a writer.
    return offset == 0 && whence != RW_SEEK_SET ? png_size(rw) : -1;
}
int png_close(SDL_RWops* rw) {
    // Frees the stream object only. The byte vector belongs to encode_png, which still returns it
    // after the close.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Image::encode_png() const {
    if (empty()) return std::nullopt;
    // The surface borrows the pixels without copying them, so px_ must stay in place until the
    // surface is freed. The const_cast is there because SDL takes a plain pointer; saving reads
    // the pixels and does not change them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba8*>(px_.data()), w_, h_, 32, w_ * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (ok) {
        rw->size = png_size;
        rw->seek = png_seek;
        rw->read = png_read;
        rw->write = png_write;
        rw->close = png_close;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &bytes;
        // The final 1 hands the stream over to be closed, so png_close frees rw and it must not be
        // used or freed after this call.
        ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    }
    SDL_FreeSurface(s);
    if (!ok) return std::nullopt;
    return bytes;
}

bool Image::save_png(const std::string& path) const {
    // encode_png would also return nothing for an empty picture, but SDL_image would have no error
    // text to log for it.
    if (empty()) {
        log::error("Image: nothing to save to {}", path);
        return false;
    }
    const auto bytes = encode_png();
    if (!bytes) {
        log::error("Image: cannot save {}: {}", path, IMG_GetError());
        return false;
    }
    std::string err;
    if (!write_file(path, {reinterpret_cast<const char*>(bytes->data()), bytes->size()}, err)) {
        log::error("Image: cannot save {}: {}", path, err);
        return false;
    }
    return true;
}

std::optional<Image> Image::load(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) {
        log::error("Image: cannot read {}: {}", path, IMG_GetError());
        return std::nullopt;
    }
    // Files come in many pixel formats. This one has the bytes in the order R, G, B, A on both
    // kinds of byte order, so rows can be copied straight into the pixels.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // Released before the result is checked, so that the failure path does not leak it.
    SDL_FreeSurface(raw);
    if (s == nullptr) {
        log::error("Image: cannot convert {}: {}", path, SDL_GetError());
        return std::nullopt;
    }
    Image out(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Surface rows may be padded, so their spacing is pitch and not w * 4, and the copy has to
        // go row by row.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        std::copy(row, row + static_cast<std::ptrdiff_t>(s->w) * 4,
                  reinterpret_cast<std::uint8_t*>(&out.px_[static_cast<std::size_t>(y) * out.w_]));
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

// ---------------------------------------------------------------------------------------
// Noise

float value_noise(float x, float y, std::uint32_t seed, int period_x, int period_y) {
    // floor and not a plain cast, because a cast rounds towards zero and would give the wrong cell
    // for negative positions.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    int x0, x1, y0, y1;
    wrap_cell(static_cast<int>(fx), period_x, x0, x1);
    wrap_cell(static_cast<int>(fy), period_y, y0, y1);
    float tx = x - fx;
    float ty = y - fy;
    // Eases the blend so that its slope is zero at the grid points, which hides the creases plain
    // interpolation would show. For example 0.25 becomes 0.0625 * 2.5 = 0.156.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = lattice(x0, y0, seed);
    const float b = lattice(x1, y0, seed);
    const float c = lattice(x0, y1, seed);
    const float d = lattice(x1, y1, seed);
    // Blends four lattice values with weights from 0 to 1, so the result stays in the range 0 to
    // 1.
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

float fractal_noise(float x, float y, int octaves, std::uint32_t seed, int period_x, int period_y) {
    float sum = 0.0f;
    float norm = 0.0f;
    float amp = 1.0f;
    float freq = 1.0f;
    int px = period_x;
    int py = period_y;
    // At least one octave is added, which also keeps norm from being zero.
    for (int i = 0; i < std::max(1, octaves); ++i) {
        // Each octave gets its own seed, so its pattern is not just a smaller copy of the one
        // before.
        sum += amp * value_noise(x * freq, y * freq, seed + static_cast<std::uint32_t>(i) * 7919u, px, py);
        norm += amp;
        amp *= 0.5f;
        freq *= 2.0f;
        // The period counts cells, and doubling the frequency halves the cell size, so the period
        // must double to keep the same tile: 3 cells become 6, then 12. A period of 0 stays 0 and
        // means no wrapping.
        px *= 2;
        py *= 2;
    }
    // Dividing by the summed weights brings the result back to the range 0 to 1; three octaves
    // weigh 1 + 0.5 + 0.25 = 1.75.
    return sum / norm;
}

}  // namespace engine
