#include "content/clip_cache.h"

#include "content/cache_folder.h"

#include "engine/base/file_io.h"
#include "engine/base/log.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>
#include <unistd.h>

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[] = "catrun-clip 1\n";

// The file's samples when it holds exactly `frames` frames of `channels` channels.
std::optional<std::vector<std::int16_t>> read_clip(const std::string& path, int channels, std::size_t frames) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // not made yet
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    const std::size_t header = sizeof kMagic - 1 + 2 * sizeof(std::uint64_t);
    const std::size_t want = frames * static_cast<std::size_t>(channels);
    char magic[sizeof kMagic - 1];
    std::uint64_t ch = 0;
    std::uint64_t fr = 0;
    if (size != static_cast<std::streamoff>(header + want * sizeof(std::int16_t)) ||
        !in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
        !in.read(reinterpret_cast<char*>(&ch), sizeof ch) || !in.read(reinterpret_cast<char*>(&fr), sizeof fr) ||
        ch != static_cast<std::uint64_t>(channels) || fr != frames) {
        engine::log::warn("clip cache: '{}' is damaged; making the track again", path);
        return std::nullopt;
    }
    std::vector<std::int16_t> samples(want);
    if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(want * sizeof(std::int16_t)))) {
        engine::log::warn("clip cache: '{}' is damaged; making the track again", path);
        return std::nullopt;
    }
    return samples;
}

void write_clip(const std::string& path, int channels, std::size_t frames, const std::vector<std::int16_t>& samples) {
    std::string out(kMagic, sizeof kMagic - 1);
    const std::uint64_t ch = static_cast<std::uint64_t>(channels);
    const std::uint64_t fr = frames;
    out.append(reinterpret_cast<const char*>(&ch), sizeof ch);
    out.append(reinterpret_cast<const char*>(&fr), sizeof fr);
    out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(std::int16_t));
    const std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";  // two games may start at once
    std::string err;
    if (!engine::write_file(tmp, out, err)) {
        engine::log::warn("clip cache: cannot write '{}' ({})", tmp, err);
        return;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) engine::log::warn("clip cache: cannot keep '{}' ({})", path, ec.message());
}

}  // namespace

ClipCache::ClipCache(std::string root, std::string version)
    : dir_(open_cache_folder(root, version, "clip cache", "music is made each start")) {}

std::string ClipCache::path_of(const std::string& clip_name) const {
    return (fs::path(dir_) / (clip_name + ".pcm")).string();
}

engine::ClipPtr ClipCache::cached(engine::ClipPtr clip) const {
    if (!enabled() || !clip || !clip->is_deferred()) return clip;
    const int channels = clip->channels();
    const std::size_t frames = clip->frames();
    std::string name = clip->name();
    return engine::AudioClip::deferred(name, channels, frames, [inner = std::move(clip), path = path_of(name), name, channels, frames] {
        if (auto samples = read_clip(path, channels, frames)) return engine::AudioClip::from_int16(name, std::move(*samples), channels);
        std::vector<std::int16_t> samples = inner->to_int16(channels);  // makes them
        inner->release();  // the copy below is the one kept
        write_clip(path, channels, frames, samples);
        return engine::AudioClip::from_int16(name, std::move(samples), channels);
    });
}

}  // namespace game
