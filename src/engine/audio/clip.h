#pragma once
// Immutable PCM clips. Every clip is 44100 Hz, mono or stereo, held as 16-bit or float
// interleaved samples; shared between sources as std::shared_ptr<const AudioClip>.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    enum class Format { Int16, Float32 };

    /// Interleaved samples; channels must be 1 or 2. Bad input (other channel counts, a
    /// partial last frame) is logged and repaired: an empty clip, or the whole frames only.
    static ClipPtr from_int16(std::string name, std::vector<std::int16_t> samples, int channels);
    /// Float samples are full scale at +-1; values outside are kept and clipped on output.
    static ClipPtr from_float(std::string name, std::vector<float> samples, int channels);

    const std::string& name() const { return name_; }
    Format format() const { return format_; }
    int channels() const { return channels_; }
    int sample_rate() const { return kSampleRate; }
    std::size_t frames() const { return frames_; }
    bool empty() const { return frames_ == 0; }
    /// Seconds.
    double duration() const { return static_cast<double>(frames_) / kSampleRate; }

    /// Sample of one channel as a float at full scale +-1 (frame and channel must be in range).
    float sample(std::size_t frame, int channel) const;
    /// Mean of both channels of a frame (the channel itself for mono).
    float mono(std::size_t frame) const;

    /// Root mean square over every sample, full scale = 1. Zero for an empty clip.
    float rms() const;
    /// Largest absolute sample, full scale = 1.
    float peak() const;

    /// Raw storage; the span of the other format is empty.
    std::span<const std::int16_t> int16_samples() const;
    std::span<const float> float_samples() const;

    /// Interleaved 16-bit copy with `out_channels` (1 or 2) channels: mono is duplicated,
    /// stereo is averaged down; floats are clipped to full scale, NaN becomes silence.
    std::vector<std::int16_t> to_int16(int out_channels) const;

    /// Only the factories can make a Token; the constructor is public for std::make_shared.
    class Token {
        Token() = default;
        friend class AudioClip;
    };
    AudioClip(Token, std::string name, std::variant<std::vector<std::int16_t>, std::vector<float>> data,
              int channels);

private:
    std::string name_;
    std::variant<std::vector<std::int16_t>, std::vector<float>> data_;
    Format format_ = Format::Int16;
    int channels_ = 1;
    std::size_t frames_ = 0;
};

}  // namespace engine
