#pragma once
// Fonts for measuring and drawing text: DejaVu Sans and DejaVu Sans Bold, looked up at run
// time. Without them, texts are measured by estimate and not drawn; one log line says so.
#include "engine/render/render.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace engine {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool available() const { return available_; }
    /// The face at a whole pixel size, with an outline of `outline` px; nullptr without fonts.
    _TTF_Font* font(bool bold, int px, int outline = 0);
    /// Breaks text into lines ('\n', and words past wrap_width when it is > 0) and measures them.
    TextMetrics layout(std::string_view text, int px, bool bold, float wrap_width);
    /// Where the regular or bold face is looked for, first match wins.
    static std::vector<std::string> candidate_paths(bool bold);

private:
    float width_of(std::string_view line, int px, bool bold);

    static constexpr std::size_t kMaxOpenFonts = 24;
    struct Face {
        std::shared_ptr<const std::vector<unsigned char>> bytes;  // shared by every library
        std::string path;
        bool synthetic_bold = false;  // the regular face drawn bold when no bold file exists
    };
    struct Entry {
        _TTF_Font* font = nullptr;
        std::uint64_t used = 0;
    };
    Face faces_[2];
    std::map<std::tuple<bool, int, int>, Entry> open_;
    std::uint64_t tick_ = 0;
    bool ttf_ready_ = false;
    bool available_ = false;
};

/// Count of UTF-8 code points (continuation bytes skipped).
std::size_t utf8_length(std::string_view s);

}  // namespace engine
