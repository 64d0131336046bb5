// Fuzz target of the Graph answers and downloaded pictures: any bytes either read to records
// (entries without ids dropped) or are refused with a reason; a picture is refused or decoded
// within its limits; a shown name is valid UTF-8 of at most its length. Nothing else may
// happen.
#include "services/services.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::size_t utf8_chars_or_abort(const std::string& s) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) std::abort();
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) std::abort();
        }
        if (len == 1 && (c < 0x20 || c == 0x7F)) std::abort();
        i += len;
        ++chars;
    }
    return chars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (const auto friends = game::parse_friends(text, why)) {
        for (const game::User& u : friends->data) {
            if (u.id.empty()) std::abort();
        }
    } else if (why.empty()) {
        std::abort();
    }
    why.clear();
    if (const auto requests = game::parse_app_requests(text, why)) {
        for (const game::AppRequest& r : requests->data) {
            if (r.id.empty() || r.from.id.empty()) std::abort();
        }
    } else if (why.empty()) {
        std::abort();
    }
    why.clear();
    if (!game::name_of(text, why) && why.empty()) std::abort();
    (void)game::picture_url_of(text);
    (void)game::graph_error_of(text);
    for (const std::size_t max : {std::size_t{1}, std::size_t{24}}) {
        if (utf8_chars_or_abort(game::display_name(text, max)) > max) std::abort();
    }
    const game::PictureLimits limits{1u << 20, 256};
    why.clear();
    if (const auto img = game::decode_picture(text, limits, why)) {
        if (img->width() > limits.max_side || img->height() > limits.max_side) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}

