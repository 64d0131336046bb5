/*
 * Saves the drawn pictures of an art group in one binary file and reads them back on a later
 * start. When the constructor got no folder, has, load and store give up at once, so callers need
 * no check of their own. store writes the magic, a picture count, then for each picture its name,
 * size, options and raw four-byte pixels. load reads the same fields in the same order and with
 * the same widths, so the two must change together. Numbers go out in the machine's own byte
 * order.
 */
#include "content/art_cache.h"

#include "content/cache_folder.h"

#include "engine/base/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <algorithm>
#include <set>
#include <unistd.h>

namespace game {
namespace {

namespace fs = std::filesystem;

// The closing zero byte is left out of the file, hence the sizeof minus one in load and store: 13
// bytes, not 14.
constexpr char kMagic[] = "catrun-art 2\n";  // bump when the layout below changes
// Bounds both sides, so the largest pixel count in bytes, 16384 * 16384 * 4, is 2^30 and fits
// std::size_t.
constexpr int kMaxSide = 16384;

// Reads a file front to back; every read checks the bytes are there. Pictures are read
// straight into their images: a group's file is megabytes, and a copy of the whole file
// would be held beside the pictures made from it.
class Reader {
public:
    // Measures the file by seeking to its end. A null file, a failed seek or an empty file leaves
    // left_ at 0, so the first get fails. The reader does not close the file.
    explicit Reader(std::FILE* f) : f_(f) {
        if (f_ != nullptr && std::fseek(f_, 0, SEEK_END) == 0) {
            const long size = std::ftell(f_);
            left_ = size > 0 ? static_cast<std::size_t>(size) : 0;
            std::rewind(f_);
        }
    }
    // Copies raw bytes over v, so T must be a plain value type, and its size is the field's size
    // on disk.
    template <typename T>
    bool get(T& v) {
        return get_bytes(&v, sizeof v);
    }
    // The length is checked against what is left before reading, and left_ shrinks only after a
    // full read.
    bool get_bytes(void* out, std::size_t n) {
        if (left_ < n || std::fread(out, 1, n, f_) != n) return false;
        left_ -= n;
        return true;
    }
    std::size_t left() const { return left_; }
    bool at_end() const { return left_ == 0; }

private:
    std::FILE* f_;
    std::size_t left_ = 0;
};

// unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

ArtCache::ArtCache(std::string root, std::string version)
    : dir_(open_cache_folder(root, version, "art cache", "art is drawn each start")) {}

std::string ArtCache::path_of(std::size_t index, const std::string& first_name) const {
    // Group 3 with first name cat_run_0 becomes 3-cat_run_0.art.
    return (fs::path(dir_) / (std::to_string(index) + "-" + first_name + ".art")).string();
}

bool ArtCache::has(std::size_t index, const ArtGroup& group) const {
    if (!enabled() || group.names.empty()) return false;
    // The error code overload turns a failed lookup into false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(path_of(index, group.names.front()), ec);
}

std::optional<std::vector<ArtPiece>> ArtCache::load(std::size_t index, const ArtGroup& group) const {
    if (!enabled() || group.names.empty()) return std::nullopt;
    const std::string path = path_of(index, group.names.front());
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;  // not drawn yet
    auto damaged = [&](const char* why) -> std::optional<std::vector<ArtPiece>> {
        engine::log::warn("art cache: '{}' is damaged ({}); drawing it again", path, why);
        return std::nullopt;
    };
    Reader r(file.get());
    char magic[sizeof kMagic - 1];
    if (!r.get_bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        return damaged("not an art file");
    }
    std::uint32_t count = 0;
    // The count is compared before the vector is sized from it, so a damaged number cannot ask for
    // a huge allocation.
    if (!r.get(count) || count != group.names.size()) return damaged("wrong number of pictures");
    const std::set<std::string> names(group.names.begin(), group.names.end());
    std::set<std::string> seen;
    std::vector<ArtPiece> pieces(count);
    for (ArtPiece& p : pieces) {
        std::uint32_t len = 0;
        if (!r.get(len) || len == 0 || len > 256) return damaged("bad name");
        p.name.resize(len);
        if (!r.get_bytes(p.name.data(), len)) return damaged("cut short");
        // insert gives false for a name already seen, so a repeated picture is refused as well as
        // a foreign one.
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
        // Checked before the image is made, so a wrong size in a short file costs no large
        // allocation.
        if (r.left() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return damaged("cut short");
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
    const std::string path = path_of(index, group.names.front());
    const std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";  // two games may start at once
    // Written piece by piece, pixels straight from the images: no copy of the group is held.
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    bool ok = out != nullptr;
    // Once ok is false nothing more is written. This also covers a failed fopen, where out is
    // null.
    auto write = [&](const void* bytes, std::size_t n) { ok = ok && std::fwrite(bytes, 1, n, out) == n; };
    // The argument's type sets the width on disk, which is why the calls below cast to the exact
    // types load reads.
    auto put = [&](auto v) { write(&v, sizeof v); };
    write(kMagic, sizeof kMagic - 1);
    put(static_cast<std::uint32_t>(pieces.size()));
    for (const ArtPiece& p : pieces) {
        put(static_cast<std::uint32_t>(p.name.size()));
        write(p.name.data(), p.name.size());
        put(static_cast<std::int32_t>(p.image.width()));
        put(static_cast<std::int32_t>(p.image.height()));
        put(p.options.border);
        put(p.options.density);
        put(p.options.pixels_per_unit);
        put(static_cast<std::uint8_t>(p.tiles_x));
        put(static_cast<std::uint8_t>(p.tiles_y));
        put(static_cast<std::uint8_t>(p.options.edges_bled));
        write(p.image.data(), static_cast<std::size_t>(p.image.width()) * static_cast<std::size_t>(p.image.height()) * 4);
    }
    const int saved_errno = errno;
    // fclose flushes the buffered bytes, so a full disk may show up only here.
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    std::error_code ec;
    if (!ok) {
        engine::log::warn("art cache: cannot write '{}' ({})", tmp, std::strerror(saved_errno != 0 ? saved_errno : errno));
        fs::remove(tmp, ec);
        return;
    }
    // The temporary lies in the same folder, so the rename stays on one file system and replaces
    // an older file in one step.
    fs::rename(tmp, path, ec);
    if (ec) engine::log::warn("art cache: cannot keep '{}' ({})", path, ec.message());
}

}  // namespace game
