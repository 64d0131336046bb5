/*
 * Checks clip construction, level measurement, conversion to 16-bit device samples, and WAV
 * encoding. Small signals with levels known by arithmetic go through the AudioClip factories, then
 * through the readers or to_int16(). The WAV tests read the encoded bytes back at fixed offsets,
 * so they pin the exact header layout. Bad input still yields a usable clip, and log::Capture
 * picks up the complaint, which is why each capture is created before the call expected to log.
 */
#include "engine/audio/clip.h"
#include "engine/audio/wav.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using engine::AudioClip;

TEST(AudioClip, DurationAndLevelsOfKnownSignals) {
    // One second of a full-scale square, mono: RMS 1, peak 1.
    std::vector<std::int16_t> square(AudioClip::kSampleRate);
    // Blocks of 50 samples alternate between the two extremes. Full scale is 32767 rather than
    // 32768, so both signs have magnitude 1 and the RMS equals the peak.
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 32767 : -32767;
    const auto sq = AudioClip::from_int16("sq", std::move(square), 1);
    EXPECT_DOUBLE_EQ(sq->duration(), 1.0);
    EXPECT_NEAR(sq->rms(), 1.0f, 1e-4f);
    EXPECT_NEAR(sq->peak(), 1.0f, 1e-4f);

    // Half a second of a stereo sine at amplitude 0.5: RMS 0.5 / sqrt(2).
    std::vector<float> sine(AudioClip::kSampleRate);
    for (std::size_t f = 0; f < sine.size() / 2; ++f) {
        // At 441 Hz, half a second holds 220.5 cycles. That is a whole number of half periods, so
        // the mean square comes out at 0.125 with no leftover from a cut-off wave.
        const float v = 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * static_cast<float>(f) / AudioClip::kSampleRate);
        sine[2 * f] = v;
        sine[2 * f + 1] = v;
    }
    const auto s = AudioClip::from_float("sine", std::move(sine), 2);
    EXPECT_EQ(s->channels(), 2);
    EXPECT_EQ(s->frames(), static_cast<std::size_t>(AudioClip::kSampleRate / 2));
    EXPECT_DOUBLE_EQ(s->duration(), 0.5);
    EXPECT_NEAR(s->rms(), 0.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_EQ(s->name(), "sine");
    EXPECT_EQ(s->format(), AudioClip::Format::Float32);
}

TEST(AudioClip, BadInputIsRepairedAndLogged) {
    engine::log::Capture log;
    const auto three = AudioClip::from_int16("three", {1, 2, 3, 4, 5, 6}, 3);
    EXPECT_TRUE(three->empty());
    EXPECT_EQ(three->channels(), 1);
    EXPECT_TRUE(log.contains("'three' has 3 channels"));

    // Three floats in two channels make one whole frame; the odd third sample is dropped instead
    // of being read as half a frame.
    const auto partial = AudioClip::from_float("partial", {0.1f, 0.2f, 0.3f}, 2);
    EXPECT_EQ(partial->frames(), 1u);
    EXPECT_TRUE(log.contains("'partial' ends in a partial frame"));

    const auto empty = AudioClip::from_float("empty", {}, 1);
    EXPECT_EQ(empty->rms(), 0.0f);
    EXPECT_EQ(empty->duration(), 0.0);
}

TEST(AudioClip, ConvertsToDeviceSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scale is 32767, so 0.5 becomes 16383.5 and rounds up, while -2.0 is first limited to -1.
    const auto clip = AudioClip::from_float("f", {0.5f, -2.0f, nan}, 1);
    const std::vector<std::int16_t> stereo = clip->to_int16(2);
    ASSERT_EQ(stereo.size(), 6u);
    EXPECT_EQ(stereo[0], 16384);  // 0.5 rounds to nearest
    EXPECT_EQ(stereo[1], 16384);  // mono is copied to both sides
    EXPECT_EQ(stereo[2], -32767);  // out of range is clipped
    EXPECT_EQ(stereo[4], 0);       // NaN is silence

    // Going down to mono averages each frame: (1000 + 3000) / 2 = 2000 and (-100 + 100) / 2 = 0.
    const auto st = AudioClip::from_int16("s", {1000, 3000, -100, 100}, 2);
    EXPECT_EQ(st->to_int16(1), (std::vector<std::int16_t>{2000, 0}));
    EXPECT_EQ(st->to_int16(2), (std::vector<std::int16_t>{1000, 3000, -100, 100}));
}

TEST(Wav, HeaderDescribesTheSamples) {
    const auto clip = AudioClip::from_int16("w", {1, -1, 2, -2, 0x1234, 0}, 2);
    const std::vector<std::uint8_t> wav = engine::encode_wav(*clip);
    ASSERT_EQ(wav.size(), 44u + 12u);
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24);
    };
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 56 bytes in total gives 48.
    EXPECT_EQ(u32(4), 36u + 12u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);       // PCM
    EXPECT_EQ(u16(22), 2);       // channels
    EXPECT_EQ(u32(24), 44100u);  // rate
    EXPECT_EQ(u32(28), 44100u * 4);
    EXPECT_EQ(u16(32), 4);   // bytes per frame
    EXPECT_EQ(u16(34), 16);  // bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(u32(40), 12u);
    EXPECT_EQ(u16(44 + 8), 0x1234);  // little-endian samples in order
    EXPECT_EQ(u16(44 + 2), 0xFFFF);  // -1
}

TEST(Wav, WritesAFileOrReportsWhyNot) {
    const auto clip = AudioClip::from_int16("w", {1, 2, 3}, 1);
    const auto path = std::filesystem::temp_directory_path() / "catrun_wav_test.wav";
    ASSERT_TRUE(engine::write_wav(*clip, path.string()));
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 44u + 6u);
    std::filesystem::remove(path);

    engine::log::Capture log;
    EXPECT_FALSE(engine::write_wav(*clip, "/nonexistent-dir/x.wav"));
    EXPECT_TRUE(log.contains("cannot write '/nonexistent-dir/x.wav'"));
}

}  // namespace
