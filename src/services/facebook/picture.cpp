#include "services/facebook/picture.h"

#include "engine/base/log.h"
#include "services/hub/main_thread.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace game {

Sprite ConvertToSprite(const Texture& texture) {
    Sprite s;
    if (!texture) return s;
    s.texture = texture;
    s.rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s.pivot = {0.0f, 0.0f};
    return s;
}

namespace {

std::uint32_t be32(std::string_view b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

unsigned be16(std::string_view b, std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1]));
}

std::optional<std::pair<int, int>> png_size(std::string_view b) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<std::pair<int, int>> jpeg_size(std::string_view b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8) {
        return std::nullopt;
    }
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const unsigned len = be16(b, i + 2);
        if (len < 2) return std::nullopt;
        // Every start-of-frame marker but the huffman, arithmetic and JPEG-extension ones.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (i + 9 > b.size()) return std::nullopt;
            const int h = static_cast<int>(be16(b, i + 5)), w = static_cast<int>(be16(b, i + 7));
            if (w == 0 || h == 0) return std::nullopt;
            return std::pair<int, int>{w, h};
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        i += 2 + len;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<int, int>> picture_size(std::string_view bytes) {
    if (auto s = png_size(bytes)) return s;
    return jpeg_size(bytes);
}

std::optional<engine::Image> decode_picture(std::string_view bytes, const PictureLimits& limits, std::string& why) {
    if (bytes.size() > limits.max_bytes) {
        why = "the picture is larger than " + std::to_string(limits.max_bytes) + " bytes";
        return std::nullopt;
    }
    const auto size = picture_size(bytes);
    if (!size) {
        why = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    if (size->first > limits.max_side || size->second > limits.max_side) {
        why = "the picture is " + std::to_string(size->first) + "x" + std::to_string(size->second) +
              ", more than " + std::to_string(limits.max_side) + " pixels a side";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* raw = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (raw == nullptr) {
        why = std::string("the picture cannot be decoded: ") + IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) {
        why = std::string("the picture cannot be converted: ") + SDL_GetError();
        return std::nullopt;
    }
    // The header may lie about the size; the decoded surface is what counts.
    if (s->w != size->first || s->h != size->second) {
        SDL_FreeSurface(s);
        why = "the picture's header does not match its pixels";
        return std::nullopt;
    }
    engine::Image out(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            out.set(x, y, engine::Rgba8{p[0], p[1], p[2], p[3]});
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

std::string display_name(std::string_view raw, std::size_t max_chars) {
    std::string out;
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto c = static_cast<unsigned char>(raw[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= raw.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(raw[i + k]) & 0xC0) == 0x80;
        std::string_view piece = valid ? raw.substr(i, len) : std::string_view("\xEF\xBF\xBD");
        i += valid ? len : 1;
        if (valid && len == 1 && (c < 0x20 || c == 0x7F)) continue;
        if (chars == max_chars) {
            // One character more than fits: cut and say so.
            if (!out.empty()) {
                std::size_t cut = out.size();
                do { --cut; } while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80);
                out.resize(cut);
            }
            out += "\xE2\x80\xA6";
            return out;
        }
        out += piece;
        ++chars;
    }
    return out;
}

bool is_web_address(std::string_view url) {
    auto starts = [url](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

// --- fetcher --------------------------------------------------------------------------------

struct PictureFetcher::Core {
    std::shared_ptr<MainThread::Queues> queues;
    net::WebOptions options;
    PictureLimits limits;
    std::uint64_t next = 0;
    std::map<std::uint64_t, std::unique_ptr<net::WebRequest>> flights;  // main thread only
};

PictureFetcher::PictureFetcher(engine::World& world, net::WebOptions options, PictureLimits limits)
    : core_(std::make_shared<Core>()) {
    core_->queues = MainThread::ensure(world).queues();
    core_->options = options;
    // The body limit is the picture limit: a bigger answer is cut off by the transfer.
    core_->options.max_body_bytes = limits.max_bytes;
    core_->limits = limits;
    // The decoders start here, on the main thread, not lazily on a worker.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

PictureFetcher::~PictureFetcher() {
    // Answers already queued find the core gone and are dropped; the requests are cut.
    auto flights = std::move(core_->flights);
    core_.reset();
    flights.clear();
}

std::size_t PictureFetcher::in_flight() const { return core_->flights.size(); }

void PictureFetcher::fetch(const std::string& url, Done done, Failed failed) {
    auto fail_now = [&failed](const std::string& why) {
        engine::log::warn("picture: {}", why);
        if (failed) failed(why);
    };
    if (!is_web_address(url)) {
        fail_now("the address is not an http or https address; not fetched");
        return;
    }
    const std::uint64_t id = ++core_->next;
    std::weak_ptr<Core> weak = core_;
    auto queues = core_->queues;
    const PictureLimits limits = core_->limits;
    auto on_result = [weak, id, queues, limits, done = std::move(done), failed = std::move(failed)](net::WebResult r) {
        // Decoded here, on the worker, so a picture never stalls a frame.
        Texture texture;
        std::string why;
        if (r.network_error) {
            why = "download failed: " + r.error;
        } else if (!r.ok()) {
            why = "download failed with HTTP status " + std::to_string(r.status);
        } else if (auto image = decode_picture(r.body, limits, why)) {
            texture = std::make_shared<const engine::Image>(std::move(*image));
        }
        queues->Call([weak, id, texture, why, done, failed] {
            auto core = weak.lock();
            if (!core) return;
            // The request's thread is done with it; let it go before calling out.
            core->flights.erase(id);
            if (texture) {
                if (done) done(texture);
            } else {
                engine::log::warn("picture: {}", why);
                if (failed) failed(why);
            }
        });
    };
    core_->flights.emplace(id, std::make_unique<net::WebRequest>(url, core_->options, std::move(on_result)));
}

}  // namespace game
