/*
 * Turns a clip into the bytes of a WAV file and saves them on request. The encoder builds the
 * complete file in memory, a 44-byte header followed by the samples, appending through small
 * little-endian helpers. The writer then passes that buffer to a binary stream in a single call.
 */
#include "engine/audio/wav.h"

#include "engine/base/log.h"

#include <fstream>

namespace engine {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first, so 0x11223344 is stored as 44 33 22 11 on any host.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Taking an array of exactly five chars limits tags to four-letter literals; the closing zero is
// not written.
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> encode_wav(const AudioClip& clip) {
    const auto channels = static_cast<std::uint32_t>(clip.channels());
    const std::vector<std::int16_t> pcm = clip.to_int16(clip.channels());
    const auto data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    const auto rate = static_cast<std::uint32_t>(AudioClip::kSampleRate);

    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // This size leaves out the tag and the size field themselves: 44 - 8 = 36 header bytes, plus
    // the samples.
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);                    // chunk size
    put16(out, 1);                     // PCM
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * channels * 2);   // bytes per second
    put16(out, channels * 2);          // bytes per frame
    put16(out, 16);                    // bits per sample
    put_tag(out, "data");
    put32(out, data_bytes);
    // The unsigned cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
    for (std::int16_t s : pcm) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool write_wav(const AudioClip& clip, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encode_wav(clip);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open skips the write and is reported here as well.
    if (!f) {
        log::error("audio: cannot write '{}'", path);
        return false;
    }
    return true;
}

}  // namespace engine
