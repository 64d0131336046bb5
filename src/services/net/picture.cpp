/*
 * Turns PNG or JPEG bytes into an RGBA image, or into a refusal with its reason in words. A file
 * goes through read_picture_file() to decode_picture(), which adds the log line to what
 * decode_picture_checked() finds. That function reads the claimed size with its own small header
 * parsers, holds it against the limits, and only then hands the bytes to SDL_image. No state is
 * kept between calls; each result depends on the bytes and the limits alone.
 */
#include "services/net/picture.h"

#include "engine/base/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace game {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Each byte is widened before its shift, because a first byte of 0x80 or more shifted by 24 would
// not fit a signed int. The bytes 00 00 04 00 give 1024.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
int be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

std::optional<std::pair<int, int>> png_size(std::span<const std::uint8_t> b) {
    // Signature, then the first chunk must be IHDR: length 13, width and height big-endian.
    if (b.size() < 24 || std::memcmp(b.data(), kPngSignature, 8) != 0) return std::nullopt;
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t w = be32(b.data() + 16);
    const std::uint32_t h = be32(b.data() + 20);
    // A side above the int range would turn negative in the cast below, so both sides become the
    // largest int, which the default limits refuse.
    if (w > 0x7fffffffu || h > 0x7fffffffu) return std::pair<int, int>{0x7fffffff, 0x7fffffff};
    return std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
}

// Walks the JPEG segments from the start marker to the first frame header, the one that holds the
// size. Running out of bytes before it gives nullopt.
std::optional<std::pair<int, int>> jpeg_size(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xff) return std::nullopt;
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so less than 2 is malformed. A
        // segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        const int len = be16(b.data() + i + 2);
        if (len < 2) return std::nullopt;
        // Start-of-frame markers (baseline, progressive, ...): precision, height, width.
        const bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (sof) {
            if (i + 9 > b.size()) return std::nullopt;
            // Height is stored before width, while the pair is width first, hence the swapped
            // offsets.
            return std::pair<int, int>{be16(b.data() + i + 7), be16(b.data() + i + 5)};
        }
        if (marker == 0xda || marker == 0xd9) return std::nullopt;  // image data before any frame header
        i += 2 + static_cast<std::size_t>(len);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<int, int>> picture_header_size(std::span<const std::uint8_t> bytes) {
    if (auto s = png_size(bytes)) return s;
    return jpeg_size(bytes);
}

std::optional<engine::Image> decode_picture_checked(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                                    std::string& why) {
    if (bytes.empty()) {
        why = "empty";
        return std::nullopt;
    }
    if (bytes.size() > limits.max_bytes) {
        why = std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(limits.max_bytes) + " allowed";
        return std::nullopt;
    }
    const auto size = picture_header_size(bytes);
    if (!size) {
        why = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    const auto [w, h] = *size;
    // The product is taken in 64 bits, since two large int sides would overflow. At the default
    // limits 4096x4096 passes exactly.
    if (w <= 0 || h <= 0 || w > limits.max_side || h > limits.max_side ||
        static_cast<std::int64_t>(w) * h > limits.max_pixels) {
        why = "claims " + std::to_string(w) + "x" + std::to_string(h) + " px, beyond the " +
              std::to_string(limits.max_side) + " px limit";
        return std::nullopt;
    }
    // SDL reads the caller's bytes in place, so they must stay alive until the load returns. The 1
    // passed to IMG_Load_RW makes it close rw, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* raw = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (raw == nullptr) {
        why = std::string("does not decode (") + IMG_GetError() + ")";
        return std::nullopt;
    }
    // RGBA32 means the byte order R, G, B, A on any machine. The conversion makes a new surface,
    // so raw is freed whether or not it worked.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) {
        why = std::string("cannot be converted (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    // The decoder's own size is the one that counts (a header could lie about it).
    if (s->w != w || s->h != h) {
        why = "decoded as " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", its header said " +
              std::to_string(w) + "x" + std::to_string(h);
        SDL_FreeSurface(s);
        return std::nullopt;
    }
    engine::Image out(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The surface may pad its rows, so the source steps by pitch in bytes while the target is
        // packed at s->w pixels a row. One copy of the whole block would shear a padded picture.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        std::memcpy(out.data() + static_cast<std::ptrdiff_t>(y) * s->w, row, static_cast<std::size_t>(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

std::optional<engine::Image> decode_picture(std::span<const std::uint8_t> bytes, const std::string& what,
                                            const PictureLimits& limits) {
    std::string why;
    auto out = decode_picture_checked(bytes, limits, why);
    if (!out) engine::log::warn("picture {}: {}; skipped", what, why);
    return out;
}

std::optional<engine::Image> read_picture_file(const std::string& path, const PictureLimits& limits) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        engine::log::warn("picture {}: cannot be opened; skipped", path);
        return std::nullopt;
    }
    // The file was opened at its end, so this position is its length, known before any buffer is
    // allocated.
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<std::uint64_t>(length) > limits.max_bytes) {
        engine::log::warn("picture {}: {} bytes, more than the {} allowed; skipped", path, static_cast<long long>(length),
                          limits.max_bytes);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.seekg(0);
    // An empty file skips the read and is refused by decode_picture() as "empty".
    if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        engine::log::warn("picture {}: cannot be read; skipped", path);
        return std::nullopt;
    }
    return decode_picture(bytes, path, limits);
}

}  // namespace game
