/*
 * Finds the regular and bold faces on disk, opens them at the pixel sizes asked for and breaks
 * texts into measured lines. Construction only loads font bytes, through a cache shared by the
 * whole process; SDL_ttf starts with the first request for a font. layout() takes its widths from
 * width_of(), which asks font() for an open face, and font() keeps a bounded set of them, closing
 * the least recently used. When no face can be had, the same path runs on estimated metrics, so
 * lines and sizes still come back.
 */
#include "engine/render/text.h"

#include "engine/base/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace engine {
namespace {

// Font files are read once per process; every renderer shares the bytes.
std::shared_ptr<const std::vector<unsigned char>> read_font_file(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> files;
    // The lock is held through the disk read, so two threads asking for one path cannot both load
    // it. Only complete reads are stored: a missing, empty or short file gives nullptr and is
    // tried again on the next call.
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = files.find(path);
    if (it != files.end()) return it->second;
    // One read of the known size: a character at a time took milliseconds per face.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return nullptr;
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(data));
    files.emplace(path, bytes);
    return bytes;
}

// Estimated metrics of DejaVu Sans, used when no font file is found.
constexpr float kEstimatedAdvance = 0.58f;
constexpr float kEstimatedLineSkip = 1.17f;

}  // namespace

// Counts the bytes that are not of the form 10xxxxxx: "é" is stored as C3 A9, and only C3 counts.
std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
    }
    return n;
}

std::vector<std::string> FontLibrary::candidate_paths(bool bold) {
    const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::string> dirs;
    if (const char* d = std::getenv("CATRUN_FONT_DIR")) dirs.emplace_back(d);
    if (const char* a = std::getenv("CATRUN_ASSETS")) dirs.push_back(std::string(a) + "/fonts");
    dirs.emplace_back(CATRUN_SOURCE_DIR "/assets/fonts");
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/dejavu");
    dirs.emplace_back("/usr/share/fonts/TTF");
    dirs.emplace_back("/usr/local/share/fonts");
    std::vector<std::string> out;
    out.reserve(dirs.size());
    for (const auto& d : dirs) out.push_back(d + "/" + file);
    return out;
}

FontLibrary::FontLibrary() {
    for (int bold = 0; bold < 2; ++bold) {
        for (const std::string& path : candidate_paths(bold != 0)) {
            auto bytes = read_font_file(path);
            if (!bytes) continue;
            faces_[bold].bytes = std::move(bytes);
            faces_[bold].path = path;
            break;
        }
    }
    // The copy shares the regular face's bytes; the flag makes font() add the bold style when it
    // opens them.
    if (!faces_[1].bytes && faces_[0].bytes) {
        faces_[1] = faces_[0];
        faces_[1].synthetic_bold = true;
        log::warn("Text: no bold face found; drawing {} in bold style", faces_[0].path);
    }
    available_ = faces_[0].bytes != nullptr;
    if (!available_) {
        log::error("Text: DejaVu Sans not found (first place looked: {}); texts are measured by estimate and not drawn",
                   candidate_paths(false).front());
    }
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit. The bytes they read from sit in faces_, which is
    // destroyed only after this body.
    for (auto& [key, entry] : open_) TTF_CloseFont(entry.font);
    open_.clear();
    if (ttf_ready_) TTF_Quit();
}

// The library owns the returned font. A later call may evict and close it, so ask again for each
// use instead of storing the pointer.
_TTF_Font* FontLibrary::font(bool bold, int px, int outline) {
    if (!available_ || px <= 0) return nullptr;
    // The font engine starts with the first text: a run that lays out none never loads it.
    if (!ttf_ready_) {
        if (TTF_Init() != 0) {
            log::error("Text: font engine failed to start: {}; texts are not drawn", TTF_GetError());
            // Later calls then return at the top, so the failure is logged once per library.
            available_ = false;
            return nullptr;
        }
        ttf_ready_ = true;
    }
    // Clamped before the key is built, so 1500 and 2000 px share the entry for 1024.
    px = std::min(px, 1024);
    const auto key = std::make_tuple(bold, px, outline);
    auto it = open_.find(key);
    if (it != open_.end()) {
        it->second.used = ++tick_;
        return it->second.font;
    }
    // Each request stamps its entry with a fresh tick, so the smallest stamp marks the font idle
    // the longest.
    if (open_.size() >= kMaxOpenFonts) {
        auto oldest = open_.begin();
        for (auto i = open_.begin(); i != open_.end(); ++i) {
            if (i->second.used < oldest->second.used) oldest = i;
        }
        TTF_CloseFont(oldest->second.font);
        open_.erase(oldest);
    }
    const Face& face = faces_[bold ? 1 : 0];
    // SDL reads these bytes in place, so they must outlive the font. The 1 below hands rw to
    // SDL_ttf, which frees it even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(face.bytes->data(), static_cast<int>(face.bytes->size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (f == nullptr) {
        log::error("Text: cannot open {} at {} px: {}", face.path, px, TTF_GetError());
        return nullptr;
    }
    if (face.synthetic_bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    open_[key] = {f, ++tick_};
    return f;
}

float FontLibrary::width_of(std::string_view line, int px, bool bold) {
    if (line.empty()) return 0.0f;
    if (TTF_Font* f = font(bold, px)) {
        const std::string s(line);
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) return static_cast<float>(w);
    }
    // Also reached when measuring fails. Ten characters at 20 px give 0.58 * 20 * 10 = 116, or
    // about 125 in bold.
    return kEstimatedAdvance * static_cast<float>(px) * static_cast<float>(utf8_length(line)) * (bold ? 1.08f : 1.0f);
}

TextMetrics FontLibrary::layout(std::string_view text, int px, bool bold, float wrap_width) {
    TextMetrics m;
    if (px <= 0) return m;
    if (TTF_Font* f = font(bold, px)) {
        m.line_height = static_cast<float>(TTF_FontLineSkip(f));
    } else {
        m.line_height = std::round(kEstimatedLineSkip * static_cast<float>(px));
    }
    auto push = [&](std::string line) {
        const float w = width_of(line, px, bold);
        m.size.x = std::max(m.size.x, w);
        m.line_widths.push_back(w);
        m.lines.push_back(std::move(line));
    };
    std::size_t start = 0;
    // With <=, empty text still yields one empty line, and "a\n" yields "a" and an empty one.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (wrap_width <= 0.0f || width_of(para, px, bold) <= wrap_width) {
            push(std::string(para));
        } else {
            // Greedy word wrap; a single word wider than the box stays whole.
            std::string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t j = para.find(' ', i);
                if (j == std::string_view::npos) j = para.size();
                const std::string_view word = para.substr(i, j - i);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The joined line is measured afresh rather than summed from words. An empty line
                // takes any word, so a word that is too wide is not preceded by a blank line.
                if (!line.empty() && width_of(candidate, px, bold) > wrap_width) {
                    push(std::move(line));
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                i = j + 1;
            }
            push(std::move(line));
        }
        start = end + 1;
    }
    m.size.y = m.line_height * static_cast<float>(m.lines.size());
    return m;
}

}  // namespace engine
