/*
 * Stores a clip's interleaved samples as 16-bit integers or floats and converts or measures them
 * on request. Samples are either given at construction or, for a deferred clip, made by a recipe
 * on the first read or on a thread started by prepare(). A deferred clip promises its channels and
 * frame count up front, and adopt() fits whatever the recipe returns to that promise. Its data_
 * and job_ are guarded by mutex_, while a given clip's data_ is set once and read without a lock.
 */
#include "engine/audio/clip.h"

#include "engine/base/log.h"

#include <algorithm>
#include <thread>
#include <type_traits>
#include <cmath>

namespace engine {
namespace {

// Must run before a clip is constructed, because the constructor divides by the channel count.
template <typename T>
void repair(const std::string& name, std::vector<T>& samples, int& channels) {
    if (channels != 1 && channels != 2) {
        log::error("audio: clip '{}' has {} channels (1 or 2 expected); using silence", name, channels);
        samples.clear();
        channels = 1;
        return;
    }
    // Rounds down to whole frames: 7 samples in 2 channels give 7 - 1 = 6, and one is dropped.
    const std::size_t whole = samples.size() - samples.size() % static_cast<std::size_t>(channels);
    if (whole != samples.size()) {
        log::warn("audio: clip '{}' ends in a partial frame; dropping {} sample(s)", name, samples.size() - whole);
        samples.resize(whole);
    }
}

std::int16_t to_s16(float v) {
    // Needs its own test, as clamp lets NaN through and lround has no defined result for it.
    if (!(v == v)) return 0;  // NaN
    const float c = std::clamp(v, -1.0f, 1.0f);
    // The scale is symmetric: -1 becomes -32767, so -32768 is never produced, and 0.5 gives
    // 16383.5, rounded to 16384.
    return static_cast<std::int16_t>(std::lround(c * 32767.0f));
}

}  // namespace

AudioClip::AudioClip(Token, std::string name, SampleData data, int channels)
    : name_(std::move(name)), channels_(channels) {
    // Counted before data is moved from below.
    const std::size_t n = std::visit([](const auto& v) { return v.size(); }, data);
    frames_ = n / static_cast<std::size_t>(channels_);
    data_ = std::make_shared<const SampleData>(std::move(data));
}

// Leaves data_ null; a non-empty make_ is what marks a clip as deferred throughout.
AudioClip::AudioClip(Token, std::string name, int channels, std::size_t frames, std::function<ClipPtr()> make)
    : name_(std::move(name)), channels_(channels), frames_(frames), make_(std::move(make)) {}

AudioClip::AudioClip(Token, std::string name, std::shared_ptr<const SampleData> data, int channels)
    : name_(std::move(name)), channels_(channels), data_(std::move(data)) {
    frames_ = std::visit([](const auto& v) { return v.size(); }, *data_) / static_cast<std::size_t>(channels_);
}

ClipPtr AudioClip::from_shared(std::string name, std::shared_ptr<const SampleData> samples, int channels) {
    if (!samples) return from_int16(std::move(name), {}, channels);
    const std::size_t n = std::visit([](const auto& v) { return v.size(); }, *samples);
    // Well-formed samples are shared without a copy; only those needing repair are copied, since
    // the shared block is const. The channel test comes first so that 0 channels never reaches the
    // modulo.
    if ((channels != 1 && channels != 2) || n % static_cast<std::size_t>(channels) != 0) {
        return std::visit([&](const auto& v) -> ClipPtr {
            auto copy = v;
            if constexpr (std::is_same_v<typename decltype(copy)::value_type, float>) {
                return from_float(std::move(name), std::move(copy), channels);
            } else {
                return from_int16(std::move(name), std::move(copy), channels);
            }
        }, *samples);
    }
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples), channels);
}

ClipPtr AudioClip::from_int16(std::string name, std::vector<std::int16_t> samples, int channels) {
    repair(name, samples, channels);
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples), channels);
}

ClipPtr AudioClip::from_float(std::string name, std::vector<float> samples, int channels) {
    repair(name, samples, channels);
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples), channels);
}

ClipPtr AudioClip::deferred(std::string name, int channels, std::size_t frames, std::function<ClipPtr()> make) {
    if (channels != 1 && channels != 2) {
        log::error("audio: clip '{}' has {} channels (1 or 2 expected); using silence", name, channels);
        return from_int16(std::move(name), {}, 1);
    }
    // Without a recipe the clip is silence of the promised length, so its frame count still holds.
    if (!make) return from_int16(std::move(name), std::vector<std::int16_t>(frames * static_cast<std::size_t>(channels)), channels);
    return std::make_shared<const AudioClip>(Token{}, std::move(name), channels, frames, std::move(make));
}

// Called with mutex_ held. Whatever made is, data_ ends up with exactly frames_ × channels_
// samples, which the index arithmetic in the readers depends on.
void AudioClip::adopt(const ClipPtr& made) const {
    const std::size_t want = frames_ * static_cast<std::size_t>(channels_);
    if (!made || (made->channels() == channels_ && made->frames() == frames_)) {
        if (made) {
            data_ = made->samples();
            return;
        }
        log::error("audio: clip '{}' could not be made; playing silence", name_);
        data_ = std::make_shared<const SampleData>(std::vector<std::int16_t>(want));
        return;
    }
    log::error("audio: clip '{}' was made as {} frame(s) of {} channel(s), not {} of {}; fitted to that", name_,
               made->frames(), made->channels(), frames_, channels_);
    std::vector<float> fitted(want, 0.0f);
    const std::size_t frames = std::min(frames_, made->frames());
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels_; ++c) {
            // Missing channels repeat the last one made and missing frames stay 0. If 4 stereo
            // frames were promised and 3 mono ones made, both sides read channel 0 and the fourth
            // frame is silent.
            fitted[f * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)] =
                made->sample(f, std::min(c, made->channels() - 1));
        }
    }
    data_ = std::make_shared<const SampleData>(std::move(fitted));
}

std::shared_ptr<const AudioClip::SampleData> AudioClip::data() const {
    if (!make_) return data_;  // set once at construction
    std::unique_lock lock(mutex_);
    if (data_) return data_;
    ClipPtr made;
    // The local copy keeps the job alive while this reader waits, even if another one resets job_
    // meanwhile.
    if (std::shared_ptr<Job> job = job_) {
        lock.unlock();
        {
            std::unique_lock wait(job->mutex);
            job->done_cv.wait(wait, [&] { return job->done; });
            // Copied, not moved, because several readers may be waiting on the same job.
            made = job->made;
        }
        lock.lock();
    } else {
        lock.unlock();
        // Two readers arriving together can both run the recipe; the first to take the lock again
        // has its result kept. The recipe must therefore stand being called from several threads
        // at once.
        made = make_();  // outside the lock: other reads of a ready clip need not wait
        lock.lock();
    }
    if (data_) return data_;  // another reader adopted meanwhile
    // A job that prepare() started during an unlocked recipe run is dropped here too; its worker
    // finishes into its own copy and the result goes unused.
    job_.reset();
    adopt(made);
    return data_;
}

std::shared_ptr<const AudioClip::SampleData> AudioClip::samples() const { return data(); }

// Never runs the recipe or waits for it, so a deferred clip stays not ready until a read or
// prepare() sets the work going. The call that finds the job done also adopts its result.
bool AudioClip::ready() const {
    if (!make_) return true;
    std::lock_guard lock(mutex_);
    if (data_) return true;
    if (!job_) return false;
    ClipPtr made;
    {
        // Takes the job's mutex inside mutex_. The worker locks only the job's, so the two cannot
        // deadlock.
        std::lock_guard j(job_->mutex);
        if (!job_->done) return false;
        made = std::move(job_->made);
    }
    job_.reset();
    adopt(made);
    return true;
}

void AudioClip::prepare() const {
    if (!make_) return;
    std::lock_guard lock(mutex_);
    // Repeated calls start no second thread while the data is there or a job is pending.
    if (data_ || job_) return;
    job_ = std::make_shared<Job>();
    // The worker holds only the job and its own copy of the recipe, never the clip.
    std::thread([job = job_, make = make_] {
        ClipPtr made = make();
        // Locked only after the recipe has run, so ready() is not held up by the work. Setting
        // done under the mutex keeps a waiting reader from missing the notification.
        std::lock_guard j(job->mutex);
        job->made = std::move(made);
        job->done = true;
        job->done_cv.notify_all();
    }).detach();
}

void AudioClip::release() const {
    if (!make_) return;
    std::lock_guard lock(mutex_);
    // Samples already handed out live on through their shared pointers. The next read runs the
    // recipe again.
    if (!job_) data_.reset();
}

// On a deferred clip this makes the samples if they are not there yet, since only they tell the
// format.
AudioClip::Format AudioClip::format() const {
    return std::holds_alternative<std::vector<float>>(*data()) ? Format::Float32 : Format::Int16;
}

float AudioClip::sample(std::size_t frame, int channel) const {
    // Frame 3, channel 1 of a stereo clip is at 3 × 2 + 1 = 7. Nothing checks the range, so the
    // caller must keep frame and channel within the clip.
    const std::size_t i = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    // A given clip's samples never change: read them without touching the shared count.
    const std::shared_ptr<const SampleData> held = make_ ? data() : nullptr;
    const SampleData& d = make_ ? *held : *data_;
    if (const auto* s16 = std::get_if<std::vector<std::int16_t>>(&d)) return static_cast<float>((*s16)[i]) / 32767.0f;
    return std::get<1>(d)[i];
}

float AudioClip::mono(std::size_t frame) const {
    if (channels_ == 1) return sample(frame, 0);
    return 0.5f * (sample(frame, 0) + sample(frame, 1));
}

float AudioClip::rms() const {
    const std::size_t n = frames_ * static_cast<std::size_t>(channels_);
    // Avoids dividing by zero, and returns before a deferred clip's recipe would run.
    if (n == 0) return 0.0f;
    const auto d = data();
    double sum = 0.0;
    if (const auto* s16 = std::get_if<std::vector<std::int16_t>>(d.get())) {
        for (std::int16_t s : *s16) sum += static_cast<double>(s) * s;
        // Summed in integer units and scaled once at the end. Samples 32767 and 0 give a sum of 1,
        // a mean of 0.5 and a result of about 0.707.
        sum /= 32767.0 * 32767.0;
    } else {
        for (float s : std::get<1>(*d)) sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
}

float AudioClip::peak() const {
    const auto d = data();
    float p = 0.0f;
    if (const auto* s16 = std::get_if<std::vector<std::int16_t>>(d.get())) {
        int m = 0;
        // Widened to int because 32768, the magnitude of the lowest sample, does not fit 16 bits.
        // It makes the peak slightly more than 1.
        for (std::int16_t s : *s16) m = std::max(m, std::abs(static_cast<int>(s)));
        p = static_cast<float>(m) / 32767.0f;
    } else {
        for (float s : std::get<1>(*d)) p = std::max(p, std::fabs(s));
    }
    return p;
}

// The span does not own the samples: it is good only while the clip keeps them, which for a
// deferred clip means until release(). It is empty for a float clip.
std::span<const std::int16_t> AudioClip::int16_samples() const {
    const auto d = data();
    if (const auto* s16 = std::get_if<std::vector<std::int16_t>>(d.get())) return *s16;
    return {};
}

std::span<const float> AudioClip::float_samples() const {
    const auto d = data();
    if (const auto* f32 = std::get_if<std::vector<float>>(d.get())) return *f32;
    return {};
}

std::vector<std::int16_t> AudioClip::to_int16(int out_channels) const {
    // Any count other than 2 is treated as mono.
    out_channels = out_channels == 2 ? 2 : 1;
    std::vector<std::int16_t> out(frames_ * static_cast<std::size_t>(out_channels));
    const auto d = data();  // held: the per-sample reads below need not look again
    const auto* s16 = std::get_if<std::vector<std::int16_t>>(d.get());
    // Same layout and type are copied bit for bit, so even -32768 survives, which the conversion
    // below would turn into -32767.
    if (s16 != nullptr && channels_ == out_channels) {
        std::copy(s16->begin(), s16->end(), out.begin());
        return out;
    }
    auto at = [&](std::size_t f, int c) {
        const std::size_t i = f * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c);
        return s16 != nullptr ? static_cast<float>((*s16)[i]) / 32767.0f : std::get<1>(*d)[i];
    };
    for (std::size_t f = 0; f < frames_; ++f) {
        if (out_channels == 1) {
            // Averaging keeps the mix in range: left 1.0 and right 0.0 give 0.5, stored as 16384.
            out[f] = to_s16(channels_ == 1 ? at(f, 0) : 0.5f * (at(f, 0) + at(f, 1)));
        } else {
            out[2 * f] = to_s16(at(f, 0));
            // A mono clip repeats its one channel on the right.
            out[2 * f + 1] = to_s16(at(f, channels_ == 2 ? 1 : 0));
        }
    }
    return out;
}

}  // namespace engine
