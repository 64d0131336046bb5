#include "content/sound/loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

Loudness measure(const engine::AudioClip& clip, double window) {
    Loudness out;
    const std::size_t frames = clip.frames();
    if (frames == 0) return out;
    // Mean square of each frame over its channels: a mono clip reaches both speakers whole.
    std::vector<double> power(frames);
    double total = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
        double p = 0.0;
        for (int ch = 0; ch < clip.channels(); ++ch) {
            const double s = clip.sample(f, ch);
            p += s * s;
        }
        power[f] = p / clip.channels();
        total += power[f];
    }
    out.rms = static_cast<float>(std::sqrt(total / static_cast<double>(frames)));
    out.peak = clip.peak();

    // A clip shorter than the window counts as followed by silence: a short blip sounds
    // quieter than a held note of the same level.
    const auto w = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(std::max(window, 0.0) * engine::AudioClip::kSampleRate)));
    double acc = 0.0, best = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
        acc += power[f];
        if (f >= w) acc -= power[f - w];
        best = std::max(best, acc);
    }
    out.short_term = static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(w)));
    return out;
}

float to_db(float level) { return level > 1e-10f ? 20.0f * std::log10(level) : -200.0f; }
float from_db(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace game
