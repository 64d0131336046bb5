#pragma once
// An RGBA8 canvas with anti-aliased drawing, used to make textures in code. Pixel
// coordinates: origin top-left, y down, a pixel's centre at (x + 0.5, y + 0.5). Colours are
// stored with straight (not premultiplied) alpha.
#include "engine/base/math.h"
#include "engine/render/pixel_alloc.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr bool operator==(const Rgba8&) const = default;
};

Rgba8 to_rgba8(Color c);
Color to_color(Rgba8 p);

/// Axis-aligned rectangle: pixels on a canvas, reference pixels on screen.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

struct GradientStop {
    float t = 0.0f;  ///< position along the gradient, 0..1
    Color color;
};

/// What a shape is filled with: one colour, or a linear or radial gradient given in canvas
/// pixels. Colours are held at positions t in 0..1 and clamped outside.
class Paint {
public:
    Paint(Color c);  // NOLINT: a colour is the common paint
    static Paint linear(Vec2 from, Vec2 to, Color a, Color b);
    static Paint linear(Vec2 from, Vec2 to, std::initializer_list<GradientStop> stops);
    static Paint radial(Vec2 center, float radius, Color inner, Color outer);
    static Paint radial(Vec2 center, float radius, std::initializer_list<GradientStop> stops);

    Color at(Vec2 p) const;
    bool is_solid() const { return kind_ == Kind::Solid; }
    /// A linear gradient along y only: the colour is the same across each row.
    bool is_row_constant() const { return kind_ == Kind::Solid || (kind_ == Kind::Linear && a_.x == b_.x); }
    /// The same paint moved by d (gradients follow a shape drawn again elsewhere).
    Paint shifted(Vec2 d) const;

    static constexpr int kMaxStops = 8;

private:
    enum class Kind { Solid, Linear, Radial };
    Paint() = default;
    Color sample(float t) const;

    Kind kind_ = Kind::Solid;
    Vec2 a_;
    Vec2 b_;
    float radius_ = 1.0f;
    std::array<GradientStop, kMaxStops> stops_{};
    int count_ = 1;
};

/// How drawn pixels combine with the canvas.
enum class Blend {
    Over,    ///< source-over, the usual
    Atop,    ///< only where the canvas already has alpha (markings inside a body), alpha kept
    Behind,  ///< under what is there (outlines and shadows added afterwards)
    Erase,   ///< removes alpha by the shape's coverage (holes)
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = {0.0f, 0.0f, 0.0f, 0.0f});

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ <= 0 || h_ <= 0; }
    Rgba8 at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    Rgba8& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    Color color_at(int x, int y) const { return to_color(at(x, y)); }
    void set(int x, int y, Rgba8 p) { at(x, y) = p; }
    /// Rows top to bottom, width() pixels each, bytes R, G, B, A.
    const Rgba8* data() const { return px_.data(); }
    Rgba8* data() { return px_.data(); }

    // Drawing state.
    void set_blend(Blend b) { blend_ = b; }
    Blend blend() const { return blend_; }
    /// With wrap on, a shape leaving one side comes back on the other, so the picture tiles.
    void set_wrap_x(bool on) { wrap_x_ = on; }
    void set_wrap_y(bool on) { wrap_y_ = on; }
    bool wrap_x() const { return wrap_x_; }
    bool wrap_y() const { return wrap_y_; }

    // Shapes (anti-aliased, blended with the current mode).
    void clear(Color c = {0.0f, 0.0f, 0.0f, 0.0f});
    void fill(const Paint& paint);
    void fill_rect(Rect r, const Paint& paint);
    void fill_circle(Vec2 center, float radius, const Paint& paint);
    void stroke_circle(Vec2 center, float radius, float width, const Paint& paint);
    void fill_ellipse(Vec2 center, Vec2 radii, const Paint& paint, float rotation_deg = 0.0f);
    void stroke_ellipse(Vec2 center, Vec2 radii, float width, const Paint& paint, float rotation_deg = 0.0f);
    void fill_rounded_rect(Rect r, float radius, const Paint& paint);
    void stroke_rounded_rect(Rect r, float radius, float width, const Paint& paint);
    /// Any simple polygon, convex or concave, either winding.
    void fill_polygon(std::span<const Vec2> points, const Paint& paint);
    /// The closed outline of a polygon, centred on its edges, round joins.
    void stroke_polygon(std::span<const Vec2> points, float width, const Paint& paint);
    /// A thick line with round caps.
    void draw_line(Vec2 a, Vec2 b, float width, const Paint& paint);
    /// Joined thick segments (round joins and caps); overlaps are painted once.
    void draw_polyline(std::span<const Vec2> points, float width, const Paint& paint);

    /// Draws src (bilinear) with its centre at `center`, scaled and rotated (degrees,
    /// counter-clockwise as seen on the picture).
    void draw_image(const Image& src, Vec2 center, Vec2 scale = {1.0f, 1.0f}, float rotation_deg = 0.0f,
                    float opacity = 1.0f);
    /// Draws src stretched into dest.
    void draw_image_in(const Image& src, Rect dest, float opacity = 1.0f);
    /// Blends src pixel for pixel with its top-left corner at (x, y).
    void composite(const Image& src, int x = 0, int y = 0, float opacity = 1.0f);

    // Effects on the whole canvas.
    /// Adds a band of `width` px in colour c around the outside of the picture's alpha edge.
    void add_outline(float width, Color c);
    /// Adds a soft copy of the silhouette under the picture, moved by offset and blurred.
    void add_shadow(Vec2 offset, float blur_radius, Color c);
    /// Blurs every channel (about a Gaussian of the given radius); respects wrap.
    void blur(float radius);
    /// Varies brightness by fractal noise: rgb *= 1 + amount * (n - 0.5) * 2. `cell` is the
    /// coarsest feature size in px; with wrap on, the noise tiles with the canvas.
    void shade_noise(float cell, float amount, std::uint32_t seed, int octaves = 3);
    /// Multiplies every pixel by c (alpha included).
    void tint(Color c);

    Image crop(int x, int y, int w, int h) const;
    Image flipped_x() const;
    /// A copy whose fully transparent pixels take the colour of their neighbours, so linear
    /// filtering does not pull dark fringes in from transparent black.
    Image with_bled_edges(int passes = 4) const;

    /// Writes a PNG through SDL2_image; logs and returns false on failure (a full disk or a
    /// missing folder included: the file is written in one checked write).
    bool save_png(const std::string& path) const;
    /// The picture as PNG bytes; nothing for an empty picture or an encoder failure.
    std::optional<std::vector<std::uint8_t>> encode_png() const;
    /// Reads any picture SDL2_image knows; logs and returns nothing on failure.
    static std::optional<Image> load(const std::string& path);

private:
    struct IBox {
        int x0, y0, x1, y1;  // half-open
    };
    template <typename Coverage>
    void paint_area(IBox box, const Paint& paint, Coverage&& cov);
    void paint_mask(IBox box, const PixelVector<float>& mask, const Paint& paint);
    void blend_pixel(Rgba8& d, Color s, float coverage) const;
    IBox bounds(float x0, float y0, float x1, float y1) const;

    int w_ = 0;
    int h_ = 0;
    PixelVector<Rgba8> px_;  // pictures are large: their pages go back to the system when freed
    Blend blend_ = Blend::Over;
    bool wrap_x_ = false;
    bool wrap_y_ = false;
};

/// Smooth value noise in 0..1 with one lattice cell per unit; with a period > 0 it repeats
/// every `period` cells on that axis.
float value_noise(float x, float y, std::uint32_t seed, int period_x = 0, int period_y = 0);
/// Sum of `octaves` value-noise layers (each twice as fine, half as strong), in 0..1.
float fractal_noise(float x, float y, int octaves, std::uint32_t seed, int period_x = 0, int period_y = 0);

}  // namespace engine
