#include "engine/audio/clip.h"

#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

template <typename T>
void repair(const std::string& name, std::vector<T>& samples, int& channels) {
    if (channels != 1 && channels != 2) {
        log::error("audio: clip '{}' has {} channels (1 or 2 expected); using silence", name, channels);
        samples.clear();
        channels = 1;
        return;
    }
    const std::size_t whole = samples.size() - samples.size() % static_cast<std::size_t>(channels);
    if (whole != samples.size()) {
        log::warn("audio: clip '{}' ends in a partial frame; dropping {} sample(s)", name, samples.size() - whole);
        samples.resize(whole);
    }
}

std::int16_t to_s16(float v) {
    if (!(v == v)) return 0;  // NaN
    const float c = std::clamp(v, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(c * 32767.0f));
}

}  // namespace

AudioClip::AudioClip(Token, std::string name, std::variant<std::vector<std::int16_t>, std::vector<float>> data,
                     int channels)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels) {
    format_ = std::holds_alternative<std::vector<float>>(data_) ? Format::Float32 : Format::Int16;
    const std::size_t n = std::visit([](const auto& v) { return v.size(); }, data_);
    frames_ = n / static_cast<std::size_t>(channels_);
}

ClipPtr AudioClip::from_int16(std::string name, std::vector<std::int16_t> samples, int channels) {
    repair(name, samples, channels);
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples), channels);
}

ClipPtr AudioClip::from_float(std::string name, std::vector<float> samples, int channels) {
    repair(name, samples, channels);
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples), channels);
}

float AudioClip::sample(std::size_t frame, int channel) const {
    const std::size_t i = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    if (format_ == Format::Int16) return static_cast<float>(std::get<0>(data_)[i]) / 32767.0f;
    return std::get<1>(data_)[i];
}

float AudioClip::mono(std::size_t frame) const {
    if (channels_ == 1) return sample(frame, 0);
    return 0.5f * (sample(frame, 0) + sample(frame, 1));
}

float AudioClip::rms() const {
    const std::size_t n = frames_ * static_cast<std::size_t>(channels_);
    if (n == 0) return 0.0f;
    double sum = 0.0;
    if (format_ == Format::Int16) {
        for (std::int16_t s : std::get<0>(data_)) sum += static_cast<double>(s) * s;
        sum /= 32767.0 * 32767.0;
    } else {
        for (float s : std::get<1>(data_)) sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
}

float AudioClip::peak() const {
    float p = 0.0f;
    if (format_ == Format::Int16) {
        int m = 0;
        for (std::int16_t s : std::get<0>(data_)) m = std::max(m, std::abs(static_cast<int>(s)));
        p = static_cast<float>(m) / 32767.0f;
    } else {
        for (float s : std::get<1>(data_)) p = std::max(p, std::fabs(s));
    }
    return p;
}

std::span<const std::int16_t> AudioClip::int16_samples() const {
    if (format_ != Format::Int16) return {};
    return std::get<0>(data_);
}

std::span<const float> AudioClip::float_samples() const {
    if (format_ != Format::Float32) return {};
    return std::get<1>(data_);
}

std::vector<std::int16_t> AudioClip::to_int16(int out_channels) const {
    out_channels = out_channels == 2 ? 2 : 1;
    std::vector<std::int16_t> out(frames_ * static_cast<std::size_t>(out_channels));
    if (format_ == Format::Int16 && channels_ == out_channels) {
        const auto& src = std::get<0>(data_);
        std::copy(src.begin(), src.end(), out.begin());
        return out;
    }
    for (std::size_t f = 0; f < frames_; ++f) {
        if (out_channels == 1) {
            out[f] = to_s16(mono(f));
        } else {
            out[2 * f] = to_s16(sample(f, 0));
            out[2 * f + 1] = to_s16(sample(f, channels_ == 2 ? 1 : 0));
        }
    }
    return out;
}

}  // namespace engine
