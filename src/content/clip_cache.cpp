/*
 * Wraps deferred audio clips so that their samples come from a raw 16-bit file on disk when a
 * matching one exists. Wrapping does no file work: the reading, making and writing sit in a
 * callback that the new deferred clip carries. When run, it tries the file first; failing that, it
 * has the original clip make its samples, writes them out and returns them. Disk trouble in
 * reading or writing a track is logged and costs only the saving, since the samples are still
 * returned.
 */
#include "content/clip_cache.h"

#include "content/cache_folder.h"

#include "engine/base/file_io.h"
#include "engine/base/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <variant>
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
    // The header is the magic text without its terminating zero, then two 64-bit counts: 14 + 16 =
    // 30 bytes. A stereo track of 1000 frames has want = 2000 samples, so its file must be exactly
    // 30 + 4000 = 4030 bytes.
    const std::size_t header = sizeof kMagic - 1 + 2 * sizeof(std::uint64_t);
    const std::size_t want = frames * static_cast<std::size_t>(channels);
    char magic[sizeof kMagic - 1];
    std::uint64_t ch = 0;
    std::uint64_t fr = 0;
    // The size is compared first, so a file cut short or with extra bytes is turned down before
    // the sample buffer is allocated.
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

// Written straight from the samples, header first: a track is megabytes, and a joined copy
// of it would be held beside the samples while the file is written.
void write_clip(const std::string& path, int channels, std::size_t frames, std::span<const std::int16_t> samples) {
    // Both counts go out as 64-bit values in the machine's own byte order, which is how read_clip
    // takes them back.
    const std::uint64_t ch = static_cast<std::uint64_t>(channels);
    const std::uint64_t fr = frames;
    const std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";  // two games may start at once
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    bool ok = out != nullptr;
    // Each step runs only while ok holds, so a failed open never passes a null file to fwrite.
    ok = ok && std::fwrite(kMagic, 1, sizeof kMagic - 1, out) == sizeof kMagic - 1;
    ok = ok && std::fwrite(&ch, sizeof ch, 1, out) == 1 && std::fwrite(&fr, sizeof fr, 1, out) == 1;
    ok = ok && std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), out) == samples.size();
    const int saved_errno = errno;
    // Closing flushes what is still buffered, so a full disk may show only here; errno was saved
    // first because fclose can change it.
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (!ok) {
        engine::log::warn("clip cache: cannot write '{}' ({})", tmp, std::strerror(saved_errno != 0 ? saved_errno : errno));
        std::error_code ec;
        fs::remove(tmp, ec);
        return;
    }
    std::error_code ec;
    // The track gets its final name only once completely written, so a reader never finds it half
    // done under that name.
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
    // Without a folder, a clip or deferred samples there is nothing to postpone, so the argument
    // is handed back, null included.
    if (!enabled() || !clip || !clip->is_deferred()) return clip;
    // Shape and name are read now because the clip is moved into the callback below.
    const int channels = clip->channels();
    const std::size_t frames = clip->frames();
    std::string name = clip->name();
    return engine::AudioClip::deferred(name, channels, frames, [inner = std::move(clip), path = path_of(name), name, channels, frames] {
        if (auto samples = read_clip(path, channels, frames)) return engine::AudioClip::from_int16(name, std::move(*samples), channels);
        // The made samples are kept as they are when they have the track's shape; a copy
        // would double the track while it is written.
        std::shared_ptr<const engine::AudioClip::SampleData> made = inner->samples();  // makes them
        inner->release();  // `made` is now their only holder
        // Null when the samples are held in another format; those, or ones of another shape, are
        // converted to 16-bit below.
        const auto* s16 = std::get_if<std::vector<std::int16_t>>(made.get());
        if (s16 == nullptr || inner->channels() != channels || s16->size() != frames * static_cast<std::size_t>(channels)) {
            std::vector<std::int16_t> fitted = engine::AudioClip::from_shared(name, made, inner->channels())->to_int16(channels);
            write_clip(path, channels, frames, fitted);
            return engine::AudioClip::from_int16(name, std::move(fitted), channels);
        }
        write_clip(path, channels, frames, *s16);
        return engine::AudioClip::from_shared(name, std::move(made), channels);
    });
}

}  // namespace game
