#include "content/art_cache.h"

#include "content/cache_folder.h"

#include "engine/base/file_io.h"
#include "engine/base/log.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <unistd.h>

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[] = "catrun-art 2\n";  // bump when the layout below changes
constexpr int kMaxSide = 16384;

template <typename T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads from a byte range; every read checks the bytes are there.
class Reader {
public:
    explicit Reader(const std::string& bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}
    template <typename T>
    bool get(T& v) {
        if (static_cast<std::size_t>(end_ - p_) < sizeof v) return false;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return true;
    }
    bool get_bytes(void* out, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) return false;
        std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }
    bool at_end() const { return p_ == end_; }

private:
    const char* p_;
    const char* end_;
};

}  // namespace

ArtCache::ArtCache(std::string root, std::string version)
    : dir_(open_cache_folder(root, version, "art cache", "art is drawn each start")) {}

std::string ArtCache::path_of(std::size_t index, const std::string& first_name) const {
    return (fs::path(dir_) / (std::to_string(index) + "-" + first_name + ".art")).string();
}

std::optional<std::vector<ArtPiece>> ArtCache::load(std::size_t index, const ArtGroup& group) const {
    if (!enabled() || group.names.empty()) return std::nullopt;
    const std::string path = path_of(index, group.names.front());
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // not drawn yet
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), size);  // one read: the files are megabytes
        if (in.gcount() != size) bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    auto damaged = [&](const char* why) -> std::optional<std::vector<ArtPiece>> {
        engine::log::warn("art cache: '{}' is damaged ({}); drawing it again", path, why);
        return std::nullopt;
    };
    Reader r(bytes);
    char magic[sizeof kMagic - 1];
    if (!r.get_bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        return damaged("not an art file");
    }
    std::uint32_t count = 0;
    if (!r.get(count) || count != group.names.size()) return damaged("wrong number of pictures");
    const std::set<std::string> names(group.names.begin(), group.names.end());
    std::set<std::string> seen;
    std::vector<ArtPiece> pieces(count);
    for (ArtPiece& p : pieces) {
        std::uint32_t len = 0;
        if (!r.get(len) || len == 0 || len > 256) return damaged("bad name");
        p.name.resize(len);
        if (!r.get_bytes(p.name.data(), len)) return damaged("cut short");
        if (names.count(p.name) == 0 || !seen.insert(p.name).second) return damaged("a picture of another group");
        std::int32_t w = 0;
        std::int32_t h = 0;
        std::uint8_t tiles_x = 0;
        std::uint8_t tiles_y = 0;
        std::uint8_t bled = 0;
        if (!r.get(w) || !r.get(h) || !r.get(p.options.border) || !r.get(p.options.density) ||
            !r.get(p.options.pixels_per_unit) || !r.get(tiles_x) || !r.get(tiles_y) || !r.get(bled)) {
            return damaged("cut short");
        }
        p.options.edges_bled = bled != 0;
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return damaged("bad picture size");
        p.tiles_x = tiles_x != 0;
        p.tiles_y = tiles_y != 0;
        p.image = engine::Image(w, h);
        if (!r.get_bytes(p.image.data(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)) {
            return damaged("cut short");
        }
    }
    if (!r.at_end()) return damaged("bytes after the last picture");
    return pieces;
}

void ArtCache::store(std::size_t index, const ArtGroup& group, const std::vector<ArtPiece>& pieces) const {
    if (!enabled() || group.names.empty()) return;
    std::string out(kMagic, sizeof kMagic - 1);
    put(out, static_cast<std::uint32_t>(pieces.size()));
    for (const ArtPiece& p : pieces) {
        put(out, static_cast<std::uint32_t>(p.name.size()));
        out += p.name;
        put(out, static_cast<std::int32_t>(p.image.width()));
        put(out, static_cast<std::int32_t>(p.image.height()));
        put(out, p.options.border);
        put(out, p.options.density);
        put(out, p.options.pixels_per_unit);
        put(out, static_cast<std::uint8_t>(p.tiles_x));
        put(out, static_cast<std::uint8_t>(p.tiles_y));
        put(out, static_cast<std::uint8_t>(p.options.edges_bled));
        out.append(reinterpret_cast<const char*>(p.image.data()),
                   static_cast<std::size_t>(p.image.width()) * static_cast<std::size_t>(p.image.height()) * 4);
    }
    const std::string path = path_of(index, group.names.front());
    const std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";  // two games may start at once
    std::string err;
    if (!engine::write_file(tmp, out, err)) {
        engine::log::warn("art cache: cannot write '{}' ({})", tmp, err);
        return;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) engine::log::warn("art cache: cannot keep '{}' ({})", path, ec.message());
}

}  // namespace game
