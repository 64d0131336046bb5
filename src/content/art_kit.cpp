/*
 * Turns a few numbers into colours, outlined shapes and lists of points for the drawing code. The
 * outlined parts paint a grown shape in the line colour and then the real one over it, which
 * leaves a band ow wide. The functions that return points draw nothing; their result goes to the
 * polygon and polyline calls. Ridge takes its random numbers from Rng, so the same seed gives the
 * same profile on each run.
 */
#include "content/art_kit.h"

#include <cmath>

namespace game::kit {

Color shade(Color c, float f) {
    if (f >= 0.0f) return {engine::lerp(c.r, 1.0f, f), engine::lerp(c.g, 1.0f, f), engine::lerp(c.b, 1.0f, f), c.a};
    const float k = 1.0f + f;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color mix(Color a, Color b, float t) { return engine::lerp(a, b, t); }

Vec2 polar(Vec2 c, float r, float deg) {
    const float a = engine::deg_to_rad(deg);
    // The sine is subtracted because y grows downwards: 90 degrees at r = 10 gives the point 10 px
    // above c.
    return {c.x + std::cos(a) * r, c.y - std::sin(a) * r};
}

Color alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Any hue is wrapped into 0..360 first, so -30 becomes 330. With s = v = 1 that gives c = 1, x =
// 0.5 and m = 0, and the last branch returns red 1, green 0, blue 0.5.
Color hsv(float h, float s, float v, float a) {
    h = std::fmod(h, 360.0f);
    if (h < 0.0f) h += 360.0f;
    const float c = v * s;
    const float x = c * (1.0f - std::abs(std::fmod(h / 60.0f, 2.0f) - 1.0f));
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) { r = c; g = x; }
    else if (h < 120) { r = x; g = c; }
    else if (h < 180) { g = c; b = x; }
    else if (h < 240) { g = x; b = c; }
    else if (h < 300) { r = x; b = c; }
    else { r = c; b = x; }
    return {r + m, g + m, b + m, a};
}

Paint vertical(float y0, float y1, Color top, Color bottom) { return Paint::linear({0.0f, y0}, {0.0f, y1}, top, bottom); }

void outlined_circle(Image& img, Vec2 c, float r, const Paint& fill, Color line, float ow) {
    img.fill_circle(c, r + ow, line);
    img.fill_circle(c, r, fill);
}

void outlined_ellipse(Image& img, Vec2 c, Vec2 radii, const Paint& fill, Color line, float ow, float rot) {
    img.fill_ellipse(c, {radii.x + ow, radii.y + ow}, line, rot);
    img.fill_ellipse(c, radii, fill, rot);
}

void outlined_line(Image& img, Vec2 a, Vec2 b, float width, const Paint& fill, Color line, float ow) {
    img.draw_line(a, b, width + 2.0f * ow, line);
    img.draw_line(a, b, width, fill);
}

void outlined_polyline(Image& img, const std::vector<Vec2>& pts, float width, const Paint& fill, Color line, float ow) {
    img.draw_polyline(pts, width + 2.0f * ow, line);
    img.draw_polyline(pts, width, fill);
}

void outlined_polygon(Image& img, const std::vector<Vec2>& pts, const Paint& fill, Color line, float ow) {
    img.fill_polygon(pts, line);
    // The stroke is centred on the edge, so half of its 2 * ow lies inside, where the fill then
    // covers it.
    img.stroke_polygon(pts, 2.0f * ow, line);
    img.fill_polygon(pts, fill);
}

void outlined_rounded_rect(Image& img, Rect r, float radius, const Paint& fill, Color line, float ow) {
    // The corner radius grows by ow too, which keeps the band equally wide round the corners.
    img.fill_rounded_rect({r.x - ow, r.y - ow, r.w + 2 * ow, r.h + 2 * ow}, radius + ow, line);
    img.fill_rounded_rect(r, radius, fill);
}

// Outer and inner points alternate, 2 * n in all: n = 5 gives ten points 36 degrees apart, running
// clockwise on screen.
std::vector<Vec2> star(Vec2 c, float outer, float inner, int n, float rotation_deg) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < 2 * n; ++i) {
        const float a = engine::deg_to_rad(rotation_deg) + engine::kPi * static_cast<float>(i) / static_cast<float>(n);
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({c.x + std::sin(a) * r, c.y - std::cos(a) * r});
    }
    return pts;
}

// Returns steps + 1 points, both ends included. The curve is pulled towards control without
// reaching it in general. steps must be above 0, as it is the divisor.
std::vector<Vec2> bezier(Vec2 a, Vec2 control, Vec2 b, int steps) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1.0f - t;
        pts.push_back(a * (u * u) + control * (2.0f * u * t) + b * (t * t));
    }
    return pts;
}

std::vector<Vec2> arc(Vec2 c, float r, float from_deg, float to_deg, int steps) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = engine::deg_to_rad(engine::lerp(from_deg, to_deg, static_cast<float>(i) / static_cast<float>(steps)));
        pts.push_back({c.x + std::cos(a) * r, c.y - std::sin(a) * r});
    }
    return pts;
}

// t stops short of 1, so the first point is not repeated at the end. A noise value of 0.75 with
// roughness 0.25 scales the radii by 1.125.
std::vector<Vec2> blob(Vec2 c, Vec2 radii, float roughness, std::uint32_t seed, int points) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(points);
        const float a = t * 2.0f * engine::kPi;
        const float n = engine::value_noise(t * 6.0f, 0.5f, seed, 6, 0);
        const float k = 1.0f + roughness * (n - 0.5f) * 2.0f;
        pts.push_back({c.x + std::cos(a) * radii.x * k, c.y + std::sin(a) * radii.y * k});
    }
    return pts;
}

Ridge::Ridge(float width, std::uint32_t seed, int octaves, float roughness, int first) : width_(width) {
    Rng rng(seed);
    float a = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // With first = 1 the frequencies are 1, 3, 6, 10. They must stay whole numbers, or the
        // profile would not meet itself at width.
        freq_.push_back(first + i * (i + 1) / 2 + i);
        amp_.push_back(a * rng.uniform(0.6f, 1.0f));
        phase_.push_back(rng.uniform(0.0f, 2.0f * engine::kPi));
        total += amp_.back();
        a *= roughness;
    }
    // Dividing by the sum of the amplitudes keeps the summed sines within -1..1.
    for (float& v : amp_) v /= total;
}

float Ridge::at(float x) const {
    float y = 0.0f;
    for (std::size_t i = 0; i < amp_.size(); ++i) {
        y += amp_[i] * std::sin(2.0f * engine::kPi * static_cast<float>(freq_[i]) * x / width_ + phase_[i]);
    }
    return y;
}

std::vector<Vec2> ridge_polygon(const Ridge& r, float width, float base, float amp, float bottom, float step) {
    std::vector<Vec2> pts;
    pts.push_back({0.0f, bottom});
    for (float x = 0.0f; x < width; x += step) pts.push_back({x, base - amp * r.at(x)});
    // Adds the right edge exactly even when step does not divide width: width 10 and step 4 give x
    // = 0, 4, 8, then 10. step must be above 0 or the loop never ends.
    pts.push_back({width, base - amp * r.at(width)});
    pts.push_back({width, bottom});
    return pts;
}

// A 32-bit xorshift. Changing the shifts or their order changes each shape and placement made from
// a seed.
std::uint32_t Rng::next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}

float Rng::uniform(float lo, float hi) {
    // Dropping 8 bits leaves 24, which a float holds exactly; dividing by 2^24 gives a fraction
    // below 1.
    return lo + (hi - lo) * static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

// hi must not be below lo. For 2 and 5 the remainder runs over 0..3, giving 2..5.
int Rng::range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

}  // namespace game::kit
