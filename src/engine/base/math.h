#pragma once
// Small value types shared by every engine subsystem. Units: 1 unit = 1 metre; angles in degrees.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float sqr_length() const { return x * x + y * y; }
    float length() const { return std::sqrt(sqr_length()); }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 xy() const { return {x, y}; }
    constexpr float sqr_length() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(sqr_length()); }
};

/// RGBA colour, each channel in [0, 1].
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;

    static constexpr Color rgb(std::uint32_t hex, float alpha = 1.0f) {
        return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                static_cast<float>(hex & 0xFF) / 255.0f, alpha};
    }
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float deg_to_rad(float deg) { return deg * kPi / 180.0f; }
constexpr float rad_to_deg(float rad) { return rad * 180.0f / kPi; }

constexpr float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

/// A straight-line step from `from` towards `to` of at most max_step; lands exactly on `to`
/// once it is that close.
inline Vec3 move_towards(Vec3 from, Vec3 to, float max_step) {
    const Vec3 d = to - from;
    const float dist = d.length();
    if (dist <= max_step || dist == 0.0f) return to;
    return from + d * (max_step / dist);
}

/// Spherical interpolation of two vectors taken from the origin: the direction turns from
/// a's towards b's by the fraction t (clamped to [0, 1]) of the angle between them, and the
/// length goes from |a| to |b| linearly. Near-zero or parallel vectors interpolate linearly.
inline Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    const float la = a.length();
    const float lb = b.length();
    constexpr float kTiny = 1e-6f;
    if (la < kTiny || lb < kTiny) return lerp(a, b, t);
    const Vec3 ua = a * (1.0f / la);
    const Vec3 ub = b * (1.0f / lb);
    float c = ua.x * ub.x + ua.y * ub.y + ua.z * ub.z;
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    const float angle = std::acos(c);
    const float s = std::sin(angle);
    if (s < kTiny) return lerp(a, b, t);  // (anti)parallel: no unique plane to turn in
    const Vec3 dir = ua * (std::sin((1.0f - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    return dir * lerp(la, lb, t);
}

/// Rotates v by the given angle in degrees (counter-clockwise).
inline Vec2 rotate(Vec2 v, float degrees) {
    const float r = deg_to_rad(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace engine
