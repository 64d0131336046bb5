/*
 * Renders tones, parsed notes, mixed buffers and whole songs, then judges the samples by
 * measurement: pitch from zero crossings, level from peaks, offset from the mean. held() supplies
 * a plain one-second tone that the tone tests change a field or two at a time. The echo tests
 * reach the same audio by two routes and compare frame by frame, while one_note_song() feeds the
 * song tests. kRate turns seconds into frames, and the literal frame counts rest on it being
 * 44100.
 */
#include "engine/audio/synth.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace engine::synth;

// Rising zero crossings per second over [from, to) seconds: the pitch of a periodic wave.
double pitch_of(const std::vector<float>& s, double from, double to) {
    // The window has to begin inside s, because b - a further down is unsigned arithmetic.
    const auto a = static_cast<std::size_t>(from * kRate);
    // Clamping b also shortens the time divided by below, so a window reaching past the end still
    // gives a true rate.
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    int crossings = 0;
    // Each step looks back one sample, so the scan starts at a + 1. Counting rising crossings
    // alone gives one per cycle.
    for (std::size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    // Crossings are whole numbers, so the answer moves in steps of 1 / (to - from): 1.25 Hz for a
    // 0.8 s window but 10 Hz for 0.1 s. The tolerances below allow for that.
    return crossings / (static_cast<double>(b - a) / kRate);
}

// Largest absolute sample in the window, or 0 when the window lies past the end. A NaN never
// becomes the peak, since std::max keeps p when the comparison is false.
float peak_in(const std::vector<float>& s, double from, double to) {
    float p = 0.0f;
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    for (auto i = static_cast<std::size_t>(from * kRate); i < b; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// After a 1 ms attack the level stays flat at 0.5 until the gate closes at 1 s, followed by a 10
// ms release. Windows such as 0.1 to 0.9 s therefore see neither edge.
Tone held(Wave w, float hz) {
    Tone t;
    t.wave = w;
    t.freq = hz;
    t.gate = 1.0f;
    t.env = Envelope{0.001f, 0.0f, 1.0f, 0.01f};
    t.volume = 0.5f;
    return t;
}

TEST(Synth, NoteNumbersAreEqualTempered) {
    EXPECT_FLOAT_EQ(midi_to_hz(69.0f), 440.0f);
    // Nine semitones below 440 Hz: 440 * 2^(-9/12) = 261.626. Twelve above, at 81, doubles it.
    EXPECT_NEAR(midi_to_hz(60.0f), 261.626f, 1e-3f);
    EXPECT_NEAR(midi_to_hz(81.0f), 880.0f, 1e-3f);
}

TEST(Synth, EveryOscillatorSoundsItsPitchAtItsLevel) {
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square}) {
        const std::vector<float> s = render(held(w, 440.0f));
        EXPECT_NEAR(pitch_of(s, 0.1, 0.9), 440.0, 3.0) << static_cast<int>(w);
        // Band-limiting rounds the edges but keeps the level near the volume.
        EXPECT_NEAR(peak_in(s, 0.1, 0.9), 0.5f, 0.06f) << static_cast<int>(w);
        // Summed in double, so that rounding over some 44,000 samples does not show up as an
        // offset.
        double mean = 0.0;
        for (float v : s) mean += v;
        EXPECT_NEAR(mean / static_cast<double>(s.size()), 0.0, 0.01) << "DC in wave " << static_cast<int>(w);
    }
}

TEST(Synth, ANarrowSquareStaysCentred) {
    Tone t = held(Wave::Square, 220.0f);
    // A square swinging between plus and minus 0.5 at this duty would average 0.5 * (0.125 -
    // 0.875) = -0.375. The mean near zero shows that the offset is taken out.
    t.duty = 0.125f;
    const std::vector<float> s = render(t);
    double mean = 0.0;
    for (float v : s) mean += v;
    EXPECT_NEAR(mean / static_cast<double>(s.size()), 0.0, 0.01);
}

TEST(Synth, NoiseIsSeededAndItsRateColoursIt) {
    Tone t = held(Wave::Noise, 44100.0f);
    t.seed = 5;
    // Two renders of one tone must match sample for sample, so the generator may keep no state
    // from one call to the next.
    EXPECT_EQ(render(t), render(t));
    Tone other = t;
    other.seed = 6;
    EXPECT_NE(render(t), render(other));

    // A slow random rate wanders: neighbouring samples are alike, unlike white noise.
    auto roughness = [](const std::vector<float>& s) {
        // Total movement between neighbours divided by total magnitude. Volume cancels out, so the
        // two tones compare on shape alone. Independent values spread evenly over -1 to 1 would
        // give (2/3) / (1/2), about 1.33.
        double d = 0.0, e = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            d += std::fabs(s[i] - s[i - 1]);
            e += std::fabs(s[i]);
        }
        return d / e;
    };
    Tone slow = t;
    // At 200 Hz one random period spans about 220 samples, so each step between neighbours is
    // small.
    slow.freq = 200.0f;
    EXPECT_GT(roughness(render(t)), 0.5);
    EXPECT_LT(roughness(render(slow)), 0.05);
}

TEST(Synth, PitchSlidesFromStartToEnd) {
    Tone t = held(Wave::Sine, 200.0f);
    t.freq_end = 800.0f;
    const std::vector<float> s = render(t);
    // Both windows average a pitch that is still moving. An exponential slide passes 200 * 4^0.05
    // = 214 Hz in the middle of the first and 200 * 4^0.95 = 746 Hz in the middle of the last.
    EXPECT_NEAR(pitch_of(s, 0.0, 0.1), 215.0, 25.0);
    EXPECT_NEAR(pitch_of(s, 0.9, 1.0), 760.0, 50.0);

    // A timed slide arrives and then holds.
    t.slide = 0.2f;
    const std::vector<float> timed = render(t);
    // The window opens 0.1 s after the slide has ended, so the tight tolerance measures a steady
    // pitch.
    EXPECT_NEAR(pitch_of(timed, 0.3, 1.0), 800.0, 5.0);
}

TEST(Synth, EnvelopeShapesTheLevel) {
    Tone t = held(Wave::Sine, 1000.0f);
    t.gate = 0.5f;
    // Attack, decay, sustain level, release. The level peaks at 0.1 s, reaches half at 0.2 s,
    // holds until the gate closes at 0.5 s and is gone by 0.7 s.
    t.env = Envelope{0.1f, 0.1f, 0.5f, 0.2f};
    t.volume = 0.8f;
    const std::vector<float> s = render(t);
    ASSERT_EQ(s.size(), 22050u + 8820u);  // gate + release
    EXPECT_NEAR(peak_in(s, 0.0, 0.01), 0.1f * 0.8f, 0.01f);   // rising: a tenth of the way at 10 ms
    EXPECT_NEAR(peak_in(s, 0.095, 0.105), 0.8f, 0.02f);      // full at the end of the attack
    EXPECT_NEAR(peak_in(s, 0.3, 0.5), 0.4f, 0.01f);          // sustain
    // A quarter of the release has passed here. A straight line would still stand at 0.3, so the
    // bound of 0.2 asks for a curve that drops quickly at first.
    EXPECT_LT(peak_in(s, 0.55, 0.56), 0.4f * 0.5f);           // releasing
    EXPECT_LT(std::fabs(s.back()), 1e-4f);                    // and silent at the end
}

TEST(Synth, AStruckToneEndsWhenItsDecayHasDiedAway) {
    Tone t = held(Wave::Triangle, 500.0f);
    t.gate = 5.0f;
    // With a sustain of zero nothing is left to hear after the decay, so rendering must stop early
    // instead of filling the 5 s gate and 0.5 s release.
    t.env = Envelope{0.001f, 0.1f, 0.0f, 0.5f};
    const std::vector<float> s = render(t);
    EXPECT_LT(s.size(), static_cast<std::size_t>(0.5 * kRate));
    EXPECT_GT(s.size(), static_cast<std::size_t>(0.2 * kRate));
    // The last 10 ms must be practically silent, so that the early cut makes no click. The end of
    // 1.0 is clamped to the tone's length.
    EXPECT_LT(peak_in(s, static_cast<double>(s.size()) / kRate - 0.01, 1.0), 1e-4f);
}

TEST(Synth, DegenerateTonesGiveSilenceNotGarbage) {
    Tone zero = held(Wave::Sine, 0.0f);
    const std::vector<float> a = render(zero);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float v) { return v == 0.0f; }));
    Tone empty = held(Wave::Square, 440.0f);
    empty.gate = -1.0f;
    // held() leaves 10 ms of release, so it is cleared along with the gate to leave no time to
    // render.
    empty.env.release = 0.0f;
    EXPECT_TRUE(render(empty).empty());
}

TEST(Synth, SoftClipBendsOnlyLoudSamples) {
    // Exact equality: quiet samples must come through untouched, not merely close.
    EXPECT_EQ(soft_clip(0.3f), 0.3f);
    EXPECT_EQ(soft_clip(-0.6f), -0.6f);
    EXPECT_EQ(soft_clip(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    float last = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float x = 0.01f * static_cast<float>(i);
        const float y = soft_clip(x);
        // Louder input may never come out quieter, though a plateau is allowed. The sweep runs up
        // to 19.99, far beyond full scale, and checks symmetry on the way.
        ASSERT_GE(y, last) << x;
        ASSERT_LT(y, 0.981f) << x;
        ASSERT_EQ(soft_clip(-x), -y);
        last = y;
    }
    EXPECT_GT(soft_clip(1.0f), 0.8f);  // loud stays loud
}

TEST(Synth, ParsesNoteText) {
    struct Case {
        const char* text;
        std::vector<Note> notes;
    };
    // Fields are beat, beats, pitch and velocity. In the second case B4 and the rest both inherit
    // 0.5, which puts C5 at 1.5. A chord shares one start and length, a bar line takes no time,
    // and a bare 67 is a note number. In the last case e5 inherits 0.25 from the rest.
    const Case cases[] = {
        {"C4 D4", {{0, 1, 60, 1}, {1, 1, 62, 1}}},
        {"A4:0.5 B4 r C5:2", {{0, 0.5, 69, 1}, {0.5, 0.5, 71, 1}, {1.5, 2, 72, 1}}},  // lengths carry on
        {"F#3 Bb2@0.5", {{0, 1, 54, 1}, {1, 1, 46, 0.5f}}},
        {"C4+E4+G4:4 | 67", {{0, 4, 60, 1}, {0, 4, 64, 1}, {0, 4, 67, 1}, {4, 4, 67, 1}}},
        {"c5 r:0.25 e5", {{0, 1, 72, 1}, {1.25, 0.25, 76, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<Note> got = parse_notes(c.text, 0.0);
        // Must stop here on a mismatch, as the loop indexes both vectors by the size of one.
        ASSERT_EQ(got.size(), c.notes.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].beat, c.notes[i].beat) << c.text << " #" << i;
            EXPECT_DOUBLE_EQ(got[i].beats, c.notes[i].beats) << c.text << " #" << i;
            EXPECT_FLOAT_EQ(got[i].pitch, c.notes[i].pitch) << c.text << " #" << i;
            EXPECT_FLOAT_EQ(got[i].velocity, c.notes[i].velocity) << c.text << " #" << i;
        }
    }
}

TEST(Synth, SkipsUnreadableNotesWithALogLine) {
    // Has to be alive before parse_notes() runs in order to catch its messages.
    engine::log::Capture log;
    // A bad token is dropped whole: 'E4+' loses its readable E4 too. Starting at beat 2, C4 takes
    // one beat and F4 follows at 3.
    const std::vector<Note> got = parse_notes("C4 H9 D4:x E4+ F4", 2.0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FLOAT_EQ(got[0].pitch, 60.0f);
    EXPECT_FLOAT_EQ(got[1].pitch, 65.0f);
    EXPECT_DOUBLE_EQ(got[1].beat, 3.0);  // skipped tokens take no time
    EXPECT_TRUE(log.contains("unreadable note 'H9'"));
    EXPECT_TRUE(log.contains("unreadable note 'D4:x'"));
    EXPECT_TRUE(log.contains("unreadable note 'E4+'"));
}

TEST(Synth, ParsesHitGridsAndRepeats) {
    // Each hit or dot is a quarter beat, counted from beat 4; spaces and bar lines are not steps.
    // The last X is step 6, so it lands on 4 + 6 * 0.25 = 5.5.
    const std::vector<Note> hits = parse_hits("X.x. | ..X.", 36.0f, 0.25, 4.0);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_DOUBLE_EQ(hits[0].beat, 4.0);
    EXPECT_DOUBLE_EQ(hits[1].beat, 4.5);
    EXPECT_FLOAT_EQ(hits[1].velocity, 0.6f);
    EXPECT_DOUBLE_EQ(hits[2].beat, 5.5);
    const std::vector<Note> r = repeat(hits, 3, 8.0);
    ASSERT_EQ(r.size(), 9u);
    // Copies follow one another 8 beats apart, so the last hit is at 5.5 + 2 * 8.
    EXPECT_DOUBLE_EQ(r[8].beat, 21.5);
}

TEST(SynthBuffer, MixesPannedGrowsOrWraps) {
    Buffer b(2, 100);
    const std::vector<float> ones(30, 1.0f);
    b.mix(ones, 80, 0.5f, -1.0f, true);  // hard left, 10 frames past the end
    // Hard left gets a gain of sqrt(2) because panning keeps the power constant while the centre
    // stays at 1 on both sides.
    EXPECT_NEAR(b.at(80, 0), 0.5f * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.at(80, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(b.at(5, 0), 0.5f * std::sqrt(2.0f), 1e-5f);  // wrapped to the start
    // Frames 80 to 109 wrap onto 0 to 9, so frame 10 is the first one left untouched.
    EXPECT_EQ(b.at(10, 0), 0.0f);
    EXPECT_EQ(b.frames(), 100u);

    // Without wrap the buffer grows to 90 + 30 = 120 frames. Frame 119 is new, so it holds this
    // mix alone.
    b.mix(ones, 90, 1.0f, 0.0f, false);
    EXPECT_EQ(b.frames(), 120u);
    EXPECT_NEAR(b.at(119, 0), 1.0f, 1e-5f);  // centre is unity on both sides
    EXPECT_NEAR(b.at(119, 1), 1.0f, 1e-5f);

    Buffer mono(1, 0);
    mono.mix(ones, -10, 1.0f);  // the part before the start is dropped
    EXPECT_EQ(mono.frames(), 20u);
}

// A looped echo must be the steady state of that loop played on and on.
TEST(SynthBuffer, LoopedEchoRunsOverTheSeam) {
    const std::size_t n = 1000;
    std::vector<float> pattern(n, 0.0f);
    pattern[900] = 1.0f;
    pattern[10] = -0.5f;

    Buffer loop(2, n);
    loop.mix(pattern, 0, 1.0f, 0.3f, true);
    echo(loop, 170.0 / kRate, 0.6f, 0.5f, true);

    Buffer tiled(2, 0);
    // Tile 10 is compared once ten loops have gone before it. That is some 58 repeats at 0.6 each,
    // so what is missing from the start is far below the tolerance.
    for (int k = 0; k < 12; ++k) tiled.mix(pattern, static_cast<std::ptrdiff_t>(k * n), 1.0f, 0.3f, false);
    echo(tiled, 170.0 / kRate, 0.6f, 0.5f, false);
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c) ASSERT_NEAR(loop.at(i, c), tiled.at(10 * n + i, c), 1e-4f) << i << "/" << c;
    // The repeat of the late impulse landed after the seam.
    EXPECT_GT(std::fabs(loop.at(900 + 170 - n, 0)), 0.1f);
}

TEST(SynthBuffer, EchoWithoutWrapGrowsToHoldItsTail) {
    Buffer b(1, 10);
    b.at(0, 0) = 1.0f;
    echo(b, 100.0 / kRate, 0.5f, 1.0f, false);
    // The repeat at frame 600 is still 0.5^5 = 0.031 of the impulse, so the tail has to reach
    // beyond it.
    EXPECT_GT(b.frames(), 600u);
    EXPECT_FLOAT_EQ(b.at(100, 0), 1.0f);
    EXPECT_FLOAT_EQ(b.at(200, 0), 0.5f);
    EXPECT_FLOAT_EQ(b.at(300, 0), 0.25f);
}

TEST(SynthBuffer, MixedEchoAddsExactlyTheRepeatsEchoMakes) {
    // A song adds its echo bus's repeats straight into its mix; they must be the ones echo()
    // makes of the same input, sample for sample, across a loop's seam and in a tail. The
    // delays do not divide the lengths, so the repeats of the frames before the seam come
    // from the sweep before.
    struct Case {
        int channels;
        bool wrap;
        std::size_t frames;
        std::size_t delay;
    };
    for (const Case& c : {Case{2, true, 1000, 170}, Case{1, true, 1000, 170}, Case{2, true, 900, 250},
                          Case{2, false, 400, 130}, Case{1, false, 400, 130}}) {
        SCOPED_TRACE(::testing::Message() << c.channels << " ch, wrap " << c.wrap << ", delay " << c.delay);
        Buffer input(1, c.frames);
        // Every seventh sample is five times stronger, so a repeat that lands a frame off does not
        // pass for the right one.
        for (std::size_t i = 0; i < c.frames; ++i) input.at(i, 0) = std::sin(0.37f * static_cast<float>(i)) * (i % 7 == 0 ? 1.0f : 0.2f);
        // echo() folds a stereo buffer to its middle: both sides equal give the input itself.
        Buffer through(c.channels, c.frames);
        through.mix(input, 0, 1.0f, false);
        // Copied first because echo() adds its repeats in place and the dry signal is needed for
        // the comparison.
        const Buffer before = through;
        // echo() takes its delay in seconds and mix_echo() in frames, so the division must convert
        // back to the same frame count.
        echo(through, static_cast<double>(c.delay) / kRate, 0.6f, 0.5f, c.wrap);

        Buffer repeats(c.channels, c.frames);
        mix_echo(repeats, input, c.delay, 0.6f, 0.5f, c.wrap);
        ASSERT_EQ(repeats.frames(), through.frames());
        for (std::size_t i = 0; i < through.frames(); ++i) {
            for (int ch = 0; ch < c.channels; ++ch) {
                // Without wrap echo() lengthens the buffer; beyond the old end there is no dry
                // signal to add.
                const float dry = i < before.frames() ? before.at(i, ch) : 0.0f;
                // Exact float equality: both functions must compute a repeat with the same
                // arithmetic in the same order. Regrouping the sums in one of them can break this.
                ASSERT_EQ(dry + repeats.at(i, ch), through.at(i, ch)) << i << "/" << ch;
            }
        }
    }
}

TEST(SynthBuffer, MixdownSoftClipsInto16Bits) {
    Buffer b(2, 3);
    b.at(0, 0) = 0.5f;
    b.at(0, 1) = -0.25f;
    b.at(1, 0) = 4.0f;
    b.at(2, 1) = std::numeric_limits<float>::quiet_NaN();
    const engine::ClipPtr c = mixdown(b, "m", 1.0f);
    ASSERT_EQ(c->channels(), 2);
    ASSERT_EQ(c->frames(), 3u);
    const auto s = c->int16_samples();
    // Samples are interleaved and rounded to nearest: 0.5 * 32767 = 16383.5 becomes 16384. Index 2
    // is the left side of frame 1, and index 5 the right side of frame 2.
    EXPECT_EQ(s[0], 16384);
    EXPECT_EQ(s[1], -8192);
    EXPECT_GT(s[2], 31000);
    EXPECT_LT(s[2], 32113);
    EXPECT_EQ(s[5], 0);
    EXPECT_EQ(mixdown(b, "half", 0.5f)->int16_samples()[0], 8192);
}

// Two bars of four beats at 120 bpm last 4 s. The loop flag is left at its default, which the wrap
// test below relies on.
Song one_note_song(double beat, double beats) {
    Song s;
    s.bpm = 120.0f;
    s.bars = 2;
    Instrument ins;
    ins.tone.wave = Wave::Sine;
    ins.tone.env = Envelope{0.001f, 0.0f, 1.0f, 0.01f};
    ins.gate = 1.0f;
    s.parts.push_back({ins, {Note{beat, beats, 69.0f, 1.0f}}});
    return s;
}

TEST(SynthSong, IsExactlyItsBarsAndPlacesNotesOnTheBeat) {
    Song s = one_note_song(2.0, 1.0);
    EXPECT_EQ(song_frames(s), static_cast<std::size_t>(4 * kRate));  // 8 beats at 120 bpm
    const Buffer b = render(s);
    ASSERT_EQ(b.frames(), song_frames(s));
    const std::size_t on = kRate;  // beat 2 = 1 s
    // Exactly zero one frame before the beat: the note must not start early.
    EXPECT_EQ(b.at(on - 1, 0), 0.0f);
    float after = 0.0f;
    // 200 frames are about 4.5 ms, past the 1 ms attack and long enough for two cycles of 440 Hz.
    for (std::size_t i = on; i < on + 200; ++i) after = std::max(after, std::fabs(b.at(i, 0)));
    EXPECT_GT(after, 0.1f);

    s.bpm = 110.0f;  // not a whole number of frames per beat: the total still rounds once
    // One beat is 24054.545 frames. Rounding each beat would give 8 * 24055 = 192440, but rounding
    // the total gives 192436.
    EXPECT_EQ(song_frames(s), static_cast<std::size_t>(std::llround(8 * 60.0 / 110.0 * kRate)));
}

TEST(SynthSong, ANoteOverTheEndOfALoopRingsOnAtTheStart) {
    // The note starts at 3.75 s and lasts 0.5 s, so its last 0.25 s falls on the start of the
    // loop.
    const Buffer looped = render(one_note_song(7.5, 1.0));  // half a beat past the end
    float start = 0.0f;
    for (std::size_t i = 0; i < 1000; ++i) start = std::max(start, std::fabs(looped.at(i, 0)));
    EXPECT_GT(start, 0.1f);

    Song once = one_note_song(7.5, 1.0);
    once.loop = false;
    const Buffer tail = render(once);
    EXPECT_GT(tail.frames(), song_frames(once));
    EXPECT_EQ(tail.at(0, 0), 0.0f);
}

TEST(SynthSong, RendersTheSameSamplesEveryTime) {
    Song s = one_note_song(0.0, 2.0);
    Instrument noise;
    noise.tone.wave = Wave::Noise;
    noise.tone.freq = 0.0f;
    noise.echo_send = 0.5f;
    s.parts.push_back({noise, parse_hits("X.x.X.x.", 120.0f, 0.5)});
    s.echo_feedback = 0.5f;
    // Noise and echo feedback are where leftover state would show, so the song uses both and is
    // compared sample for sample.
    EXPECT_EQ(render(s).samples(), render(s).samples());
}

}  // namespace
