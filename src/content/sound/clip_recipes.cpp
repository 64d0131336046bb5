/*
 * Synthesises effect clips and music loops in code from a table that pairs each clip name with a
 * maker. An effect maker adds tones to a Buffer at chosen seconds and hands it to finish(), which
 * sets the level. A music maker only returns a Song, note lists built from chord and pattern text;
 * music() wraps it in a deferred clip that finish_music() renders and levels when it is needed.
 * render_clip() looks a name up and builds a fresh clip, while make_clip() keeps the first clip
 * per name in a mutex-guarded cache shared by its callers.
 */
#include "content/sound/clip_recipes.h"

#include "content/sound/loudness.h"
#include "engine/audio/synth.h"
#include "engine/base/log.h"

#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace game {
namespace {

using engine::ClipPtr;
using namespace engine::synth;

// Mix levels in dBFS as the clips are stored, measured as loudness.h says. The game plays
// effects at half their slider volume (-6 dB) and music at its own, so the effects are heard
// at about -18 dB: 9 dB over the music bed, and above the music's own loudest moments.
constexpr float kEffectLoudness = -12.0f;  // every effect's loudest 0.1 s
// Stored music sits 15 dB under stored effects. With effects played 6 dB down, that leaves the 9
// dB named above: -12 - 6 + 27. Change one level and the other has to be weighed again.
constexpr float kMusicLoudness = -27.0f;   // every music loop's average
// An effect's gain stops where its peak would reach full scale (the soft clip then only
// rounds its top); a recipe that needs more is too spiky and is logged.
constexpr float kPeakLimit = 1.0f;

// ---- Effect helpers -----------------------------------------------------------------

Tone tone(Wave wave, float hz, float gate, Envelope env, float volume) {
    // Only the fields that every voice needs are set; duty, vibrato and seed keep Tone's defaults
    // until a helper or the caller changes them. Music instruments pass 0 for hz and gate, because
    // there the pitch and length come with the notes.
    Tone t;
    t.wave = wave;
    t.freq = hz;
    t.gate = gate;
    t.env = env;
    t.volume = volume;
    return t;
}

// Like the helpers after it, this takes the tone by value and returns the changed copy, so calls
// nest freely and a named tone passed in keeps its own settings.
Tone slide(Tone t, float to_hz, float seconds = 0.0f) {
    t.freq_end = to_hz;
    t.slide = seconds;
    return t;
}

// Sets both limits at once, so a second call replaces the first one's filters instead of adding to
// them. Pass 0 for the lowpass to keep only the top, as the key's clinks do with 0 and 6000.
Tone filtered(Tone t, float lowpass_hz, float highpass_hz = 0.0f) {
    t.lowpass_hz = lowpass_hz;
    t.highpass_hz = highpass_hz;
    return t;
}

// Recipes that scatter several noise bursts give each its own seed, such as 11 + i for the key's
// taps, so the bursts do not all ask for the same noise.
Tone seeded(Tone t, std::uint32_t seed) {
    t.seed = seed;
    return t;
}

/// A percussive envelope: instant attack, fall over `decay`, short release.
constexpr Envelope hit(float decay, float release = 0.03f) { return Envelope{0.001f, decay, 0.0f, release}; }

// Only the first note of the text counts. Text with no readable note falls back to 440 Hz, so a
// typo is heard as a wrong pitch and is not reported here.
float pitch_hz(std::string_view note) {
    const std::vector<Note> n = parse_notes(note);
    return n.empty() ? 440.0f : midi_to_hz(n.front().pitch);
}

// Brings an effect to the common loudness.
ClipPtr finish(const Buffer& b, std::string_view name) {
    // Measures the finished mix, not the tones, so the volumes inside a recipe only balance its
    // voices against each other. Doubling all of them would not make the clip louder in the game.
    const Loudness l = measure(b.samples(), b.channels());
    // Silence has no loudness to scale by; returning here avoids dividing by zero below.
    if (l.short_term <= 0.0f) return mixdown(b, std::string(name));
    // One gain for the whole clip brings its loudest short stretch to the target and leaves its
    // shape alone.
    float gain = from_db(kEffectLoudness) / l.short_term;
    // With the target at -12 dB, the limit is met when the peak stands more than 12 dB over the
    // loudness. An effect with a 15 dB peak would end 3 dB over full scale, so it is held 3 dB
    // lower and lands at -15 dB. The warning prints those two figures, and must run before the
    // gain is replaced, since it reports the gain that was wanted.
    if (gain * l.peak > kPeakLimit) {
        engine::log::warn("sound: '{}' peaks {:.1f} dB over its loudness; held {:.1f} dB under the mix level", name,
                          to_db(l.peak / l.short_term), to_db(gain * l.peak / kPeakLimit));
        gain = kPeakLimit / l.peak;
    }
    return mixdown(b, std::string(name), gain);
}

// ---- Effects ------------------------------------------------------------------------

ClipPtr btn(std::string_view name) {
    // Two layers start together: a sine body that drops from 1050 to 720 Hz within 0.03 s, and a
    // very short noise tick that marks the attack.
    Buffer b;
    // A short held body rather than a bare tick: a tick has too little in it to be heard
    // over music without a spike of a peak.
    b.add(slide(tone(Wave::Sine, 1050.0f, 0.04f, Envelope{0.002f, 0.04f, 0.5f, 0.04f}, 0.8f), 720.0f, 0.03f), 0.0);
    b.add(filtered(tone(Wave::Noise, 44100.0f, 0.004f, hit(0.006f, 0.004f), 0.25f), 4000.0f), 0.0);
    return finish(b, name);
}

ClipPtr select_btn(std::string_view name) {
    // Two falling blips, the second a fourth higher (1760 to 1320 is 4:3) and softer. It starts at
    // 0.045 s, inside the first one's release, which runs from 0.03 to 0.06 s, so no gap is heard
    // between them.
    Buffer b;
    b.add(slide(tone(Wave::Triangle, 1320.0f, 0.03f, Envelope{0.002f, 0.03f, 0.5f, 0.03f}, 0.8f), 1150.0f), 0.0);
    b.add(slide(tone(Wave::Triangle, 1760.0f, 0.03f, Envelope{0.002f, 0.04f, 0.5f, 0.04f}, 0.55f), 1560.0f), 0.045);
    return finish(b, name);
}

ClipPtr next_btn(std::string_view name) {
    // The thin square runs exactly an octave over the sine at both ends of the slide, 1040 over
    // 520 and 1760 over 880, so the two fuse into one rising sound. Change one pair and the other
    // must follow.
    Buffer b;
    b.add(slide(tone(Wave::Sine, 520.0f, 0.05f, Envelope{0.003f, 0.06f, 0.4f, 0.05f}, 0.8f), 880.0f), 0.0);
    Tone edge = filtered(tone(Wave::Square, 1040.0f, 0.04f, hit(0.05f), 0.12f), 2500.0f);
    edge.duty = 0.125f;
    b.add(slide(edge, 1760.0f), 0.0);
    return finish(b, name);
}

ClipPtr play_btn(std::string_view name) {
    // C6 leads to G6 after 0.05 s. The sine G5 starts with that second note, an octave under it,
    // to give it some weight.
    Buffer b;
    b.add(tone(Wave::Triangle, pitch_hz("C6"), 0.04f, Envelope{0.002f, 0.05f, 0.5f, 0.02f}, 0.7f), 0.0);
    b.add(tone(Wave::Triangle, pitch_hz("G6"), 0.06f, hit(0.12f, 0.06f), 0.8f), 0.05);
    b.add(tone(Wave::Sine, pitch_hz("G5"), 0.05f, hit(0.1f, 0.05f), 0.4f), 0.05);
    return finish(b, name);
}

ClipPtr char_jump(std::string_view name) {
    // One square voice rising from 280 to 760 Hz. The rise lasts 0.14 s against a gate of 0.13 s,
    // so the pitch is still climbing when the note is let go.
    Buffer b;
    Tone t = filtered(slide(tone(Wave::Square, 280.0f, 0.13f, Envelope{0.003f, 0.2f, 0.6f, 0.06f}, 0.6f), 760.0f, 0.14f),
                      5000.0f);
    t.duty = 0.25f;
    b.add(t, 0.0);
    return finish(b, name);
}

ClipPtr fish(std::string_view name) {
    // The first note is held 0.06 s and released over 0.015 s, so it is gone at 0.075 s, just
    // after the second starts at 0.07 s. The triangle at E5 doubles the second note an octave
    // lower.
    Buffer b;
    Tone first = filtered(tone(Wave::Square, pitch_hz("B5"), 0.06f, Envelope{0.001f, 0.1f, 0.8f, 0.015f}, 0.5f), 6000.0f);
    b.add(first, 0.0);
    Tone second = filtered(tone(Wave::Square, pitch_hz("E6"), 0.08f, Envelope{0.001f, 0.35f, 0.0f, 0.28f}, 0.5f), 6000.0f);
    b.add(second, 0.07);
    b.add(tone(Wave::Triangle, pitch_hz("E5"), 0.08f, hit(0.3f, 0.2f), 0.35f), 0.07);
    return finish(b, name);
}

ClipPtr key(std::string_view name) {
    Buffer b;
    const std::array<const char*, 4> arp = {"G5", "B5", "D6", "G6"};
    // The notes start at 0, 0.06, 0.12 and 0.18 s but ring longer than that step, so they pile up
    // into a chord.
    for (std::size_t i = 0; i < arp.size(); ++i) {
        const double at = 0.06 * static_cast<double>(i);
        const float f = pitch_hz(arp[i]);
        b.add(tone(Wave::Triangle, f, 0.05f, hit(0.25f, 0.15f), 0.45f), at);
        b.add(tone(Wave::Sine, f * 2.76f, 0.02f, hit(0.12f, 0.08f), 0.12f), at);  // metal's off-key partial
    }
    // Keys clinking on the ring: bright noise taps.
    const std::array<double, 5> taps = {0.0, 0.05, 0.11, 0.19, 0.3};
    for (std::size_t i = 0; i < taps.size(); ++i)
        b.add(seeded(filtered(tone(Wave::Noise, 44100.0f, 0.003f, hit(0.025f, 0.02f), 0.18f), 0.0f, 6000.0f),
                     static_cast<std::uint32_t>(11 + i)),
              taps[i]);
    // Starts at 0.18 s together with the last note of the run and an octave above it, so the tail
    // of the sound is its brightest part.
    b.add(tone(Wave::Sine, pitch_hz("G6") * 2.0f, 0.05f, hit(0.4f, 0.3f), 0.1f), 0.18);
    return finish(b, name);
}

ClipPtr collectable(std::string_view name) {
    Buffer b;
    const std::array<const char*, 5> arp = {"C5", "E5", "G5", "C6", "E6"};
    // The first four notes are clipped short, 0.035 s plus a 0.01 s release against a step of 0.04
    // s, so they barely overlap. Only the last one, at 0.16 s, is held and allowed to ring.
    for (std::size_t i = 0; i < arp.size(); ++i) {
        const bool last = i + 1 == arp.size();
        Tone t = filtered(tone(Wave::Square, pitch_hz(arp[i]), last ? 0.12f : 0.035f,
                               Envelope{0.002f, 0.15f, 0.6f, last ? 0.2f : 0.01f}, 0.45f),
                          7000.0f);
        t.duty = 0.125f;
        b.add(t, 0.04 * static_cast<double>(i));
    }
    return finish(b, name);
}

ClipPtr death(std::string_view name) {
    // A low thud with dull noise comes first, then the long fall from 660 to 98 Hz begins at 0.14
    // s, when the thud has mostly passed. The fall is held 0.72 s and released over 0.22 s, so the
    // clip lasts about 1.1 s.
    Buffer b;
    b.add(slide(tone(Wave::Sine, 150.0f, 0.1f, hit(0.2f, 0.12f), 0.9f), 40.0f, 0.12f), 0.0);
    b.add(seeded(filtered(tone(Wave::Noise, 2000.0f, 0.04f, hit(0.1f, 0.08f), 0.6f), 450.0f), 3), 0.0);
    Tone fall = filtered(slide(tone(Wave::Square, 660.0f, 0.72f, Envelope{0.01f, 0.5f, 0.7f, 0.22f}, 0.4f), 98.0f), 2800.0f);
    fall.vibrato_hz = 8.0f;
    fall.vibrato_semitones = 0.4f;
    b.add(fall, 0.14);
    return finish(b, name);
}

// ---- Music helpers ------------------------------------------------------------------

struct Chord {
    // progression() keeps this within 0 to 11, also for roots such as Cb. chord_tones() turns it
    // into a real pitch near a chosen low note.
    int pitch_class = 0;  // 0 = C
    bool minor = false;
    int seventh = 0;      // semitones above the root, 0 = a plain triad
    double beats = 4.0;
};

// "C Am F G:2 D7:2 Cmaj7 F#m"; beats default to a bar of 4.
std::vector<Chord> progression(std::string_view text) {
    // Splits on spaces and reads each token in a fixed order: length after the colon, root letter,
    // sharp or flat, then quality. "F#m" gives pitch class 6, minor, 4 beats; "G:2" gives 7,
    // major, 2 beats. Characters after a recognised quality are ignored.
    std::vector<Chord> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        std::string_view tok = text.substr(start, i - start);
        // Trailing spaces leave an empty last token, which is not an error.
        if (tok.empty()) continue;
        Chord c;
        if (const auto colon = tok.find(':'); colon != std::string_view::npos) {
            const std::string_view num = tok.substr(colon + 1);
            // from_chars leaves its target alone when it finds no number, so an unreadable length
            // keeps the default of 4 beats.
            std::from_chars(num.data(), num.data() + num.size(), c.beats);
            tok = tok.substr(0, colon);
        }
        // The length test is written as a negation so that NaN fails it too. Lengths of zero or
        // less must not get through, because over() advances by them and would never reach the
        // end. A skipped chord takes up no time, so the chords after it move earlier.
        if (tok.empty() || tok[0] < 'A' || tok[0] > 'G' || !(c.beats > 0.0)) {
            engine::log::warn("sound: unreadable chord '{}' skipped", text.substr(start, i - start));
            continue;
        }
        // Indexed from the letter A, so the order is A B C D E F G: A is 9 semitones above C, B is
        // 11, and C itself is 0.
        static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};
        c.pitch_class = kSemis[tok[0] - 'A'];
        std::size_t k = 1;
        if (k < tok.size() && (tok[k] == '#' || tok[k] == 'b')) c.pitch_class += tok[k++] == '#' ? 1 : -1;
        // A flat on C gives -1, and a sharp on B gives 12; adding 12 before the remainder brings
        // them to 11 and 0.
        c.pitch_class = (c.pitch_class + 12) % 12;
        std::string_view rest = tok.substr(k);
        // Must be tested before the plain "m", which "maj7" also starts with and which would turn
        // the chord minor.
        if (rest.starts_with("maj7")) {
            c.seventh = 11;
        } else {
            if (rest.starts_with("m")) {
                c.minor = true;
                rest.remove_prefix(1);
            }
            // Reached after the "m" has been removed, so "Am7" becomes minor with a seventh of 10
            // semitones, and "G7" major with the same seventh.
            if (rest.starts_with("7")) c.seventh = 10;
        }
        out.push_back(c);
    }
    return out;
}

// Chord tones from the root placed in [low, low + 11].
std::vector<float> chord_tones(const Chord& c, int low) {
    // The remainder of a negative number is negative in C++, hence the second +12 and %12. For G
    // (7) with low 40: 7 - 40 = -33, remainder -9, plus 12 is 3, so the root is 43. Each chord
    // finds its own root in this octave, which keeps a line from leaping between chords.
    const int root = low + ((c.pitch_class - low) % 12 + 12) % 12;
    std::vector<float> t = {static_cast<float>(root), static_cast<float>(root + (c.minor ? 3 : 4)),
                            static_cast<float>(root + 7)};
    // A plain triad returns three tones and a seventh chord four. Callers must check the size
    // before using the fourth.
    if (c.seventh) t.push_back(static_cast<float>(root + c.seventh));
    return t;
}

// Calls f(chord, start beat) for the progression cycled over `beats`.
void over(const std::vector<Chord>& prog, double beats, const std::function<void(const Chord&, double)>& f) {
    // The progression must hold at least one chord, since only visiting a chord moves `at`
    // forward. The small margin stops rounding in the sum of lengths from starting an extra chord
    // at the very end. A chord that begins before the end is passed on whole, so the progression
    // should fill the song exactly, as 16 four-beat chords fill 64 beats.
    double at = 0.0;
    while (at < beats - 1e-9)
        for (const Chord& c : prog) {
            if (at >= beats - 1e-9) break;
            f(c, at);
            at += c.beats;
        }
}

// How many `step`-long steps fill a chord.
std::size_t steps_in(const Chord& c, double step) { return static_cast<std::size_t>(std::llround(c.beats / step)); }

// A bass line: per chord, the pattern's steps: R root, 3 third, 5 fifth, 7 seventh (octave
// without one), 8 octave, ',' the fifth below, '.' rest.
std::vector<Note> bass_line(const std::vector<Chord>& prog, double beats, int low, std::string_view pattern, double step,
                            float velocity = 1.0f) {
    // The pattern starts again on each chord, so its first step falls on the change. With "R.5."
    // at one beat a step, a four-beat chord plays root and fifth, while a two-beat chord such as
    // "G:2" only gets as far as the root. The pattern must not be empty, as its size is the
    // divisor.
    std::vector<Note> out;
    over(prog, beats, [&](const Chord& c, double at) {
        const std::vector<float> t = chord_tones(c, low);
        for (std::size_t k = 0; k < steps_in(c, step); ++k) {
            const double b = static_cast<double>(k) * step;
            const char p = pattern[k % pattern.size()];
            float pitch = 0.0f;
            switch (p) {
                case 'R': pitch = t[0]; break;
                case '3': pitch = t[1]; break;
                case '5': pitch = t[2]; break;
                case '7': pitch = t.size() > 3 ? t[3] : t[0] + 12.0f; break;
                case '8': pitch = t[0] + 12.0f; break;
                // The chord's fifth dropped an octave, which lies a fourth under the root: with A
                // at 45 the fifth is 52 and this gives 40. It may therefore go below `low`.
                case ',': pitch = t[2] - 12.0f; break;
                // This continues the step loop, not the switch, so a rest adds no note but still
                // uses up its step.
                default: continue;
            }
            out.push_back(Note{at + b, step, pitch, velocity});
        }
    });
    return out;
}

// Arpeggio: digits index the chord tones upwards through the octaves, '.' rests.
std::vector<Note> arpeggio(const std::vector<Chord>& prog, double beats, int low, std::string_view pattern, double step,
                           float velocity = 1.0f) {
    // Restarts the pattern per chord, as bass_line() does.
    std::vector<Note> out;
    over(prog, beats, [&](const Chord& c, double at) {
        const std::vector<float> t = chord_tones(c, low);
        for (std::size_t k = 0; k < steps_in(c, step); ++k) {
            const double b = static_cast<double>(k) * step;
            const char p = pattern[k % pattern.size()];
            if (p < '0' || p > '9') continue;
            const auto idx = static_cast<std::size_t>(p - '0');
            // Over a C triad from 72, "0124" gives 72, 76, 79, and then index 4: 4 / 3 is one
            // octave and 4 % 3 is the third, so 76 + 12 = 88. The same digit means another tone in
            // a seventh chord, where 3 is the seventh and not the octave.
            const std::size_t octave = idx / t.size();  // indices past the chord climb an octave
            const float pitch = t[idx % t.size()] + 12.0f * static_cast<float>(octave);
            out.push_back(Note{at + b, step, pitch, velocity});
        }
    });
    return out;
}

// Whole chords, held for the chord's length, or struck on the grid's hits.
std::vector<Note> chords(const std::vector<Chord>& prog, double beats, int low, std::string_view grid = {},
                         double step = 0.25, float velocity = 1.0f) {
    std::vector<Note> out;
    over(prog, beats, [&](const Chord& c, double at) {
        const std::vector<float> t = chord_tones(c, low);
        // Without a grid each tone lasts the chord's full length, and the step plays no part.
        if (grid.empty()) {
            for (float p : t) out.push_back(Note{at, c.beats, p, velocity});
            return;
        }
        for (std::size_t k = 0; k < steps_in(c, step); ++k) {
            const double b = static_cast<double>(k) * step;
            const char g = grid[k % grid.size()];
            // A capital is a full stroke and a small letter plays at 0.6 of the velocity; any
            // other character is a rest. The grid restarts with each chord.
            if (g != 'X' && g != 'x') continue;
            for (float p : t) out.push_back(Note{at + b, step, p, g == 'X' ? velocity : velocity * 0.6f});
        }
    });
    return out;
}

// A one-bar grid of sixteenths repeated over the song, with `fill` as every `fill_every`-th bar.
std::vector<Note> drum(std::string_view bar, int bars, float pitch, std::string_view fill = {}, int fill_every = 0) {
    std::vector<Note> out;
    for (int i = 0; i < bars; ++i) {
        // Bars are counted from 1 here, so with fill_every 8 the fill is heard in bars 8 and 16,
        // at the end of each phrase. Both a fill and a positive interval are needed, which also
        // keeps the remainder from dividing by zero.
        const bool use_fill = !fill.empty() && fill_every > 0 && (i + 1) % fill_every == 0;
        // Sixteen steps of 0.25 beat make up four beats, and bar i starts at beat 4 * i. A song
        // with another number of beats per bar would drift apart from its drums.
        append(out, parse_hits(use_fill ? fill : bar, pitch, 0.25, 4.0 * i));
    }
    return out;
}

// Pan runs to the left with negative values and to the right with positive ones. The echo amount
// is a send into the song's shared echo, so its delay and feedback are set on the Song and not per
// instrument.
Instrument instrument(Tone t, float gate = 0.9f, float pan = 0.0f, float echo = 0.0f) {
    Instrument i;
    i.tone = t;
    i.gate = gate;
    i.pan = pan;
    i.echo_send = echo;
    return i;
}

// The frequency and gate stay 0, since the sequencer's notes supply them. The envelope order is
// attack, decay, sustain, release.
Tone square(float duty, Envelope env, float volume, float lowpass) {
    Tone t = filtered(tone(Wave::Square, 0.0f, 0.0f, env, volume), lowpass);
    t.duty = duty;
    return t;
}

Tone vibrato(Tone t, float hz, float semitones) {
    t.vibrato_hz = hz;
    t.vibrato_semitones = semitones;
    return t;
}

// Drum voices; the note pitch sets the kick's start and the noise colour.
constexpr float kKick = 50.0f;
// Not meant as a tune's note: for noise the pitch only sets how fast the random values change, so
// a high number gives a bright sound. 124 is about 10.5 kHz by the usual formula.
constexpr float kSnare = 124.0f;
// Above the 0 to 127 range of MIDI on purpose of the noise rate, about 47 kHz by the same formula.
constexpr float kHat = 150.0f;

// The pitch drops 26 semitones in 0.07 s, from the kick's note 50 to 24, or roughly 147 Hz down to
// 33. The quick drop makes the knock at the front.
Instrument kick(float volume) {
    Instrument i = instrument(tone(Wave::Sine, 0.0f, 0.0f, hit(0.22f, 0.04f), volume), 1.0f);
    i.slide_semitones = -26.0f;
    i.tone.slide = 0.07f;
    return i;
}

// The noisy half of the snare; add_drums() pairs it with snare_body(), while quieter tracks use it
// alone.
Instrument snare_noise(float volume, float echo = 0.0f) {
    return instrument(seeded(filtered(tone(Wave::Noise, 0.0f, 0.0f, hit(0.13f, 0.06f), volume), 9000.0f, 900.0f), 101),
                      0.3f, 0.0f, echo);
}

// The drum-skin half of the snare, a short triangle that falls 7 semitones. It has to be played at
// a low note, not at kSnare.
Instrument snare_body(float volume) {
    Instrument i = instrument(tone(Wave::Triangle, 0.0f, 0.0f, hit(0.07f, 0.03f), volume), 0.3f);
    i.slide_semitones = -7.0f;
    i.tone.slide = 0.05f;
    return i;
}

Instrument hat(float volume, float pan = 0.2f) {
    return instrument(seeded(filtered(tone(Wave::Noise, 0.0f, 0.0f, hit(0.035f, 0.02f), volume), 0.0f, 7000.0f), 202),
                      0.2f, pan);
}

// Adds four parts, with `level` scaling them all so that the balance inside the kit holds. The
// fills apply to kick and snare only; the hat keeps its bar through them and so carries the pulse.
void add_drums(Song& s, std::string_view k, std::string_view sn, std::string_view h, float level,
               std::string_view k_fill = {}, std::string_view sn_fill = {}, int fill_every = 0) {
    s.parts.push_back({kick(0.9f * level), drum(k, s.bars, kKick, k_fill, fill_every)});
    const std::vector<Note> snare_hits = drum(sn, s.bars, kSnare, sn_fill, fill_every);
    s.parts.push_back({snare_noise(0.35f * level), snare_hits});
    // A copy of the hits with the pitch replaced, so both halves of the snare strike at the same
    // times with the same velocities. The noise keeps 124 for its colour, while the body sounds at
    // 55.
    std::vector<Note> body = snare_hits;
    for (Note& n : body) n.pitch = 55.0f;
    s.parts.push_back({snare_body(0.3f * level), body});
    s.parts.push_back({hat(0.16f * level), drum(h, s.bars, kHat)});
}

Song song(float bpm, int bars) {
    Song s;
    s.bpm = bpm;
    s.bars = bars;
    return s;
}

// The length that the chord helpers fill. For the songs here it should equal the sum of the
// progression's chord lengths.
double beats_of(const Song& s) { return static_cast<double>(s.bars) * s.beats_per_bar; }

// Levels by the average over the loop, so quiet and loud bars keep their contrast. Unlike
// finish(), nothing here limits the peak. A silent song gets a gain of 1 in place of a division by
// zero.
ClipPtr finish_music(const Song& s, std::string_view name) {
    const Buffer b = render(s);
    const float level = measure(b.samples(), b.channels()).average;
    return mixdown(b, std::string(name), level > 0.0f ? from_db(kMusicLoudness) / level : 1.0f);
}

// ---- Music --------------------------------------------------------------------------

Song forest() {
    // Sixteen bars at 120 beats a minute, so 64 beats or 32 s. Each melody bar between the strokes
    // adds up to four beats, with a note that has no length taking the one before it; an edit has
    // to keep those sums or the tune slides off the chords.
    Song s = song(120.0f, 16);
    const auto prog = progression("C G Am F C G F G F G Em Am F G C G");
    const double beats = beats_of(s);
    s.parts.push_back({instrument(vibrato(square(0.5f, {0.01f, 0.2f, 0.6f, 0.08f}, 0.22f, 3500.0f), 5.0f, 0.12f), 0.85f,
                                  0.1f, 0.15f),
                       parse_notes("E5:0.5 G5 C6:1 B5:0.5 G5 E5:1 | D5:0.5 G5 B5:1 A5:0.5 G5 D5:1 |"
                                   "C5:0.5 E5 A5:1 G5:0.5 E5 C5:1 | F5:1 A5:0.5 G5 F5:1 E5 |"
                                   "E5:0.5 G5 C6:1 D6:0.5 C6 G5:1 | B5:0.5 D6 G5:1 A5:0.5 B5 D6:1 |"
                                   "C6:1 A5:0.5 F5 A5:1 C6 | B5:1.5 A5:0.5 G5:1 r |"
                                   "A5:1.5 G5:0.5 F5:1 C5 | D5:0.5 G5 B5:1.5 A5:0.5 G5:1 |"
                                   "G5:1.5 E5:0.5 B4:1 E5 | A5:0.5 B5 C6:1 B5:0.5 A5 E5:1 |"
                                   "F5:0.5 A5 C6:1.5 A5:0.5 F5:1 | G5:0.5 B5 D6:1.5 C6:0.5 B5:1 |"
                                   "C6:1 G5:0.5 E5 C5:1 E5 | D5:0.5 E5 F5 G5 A5 B5 D6:1")});
    Tone arp = square(0.125f, {0.003f, 0.12f, 0.3f, 0.05f}, 0.1f, 2500.0f);
    // Over C the digits give 60, 64, 67, 72 and back down. It is panned left, away from the melody
    // on the right.
    s.parts.push_back({instrument(arp, 0.7f, -0.35f), arpeggio(prog, beats, 60, "01232101", 0.5)});
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.005f, 0.15f, 0.7f, 0.04f}, 0.45f), 0.8f),
                       bass_line(prog, beats, 40, "R.5.R85.", 0.5)});
    add_drums(s, "X.....X.X.......", "....X.......X...", "x.x.x.x.x.x.x.x.", 1.0f, "X.....X.X...X.X.",
              "....X.......XxXX", 8);
    return s;
}

Song cave() {
    Song s = song(100.0f, 16);
    // At 100 beats a minute a beat is 0.6 s, so the echo returns after 0.45 s, between the beats.
    // The strong feedback and the high sends on melody and drops make the space; the bass sends
    // nothing and stays firm.
    s.echo_beats = 0.75;
    s.echo_feedback = 0.45f;
    s.echo_wet = 0.6f;
    const auto prog = progression("Am F G Em Am F E E Dm Am F E Dm Am F E");
    const double beats = beats_of(s);
    Tone pluck = tone(Wave::Triangle, 0.0f, 0.0f, {0.002f, 0.6f, 0.15f, 0.35f}, 0.3f);
    s.parts.push_back({instrument(vibrato(pluck, 4.0f, 0.08f), 0.8f, 0.15f, 0.6f),
                       parse_notes("A4:1 C5 E5:2 | F5:1.5 E5:0.5 C5:2 | D5:1 G4 B4 D5 | E5:3 r:1 |"
                                   "A5:1 G5:0.5 E5 C5:2 | A4:1 C5 F5:2 | G#4:1 B4 E5 D5 | B4:3 r:1 |"
                                   "F5:1 E5 D5:2 | C5:1 E5 A5:2 | A5:1 G5 F5 E5 | G#5:2 E5 |"
                                   "D5:1 F5 A5:2 | E5:1 C5 A4:2 | C5:1 F5 E5 C5 | B4:2 G#4:1 r")});
    Tone pad = filtered(tone(Wave::Saw, 0.0f, 0.0f, {0.6f, 1.0f, 0.8f, 0.6f}, 0.06f), 900.0f);
    // No grid, so the chords are held as a pad. The attack of 0.6 s lets each one swell in over
    // its first beat.
    s.parts.push_back({instrument(pad, 0.95f, -0.2f, 0.3f), chords(prog, beats, 57)});
    s.parts.push_back({instrument(filtered(tone(Wave::Triangle, 0.0f, 0.0f, {0.01f, 0.8f, 0.6f, 0.2f}, 0.5f), 1200.0f), 0.9f),
                       bass_line(prog, beats, 40, "R..R..,.", 0.5)});
    // Water drops in the dark: quick upward sine chirps into the echo.
    Instrument drop = instrument(tone(Wave::Sine, 0.0f, 0.0f, hit(0.06f, 0.03f), 0.18f), 0.3f, 0.5f, 0.9f);
    drop.slide_semitones = 12.0f;
    drop.tone.slide = 0.03f;
    // The rests set the drops at beats 6, 16, 28, 36, 50 and 58 of 64. The uneven gaps keep them
    // from sounding like part of the rhythm.
    s.parts.push_back({drop, parse_notes("r:6 E6:1 r:9 B6:1 r:11 G6:1 r:7 E7:1 r:13 C7:1 r:7 A6:1")});
    s.parts.push_back({kick(0.7f), drum("X.........X.....", s.bars, kKick)});
    s.parts.push_back({snare_noise(0.18f, 0.5f), drum("....X.......X...", s.bars, kSnare)});
    s.parts.push_back({hat(0.07f, -0.3f), drum("..x...x...x...x.", s.bars, kHat)});
    return s;
}

Song snow() {
    Song s = song(112.0f, 16);
    // Bar 7 is split between G and A, two beats each, so 17 chords still make 16 bars. Patterns
    // that restart per chord play only their first half there.
    const auto prog = progression("D Bm G A D Bm G:2 A:2 D G A F#m Bm G A D A");
    const double beats = beats_of(s);
    const std::vector<Note> tune =
        parse_notes("F#5:1 A5 D6 A5 | B5:1.5 A5:0.5 F#5:2 | G5:1 B5 D6 B5 | A5:1.5 G5:0.5 E5:2 |"
                    "F#5:0.5 G5 A5:1 D6 C#6 | B5:1 A5 F#5 D5 | G5:1 B5 A5 C#6 | D6:3 r:1 |"
                    "B5:1 D6 G6 D6 | C#6:1.5 B5:0.5 A5:2 | A5:1 C#6 F#6 C#6 | D6:1.5 C#6:0.5 B5:2 |"
                    "G5:0.5 A5 B5:1 D6 B5 | A5:1 C#6 E6:2 | F#6:1 E6 D6 A5 | E6:1 C#6 A5:2");
    // Bells: a sine with a bright partial an octave and a fifth up that dies first.
    s.parts.push_back({instrument(tone(Wave::Sine, 0.0f, 0.0f, {0.001f, 0.9f, 0.0f, 0.6f}, 0.26f), 0.9f, 0.1f, 0.25f),
                       tune});
    Instrument partial = instrument(tone(Wave::Sine, 0.0f, 0.0f, {0.001f, 0.25f, 0.0f, 0.2f}, 0.08f), 0.9f, 0.1f, 0.25f);
    // 12 + 7 semitones, an octave and a fifth. Both parts play the same note list, so the partial
    // follows any change in the tune.
    partial.transpose = 19.0f;
    s.parts.push_back({partial, tune});
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.004f, 0.3f, 0.3f, 0.1f}, 0.09f), 0.8f, -0.3f),
                       arpeggio(prog, beats, 62, "0120", 1.0)});
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.01f, 0.4f, 0.6f, 0.1f}, 0.45f), 0.9f),
                       bass_line(prog, beats, 38, "R.5.", 1.0)});
    // Sleigh bells on the eighths, a soft kick.
    s.parts.push_back({instrument(seeded(filtered(tone(Wave::Noise, 0.0f, 0.0f, {0.004f, 0.07f, 0.0f, 0.04f}, 0.12f),
                                                  0.0f, 8000.0f),
                                         303),
                                  0.3f, 0.3f),
                       drum("X.x.X.x.X.x.X.xx", s.bars, kHat)});
    s.parts.push_back({kick(0.55f), drum("X.......X.......", s.bars, kKick)});
    return s;
}

Song lava() {
    Song s = song(140.0f, 16);
    const auto prog = progression("Em C D B Em C D B Am C Em B Am C D B");
    const double beats = beats_of(s);
    s.parts.push_back({instrument(vibrato(square(0.25f, {0.005f, 0.15f, 0.6f, 0.05f}, 0.17f, 3000.0f), 6.0f, 0.1f),
                                  0.85f, 0.15f, 0.1f),
                       parse_notes("E5:0.5 r E5 G5 B5:1 A5:0.5 G5 | E5:0.5 r E5 G5 C6:1 B5:0.5 G5 |"
                                   "F#5:0.5 r F#5 A5 D6:1 C6:0.5 A5 | B5:1.5 A5:0.5 F#5:1 D#5 |"
                                   "E5:0.5 r E5 G5 B5:1 A5:0.5 G5 | E5:0.5 r E5 G5 C6:1 B5:0.5 G5 |"
                                   "F#5:0.5 r F#5 A5 D6:1 C6:0.5 A5 | F#5:0.5 A5 B5 D#6 F#6:2 |"
                                   "A5:1 C6 E6:1.5 D6:0.5 | C6:1 B5:0.5 A5 G5:2 | G5:1 B5 E6:1.5 D6:0.5 |"
                                   "D#6:2 B5:1 F#5 | A5:0.5 B5 C6:1 E6 C6 | G5:0.5 A5 C6:1 E6 G6 |"
                                   "F#6:1.5 E6:0.5 D6:1 A5 | B5:1 A5:0.5 G5 F#5:1 D#5")});
    // Power-chord stabs: root, fifth and octave on a saw.
    Tone stab = filtered(tone(Wave::Saw, 0.0f, 0.0f, {0.003f, 0.12f, 0.4f, 0.04f}, 0.06f), 1800.0f);
    // Digits 0 and 2 in two parts take the root and the fifth on the same steps. The third is left
    // out, so the stab has the same shape over major and minor chords. The gaps of 3, 3, 4, 3 and
    // 3 sixteenths pull against the even kick.
    s.parts.push_back({instrument(stab, 0.6f, -0.3f), arpeggio(prog, beats, 52, "0..0..0...0..0..", 0.25)});
    s.parts.push_back({instrument(stab, 0.6f, -0.3f), arpeggio(prog, beats, 52, "2..2..2...2..2..", 0.25)});
    // Driving low bass: a dark saw pumping eighths, doubled by a square sub.
    Tone bass = filtered(tone(Wave::Saw, 0.0f, 0.0f, {0.003f, 0.1f, 0.7f, 0.03f}, 0.35f), 650.0f);
    const std::vector<Note> bass_notes = bass_line(prog, beats, 31, "RR8RRR8R", 0.5);
    // Both bass parts share one note list. The saw carries the tone up to 650 Hz, while the square
    // under 300 Hz adds only weight.
    s.parts.push_back({instrument(bass, 0.8f), bass_notes});
    s.parts.push_back({instrument(square(0.5f, {0.003f, 0.1f, 0.7f, 0.03f}, 0.18f, 300.0f), 0.8f), bass_notes});
    add_drums(s, "X...X...X...X...", "....X.......X...", "x.X.x.X.x.X.x.X.", 1.1f, "X...X...X...X.XX",
              "....X.......XXXX", 4);
    return s;
}

Song menu() {
    Song s = song(120.0f, 8);
    const auto prog = progression("F Dm Bb C F Dm Bb C");
    const double beats = beats_of(s);
    // Marimba: a sine that knocks and dies, with its octave for wood.
    const std::vector<Note> tune =
        parse_notes("A5:0.5 C6 A5 F5 G5:1 A5 | F5:0.5 A5 D6:1 C6 A5 | Bb5:1 A5:0.5 G5 F5:1 D5 | E5:0.5 F5 G5:1 C6 r |"
                    "A5:0.5 C6 F6:1 E6:0.5 D6 C6:1 | D6:1 A5:0.5 F5 A5:1 D6 | D6:0.5 C6 Bb5:1 G5 Bb5 |"
                    "C6:1.5 Bb5:0.5 G5:1 E5");
    s.parts.push_back({instrument(tone(Wave::Sine, 0.0f, 0.0f, hit(0.35f, 0.15f), 0.3f), 0.9f, 0.1f), tune});
    Instrument wood = instrument(tone(Wave::Triangle, 0.0f, 0.0f, hit(0.08f, 0.05f), 0.1f), 0.9f, 0.1f);
    // An octave above the sine. It decays in 0.08 s against the sine's 0.35 s, so it colours only
    // the start of each note.
    wood.transpose = 12.0f;
    s.parts.push_back({wood, tune});
    // The capitals fall on steps 2, 6, 10 and 14, half a beat after each beat, and so answer the
    // bass, which plays on the beats.
    s.parts.push_back({instrument(square(0.25f, {0.003f, 0.1f, 0.2f, 0.04f}, 0.08f, 2200.0f), 0.5f, -0.35f),
                       chords(prog, beats, 60, "..X...X...X...X.", 0.25)});
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.004f, 0.2f, 0.5f, 0.05f}, 0.45f), 0.7f),
                       bass_line(prog, beats, 41, "R.5.8.5.", 0.5)});
    add_drums(s, "X.......X.X.....", "....X.......X...", "x.x.x.x.x.x.x.x.", 0.8f);
    return s;
}

Song char_select() {
    Song s = song(96.0f, 8);
    // Half a beat at 96 beats a minute is about 0.31 s.
    s.echo_beats = 0.5;
    s.echo_feedback = 0.25f;
    s.echo_wet = 0.35f;
    // Seventh chords throughout, which the bass pattern below relies on: "R357" over Cmaj7 from 36
    // walks 36, 40, 43, 47. On a plain triad its last step would be the octave.
    const auto prog = progression("Cmaj7 Am7 Dm7 G7 Cmaj7 Am7 Dm7 G7");
    const double beats = beats_of(s);
    // Vibraphone: a sine with a slow shimmer.
    s.parts.push_back({instrument(vibrato(tone(Wave::Sine, 0.0f, 0.0f, {0.003f, 1.2f, 0.2f, 0.4f}, 0.3f), 5.5f, 0.1f),
                                  0.85f, 0.15f, 0.4f),
                       parse_notes("E5:1.5 G5:0.5 B5:1 A5 | G5:1.5 E5:0.5 C5:2 | F5:1.5 A5:0.5 C6:1 B5:0.5 A5 |"
                                   "G5:2 F5:1 D5 | E5:0.5 G5 B5:1 D6 C6 | A5:1.5 G5:0.5 E5:2 |"
                                   "D5:0.5 F5 A5:1 C6 A5 | B5:2 G5:1 r")});
    // Soft keys comping on the off-beats.
    s.parts.push_back({instrument(filtered(tone(Wave::Triangle, 0.0f, 0.0f, {0.005f, 0.3f, 0.3f, 0.1f}, 0.06f), 2500.0f),
                                  0.7f, -0.3f),
                       chords(prog, beats, 55, "..x...X...x..X..", 0.25)});
    // Walking bass: root, third, fifth, seventh.
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.005f, 0.3f, 0.5f, 0.06f}, 0.5f), 0.85f),
                       bass_line(prog, beats, 36, "R357", 1.0)});
    s.parts.push_back({kick(0.5f), drum("X.......X.......", s.bars, kKick)});
    s.parts.push_back({hat(0.1f), drum("X..xX..xX..xX..x", s.bars, kHat)});
    s.parts.push_back({snare_noise(0.1f), drum("....x.......x...", s.bars, kSnare)});
    return s;
}

Song level_select() {
    Song s = song(108.0f, 8);
    const auto prog = progression("G Em C D G Em C D");
    const double beats = beats_of(s);
    s.parts.push_back({instrument(vibrato(square(0.5f, {0.01f, 0.25f, 0.6f, 0.08f}, 0.2f, 3000.0f), 5.0f, 0.12f), 0.9f,
                                  0.1f, 0.2f),
                       parse_notes("D5:1 G5 B5:1.5 A5:0.5 | G5:1 E5 B4:2 | C5:1 E5 G5 A5 | F#5:2 D5 |"
                                   "B5:1 D6 G6:1.5 F#6:0.5 | E6:1 B5 G5:2 | A5:1 G5 E5 C6 | D6:1 C6:0.5 B5 A5:2")});
    // Four sixteenths climb root, third, fifth and octave within each beat, as these chords are
    // triads. Over G from 55 that is 55, 59, 62, 67.
    s.parts.push_back({instrument(square(0.125f, {0.002f, 0.08f, 0.3f, 0.03f}, 0.08f, 2800.0f), 0.6f, -0.35f),
                       arpeggio(prog, beats, 55, "0123", 0.25)});
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.004f, 0.15f, 0.6f, 0.04f}, 0.45f), 0.75f),
                       bass_line(prog, beats, 38, "RRRRRR5R", 0.5)});
    // Here the fill comes every fourth bar, so twice in this loop of eight bars.
    add_drums(s, "X.......X.......", "....X.......X...", "x.x.x.x.x.x.x.x.", 0.85f, "X.......X...X...",
              "....X.......X.XX", 4);
    return s;
}

Song result() {
    // Four bars of 16 beats in all, about 7.6 s before the loop repeats.
    Song s = song(126.0f, 4);
    s.echo_beats = 0.75;
    s.echo_feedback = 0.3f;
    s.echo_wet = 0.4f;
    const auto prog = progression("C Am F G");
    const double beats = beats_of(s);
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.005f, 0.3f, 0.5f, 0.1f}, 0.3f), 0.85f, 0.0f, 0.3f),
                       parse_notes("G5:0.5 C6 E6:1 D6:0.5 C6 G5:1 | A5:0.5 C6 E6:1 C6 A5 |"
                                   "F5:0.5 A5 C6:1 A5:0.5 C6 F6:1 | D6:1 B5 G5 B5")});
    // Sparkle: a high sine arpeggio running in sixteenths.
    s.parts.push_back({instrument(tone(Wave::Sine, 0.0f, 0.0f, hit(0.12f, 0.06f), 0.1f), 0.6f, 0.4f, 0.5f),
                       arpeggio(prog, beats, 72, "0124", 0.25)});
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.004f, 0.2f, 0.6f, 0.05f}, 0.45f), 0.8f),
                       bass_line(prog, beats, 36, "R.R5", 0.5)});
    add_drums(s, "X.......X.X.....", "....X.......X...", "xxx.xxx.xxx.xxx.", 0.8f);
    return s;
}

// ---- Remaining effects (some reuse the sequencer) -----------------------------------

ClipPtr win_ding(std::string_view name) {
    // A one-shot jingle written as notes, but levelled by finish() like the other effects. A beat
    // at 150 a minute is 0.4 s. The lengths of 0.333 are triplets, three to a beat.
    Song s = song(150.0f, 2);
    // Turned off so that the render is a single pass and not a seamless loop; music() makes the
    // same distinction.
    s.loop = false;
    s.echo_beats = 0.5;
    s.echo_feedback = 0.3f;
    s.echo_wet = 0.35f;
    s.channels = 1;
    const std::vector<Note> tune = parse_notes("C5:0.333 E5 G5 C6:1 r:0.333 A5:0.333 C6 D6 E6:2.5");
    // The square and the sine play the same tune, the first for body and the second for a
    // bell-like front.
    s.parts.push_back({instrument(square(0.5f, {0.005f, 0.3f, 0.6f, 0.25f}, 0.3f, 4500.0f), 0.9f, 0.0f, 0.4f), tune});
    s.parts.push_back({instrument(tone(Wave::Sine, 0.0f, 0.0f, {0.001f, 0.6f, 0.2f, 0.4f}, 0.15f), 0.9f), tune});
    s.parts.push_back({instrument(tone(Wave::Triangle, 0.0f, 0.0f, {0.01f, 0.5f, 0.6f, 0.4f}, 0.2f), 0.95f),
                       parse_notes("C4+G4:2 F4+A4:1 G4+C5+E5:2.5")});
    Buffer b = render(s);
    // The shimmer goes into the rendered buffer, so its place is given in seconds and not beats: 4
    // * 60 / 150 * 0.5 is 0.8 s, the start of beat 2, where the second chord begins. It has to be
    // worked out again if the tempo changes.
    b.add(seeded(filtered(tone(Wave::Noise, 44100.0f, 0.3f, {0.01f, 0.5f, 0.0f, 0.3f}, 0.08f), 0.0f, 8000.0f), 7),
          4.0 * 60.0 / 150.0 * 0.5);
    return finish(b, name);
}

ClipPtr jump_pad(std::string_view name) {
    Buffer b;
    // The pitch shoots from 150 to 520 Hz in 0.08 s, and the wide, fast vibrato then makes the
    // held note wobble like a spring. A low thud under it marks the push.
    Tone boing = slide(tone(Wave::Triangle, 150.0f, 0.32f, {0.002f, 0.45f, 0.25f, 0.15f}, 0.8f), 520.0f, 0.08f);
    boing.vibrato_hz = 14.0f;
    boing.vibrato_semitones = 1.5f;
    b.add(boing, 0.0);
    b.add(slide(tone(Wave::Sine, 95.0f, 0.05f, hit(0.1f, 0.05f), 0.6f), 55.0f), 0.0);
    return finish(b, name);
}

ClipPtr rock_fall(std::string_view name) {
    Buffer b;
    // The long rumble: slow random noise through a low filter.
    // Slow random noise through a low filter; what lies under the bass is cut, as it only
    // takes headroom without being heard.
    b.add(seeded(filtered(tone(Wave::Noise, 140.0f, 0.95f, {0.05f, 0.9f, 0.5f, 0.4f}, 0.6f), 500.0f, 60.0f), 21), 0.0);
    // Grit grinding in it: the ear hears a fall by its crunch more than by its boom.
    b.add(seeded(filtered(tone(Wave::Noise, 4000.0f, 0.9f, {0.03f, 0.7f, 0.5f, 0.3f}, 0.4f), 2200.0f, 350.0f), 27), 0.0);
    // Each blow is weaker and lower than the one before: the volume factor falls from 1 to 0.4 and
    // the start pitch from 95 to 71 Hz. The uneven gaps keep them from sounding like a beat, and
    // each noise burst shares its blow's time. The ten gravel grains added last are staggered by i
    // % 3 for the same reason, at 0.1, 0.2, 0.3, 0.349 s and so on.
    const std::array<double, 5> impacts = {0.0, 0.19, 0.33, 0.55, 0.74};
    for (std::size_t i = 0; i < impacts.size(); ++i) {
        const float v = 1.0f - 0.15f * static_cast<float>(i);
        b.add(slide(tone(Wave::Sine, 95.0f - 6.0f * static_cast<float>(i), 0.06f, hit(0.14f, 0.06f), 0.4f * v), 42.0f),
              impacts[i]);
        b.add(seeded(filtered(tone(Wave::Noise, 3000.0f, 0.03f, hit(0.08f, 0.04f), 0.35f * v), 900.0f),
                     static_cast<std::uint32_t>(31 + i)),
              impacts[i]);
    }
    // Gravel trickling after.
    for (int i = 0; i < 10; ++i)
        b.add(seeded(filtered(tone(Wave::Noise, 44100.0f, 0.004f, hit(0.02f, 0.01f), 0.12f), 5000.0f, 1500.0f),
                     static_cast<std::uint32_t>(41 + i)),
              0.1 + 0.083 * i + 0.017 * (i % 3));
    return finish(b, name);
}

ClipPtr stone_break(std::string_view name) {
    Buffer b;
    // The crack crunches on for a moment instead of one spike.
    b.add(seeded(filtered(tone(Wave::Noise, 44100.0f, 0.05f, Envelope{0.001f, 0.06f, 0.3f, 0.06f}, 0.6f), 0.0f, 1500.0f), 51),
          0.0);
    Tone thud = filtered(slide(tone(Wave::Square, 180.0f, 0.06f, hit(0.12f, 0.05f), 0.45f), 60.0f), 1200.0f);
    b.add(thud, 0.015);  // just after the crack: their fronts together would only make a spike
    // Splinters that thin out: the gaps are uneven, and the volume falls from 0.3 to 0.15 over the
    // six.
    const std::array<double, 6> bits = {0.07, 0.11, 0.16, 0.2, 0.27, 0.34};
    for (std::size_t i = 0; i < bits.size(); ++i)
        b.add(seeded(filtered(tone(Wave::Noise, 8000.0f, 0.01f, hit(0.03f, 0.02f), 0.3f - 0.03f * static_cast<float>(i)),
                              3000.0f, 400.0f),
                     static_cast<std::uint32_t>(61 + i)),
              bits[i]);
    return finish(b, name);
}

ClipPtr check_point(std::string_view name) {
    Buffer b;
    // Cloth flapping: three soft bands of noise, each a little brighter.
    for (int i = 0; i < 3; ++i)
        b.add(seeded(filtered(tone(Wave::Noise, 2500.0f + 600.0f * i, 0.03f, {0.012f, 0.05f, 0.0f, 0.04f}, 0.6f), 2500.0f,
                              400.0f),
                     static_cast<std::uint32_t>(71 + i)),
              0.09 * i);
    // The two notes, a fifth apart, wait until the last flap, which starts at 0.18 s, has nearly
    // died, so cloth and chime are heard one after the other.
    b.add(tone(Wave::Triangle, pitch_hz("G5"), 0.06f, hit(0.15f, 0.08f), 0.45f), 0.28);
    b.add(tone(Wave::Triangle, pitch_hz("D6"), 0.1f, hit(0.35f, 0.25f), 0.5f), 0.36);
    return finish(b, name);
}

ClipPtr coin_count(std::string_view name) {
    // Eight ticks at 15 a second; the buffer is exactly their length and the tails wrap,
    // so it loops without a seam for as long as the counter runs.
    constexpr std::size_t kTick = engine::AudioClip::kSampleRate / 15;
    // The size is fixed up front, unlike in the other effects, because the loop length is the
    // rhythm: a longer buffer would make a pause at the seam.
    Buffer b(1, 8 * kTick);
    for (std::size_t i = 0; i < 8; ++i) {
        // The pitches alternate, and the even number of ticks keeps that going across the loop:
        // the last tick is high and the first is low.
        Tone t = filtered(tone(Wave::Square, i % 2 ? 2349.0f : 1760.0f, 0.03f, Envelope{0.001f, 0.04f, 0.3f, 0.03f}, 0.4f),
                          6000.0f);
        t.duty = 0.25f;
        // The time is worked out from whole samples, so each tick starts on a multiple of kTick
        // and the spacing stays even. The last argument turns on the wrap.
        b.add(t, static_cast<double>(i * kTick) / engine::AudioClip::kSampleRate, 0.0f, true);
    }
    return finish(b, name);
}

ClipPtr diamond(std::string_view name) {
    Buffer b;
    // An E major chord climbing two octaves. At 0.035 s a step the last note starts at 0.21 s,
    // while the first ones still ring.
    const std::array<const char*, 7> run = {"E6", "G#6", "B6", "E7", "G#7", "B7", "E8"};
    for (std::size_t i = 0; i < run.size(); ++i)
        b.add(tone(Wave::Sine, pitch_hz(run[i]), 0.01f, hit(0.2f, 0.15f), 0.4f), 0.035 * static_cast<double>(i));
    b.add(tone(Wave::Triangle, pitch_hz("E5"), 0.05f, hit(0.3f, 0.2f), 0.25f), 0.0);
    b.add(seeded(filtered(tone(Wave::Noise, 44100.0f, 0.2f, {0.05f, 0.2f, 0.0f, 0.15f}, 0.06f), 0.0f, 7000.0f), 81),
          0.05);
    // Comes after all the layers, so that it repeats them together, and before finish(), so that
    // the repeats count in the measured loudness.
    echo(b, 0.09, 0.4f, 0.5f, false);
    return finish(b, name);
}

ClipPtr gift_box(std::string_view name) {
    Buffer b;
    // The hinge: a slow buzzing saw whose pitch wanders, filtered to wood.
    Tone creak = filtered(slide(tone(Wave::Saw, 70.0f, 0.45f, {0.05f, 0.3f, 0.7f, 0.1f}, 0.5f), 110.0f), 1800.0f, 200.0f);
    creak.vibrato_hz = 9.0f;
    creak.vibrato_semitones = 1.2f;
    b.add(creak, 0.0);
    // Starts from the first creak's filter, envelope and volume, then falls where the first one
    // rises and wobbles faster. Held 0.2 s from 0.25 s and released over 0.1 s, it ends at 0.55 s
    // together with the first creak, just as the lid lands.
    Tone creak2 = creak;
    creak2.freq = 130.0f;
    creak2.freq_end = 95.0f;
    creak2.gate = 0.2f;
    creak2.vibrato_hz = 13.0f;
    b.add(creak2, 0.25);
    // The lid lands, then the reveal.
    b.add(slide(tone(Wave::Sine, 110.0f, 0.04f, hit(0.12f, 0.06f), 0.6f), 60.0f), 0.55);
    b.add(seeded(filtered(tone(Wave::Noise, 2000.0f, 0.03f, hit(0.06f, 0.04f), 0.3f), 600.0f), 91), 0.55);
    const std::array<const char*, 3> reveal = {"C6", "E6", "G6"};
    for (std::size_t i = 0; i < reveal.size(); ++i)
        b.add(tone(Wave::Triangle, pitch_hz(reveal[i]), 0.06f, hit(0.3f, 0.2f), 0.35f), 0.66 + 0.06 * static_cast<double>(i));
    return finish(b, name);
}

// ---- The table ----------------------------------------------------------------------

struct Recipe {
    // The name in here is the lookup key. The table lives as long as the program, so views and
    // pointers into it stay valid.
    ClipInfo info;
    std::function<ClipPtr(std::string_view)> make;
};

// Effects carry only a name and a kind; the tempo fields of ClipInfo stay at their defaults.
// EffectLoop marks a clip that is made to repeat.
Recipe effect(std::string_view name, ClipPtr (*f)(std::string_view), ClipKind kind = ClipKind::Effect) {
    return Recipe{ClipInfo{name, kind}, f};
}

Recipe music(std::string_view name, Song (*f)()) {
    // The song is built once here only to read its tempo and bar count, so that clip_info() can
    // answer without making any audio.
    const Song s = f();  // cheap: notes only, rendering waits for the first request
    return Recipe{ClipInfo{name, ClipKind::Music, s.bpm, s.beats_per_bar, s.bars}, [f](std::string_view n) -> ClipPtr {
                      const Song song = f();
                      // A loop is exactly its bars long, so its length is known before a sample
                      // is made: a track is rendered only once something plays it on a device.
                      if (!song.loop) return finish_music(song, n);
                      // The name is copied because the view passed in may not last until the
                      // deferred render runs. The function pointer is captured in place of the
                      // Song, so the notes are built again at that time and none are held in
                      // memory meanwhile.
                      std::string clip_name(n);
                      // The channel and frame counts are promised here and must match what
                      // finish_music() later delivers, which holds as long as f returns the same
                      // song on each call.
                      return engine::AudioClip::deferred(clip_name, song.channels == 1 ? 1 : 2,
                                                         engine::synth::song_frames(song),
                                                         [f, clip_name] { return finish_music(f(), clip_name); });
                  }};
}

// Built on the first call, which C++ makes thread-safe for a local static, and constant
// afterwards, so it can be read without a lock.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> table = {
        effect("PlayBtn", play_btn),
        effect("SelectBtn", select_btn),
        effect("NextBtn", next_btn),
        effect("Btn", btn),
        effect("CharJump", char_jump),
        effect("Fish", fish),
        effect("Key", key),
        effect("Collectable", collectable),
        effect("Death", death),
        effect("LCWinDing", win_ding),
        effect("JumpPad", jump_pad),
        effect("RockFall", rock_fall),
        effect("StoneBreak", stone_break),
        effect("CheckPoint", check_point),
        effect("coinsound", coin_count, ClipKind::EffectLoop),
        effect("dimondsound", diamond),
        effect("giftbox", gift_box),
        music("BGForest", forest),
        music("BGCave", cave),
        music("BGSnow", snow),
        music("BGLava", lava),
        music("MenuBG", menu),
        music("CharSelBG", char_select),
        music("LSBg", level_select),
        music("ResultBG", result),
    };
    return table;
}

// An exact, case-sensitive match by linear search, which is enough for a table this short. If a
// name were listed twice the first would win.
const Recipe* find_recipe(std::string_view name) {
    for (const Recipe& r : recipes())
        if (r.info.name == name) return &r;
    return nullptr;
}

}  // namespace

std::span<const std::string_view> clip_names() {
    // Built once in table order. The span stays valid for the rest of the program.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Recipe& r : recipes()) n.push_back(r.info.name);
        return n;
    }();
    return names;
}

// An unknown name gives an empty result without a log line, so this can be used to ask whether a
// clip exists.
std::optional<ClipInfo> clip_info(std::string_view name) {
    const Recipe* r = find_recipe(name);
    if (!r) return std::nullopt;
    return r->info;
}

// Builds a new clip on each call and bypasses the cache; the game's repeated requests belong in
// make_clip(). The maker receives the table's own name and not the caller's view.
ClipPtr render_clip(std::string_view name) {
    const Recipe* r = find_recipe(name);
    if (!r) {
        engine::log::warn("sound: no clip named '{}'", name);
        return nullptr;
    }
    return r->make(r->info.name);
}

ClipPtr make_clip(std::string_view name) {
    static std::mutex mutex;
    // std::less<> lets find() compare a string_view with the keys directly, so a hit builds no
    // temporary string.
    static std::map<std::string, ClipPtr, std::less<>> cache;
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(name); it != cache.end()) return it->second;
    }
    ClipPtr clip = render_clip(name);  // outside the lock: other clips need not wait
    // Failures are not cached, so an unknown name is searched and logged again each time it is
    // asked for.
    if (!clip) return nullptr;
    std::lock_guard lock(mutex);
    // Two threads may have rendered the same name at once. emplace() keeps the clip that got there
    // first and drops the other, so both callers end up sharing one clip.
    return cache.emplace(std::string(name), std::move(clip)).first->second;
}

}  // namespace game
