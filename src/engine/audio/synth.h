#pragma once
// A small synthesiser for generated sounds: band-limited oscillators and noise, ADSR
// envelopes, pitch slides and vibrato, gentle filters, a note sequencer with an echo bus,
// and a soft-clipping mixdown into a clip. Everything is deterministic: the same input
// gives the same samples on every run (noise comes from a seeded generator of its own).
#include "engine/audio/clip.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::synth {

constexpr int kRate = AudioClip::kSampleRate;

enum class Wave { Square, Triangle, Saw, Sine, Noise };

/// Attack-decay-sustain-release amplitude envelope.
struct Envelope {
    float attack = 0.005f;  // s, linear rise to full level; >= 0
    float decay = 0.1f;     // s, exponential fall from full towards sustain (99% of the way by then)
    float sustain = 0.7f;   // level held while the gate is open, [0, 1]
    float release = 0.05f;  // s, fall to silence after the gate closes
};

/// One sounding event.
struct Tone {
    Wave wave = Wave::Square;
    float freq = 440.0f;             // Hz at the start; for Noise the rate of new random values
    float freq_end = 0.0f;           // Hz reached at the end of the slide; 0 = no slide
    float slide = 0.0f;              // s the slide takes, then the pitch holds; 0 = the whole gate
    float gate = 0.1f;               // s held before the release starts
    Envelope env;
    float volume = 0.5f;             // peak level, full scale = 1
    float duty = 0.5f;               // Square: share of the period that is high, [0.05, 0.95]
    float vibrato_hz = 0.0f;         // pitch wobble rate
    float vibrato_semitones = 0.0f;  // pitch wobble depth, either way
    float lowpass_hz = 0.0f;         // 12 dB/octave low-pass cutoff; 0 = off
    float highpass_hz = 0.0f;        // 6 dB/octave high-pass cutoff; 0 = off
    std::uint32_t seed = 1;          // Noise: which random stream
};

/// Longest a tone can sound, seconds: gate plus release.
double tone_seconds(const Tone& tone);
/// Renders a tone, mono, gate + release long (less when it has no sustain: it stops where
/// its decay has died away); `out` is replaced (kept as scratch by callers that render many).
void render(const Tone& tone, std::vector<float>& out);
std::vector<float> render(const Tone& tone);

/// 69 = A4 = 440 Hz, 60 = middle C.
float midi_to_hz(float note);
/// Linear up to 0.6, then bends smoothly towards 0.98, so loud peaks round off instead of
/// clipping. Odd, monotonic.
float soft_clip(float x);

/// Interleaved float samples (mono or stereo), the working surface of a mixdown.
class Buffer {
public:
    explicit Buffer(int channels = 1, std::size_t frames = 0);
    static Buffer of_seconds(int channels, double seconds);

    int channels() const { return channels_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }
    float& at(std::size_t frame, int channel) { return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)]; }
    float at(std::size_t frame, int channel) const { return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)]; }
    void resize(std::size_t frames) { samples_.resize(frames * static_cast<std::size_t>(channels_), 0.0f); }

    /// Adds a mono signal from frame `start` at `gain`, panned -1 (left) .. 1 (right) with
    /// constant power (ignored in mono). Past the end it grows the buffer, or with `wrap`
    /// continues from the start, which is what makes a loop seamless.
    void mix(std::span<const float> mono, std::ptrdiff_t start, float gain = 1.0f, float pan = 0.0f,
             bool wrap = false);
    /// Adds another buffer (mono is spread to both sides of a stereo one) from frame `start`.
    void mix(const Buffer& other, std::ptrdiff_t start, float gain = 1.0f, bool wrap = false);
    /// Renders the tone and mixes it in at `seconds`.
    void add(const Tone& tone, double seconds, float pan = 0.0f, bool wrap = false);

    void scale(float gain);
    /// Scales so the loudest sample is `target` (a silent buffer stays silent).
    void normalize(float target);
    float peak() const;
    float rms() const;

private:
    int channels_ = 1;
    std::vector<float> samples_;
};

/// Feedback echo added to the buffer: each repeat `delay` seconds after the last, `feedback`
/// times as loud; `wet` scales the repeats. Stereo echoes bounce left-right. With `wrap` the
/// buffer is a loop and the repeats run over its end into its start; without, the buffer
/// grows to hold the tail.
void echo(Buffer& buffer, double delay, float feedback, float wet, bool wrap);

/// Adds `wet` × the repeats of a feedback echo of the mono `input` (delay d frames) to `out`,
/// with out's channels (stereo repeats bounce left-right) and without a buffer of the repeats
/// as long as the input. With `wrap` out is a loop of input's length; without, it grows to
/// hold the tail. echo() is this with the buffer as its own input.
void mix_echo(Buffer& out, const Buffer& input, std::size_t d, float feedback, float wet, bool wrap);

/// Soft-clips `gain` × the buffer into a 16-bit clip.
ClipPtr mixdown(const Buffer& buffer, std::string name, float gain = 1.0f);

// ---- Sequencing ---------------------------------------------------------------------

struct Note {
    double beat = 0.0;      // start, in beats from the start of the song
    double beats = 1.0;     // length in beats
    float pitch = 60.0f;    // MIDI note number (fractions allowed)
    float velocity = 1.0f;  // level scale, [0, 1]
};

/// Notes from a compact text, read left to right from `start_beat`:
///   "C5:0.5 E5 G5:1 r:2 C4+E4+G4:4 A4@0.6"
/// A token is a pitch (C4, F#3, Bb2; or a MIDI number), several joined by '+' for a chord,
/// or 'r' for a rest; ':beats' sets the length (kept for the tokens after it, 1 at first);
/// '@v' the velocity of that token. Unreadable tokens are logged and skipped.
std::vector<Note> parse_notes(std::string_view text, double start_beat = 0.0);
/// Hits on a step grid: 'X' full, 'x' at 0.6, '.' or '-' silent; spaces and '|' ignored.
std::vector<Note> parse_hits(std::string_view grid, float pitch, double step_beats, double start_beat = 0.0);
/// The notes `times` times over, each copy `period_beats` after the last.
std::vector<Note> repeat(const std::vector<Note>& notes, int times, double period_beats);
/// Appends `more` to `notes`.
void append(std::vector<Note>& notes, const std::vector<Note>& more);

struct Instrument {
    Tone tone;                    // the sound of every note (freq and gate are set per note)
    float slide_semitones = 0.0f;  // each note slides this far over tone.slide (a falling kick: -24)
    float gate = 0.9f;            // share of the note's length held before the release, (0, 1]
    float transpose = 0.0f;       // semitones added to every note
    float pan = 0.0f;             // -1 left .. 1 right
    float echo_send = 0.0f;       // share sent to the song's echo, [0, 1]
};

struct Part {
    Instrument instrument;
    std::vector<Note> notes;
};

struct Song {
    float bpm = 120.0f;            // tempo, beats per minute; > 0
    int beats_per_bar = 4;         // > 0
    int bars = 4;                  // length; > 0
    bool loop = true;              // the end runs into the start; false: the tail rings on
    double echo_beats = 0.75;      // delay of the echo bus, beats
    float echo_feedback = 0.35f;   // each echo repeat's level, [0, 0.95]
    float echo_wet = 0.5f;         // level of the echo bus in the mix
    int channels = 2;              // 1 or 2
    std::vector<Part> parts;
};

double beat_seconds(const Song& song);
/// Frames of bars × beats_per_bar beats, rounded to the nearest frame.
std::size_t song_frames(const Song& song);
/// Exactly song_frames() long when looping; longer by the ringing tail when not.
Buffer render(const Song& song);

}  // namespace engine::synth
