#pragma once
// How loud a clip sounds, measured on its samples, for balancing the mix. Effects are short
// and mostly decay, so a whole-clip average would rate a long tail as quiet; the ear takes
// in a sound over roughly a tenth of a second, so the loudest such window is what counts.
// Music loops play on and on, and their average is what an effect has to rise above.
#include "engine/audio/clip.h"

namespace game {

/// Window of the short-term loudness, seconds.
inline constexpr double kLoudnessWindow = 0.1;

struct Loudness {
    float rms = 0.0f;         // over the whole clip, both channels
    float short_term = 0.0f;  // RMS of the loudest kLoudnessWindow (silence after a shorter clip)
    float peak = 0.0f;        // largest absolute sample
};

Loudness measure(const engine::AudioClip& clip, double window = kLoudnessWindow);

/// Decibels of a linear level (full scale = 0 dB); silence is -200.
float to_db(float level);
float from_db(float db);

}  // namespace game
