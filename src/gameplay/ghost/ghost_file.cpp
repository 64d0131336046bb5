/*
 * Turns a best run into text and back, and keeps that text on disk, one file per scene. Saving
 * builds the header and the script's hash, writes a temporary file and renames it into place.
 * Loading checks the scene name, the file's size and kind, then hands the text to the parser,
 * which tests the header, scene, frame count, hash and script in that order and stops at the first
 * failure. Writer and parser must change together, since the parser expects the header lines in
 * exactly the written order.
 */
#include "gameplay/ghost/ghost_file.h"

#include "engine/base/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "catrun-ghost 1";
// A best run is a few hundred bytes; anything much larger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// 64-bit FNV-1a; the multiplication wraps modulo 2^64 by design. Reading bytes as unsigned char
// matters: a signed char above 0x7F would be sign-extended and give another hash.
std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string hex16(std::uint64_t v) {
    // Sixteen digits and the terminator. The zero padding fixes the width, so sums can be compared
    // as strings.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The next line of text from pos (without its newline); false at the end.
bool next_line(const std::string& text, std::size_t& pos, std::string& line) {
    if (pos >= text.size()) return false;
    const std::size_t end = text.find('\n', pos);
    // A last line without a newline still counts: "a\nb" gives "a" and leaves pos at 2, then "b"
    // and leaves pos at 3, the end.
    line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    return true;
}

// The scene name becomes part of a file name, so only letters, digits, '_' and '-' pass; without
// dots or slashes it cannot lead out of the ghosts folder.
bool scene_name_ok(const std::string& scene) {
    if (scene.empty() || scene.size() > 64) return false;
    for (const char c : scene) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string ghost_text(const GhostFile& g) {
    return std::string(kMagic) + "\nscene " + g.scene + "\nframes " + std::to_string(g.frames) + "\nsum " +
           hex16(fnv1a(g.script)) + "\n" + g.script;
}

std::optional<GhostFile> parse_ghost(const std::string& text, const std::string& scene, std::string& error) {
    std::size_t pos = 0;
    std::string line;
    if (!next_line(text, pos, line) || line != kMagic) {
        error = "not a ghost file";
        return std::nullopt;
    }
    GhostFile g;
    std::string sum;
    const auto field = [&](const char* name, std::string& out) {
        const std::string prefix = std::string(name) + " ";
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        if (!next_line(text, pos, line) || line.rfind(prefix, 0) != 0) {
            error = std::string("no '") + name + "' line";
            return false;
        }
        out = line.substr(prefix.size());
        return true;
    };
    std::string frames;
    if (!field("scene", g.scene) || !field("frames", frames) || !field("sum", sum)) return std::nullopt;
    if (g.scene != scene) {
        error = "it is the ghost of '" + g.scene + "'";
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long n = std::strtoull(frames.c_str(), &end, 10);
    // The end pointer must have reached the terminator, so "120x" is refused although strtoull
    // reads 120 from it.
    if (frames.empty() || end == nullptr || *end != '\0' || n == 0 || n > engine::InputScript::kMaxFrame) {
        error = "bad frame count '" + frames + "'";
        return std::nullopt;
    }
    g.frames = n;
    // pos now stands just past the sum line, so the rest, newlines included, is the script exactly
    // as it was hashed.
    g.script = text.substr(pos);
    if (sum != hex16(fnv1a(g.script))) {
        error = "its script does not match its sum (damaged)";
        return std::nullopt;
    }
    std::string script_error;
    // Only a check: the parsed script is dropped and the text is kept for the caller to parse
    // again.
    if (!engine::InputScript::parse(g.script, script_error)) {
        error = "its script does not parse: " + script_error;
        return std::nullopt;
    }
    return g;
}

std::string ghost_path(const std::string& data_dir, const std::string& scene) {
    return (fs::path(data_dir) / "ghosts" / (scene + ".ghost")).string();
}

std::optional<GhostFile> load_ghost(const std::string& data_dir, const std::string& scene) {
    if (data_dir.empty() || !scene_name_ok(scene)) return std::nullopt;
    const std::string file = ghost_path(data_dir, scene);
    std::error_code ec;
    // A level without a saved run is an ordinary case, so it returns without a warning.
    if (!fs::exists(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec || size > kMaxFileBytes || !fs::is_regular_file(file, ec)) {
        engine::log::warn("ghost {}: not a readable ghost file; no ghost for this level", file);
        return std::nullopt;
    }
    // Binary here and in save_ghost: newline translation could change the script's bytes and break
    // its sum.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    std::optional<GhostFile> g = parse_ghost(ss.str(), scene, error);
    if (!g) engine::log::warn("ghost {}: {}; it is ignored", file, error);
    return g;
}

bool save_ghost(const std::string& data_dir, const GhostFile& g) {
    if (data_dir.empty() || !scene_name_ok(g.scene)) return false;
    const fs::path file = ghost_path(data_dir, g.scene);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder.
    const fs::path tmp = file.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << ghost_text(g);
        // Output is buffered, so a full disk may show only at the flush; the stream is tested
        // after it.
        out.flush();
        if (!out) {
            engine::log::warn("ghost {}: cannot be written; the best run is not kept", tmp.string());
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        engine::log::warn("ghost {}: cannot be put in place ({}); the best run is not kept", file.string(), ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace game
