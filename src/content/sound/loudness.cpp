/*
 * Measures a clip's level in one pass per channel plus a sliding window over the result. Each
 * sample feeds the peak and the plain sum directly, then runs through a shelf and a high-pass
 * whose squared output is gathered per frame. Those frame powers give both the whole-clip average
 * and the loudest window, so the two share one weighting. Levels stay linear; the decibel helpers
 * convert separately.
 */
#include "content/sound/loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace game {
namespace {

// Second-order filter section that keeps its last two inputs and outputs, so samples must arrive
// in order and one instance serves one signal. The default coefficients pass the input through
// unchanged.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // normalised by a0
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The loudness-meter weighting as two sections, designed for our sample rate: a shelf
// lifting the presence range, then a gentle high-pass under the bass.
Biquad presence_shelf(double rate) {
    constexpr double gain_db = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
    // Dividing by 40 gives the square root of the linear gain; the shelf formulas apply it twice
    // at the top end, so 4 dB there is about 1.58 times, while a constant input passes at gain 1.
    const double a = std::pow(10.0, gain_db / 40.0);
    const double w = 2.0 * std::numbers::pi * fc / rate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), sa = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + sa;
    Biquad f;
    f.b0 = a * ((a + 1) + (a - 1) * c + sa) / a0;
    f.b1 = -2 * a * ((a - 1) + (a + 1) * c) / a0;
    f.b2 = a * ((a + 1) + (a - 1) * c - sa) / a0;
    f.a1 = 2 * ((a - 1) - (a + 1) * c) / a0;
    f.a2 = ((a + 1) - (a - 1) * c - sa) / a0;
    return f;
}

Biquad bass_cut(double rate) {
    constexpr double q = 0.5003270373238773, fc = 38.13547087602444;
    const double w = 2.0 * std::numbers::pi * fc / rate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    const double a0 = 1 + alpha;
    Biquad f;
    // b0 + b1 + b2 is zero, so a constant offset fades out of the weighted levels; it still counts
    // in rms and peak.
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

}  // namespace

Loudness measure(std::span<const float> samples, int channels, double window) {
    Loudness out;
    if (channels != 1 && channels != 2) return out;
    // Integer division drops an incomplete last frame.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0) return out;
    const double rate = engine::AudioClip::kSampleRate;
    // Mean square of each frame over its channels: a mono clip reaches both speakers whole.
    std::vector<double> power(frames, 0.0);
    double plain = 0.0, weighted = 0.0;
    for (int ch = 0; ch < channels; ++ch) {
        // Fresh filters per channel, or the end of the left channel would ring into the start of
        // the right.
        Biquad shelf = presence_shelf(rate), cut = bass_cut(rate);
        for (std::size_t f = 0; f < frames; ++f) {
            const double s = samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)];
            out.peak = std::max(out.peak, static_cast<float>(std::fabs(s)));
            plain += s * s;
            const double k = cut(shelf(s));
            power[f] += k * k / channels;
        }
    }
    for (double p : power) weighted += p;
    out.rms = static_cast<float>(std::sqrt(plain / static_cast<double>(frames * static_cast<std::size_t>(channels))));
    out.average = static_cast<float>(std::sqrt(weighted / static_cast<double>(frames)));

    // A clip shorter than the window counts as followed by silence: a short blip sounds
    // quieter than a held note of the same level.
    const auto w = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(std::max(window, 0.0) * rate)));
    double acc = 0.0, best = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
        acc += power[f];
        // With w = 3, frame 3 adds power[3] and drops power[0], leaving frames 1 to 3.
        if (f >= w) acc -= power[f - w];
        best = std::max(best, acc);
    }
    // Divides by w even when fewer frames exist: a steady clip half a window long reads about 3 dB
    // lower.
    out.short_term = static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(w)));
    return out;
}

Loudness measure(const engine::AudioClip& clip, double window) {
    std::vector<float> samples;
    samples.reserve(clip.frames() * static_cast<std::size_t>(clip.channels()));
    for (std::size_t f = 0; f < clip.frames(); ++f)
        for (int ch = 0; ch < clip.channels(); ++ch) samples.push_back(clip.sample(f, ch));
    return measure(samples, clip.channels(), window);
}

// The cutoff meets the floor, as 1e-10 is exactly -200 dB, and keeps zero out of the logarithm.
float to_db(float level) { return level > 1e-10f ? 20.0f * std::log10(level) : -200.0f; }
float from_db(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace game
