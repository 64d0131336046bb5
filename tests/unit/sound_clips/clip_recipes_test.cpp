/*
 * Checks the generated sounds by measuring their samples, not by comparing them with recordings.
 * The loudness meter is tested first, on sines whose levels can be worked out by hand, because the
 * balance test relies on it. The SoundClips suite then makes each clip of the catalogue once into
 * a shared map, which has to be filled before a test calls clip(). Most tests walk clip_names()
 * and choose their limits by kind, so a new clip is covered without being listed; only the
 * expected names and the table of tempos are kept by hand.
 */
#include "content/sound/clip_recipes.h"

#include "content/sound/loudness.h"
#include "engine/audio/synth.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

using engine::ClipPtr;
using game::ClipKind;

constexpr int kRate = engine::AudioClip::kSampleRate;

std::vector<float> mono(const engine::AudioClip& c) {
    std::vector<float> m(c.frames());
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = c.mono(i);
    return m;
}

// Rising zero crossings per second in [from, to) seconds.
double pitch_of(const std::vector<float>& s, double from, double to) {
    // `from` has to lie inside the clip, because only `to` is cut to its length.
    const auto a = static_cast<std::size_t>(from * kRate);
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    // Divides by the window really used, so a clamped one still gives a rate: 8 crossings in 0.08
    // s are 100 per second.
    return crossings / (static_cast<double>(b - a) / kRate);
}

// A sine of `hz` at `amp` for `seconds`, then `silence` seconds of nothing, mono.
std::vector<float> sine(float hz, float amp, double seconds, double silence = 0.0) {
    // The whole length starts as zeros and only the first `seconds` are written, which leaves the
    // silence at the end.
    std::vector<float> s(static_cast<std::size_t>((seconds + silence) * kRate), 0.0f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * kRate); ++i)
        s[i] = amp * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / kRate));
    return s;
}

TEST(Loudness, WeighsLevelsAsTheEarDoesAndShortSoundsByTheirWindow) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        float rms_db;         // plain, whole clip
        float weighted_gain;  // weighted minus plain, dB
        float short_db;       // loudest 0.1 s, weighted
    };
    const float half = game::to_db(0.5f / std::sqrt(2.0f));  // a sine at half scale: -9.0 dB
    // The blip sounds for 0.02 s of 1 s, a fiftieth of the energy or -17 dB, so its plain level is
    // about -26 dB. Its loudest tenth of a second is about -9 + 0.7 - 7 = -15.3 dB, far closer to
    // how loud it seems.
    const Case cases[] = {
        {"mid tone", sine(1000.0f, 0.5f, 1.0), half, 0.7f, half + 0.7f},
        {"presence", sine(4000.0f, 0.5f, 1.0), half, 4.0f, half + 4.0f},
        {"deep bass", sine(25.0f, 0.5f, 1.0), half, -10.4f, half - 10.4f},
        // 20 ms in a 0.1 s window is a fifth of its energy, -7 dB; the 0.98 s of silence after
        // it weigh on the whole-clip average only.
        {"blip", sine(1000.0f, 0.5f, 0.02, 0.98), half - 17.0f, 0.7f, half + 0.7f - 7.0f},
    };
    for (const Case& c : cases) {
        const game::Loudness l = game::measure(c.samples, 1);
        EXPECT_NEAR(game::to_db(l.rms), c.rms_db, 0.1f) << c.what;
        // Taking the plain level away leaves only what the weighting adds for this frequency:
        // about 4 dB at 4000 Hz and about -10 dB at 25 Hz.
        EXPECT_NEAR(game::to_db(l.average) - game::to_db(l.rms), c.weighted_gain, 1.0f) << c.what;
        EXPECT_NEAR(game::to_db(l.short_term), c.short_db, 1.0f) << c.what;
        EXPECT_NEAR(l.peak, 0.5f, 0.01f) << c.what;
    }
    // A mono clip is both speakers' worth: the same samples in stereo measure the same.
    std::vector<float> stereo;
    // Each sample is written twice in a row, left then right, as interleaved stereo.
    for (float v : sine(1000.0f, 0.5f, 0.5)) stereo.insert(stereo.end(), {v, v});
    EXPECT_NEAR(game::measure(stereo, 2).short_term, game::measure(sine(1000.0f, 0.5f, 0.5), 1).short_term, 1e-4f);
    // No samples and an unsupported channel count both measure as zero, so callers need no check
    // of their own before measuring.
    EXPECT_EQ(game::measure(std::vector<float>{}, 1).short_term, 0.0f);
    EXPECT_EQ(game::measure(stereo, 3).rms, 0.0f) << "only mono or stereo";
}

// Every clip is rendered once (the cache) and shared by the tests.
class SoundClips : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The map is static because googletest builds a
    // new fixture object for each test.
    static void SetUpTestSuite() {
        for (std::string_view n : game::clip_names()) clips_[std::string(n)] = game::make_clip(n);
    }
    // at() throws for a name outside the catalogue, so a misspelt name in a test fails there and
    // adds no empty entry to the map.
    static const ClipPtr& clip(std::string_view name) { return clips_.at(std::string(name)); }
    // Dereferences the lookup unchecked, so it is for catalogue names only; an unknown one has no
    // info.
    static ClipKind kind(std::string_view name) { return game::clip_info(name)->kind; }
    static std::map<std::string, ClipPtr> clips_;
};
std::map<std::string, ClipPtr> SoundClips::clips_;

TEST_F(SoundClips, TheCatalogueHasEveryNamedClipOnce) {
    const std::set<std::string> expected = {
        "PlayBtn", "SelectBtn", "NextBtn",    "Btn",        "CharJump",   "Fish",        "Key",
        "Collectable", "Death", "LCWinDing",  "JumpPad",    "RockFall",   "StoneBreak",  "CheckPoint",
        "coinsound", "dimondsound", "giftbox", "BGForest",  "BGCave",     "BGSnow",      "BGLava",
        "MenuBG",  "CharSelBG", "LSBg",       "ResultBG"};
    std::set<std::string> got;
    for (std::string_view n : game::clip_names()) {
        // insert() reports false for a name already in the set, which catches duplicates that the
        // comparison of sets further down could not see.
        EXPECT_TRUE(got.insert(std::string(n)).second) << "twice: " << n;
        ASSERT_TRUE(clip(n)) << n;
        EXPECT_EQ(clip(n)->name(), n);
        ASSERT_TRUE(game::clip_info(n)) << n;
        EXPECT_EQ(game::clip_info(n)->name, n);
    }
    // Comparing whole sets fails for a missing name and for an extra one, so adding a clip means
    // adding it to the list above.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(kind("coinsound"), ClipKind::EffectLoop);
    EXPECT_EQ(kind("Fish"), ClipKind::Effect);
    for (const char* m : {"BGForest", "BGCave", "BGSnow", "BGLava", "MenuBG", "CharSelBG", "LSBg", "ResultBG"})
        EXPECT_EQ(kind(m), ClipKind::Music) << m;
}

TEST_F(SoundClips, UnknownNamesGiveNoClipAndALogLine) {
    engine::log::Capture log;
    EXPECT_EQ(game::make_clip("NoSuchSound"), nullptr);
    EXPECT_FALSE(game::clip_info("NoSuchSound"));
    EXPECT_TRUE(log.contains("no clip named 'NoSuchSound'"));
}

TEST_F(SoundClips, EveryClipIsAudibleAndNeverClips) {
    for (std::string_view n : game::clip_names()) {
        const engine::AudioClip& c = *clip(n);
        EXPECT_GT(c.rms(), 0.03f) << n;
        // Nothing went past full scale before the mixdown's soft clip rounded it.
        EXPECT_LE(c.peak(), engine::synth::soft_clip(1.0f) + 1.0f / 32767) << n;
        // A run of samples at the top is a flattened (clipped) wave.
        int run = 0, longest = 0;
        for (std::int16_t s : c.int16_samples()) {
            // 31800 is about 97% of full scale. Two such samples in a row may be the tip of a
            // wave; a third counts as flattened. Any lower sample starts the run again.
            run = std::abs(static_cast<int>(s)) >= 31800 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 3) << n;
    }
}

TEST_F(SoundClips, EffectsStartAndEndQuietlyAndStayShort) {
    for (std::string_view n : game::clip_names()) {
        // This leaves out effect loops as well as music: a loop has no end that must fade, and its
        // seam is checked further down.
        if (kind(n) != ClipKind::Effect) continue;
        const std::vector<float> m = mono(*clip(n));
        EXPECT_LT(clip(n)->duration(), 5.0) << n;
        EXPECT_LT(std::fabs(m.front()), 0.01f) << n << " starts with a click";
        float tail = 0.0f;
        // Looks at the last 220 samples. For a shorter clip the min() starts it at 0, where the
        // unsigned subtraction would otherwise wrap to a huge index.
        for (std::size_t i = m.size() - std::min<std::size_t>(m.size(), 220); i < m.size(); ++i)
            tail = std::max(tail, std::fabs(m[i]));
        EXPECT_LT(tail, 0.01f) << n << " is cut off";
    }
}

// Balanced by measured loudness: every effect at one level (its loudest tenth of a second),
// every music loop at one bed (its average), so no effect is lost and none jumps out. How
// the two meet as heard is the game's business (the sound-mix scenario).
TEST_F(SoundClips, EffectsShareOneLoudnessAndMusicLoopsOneBed) {
    std::vector<std::pair<std::string_view, float>> effects, music;
    for (std::string_view n : game::clip_names()) {
        const game::Loudness l = game::measure(*clip(n));
        // Anything that is not music is held to the effects' level, so effect loops such as
        // coinsound are measured by their loudest tenth of a second too.
        if (kind(n) == ClipKind::Music) {
            music.emplace_back(n, game::to_db(l.average));
        } else {
            effects.emplace_back(n, game::to_db(l.short_term));
        }
    }
    // Takes the list by value, so sorting leaves the caller's order alone. With an even number of
    // entries it picks the upper of the middle two: of eight, the fifth from the bottom. One clip
    // far off barely moves a median, so that clip fails and not the others.
    auto median = [](std::vector<std::pair<std::string_view, float>> v) {
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return v[v.size() / 2].second;
    };
    const float fx = median(effects), bed = median(music);
    for (const auto& [n, db] : effects) EXPECT_NEAR(db, fx, 1.0f) << n << " stands out of the effects";
    for (const auto& [n, db] : music) EXPECT_NEAR(db, bed, 0.5f) << n << " stands out of the music";
    // Agreeing with each other is not enough, since clips that are all too quiet would agree as
    // well; the shared level also has to lie between -16 and -8 dB.
    EXPECT_GT(fx, -16.0f) << "effects leave room for the half volume they play at";
    EXPECT_LT(fx, -8.0f);
}

TEST_F(SoundClips, NoTwoClipsSoundAlike) {
    // Zero-lag correlation over the first five seconds: near 1 means the same sound.
    const std::size_t five = std::size_t{5} * kRate;
    std::vector<std::pair<std::string_view, std::vector<float>>> all;
    for (std::string_view n : game::clip_names()) {
        std::vector<float> m = mono(*clip(n));
        m.resize(std::min(m.size(), five));
        all.emplace_back(n, std::move(m));
    }
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            const auto& x = all[a].second;
            const auto& y = all[b].second;
            double xy = 0.0, xx = 0.0, yy = 0.0;
            // Runs to the end of the longer clip and takes the shorter one as silent from there,
            // so a difference in length lowers the likeness. A clip equal to the first half of
            // another, with as much energy again in the second half, gives 1 / sqrt(2), about
            // 0.71, and passes.
            for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
                const double u = i < x.size() ? x[i] : 0.0;
                const double v = i < y.size() ? y[i] : 0.0;
                xy += u * v;
                xx += u * u;
                yy += v * v;
            }
            // Dividing by both energies takes volume out, so a quieter copy is still a copy, and
            // fabs() catches one turned upside down. A copy shifted in time can escape, as the
            // clips are compared at a single alignment. A silent clip would make the divisor zero.
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.8) << all[a].first << " vs " << all[b].first;
        }
}

TEST_F(SoundClips, MusicLoopsAreWholeBarsAtTheThemesTempo) {
    struct Case {
        const char* name;
        float bpm;   // the theme's feel, give or take a few
        int min_bars;
        int max_bars;
    };
    // A tempo of 0 means that the theme sets none: only the number of bars and the length that
    // follows from the clip's own tempo are checked.
    const Case cases[] = {{"BGForest", 120, 16, 32}, {"BGCave", 100, 16, 32}, {"BGSnow", 110, 16, 32},
                          {"BGLava", 140, 16, 32},   {"MenuBG", 0, 4, 16},    {"CharSelBG", 0, 4, 16},
                          {"LSBg", 0, 4, 16},        {"ResultBG", 0, 4, 16}};
    for (const Case& c : cases) {
        const game::ClipInfo info = *game::clip_info(c.name);
        const engine::AudioClip& clip_ = *clip(c.name);
        if (c.bpm > 0) {
            EXPECT_NEAR(info.bpm, c.bpm, 6.0f) << c.name;
        }
        EXPECT_GE(info.bars, c.min_bars) << c.name;
        EXPECT_LE(info.bars, c.max_bars) << c.name;
        // For example, 16 bars of 4 beats at 120 bpm are 64 beats of half a second, 32 s. The
        // length is rounded once at the end, so the match can be exact; a frame too many or too
        // few would shift the beat with each repeat.
        const double frames = info.bars * info.beats_per_bar * 60.0 / info.bpm * kRate;
        EXPECT_EQ(clip_.frames(), static_cast<std::size_t>(std::llround(frames))) << c.name;
        EXPECT_EQ(clip_.channels(), 2) << c.name;
    }
}

TEST_F(SoundClips, LoopsJoinWithoutAStep) {
    for (std::string_view n : game::clip_names()) {
        // Skips only the one-shot effects, so effect loops are checked along with the music.
        if (kind(n) == ClipKind::Effect) continue;
        const engine::AudioClip& c = *clip(n);
        const std::size_t last = c.frames() - 1;
        for (int ch = 0; ch < c.channels(); ++ch) {
            // The jump over the seam is no bigger than the steps around it.
            float local = 0.0f;
            // Finds the largest of the 63 steps after the start and the 63 before the end. With i
            // = 1 these are samples 0 to 1 and last - 1 to last. The clip has to be at least 64
            // frames long for the indices to hold.
            for (std::size_t i = 1; i < 64; ++i) {
                local = std::max(local, std::fabs(c.sample(i, ch) - c.sample(i - 1, ch)));
                local = std::max(local, std::fabs(c.sample(last - i + 1, ch) - c.sample(last - i, ch)));
            }
            // Half as much again as a normal step is allowed, and the small constant keeps a
            // nearly silent seam from failing over rounding.
            EXPECT_LE(std::fabs(c.sample(0, ch) - c.sample(last, ch)), 1.5f * local + 1e-4f) << n << " ch " << ch;
        }
    }
}

TEST_F(SoundClips, MusicNeverDropsOut) {
    for (std::string_view n : game::clip_names()) {
        const game::ClipInfo info = *game::clip_info(n);
        if (info.kind != ClipKind::Music) continue;
        const engine::AudioClip& c = *clip(n);
        // Kept as a fraction of frames and multiplied by the bar number, so rounding does not add
        // up over the loop. The end of the last bar is cut to the clip's length.
        const double bar = info.beats_per_bar * 60.0 / info.bpm * kRate;
        for (int b = 0; b < info.bars; ++b) {
            double acc = 0.0;
            const auto from = static_cast<std::size_t>(b * bar);
            const auto to = std::min(c.frames(), static_cast<std::size_t>((b + 1) * bar));
            for (std::size_t i = from; i < to; ++i) {
                const double v = c.mono(i);
                acc += v * v;
            }
            // A bar may lie at most 6 dB under the whole clip's level, half its RMS. The message
            // counts bars from 1.
            EXPECT_GT(std::sqrt(acc / static_cast<double>(to - from)), 0.5 * c.rms()) << n << " bar " << b + 1;
        }
    }
}

TEST_F(SoundClips, SlidesGoTheWayTheirNamesSay) {
    const std::vector<float> jump = mono(*clip("CharJump"));
    // In windows this short one crossing weighs a lot, 20 per second in the first 0.05 s and 12.5
    // in the later 0.08 s, so the test asks for a clear rise of half and not for exact pitches.
    EXPECT_GT(pitch_of(jump, 0.1, 0.18), 1.5 * pitch_of(jump, 0.0, 0.05));  // a rising blip
    const std::vector<float> death = mono(*clip("Death"));
    // Below half the earlier pitch means a fall of more than an octave.
    EXPECT_LT(pitch_of(death, 0.75, 0.85), 0.5 * pitch_of(death, 0.2, 0.3));  // a falling tone
}

TEST_F(SoundClips, GenerationIsDeterministicAndCached) {
    for (std::string_view n : game::clip_names()) {
        // render_clip() makes the samples anew, while make_clip() below has to return the very
        // clip stored in SetUpTestSuite(), so that comparison is of pointers.
        const ClipPtr fresh = game::render_clip(n);
        ASSERT_TRUE(fresh);
        const auto a = fresh->int16_samples();
        const auto b = clip(n)->int16_samples();
        // Given both ends of both ranges, equal() also fails when the lengths differ.
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << n;
        EXPECT_EQ(game::make_clip(n), clip(n)) << n << " should come from the cache";
    }
}

}  // namespace
