#pragma once
// Small helpers shared by the game's art code: colour arithmetic, outlined parts, star and
// ridge shapes. Every shape takes canvas pixels.
#include "engine/render/image.h"
#include "content/art.h"

#include <cstdint>
#include <vector>

namespace game::kit {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Rect;
using engine::Vec2;
using engine::fractal_noise;
using engine::lerp;
using engine::value_noise;

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
/// The house outline: a dark plum line round every shape.
inline constexpr Color kLine = Color::rgb(0x2A1E3A);

/// Texture options of world art (kArtPixelsPerUnit).
inline engine::TextureOptions world() {
    engine::TextureOptions o;
    o.pixels_per_unit = kArtPixelsPerUnit;
    return o;
}

/// The point at angle `deg` (0 = right, counter-clockwise as seen) and distance r from c,
/// in canvas pixels (y down).
Vec2 polar(Vec2 c, float r, float deg);

/// Towards white for f > 0, towards black for f < 0 (|f| <= 1); alpha kept.
Color shade(Color c, float f);
Color mix(Color a, Color b, float t);
Color alpha(Color c, float a);
/// From hue (degrees), saturation and value in 0..1.
Color hsv(float h, float s, float v, float a = 1.0f);

/// A vertical top-to-bottom gradient over [y0, y1].
Paint vertical(float y0, float y1, Color top, Color bottom);

/// Parts drawn with a dark band of width `ow` around them (the band under the part).
void outlined_circle(Image& img, Vec2 c, float r, const Paint& fill, Color line, float ow);
void outlined_ellipse(Image& img, Vec2 c, Vec2 radii, const Paint& fill, Color line, float ow, float rot = 0.0f);
void outlined_line(Image& img, Vec2 a, Vec2 b, float width, const Paint& fill, Color line, float ow);
void outlined_polyline(Image& img, const std::vector<Vec2>& pts, float width, const Paint& fill, Color line, float ow);
void outlined_polygon(Image& img, const std::vector<Vec2>& pts, const Paint& fill, Color line, float ow);
void outlined_rounded_rect(Image& img, Rect r, float radius, const Paint& fill, Color line, float ow);

/// A star of n points; rotation 0 puts a point straight up.
std::vector<Vec2> star(Vec2 c, float outer, float inner, int n = 5, float rotation_deg = 0.0f);
/// Points of a quadratic Bezier curve.
std::vector<Vec2> bezier(Vec2 a, Vec2 control, Vec2 b, int steps = 16);
/// Points of a circular arc (degrees, 0 = right, counter-clockwise on screen).
std::vector<Vec2> arc(Vec2 c, float r, float from_deg, float to_deg, int steps = 24);
/// Rounded blob: a polygon around c with radius varied by noise (seeded), for rocks and clouds.
std::vector<Vec2> blob(Vec2 c, Vec2 radii, float roughness, std::uint32_t seed, int points = 28);

/// A height profile that repeats every `width` px: the sum of sines with whole-number
/// frequencies (1..octaves) and seeded phases. Returns values in about -1..1.
class Ridge {
public:
    Ridge(float width, std::uint32_t seed, int octaves = 4, float roughness = 0.5f, int first = 1);
    float at(float x) const;

private:
    float width_;
    std::vector<float> amp_, phase_;
    std::vector<int> freq_;
};

/// The polygon under a ridge: from x = 0 to width at heights base - amp * ridge(x), closed along y = bottom.
std::vector<Vec2> ridge_polygon(const Ridge& r, float width, float base, float amp, float bottom, float step = 4.0f);

/// Deterministic pseudo-random numbers for placing things.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    std::uint32_t next();
    float uniform(float lo = 0.0f, float hi = 1.0f);
    int range(int lo, int hi);  // inclusive

private:
    std::uint32_t s_;
};

}  // namespace game::kit
