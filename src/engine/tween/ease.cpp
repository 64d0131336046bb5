/*
 * Evaluates easing curves and translates between curves and their names. ease() settles both ends
 * itself, sends Linear, Spring and the flash curves to their own formulas, and looks the others up
 * in kTable, whose row gives shaped() a family and a shape. shaped() then builds the curve from
 * that family's single in_curve() formula. No mutable state is kept, so calls don't depend on one
 * another.
 */
#include "engine/tween/ease.h"

#include "engine/base/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Most curves are an "in" shape; Out and InOut are derived from it by mirroring.
enum class Family { Quad, Cubic, Sine, Expo, Back, Elastic, Bounce };
enum class Shape { In, Out, InOut };

// elastic_in() divides by the period, so zero and negative periods are raised to this.
constexpr float kMinPeriod = 0.01f;

// 2^(10t) rescaled so it is exactly 0 at t = 0 and 1 at t = 1 (no jump at either end).
float expo_in(float t) { return (std::exp2(10.0f * t) - 1.0f) / 1023.0f; }

// Four parabolas of equal curvature that meet at 1: at t = 1 / 2.75 the first gives 1 and the
// second 0.25 + 0.75. Changing one constant alone makes the curve jump at a joint.
float bounce_out(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) { t -= 1.5f / 2.75f; return k * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return k * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float elastic_in(float t, float period) {
    const float p = std::max(period, kMinPeriod);
    // Phase chosen so the wave is at its crest exactly at t = 1.
    return -expo_in(t) * std::sin((t - 1.0f - p / 4.0f) * 2.0f * kPi / p);
}

float in_curve(Family f, float t, const EaseParams& p) {
    switch (f) {
        case Family::Quad: return t * t;
        case Family::Cubic: return t * t * t;
        case Family::Sine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Family::Expo: return expo_in(t);
        case Family::Back: {
            // With s = 1.70158 the result stays negative until t = s / (s + 1), about 0.63; s = 0
            // leaves a plain cubic.
            const float s = std::max(p.overshoot, 0.0f);
            return t * t * ((s + 1.0f) * t - s);
        }
        case Family::Elastic: return elastic_in(t, p.period);
        case Family::Bounce: return 1.0f - bounce_out(1.0f - t);
    }
    return t;
}

// Out is the in curve turned about its centre: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The
// InOut halves join because both give 0.5 at t = 0.5.
float shaped(Family f, Shape s, float t, const EaseParams& p) {
    switch (s) {
        case Shape::In: return in_curve(f, t, p);
        case Shape::Out: return 1.0f - in_curve(f, 1.0f - t, p);
        case Shape::InOut:
            return t < 0.5f ? in_curve(f, 2.0f * t, p) / 2.0f : 1.0f - in_curve(f, 2.0f - 2.0f * t, p) / 2.0f;
    }
    return t;
}

// The cosine is zero at 0.2 and 0.6, where the curve rises past 1 and drops back below it; the
// factor (1 - t) removes the wobble by t = 1.
float spring(float t) { return 1.0f - (1.0f - t) * std::exp(-4.0f * t) * std::cos(2.5f * kPi * t); }

float flash(float t, int flashes, bool smooth) {
    // An odd number of legs makes the last one go out, towards 1. One flash gives 3 legs, so t =
    // 0.4 is x = 1.2: leg 1, u = 0.2, result 0.8.
    const int legs = 2 * std::max(flashes, 0) + 1;
    const float x = t * static_cast<float>(legs);
    const float leg = std::floor(x);
    float u = x - leg;
    if (smooth) u = shaped(Family::Sine, Shape::InOut, u, {});
    return static_cast<int>(leg) % 2 == 0 ? u : 1.0f - u;  // even legs go out, odd ones come back
}

struct Entry {
    Ease ease;
    std::string_view name;
    Family family;
    Shape shape;
};

// Family and shape are only read for the mirrored curves.
constexpr std::array<Entry, 23> kTable{{
    {Ease::Linear, "Linear", Family::Quad, Shape::In},
    {Ease::InQuad, "InQuad", Family::Quad, Shape::In},
    {Ease::OutQuad, "OutQuad", Family::Quad, Shape::Out},
    {Ease::InOutQuad, "InOutQuad", Family::Quad, Shape::InOut},
    {Ease::InCubic, "InCubic", Family::Cubic, Shape::In},
    {Ease::OutCubic, "OutCubic", Family::Cubic, Shape::Out},
    {Ease::InOutCubic, "InOutCubic", Family::Cubic, Shape::InOut},
    {Ease::InSine, "InSine", Family::Sine, Shape::In},
    {Ease::OutSine, "OutSine", Family::Sine, Shape::Out},
    {Ease::InOutSine, "InOutSine", Family::Sine, Shape::InOut},
    {Ease::InExpo, "InExpo", Family::Expo, Shape::In},
    {Ease::OutExpo, "OutExpo", Family::Expo, Shape::Out},
    {Ease::InOutExpo, "InOutExpo", Family::Expo, Shape::InOut},
    {Ease::InBack, "InBack", Family::Back, Shape::In},
    {Ease::OutBack, "OutBack", Family::Back, Shape::Out},
    {Ease::InOutBack, "InOutBack", Family::Back, Shape::InOut},
    {Ease::InElastic, "InElastic", Family::Elastic, Shape::In},
    {Ease::OutElastic, "OutElastic", Family::Elastic, Shape::Out},
    {Ease::InBounce, "InBounce", Family::Bounce, Shape::In},
    {Ease::OutBounce, "OutBounce", Family::Bounce, Shape::Out},
    {Ease::Spring, "Spring", Family::Quad, Shape::In},
    {Ease::Flash, "Flash", Family::Quad, Shape::In},
    {Ease::InOutFlash, "InOutFlash", Family::Quad, Shape::In},
}};
// entry() uses the enum value as the row index, so a misplaced row has to stop the build.
static_assert(
    [] {
        for (std::size_t i = 0; i < kTable.size(); ++i) {
            if (kTable[i].ease != static_cast<Ease>(i)) return false;
        }
        return true;
    }(),
    "kTable must list every Ease in declaration order");

// A negative value casts to a huge index and so also yields nullptr.
const Entry* entry(Ease e) {
    const auto i = static_cast<std::size_t>(e);
    return i < kTable.size() ? &kTable[i] : nullptr;
}

}  // namespace

float ease(Ease e, float t, const EaseParams& params) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::Spring: return spring(t);
        case Ease::Flash: return flash(t, params.flashes, false);
        case Ease::InOutFlash: return flash(t, params.flashes, true);
        default: break;
    }
    const Entry* en = entry(e);
    // A value without a row falls back to linear progress.
    return en ? shaped(en->family, en->shape, t, params) : t;
}

std::string_view ease_name(Ease e) {
    const Entry* en = entry(e);
    return en ? en->name : std::string_view("Unknown");
}

// The match is exact and case-sensitive; "Unknown" has no row, so it gives nullopt.
std::optional<Ease> ease_from_name(std::string_view name) {
    for (const Entry& en : kTable) {
        if (en.name == name) return en.ease;
    }
    return std::nullopt;
}

}  // namespace engine
