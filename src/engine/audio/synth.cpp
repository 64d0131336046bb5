#include "engine/audio/synth.h"

#include "engine/base/log.h"
#include "engine/base/math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <tuple>

namespace engine::synth {
namespace {

constexpr float kRateF = static_cast<float>(kRate);

// sin(2*pi*phase) for phase in [0, 1): a parabola with one correction step (error < 0.1%),
// several times cheaper than std::sin and exactly reproducible.
inline float fast_sin(float phase) {
    const float x = phase < 0.5f ? phase : phase - 1.0f;  // [-0.5, 0.5)
    float y = 8.0f * x - 16.0f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

// Smooths the step of a naive saw or square over one sample either side of a jump, which
// removes most of the aliasing that makes raw square waves sound harsh.
inline float poly_blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Rng {
    std::uint32_t state;
    explicit Rng(std::uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
        if (state == 0) state = 1;
    }
    float next() {  // [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

inline float one_pole(float cutoff_hz) {
    if (cutoff_hz <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-2.0f * kPi * std::min(cutoff_hz, 0.45f * kRateF) / kRateF);
}

std::size_t to_frames(double seconds) {
    return seconds > 0.0 ? static_cast<std::size_t>(std::llround(seconds * kRate)) : 0;
}

// The mixing inner loops, which every note passes through. The destination never overlaps
// the source; saying so spares the compiler reloading and frees it to vectorise.
void add_scaled(float* __restrict d, const float* __restrict s, std::size_t n, float g) {
    for (std::size_t i = 0; i < n; ++i) d[i] += s[i] * g;
}

void add_panned(float* __restrict d, const float* __restrict s, std::size_t n, float gl, float gr) {
    for (std::size_t i = 0; i < n; ++i) {
        d[2 * i] += s[i] * gl;
        d[2 * i + 1] += s[i] * gr;
    }
}

struct Osc {
    float freq = 440.0f;
    float slide_mul = 1.0f;    // per-sample pitch ratio while sliding
    std::size_t slide_n = 0;   // samples the slide lasts
    float vib_inc = 0.0f;      // vibrato phase step per sample
    float vib_depth = 0.0f;    // vibrato depth, natural-log units of pitch
    float duty = 0.5f;
    std::uint32_t seed = 1;
};

// The raw waveform, one pass per wave so the loop carries no branch on it.
template <Wave W>
void oscillate(float* out, std::size_t n, const Osc& o) {
    // Locals only: the sample stores below could otherwise alias the parameters.
    constexpr float inv_rate = 1.0f / kRateF;
    const std::size_t slide_n = o.slide_n;
    const float slide_mul = o.slide_mul;
    const float vib_inc = o.vib_inc;
    const float vib_depth = o.vib_depth;
    const float duty = o.duty;
    const float dc = 2.0f * duty - 1.0f;  // a narrow square's offset, removed so mixes stay centred
    Rng rng(o.seed);
    float noise_prev = rng.next();
    float noise_next = rng.next();
    float phase = 0.0f;
    float freq = o.freq;
    float vib_phase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float f = freq;
        if (i < slide_n) freq *= slide_mul;
        if (vib_depth != 0.0f) {
            const float v = vib_depth * fast_sin(vib_phase);
            f *= 1.0f + v + 0.5f * v * v;
            vib_phase += vib_inc;
            if (vib_phase >= 1.0f) vib_phase -= 1.0f;
        }
        float dt = f * inv_rate;
        float s;
        if constexpr (W == Wave::Noise) {
            if (dt >= 1.0f) {
                s = rng.next();
            } else {
                s = noise_prev + (noise_next - noise_prev) * phase;
                phase += dt;
                if (phase >= 1.0f) {
                    phase -= 1.0f;
                    noise_prev = noise_next;
                    noise_next = rng.next();
                }
            }
        } else {
            dt = std::min(dt, 0.5f);
            if constexpr (W == Wave::Sine) {
                s = fast_sin(phase);
            } else if constexpr (W == Wave::Triangle) {
                float p = phase + 0.25f;
                if (p >= 1.0f) p -= 1.0f;
                s = 1.0f - 4.0f * std::fabs(p - 0.5f);
            } else if constexpr (W == Wave::Saw) {
                s = 2.0f * phase - 1.0f - poly_blep(phase, dt);
            } else {
                float p2 = phase + 1.0f - duty;
                if (p2 >= 1.0f) p2 -= 1.0f;
                s = (phase < duty ? 1.0f : -1.0f) + poly_blep(phase, dt) - poly_blep(p2, dt) - dc;
            }
            phase += dt;
            if (phase >= 1.0f) phase -= 1.0f;
        }
        out[i] = s;
    }
}

}  // namespace

double tone_seconds(const Tone& t) { return std::max(0.0f, t.gate) + std::max(0.0f, t.env.release); }

void render(const Tone& t, std::vector<float>& out) {
    const std::size_t gate_n = to_frames(t.gate);
    const std::size_t rel_n = to_frames(t.env.release);
    const std::size_t att_n = std::min(to_frames(t.env.attack), gate_n);
    const float decay_mul = t.env.decay > 0.0f ? std::exp(-4.6f / (t.env.decay * kRateF)) : 0.0f;
    const float sustain = clamp01(t.env.sustain);
    constexpr float kGone = 1e-5f;  // -100 dB: a decay this far down is over
    std::size_t n = gate_n + rel_n;
    if (sustain == 0.0f && att_n < gate_n && decay_mul < 1.0f) {
        // A plucked or struck tone is silent once its decay is over: render no further.
        const double fall = decay_mul > 0.0f ? std::ceil(std::log(kGone) / std::log(decay_mul)) + 1.0 : 1.0;
        if (fall < static_cast<double>(n - att_n)) n = att_n + static_cast<std::size_t>(fall);
    }
    out.resize(n);
    if (n == 0) return;
    if (!(t.freq > 0.0f)) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    float* o = out.data();

    Osc osc;
    osc.freq = t.freq;
    osc.slide_n = t.slide > 0.0f ? std::max<std::size_t>(1, to_frames(t.slide)) : std::max<std::size_t>(1, gate_n);
    osc.slide_mul = t.freq_end > 0.0f ? std::pow(t.freq_end / t.freq, 1.0f / static_cast<float>(osc.slide_n)) : 1.0f;
    osc.vib_inc = t.vibrato_hz / kRateF;
    osc.vib_depth = t.vibrato_semitones / 12.0f * 0.6931472f;
    osc.duty = std::clamp(t.duty, 0.05f, 0.95f);
    osc.seed = t.seed;
    switch (t.wave) {
        case Wave::Sine: oscillate<Wave::Sine>(o, n, osc); break;
        case Wave::Triangle: oscillate<Wave::Triangle>(o, n, osc); break;
        case Wave::Saw: oscillate<Wave::Saw>(o, n, osc); break;
        case Wave::Square: oscillate<Wave::Square>(o, n, osc); break;
        case Wave::Noise: oscillate<Wave::Noise>(o, n, osc); break;
    }

    if (t.highpass_hz > 0.0f) {
        const float a = one_pole(t.highpass_hz);
        const float b = 1.0f - a;
        float lp = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            lp = b * lp + a * o[i];
            o[i] -= lp;
        }
    }
    if (t.lowpass_hz > 0.0f) {
        const float a = one_pole(t.lowpass_hz);
        const float b = 1.0f - a;
        float lp1 = 0.0f, lp2 = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            lp1 = b * lp1 + a * o[i];
            lp2 = b * lp2 + a * lp1;
            o[i] = lp2;
        }
    }

    // Envelope, segment by segment; `level` ends as the level the release starts from.
    const float vol = t.volume;
    const std::size_t gate_end = std::min(gate_n, n);
    float level = 0.0f;
    const float inv_att = att_n ? 1.0f / static_cast<float>(att_n) : 0.0f;
    for (std::size_t i = 0; i < att_n; ++i) {
        level = static_cast<float>(i + 1) * inv_att * vol;
        o[i] *= level;
    }
    if (gate_end > att_n) {
        const float floor = sustain * vol;
        const float gone = std::fabs(vol) * kGone;
        // The fall in four interleaved lanes, each a step of decay_mul^4: one long chain of
        // multiplications would be the slowest part of a note.
        const float m2 = decay_mul * decay_mul;
        const float m4 = m2 * m2;
        float left[4] = {vol - floor, (vol - floor) * decay_mul, (vol - floor) * m2, (vol - floor) * m2 * decay_mul};
        std::size_t i = att_n;
        for (; i + 4 <= gate_end && left[3] > gone; i += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                o[i + k] *= floor + left[k];
                left[k] *= m4;
            }
        }
        float rest = left[0];
        for (; i < gate_end && rest > gone; ++i) {
            o[i] *= floor + rest;
            rest *= decay_mul;
        }
        level = rest > gone ? floor + rest : floor;
        for (; i < gate_end; ++i) o[i] *= floor;
    }
    const float inv_rel = rel_n ? 1.0f / static_cast<float>(rel_n) : 0.0f;
    for (std::size_t j = 0; gate_n + j < n; ++j) {
        const float x = 1.0f - static_cast<float>(j + 1) * inv_rel;
        o[gate_n + j] *= level * x * x * x;
    }
}

std::vector<float> render(const Tone& tone) {
    std::vector<float> out;
    render(tone, out);
    return out;
}

float midi_to_hz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

float soft_clip(float x) {
    constexpr float knee = 0.6f;
    constexpr float ceiling = 0.98f;
    const float a = std::fabs(x);
    if (!(a > knee)) return x == x ? x : 0.0f;  // also maps NaN to silence
    const float bent = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
    return x < 0.0f ? -bent : bent;
}

// ---- Buffer -------------------------------------------------------------------------

Buffer::Buffer(int channels, std::size_t frames) : channels_(channels == 2 ? 2 : 1) {
    samples_.assign(frames * static_cast<std::size_t>(channels_), 0.0f);
}

Buffer Buffer::of_seconds(int channels, double seconds) { return Buffer(channels, to_frames(seconds)); }

void Buffer::mix(std::span<const float> mono, std::ptrdiff_t start, float gain, float pan, bool wrap) {
    if (mono.empty()) return;
    const auto count = static_cast<std::ptrdiff_t>(mono.size());
    std::size_t len = frames();
    if (wrap && len == 0) return;
    if (!wrap) {
        if (start < 0) {
            mono = mono.subspan(static_cast<std::size_t>(std::min(-start, count)));
            start = 0;
            if (mono.empty()) return;
        }
        const std::size_t end = static_cast<std::size_t>(start) + mono.size();
        if (end > len) {
            resize(end);
            len = end;
        }
    }
    const auto L = static_cast<std::ptrdiff_t>(len);
    std::ptrdiff_t pos = wrap ? ((start % L) + L) % L : start;
    float gl = gain;
    float gr = 0.0f;
    if (channels_ == 2) {
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
        gl = gain * std::cos(angle) * 1.41421356f;  // unity in the centre
        gr = gain * std::sin(angle) * 1.41421356f;
    }
    // In runs that do not cross the end, so the inner loops stay simple.
    std::size_t done = 0;
    while (done < mono.size()) {
        const std::size_t run = std::min(mono.size() - done, static_cast<std::size_t>(L - pos));
        const float* src = mono.data() + done;
        if (channels_ == 1) {
            add_scaled(samples_.data() + pos, src, run, gl);
        } else {
            add_panned(samples_.data() + 2 * pos, src, run, gl, gr);
        }
        done += run;
        pos = 0;
    }
}

void Buffer::mix(const Buffer& other, std::ptrdiff_t start, float gain, bool wrap) {
    if (other.frames() == 0) return;
    if (!wrap) {
        if (start < 0) start = 0;
        const std::size_t end = static_cast<std::size_t>(start) + other.frames();
        if (end > frames()) resize(end);
    } else if (frames() == 0) {
        return;
    }
    const auto L = static_cast<std::ptrdiff_t>(frames());
    std::size_t pos = static_cast<std::size_t>(((start % L) + L) % L);
    const std::size_t ch = static_cast<std::size_t>(channels_);
    const float* src = other.samples_.data();
    std::size_t done = 0;
    while (done < other.frames()) {
        const std::size_t run = std::min(other.frames() - done, static_cast<std::size_t>(L) - pos);
        float* d = samples_.data() + pos * ch;
        if (other.channels_ == channels_) {
            add_scaled(d, src + done * ch, run * ch, gain);
        } else if (channels_ == 2) {  // mono into stereo: both sides
            add_panned(d, src + done, run, gain, gain);
        } else {  // stereo into mono: the middle
            const float* s = src + 2 * done;
            for (std::size_t i = 0; i < run; ++i) d[i] += 0.5f * (s[2 * i] + s[2 * i + 1]) * gain;
        }
        done += run;
        pos = 0;
    }
}

void Buffer::add(const Tone& tone, double seconds, float pan, bool wrap) {
    thread_local std::vector<float> scratch;
    render(tone, scratch);
    mix(scratch, static_cast<std::ptrdiff_t>(std::llround(seconds * kRate)), 1.0f, pan, wrap);
}

void Buffer::scale(float gain) {
    for (float& s : samples_) s *= gain;
}

void Buffer::normalize(float target) {
    const float p = peak();
    if (p > 0.0f) scale(target / p);
}

float Buffer::peak() const {
    float p = 0.0f;
    for (float s : samples_) p = std::max(p, std::fabs(s));
    return p;
}

float Buffer::rms() const {
    if (samples_.empty()) return 0.0f;
    // Four running sums: one long chain of additions would be slow.
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    const std::size_t n = samples_.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (std::size_t k = 0; k < 4; ++k) sum[k] += static_cast<double>(samples_[i + k]) * samples_[i + k];
    for (; i < n; ++i) sum[0] += static_cast<double>(samples_[i]) * samples_[i];
    const double total = (sum[0] + sum[1]) + (sum[2] + sum[3]);
    return static_cast<float>(std::sqrt(total / static_cast<double>(n)));
}

// ---- Effects and output -------------------------------------------------------------

namespace {

// The repeats alone (no dry signal) of a feedback echo of x with a delay of d frames, with
// `channels` channels whatever x has: the stereo repeats bounce left-right.
Buffer echo_repeats(const Buffer& x, std::size_t d, float feedback, bool wrap, int channels) {
    std::size_t n = x.frames();
    if (!wrap) {
        // Until the repeats fall below -40 dB.
        const double repeats = feedback > 0.01f ? std::ceil(std::log(0.01) / std::log(feedback)) : 1.0;
        n += d * static_cast<std::size_t>(repeats + 1.0);
    }
    // The echo's input, mono (stereo input is folded to its middle), silent past x's end.
    std::vector<float> folded;
    if (x.channels() == 2) {
        folded.resize(x.frames());
        for (std::size_t i = 0; i < x.frames(); ++i) folded[i] = 0.5f * (x.at(i, 0) + x.at(i, 1));
    }
    const float* mono = x.channels() == 1 ? x.samples().data() : folded.data();
    const std::size_t mono_n = x.frames();

    Buffer out(channels, n);
    float* e = out.samples().data();
    // A loop's repeats depend on its own end: sweep until the wrapped part has settled.
    const int passes = !wrap ? 1 : (n / d < 8 ? 6 : 2);
    for (int p = 0; p < passes; ++p) {
        for (std::size_t i = wrap ? 0 : d; i < n; ++i) {
            const std::size_t j = i >= d ? i - d : i + n - d;
            if (channels == 1) {
                e[i] = (j < mono_n ? mono[j] : 0.0f) + feedback * e[j];
            } else {
                // Ping-pong: the first repeat goes left, each next one crosses over.
                e[2 * i] = (j < mono_n ? mono[j] : 0.0f) + feedback * e[2 * j + 1];
                e[2 * i + 1] = feedback * e[2 * j];
            }
        }
    }
    return out;
}

}  // namespace

void mix_echo(Buffer& out, const Buffer& mono, std::size_t d, float feedback, float wet, bool wrap) {
    // The repeats of echo_repeats(mono, ...), added as they are made: a repeat reads only
    // the repeats d frames back, so a ring of d frames holds all it needs, where the whole
    // repeats track would be as large again as the song. The sums are the same, step by step.
    const int channels = out.channels();
    std::size_t n = mono.frames();
    if (d == 0 || n == 0 || mono.channels() != 1 || (wrap && d >= n)) return;
    if (!wrap) {
        const double repeats = feedback > 0.01f ? std::ceil(std::log(0.01) / std::log(feedback)) : 1.0;
        n += d * static_cast<std::size_t>(repeats + 1.0);
        if (out.frames() < n) out.resize(n);
    } else if (out.frames() != n) {
        return;  // a loop's repeats wrap at its own length
    }
    const float* m = mono.samples().data();
    const std::size_t mono_n = mono.frames();
    const std::size_t ch = static_cast<std::size_t>(channels);
    // The repeats of the last d frames made, the one made d steps ago at step % d: frame j
    // below (a loop's sweep reaches the frames before its start at the end of the sweep
    // before, as echo_repeats reads them).
    std::vector<float> ring(d * ch, 0.0f);
    std::size_t slot = 0;
    float* o = out.samples().data();
    const int passes = !wrap ? 1 : (n / d < 8 ? 6 : 2);
    for (int p = 0; p < passes; ++p) {
        const bool last = p + 1 == passes;
        // Without wrap the first d frames hold no repeat yet: zeros, as the ring starts.
        for (std::size_t i = wrap ? 0 : d; i < n; ++i, slot = slot + 1 == d ? 0 : slot + 1) {
            const std::size_t j = i >= d ? i - d : i + n - d;
            float* r = ring.data() + slot * ch;  // frame j's repeats, then frame i's
            const float in = j < mono_n ? m[j] : 0.0f;
            if (channels == 1) {
                r[0] = in + feedback * r[0];
                if (last) o[i] += r[0] * wet;
            } else {
                // Ping-pong: the first repeat goes left, each next one crosses over.
                const float left = in + feedback * r[1];
                const float right = feedback * r[0];
                r[0] = left;
                r[1] = right;
                if (last) {
                    o[2 * i] += left * wet;
                    o[2 * i + 1] += right * wet;
                }
            }
        }
    }
}

void echo(Buffer& buffer, double delay, float feedback, float wet, bool wrap) {
    const std::size_t d = to_frames(delay);
    feedback = std::clamp(feedback, 0.0f, 0.95f);
    if (d == 0 || wet <= 0.0f || buffer.frames() == 0) return;
    if (wrap && d >= buffer.frames()) return;
    buffer.mix(echo_repeats(buffer, d, feedback, wrap, buffer.channels()), 0, wet, wrap);
}

ClipPtr mixdown(const Buffer& buffer, std::string name, float gain) {
    const std::vector<float>& in = buffer.samples();
    std::vector<std::int16_t> pcm;
    pcm.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // soft_clip keeps |v| <= 32113; the offset rounds to nearest without a branch on the
        // sign, which would mispredict on every other sample.
        const float v = soft_clip(in[i] * gain) * 32767.0f;
        pcm.push_back(static_cast<std::int16_t>(static_cast<int>(v + 32768.5f) - 32768));
    }
    return AudioClip::from_int16(std::move(name), std::move(pcm), buffer.channels());
}

// ---- Sequencing ---------------------------------------------------------------------

namespace {

// "C4" = 60, "F#3", "Bb2", or a plain MIDI number; false when unreadable.
bool parse_pitch(std::string_view s, float& out) {
    if (s.empty()) return false;
    if ((s[0] >= '0' && s[0] <= '9')) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc{} && r.ptr == s.data() + s.size();
    }
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(s[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return false;
    int semi = kSemis[letter - 'A'];
    std::size_t i = 1;
    if (i < s.size() && (s[i] == '#' || s[i] == 'b')) semi += s[i++] == '#' ? 1 : -1;
    int octave = 0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), octave);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return false;
    out = static_cast<float>((octave + 1) * 12 + semi);
    return true;
}

template <typename T>
bool parse_number(std::string_view s, T& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

}  // namespace

std::vector<Note> parse_notes(std::string_view text, double start_beat) {
    std::vector<Note> out;
    double beat = start_beat;
    double length = 1.0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '|')) ++i;
        const std::size_t start = i;
        while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '|')) ++i;
        std::string_view token = text.substr(start, i - start);
        if (token.empty()) continue;

        float velocity = 1.0f;
        bool ok = true;
        if (const auto at = token.find('@'); at != std::string_view::npos) {
            ok = parse_number(token.substr(at + 1), velocity);
            token = token.substr(0, at);
        }
        double len = length;
        if (const auto colon = token.find(':'); ok && colon != std::string_view::npos) {
            ok = parse_number(token.substr(colon + 1), len) && len > 0.0;
            token = token.substr(0, colon);
        }
        std::vector<float> pitches;
        if (ok && token != "r") {
            std::size_t p = 0;
            while (ok && p <= token.size()) {
                const std::size_t plus = std::min(token.find('+', p), token.size());
                float pitch = 0.0f;
                ok = parse_pitch(token.substr(p, plus - p), pitch);
                pitches.push_back(pitch);
                p = plus + 1;
            }
        }
        if (!ok) {
            log::warn("synth: unreadable note '{}' skipped", text.substr(start, i - start));
            continue;
        }
        length = len;
        for (float pitch : pitches) out.push_back(Note{beat, len, pitch, clamp01(velocity)});
        beat += len;
    }
    return out;
}

std::vector<Note> parse_hits(std::string_view grid, float pitch, double step_beats, double start_beat) {
    std::vector<Note> out;
    double beat = start_beat;
    for (char c : grid) {
        if (c == ' ' || c == '|') continue;
        if (c == 'X' || c == 'x') out.push_back(Note{beat, step_beats, pitch, c == 'X' ? 1.0f : 0.6f});
        beat += step_beats;
    }
    return out;
}

std::vector<Note> repeat(const std::vector<Note>& notes, int times, double period_beats) {
    std::vector<Note> out;
    out.reserve(notes.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int k = 0; k < times; ++k)
        for (Note n : notes) {
            n.beat += k * period_beats;
            out.push_back(n);
        }
    return out;
}

void append(std::vector<Note>& notes, const std::vector<Note>& more) { notes.insert(notes.end(), more.begin(), more.end()); }

double beat_seconds(const Song& song) { return 60.0 / std::max(1.0f, song.bpm); }

std::size_t song_frames(const Song& song) {
    const double beats = static_cast<double>(std::max(1, song.bars)) * std::max(1, song.beats_per_bar);
    return to_frames(beats * beat_seconds(song));
}

Buffer render(const Song& song) {
    const int channels = song.channels == 1 ? 1 : 2;
    const double spb = beat_seconds(song);
    Buffer dry(channels, song_frames(song));
    const bool any_send = std::any_of(song.parts.begin(), song.parts.end(),
                                      [](const Part& p) { return p.instrument.echo_send > 0.0f; });
    Buffer send(1, any_send ? dry.frames() : 0);  // mono: the echo folds its input anyway

    // Songs repeat themselves, so each part renders a note (pitch and held length) once and
    // reuses it; velocity only scales it. Noise voices keep four takes so repeated hits do
    // not sound stamped out.
    struct Key {
        float pitch;
        std::size_t gate_frames;
        std::uint32_t take;
        bool operator<(const Key& o) const {
            return std::tie(pitch, gate_frames, take) < std::tie(o.pitch, o.gate_frames, o.take);
        }
    };
    for (const Part& part : song.parts) {
        const Instrument& ins = part.instrument;
        std::map<Key, std::vector<float>> rendered;
        std::uint32_t index = 0;
        for (const Note& note : part.notes) {
            const float pitch = note.pitch + ins.transpose;
            const float gate = static_cast<float>(note.beats * spb) * std::clamp(ins.gate, 0.01f, 1.0f);
            const std::uint32_t take = ins.tone.wave == Wave::Noise ? index++ % 4 : 0;
            auto [it, fresh] = rendered.try_emplace(Key{pitch, to_frames(gate), take});
            if (fresh) {
                Tone t = ins.tone;
                t.freq = midi_to_hz(pitch);
                t.freq_end = ins.slide_semitones != 0.0f ? midi_to_hz(pitch + ins.slide_semitones) : 0.0f;
                t.gate = gate;
                t.seed = ins.tone.seed + 7919u * take;
                render(t, it->second);
            }
            const std::vector<float>& samples = it->second;
            const auto start = static_cast<std::ptrdiff_t>(std::llround(note.beat * spb * kRate));
            dry.mix(samples, start, note.velocity, ins.pan, song.loop);
            if (ins.echo_send > 0.0f) send.mix(samples, start, ins.echo_send * note.velocity, 0.0f, song.loop);
        }
    }
    const std::size_t d = to_frames(song.echo_beats * spb);
    if (any_send && d > 0 && d < send.frames()) {
        const float feedback = std::clamp(song.echo_feedback, 0.0f, 0.95f);
        mix_echo(dry, send, d, feedback, song.echo_wet, song.loop);
    }
    return dry;
}

}  // namespace engine::synth
