#pragma once
// Pictures that arrive from outside (house ads, the more-games set, the exit page, profile
// pictures): read with limits on the file's size and on the size the picture claims, before any pixel is decoded,
// so a damaged or hostile file costs a log line and nothing else.
#include "engine/render/image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace game {

struct PictureLimits {
    std::size_t max_bytes = 8u << 20;  ///< a longer file is refused unread (8 MiB)
    int max_side = 4096;               ///< px, either side
    std::int64_t max_pixels = 4096 * 4096;
};

/// The width and height a PNG or JPEG header claims; nullopt for anything else.
std::optional<std::pair<int, int>> picture_header_size(std::span<const std::uint8_t> bytes);

/// Decodes PNG or JPEG bytes into RGBA. nullopt, with one log line naming `what`, for an
/// empty or unknown file, a claimed size beyond the limits, or a file that does not decode.
std::optional<engine::Image> decode_picture(std::span<const std::uint8_t> bytes, const std::string& what,
                                            const PictureLimits& limits = {});
/// The same without the log line: why says what was wrong (callers that report it themselves).
std::optional<engine::Image> decode_picture_checked(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                                    std::string& why);
/// The same for a file.
std::optional<engine::Image> read_picture_file(const std::string& path, const PictureLimits& limits = {});

}  // namespace game
