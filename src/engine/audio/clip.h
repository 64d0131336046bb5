#pragma once
// Immutable PCM clips. Every clip is 44100 Hz, mono or stereo, held as 16-bit or float
// interleaved samples; shared between sources as std::shared_ptr<const AudioClip>.
// A deferred clip knows its name, channels and length at once but makes its samples only
// when they are first read, or on a worker thread after prepare(): a mixer that only keeps
// time (no device) never pays for them, and a long track need not be held while silent.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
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
    /// A clip of `frames` frames whose samples `make` produces on demand (on any thread; it
    /// must not touch the caller's state). A made clip of another shape is logged and cut
    /// or padded with silence to the announced one, so the clock never disagrees.
    static ClipPtr deferred(std::string name, int channels, std::size_t frames, std::function<ClipPtr()> make);

    using SampleData = std::variant<std::vector<std::int16_t>, std::vector<float>>;
    /// A clip over samples another holder shares (no copy); bad shapes are repaired on a copy.
    static ClipPtr from_shared(std::string name, std::shared_ptr<const SampleData> samples, int channels);

    const std::string& name() const { return name_; }
    /// The format of the samples; for a deferred clip this makes them.
    Format format() const;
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

    /// Raw storage; the span of the other format is empty. For a deferred clip the spans
    /// hold until release(); a reader that may outlive that keeps samples() instead.
    std::span<const std::int16_t> int16_samples() const;
    std::span<const float> float_samples() const;
    /// The samples, shared: alive as long as the pointer, whatever release() does later.
    /// Makes a deferred clip's samples on this thread when they are not there yet.
    std::shared_ptr<const SampleData> samples() const;

    bool is_deferred() const { return static_cast<bool>(make_); }
    /// The samples are in memory (always for a clip that is not deferred).
    bool ready() const;
    /// Starts making a deferred clip's samples on a worker thread (nothing when they are
    /// there or on their way); ready() tells when they have arrived.
    void prepare() const;
    /// Drops a deferred clip's samples; the next read makes them again. Nothing for other
    /// clips, or while a worker is making them.
    void release() const;

    /// Interleaved 16-bit copy with `out_channels` (1 or 2) channels: mono is duplicated,
    /// stereo is averaged down; floats are clipped to full scale, NaN becomes silence.
    std::vector<std::int16_t> to_int16(int out_channels) const;

    /// Only the factories can make a Token; the constructor is public for std::make_shared.
    class Token {
        Token() = default;
        friend class AudioClip;
    };
    AudioClip(Token, std::string name, SampleData data, int channels);
    AudioClip(Token, std::string name, int channels, std::size_t frames, std::function<ClipPtr()> make);
    AudioClip(Token, std::string name, std::shared_ptr<const SampleData> data, int channels);

private:
    // The samples, made first if needed; locks only for a deferred clip.
    std::shared_ptr<const SampleData> data() const;
    // Takes a made clip's samples in the announced shape (mutex_ held).
    void adopt(const ClipPtr& made) const;

    std::string name_;
    int channels_ = 1;
    std::size_t frames_ = 0;
    std::function<ClipPtr()> make_;  // empty: the samples were given at construction
    // What a worker making the samples hands over. Shared with the worker, which may
    // outlive the clip: a game that quits does not wait for a track nobody will hear.
    struct Job {
        std::mutex mutex;
        std::condition_variable done_cv;
        bool done = false;
        ClipPtr made;
    };

    mutable std::mutex mutex_;  // guards data_ and job_ of a deferred clip
    mutable std::shared_ptr<const SampleData> data_;
    mutable std::shared_ptr<Job> job_;  // a worker making the samples; null when none runs
};

}  // namespace engine
