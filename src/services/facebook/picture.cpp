/*
 * Downloads pictures, decodes them off the main thread and delivers them on it, and prepares names
 * for display. A fetch starts a web request whose callback decodes on the worker, then queues a
 * second callback that removes the request and calls done or failed. The fetcher owns the shared
 * core and the callbacks hold it weakly, so destroying the fetcher silences the answers still
 * queued.
 */
#include "services/facebook/picture.h"

#include "engine/base/log.h"
#include "services/hub/main_thread.h"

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

std::optional<std::pair<int, int>> picture_size(std::string_view bytes) {
    return picture_header_size({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::optional<engine::Image> decode_picture(std::string_view bytes, const PictureLimits& limits, std::string& why) {
    return decode_picture_checked({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, limits, why);
}

// Works by UTF-8 character, not by byte. With max_chars 3, "abc" stays whole, while "abcd" loses
// its "c" at the fourth character and becomes "ab" plus the ellipsis, three characters in all.
std::string display_name(std::string_view raw, std::size_t max_chars) {
    std::string out;
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto c = static_cast<unsigned char>(raw[i]);
        // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. A stray
        // continuation byte such as 0x80 gives 0 and counts as broken.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= raw.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(raw[i + k]) & 0xC0) == 0x80;
        std::string_view piece = valid ? raw.substr(i, len) : std::string_view("\xEF\xBF\xBD");
        // A broken sequence uses up one byte only, so a good character right after it is kept.
        i += valid ? len : 1;
        // Dropped before the limit is tested, so a trailing line break never causes an ellipsis.
        if (valid && len == 1 && (c < 0x20 || c == 0x7F)) continue;
        if (chars == max_chars) {
            // One character more than fits: cut and say so.
            if (!out.empty()) {
                std::size_t cut = out.size();
                // Steps back over continuation bytes to the start of the last character. The check
                // for empty output keeps cut from wrapping below zero when max_chars is 0.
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
    // The requests were moved out first, so they are ended by the clear below even if a running
    // callback still holds the core.
    core_.reset();
    flights.clear();
}

std::size_t PictureFetcher::in_flight() const { return core_->flights.size(); }

void PictureFetcher::fetch(const std::string& url, Done done, Failed failed) {
    auto fail_now = [&failed](const std::string& why) {
        engine::log::warn("picture: {}", why);
        if (failed) failed(why);
    };
    // A refused address calls failed before fetch returns; later failures arrive through the
    // queue.
    if (!is_web_address(url)) {
        fail_now("the address is not an http or https address; not fetched");
        return;
    }
    const std::uint64_t id = ++core_->next;
    std::weak_ptr<Core> weak = core_;
    auto queues = core_->queues;
    // Copied so that the worker needs nothing from the core.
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
            // The strong reference lasts until this callback returns, so done or failed may
            // destroy the fetcher.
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
    // Touches flights, so fetch must be called on the main thread.
    core_->flights.emplace(id, std::make_unique<net::WebRequest>(url, core_->options, std::move(on_result)));
}

}  // namespace game
