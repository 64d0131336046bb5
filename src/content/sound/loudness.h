#pragma once
// How loud a clip sounds, measured on its samples, for balancing the mix. The samples are
// first weighted the way the ear hears level (the usual loudness-meter curve: deep bass
// counts less, the presence range above ~1.5 kHz about 4 dB more). Effects are short and
// mostly decay, so a whole-clip average would rate a long tail as quiet; the ear takes in a
// sound over roughly a tenth of a second, so the loudest such window is what counts. Music
// loops play on and on, and their weighted average is what an effect has to rise above.
#include "engine/audio/clip.h"

#include <span>

namespace game {

/// Window of the short-term loudness, seconds.
inline constexpr double kLoudnessWindow = 0.1;

struct Loudness {
    float rms = 0.0f;         // plain RMS over the whole clip and both channels
    float average = 0.0f;     // weighted RMS over the whole clip: a music bed's level
    float short_term = 0.0f;  // weighted RMS of the loudest window (silence after a shorter clip): an effect's level
    float peak = 0.0f;        // largest absolute sample
};

/// Interleaved samples of `channels` channels (1 or 2), full scale = 1.
Loudness measure(std::span<const float> samples, int channels, double window = kLoudnessWindow);
Loudness measure(const engine::AudioClip& clip, double window = kLoudnessWindow);

/// Decibels of a linear level (full scale = 0 dB); silence is -200.
float to_db(float level);
float from_db(float db);

}  // namespace game
