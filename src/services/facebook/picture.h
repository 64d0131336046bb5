#pragma once
// Pictures from the network (profile pictures, friends' pictures): checked against size
// limits before any pixel is decoded, decoded on the worker thread that fetched them, and
// handed to the main thread as an immutable texture. Also the length limit of a shown name.
#include "engine/base/math.h"
#include "engine/render/image.h"
#include "services/net/picture.h"
#include "services/net/web_request.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

/// A decoded picture, shared read-only by whoever shows it.
using Texture = std::shared_ptr<const engine::Image>;

/// A part of a texture to draw, with its pivot in texture pixels.
struct Sprite {
    Texture texture;
    engine::Rect rect;
    engine::Vec2 pivot;
    explicit operator bool() const { return static_cast<bool>(texture); }
};

/// The sprite over the whole texture (0, 0, width, height), pivot at (0, 0); empty for none.
Sprite ConvertToSprite(const Texture& texture);

/// The limits of a profile or friend's picture: 2 MiB, 1024 px a side.
inline constexpr PictureLimits kProfilePictureLimits{2u << 20, 1024, 1024 * 1024};

/// Width and height read from a PNG or JPEG header; nullopt for anything else.
std::optional<std::pair<int, int>> picture_size(std::string_view bytes);
/// PNG or JPEG bytes to pixels; nullopt (why says it) for another format, a broken file or
/// a picture beyond the limits.
std::optional<engine::Image> decode_picture(std::string_view bytes, const PictureLimits& limits, std::string& why);

/// A name as shown on screen: control characters dropped, broken UTF-8 replaced, at most
/// max_chars characters (a longer one ends in an ellipsis).
std::string display_name(std::string_view raw, std::size_t max_chars = 24);

/// Only http and https addresses are fetched (a picture address comes from outside).
bool is_web_address(std::string_view url);

/// Fetches pictures; each answer (or failure) comes back on the world's main thread. The
/// fetcher's owner destroys it to cancel what is in flight: nothing is called after that.
class PictureFetcher {
public:
    using Done = std::function<void(Texture)>;
    using Failed = std::function<void(const std::string& why)>;

    PictureFetcher(engine::World& world, net::WebOptions options = {}, PictureLimits limits = kProfilePictureLimits);
    ~PictureFetcher();
    PictureFetcher(const PictureFetcher&) = delete;
    PictureFetcher& operator=(const PictureFetcher&) = delete;

    void fetch(const std::string& url, Done done, Failed failed = {});
    std::size_t in_flight() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace game
