#pragma once
// A recorded input script replaces the device in headless runs. One event a line:
//   <frame> tap [x y]        a touch begins (reference coordinates; default: mid play area)
//   <frame> release [x y]    the touch ends
//   <frame> key-down <Key>   e.g. Space, A, RightArrow, Escape
//   <frame> key-up <Key>
//   <frame> click <path>     taps the UI element at that object path, released next frame
// Frames count from 0 (the first frame run). Blank lines and lines starting with '#' are
// ignored, and so is a UTF-8 byte order mark at the start. Anything else is refused with its
// line number: an unknown event, a coordinate that is not a finite number, words left over
// after an event. Events of one frame apply in file order, before that frame runs.
//
// Scripts can be long (hours of recorded play): a file is parsed as it is read, and an event
// takes 8 bytes, plus 8 for a position; click paths are kept once each.
#include "engine/base/math.h"
#include "engine/input/input.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// One event as callers see it (the script stores its own compact form).
struct ScriptEvent {
    enum class Kind : std::uint8_t { Tap, Release, KeyDown, KeyUp, Click };
    std::uint64_t frame = 0;
    Kind kind = Kind::Tap;
    Key key = Key::Count;
    std::optional<Vec2> position;
    std::string path;
};

class InputScript {
public:
    /// The last frame an event may name (over two years at 60 frames a second).
    static constexpr std::uint64_t kMaxFrame = (std::uint64_t{1} << 32) - 1;

    /// Parses the text; on the first bad line returns nullopt and sets error ("line 3: ...").
    static std::optional<InputScript> parse(std::string_view text, std::string& error);
    /// Reads and parses a file line by line; a folder or an unreadable file is refused.
    static std::optional<InputScript> load(const std::string& file, std::string& error);

    /// Feeds the events of this frame into input. click paths are turned into screen points
    /// by locate (nullopt: the element is not on screen, and the click is logged and dropped).
    void apply(std::uint64_t frame, Input& input, const std::function<std::optional<Vec2>(const std::string&)>& locate);

    std::size_t size() const { return events_.size(); }
    ScriptEvent event(std::size_t i) const;
    /// Every event, unpacked (a copy: for tools and tests, not for long scripts).
    std::vector<ScriptEvent> events() const;

    /// Adds an event while the script plays (a driver recording as it goes). Its frame must
    /// not lie before the last event's nor beyond kMaxFrame, and it must be writable as a
    /// line (a known key, a finite position, a click path without blanks); false (and
    /// nothing added) otherwise.
    bool append(const ScriptEvent& e);
    /// The script as text in the format parse reads.
    std::string to_text() const;

private:
    // kind (3 bits), has-position (1 bit), then the argument (28 bits): the key, the click
    // path's number or the position's index.
    struct Packed {
        std::uint32_t frame;
        std::uint32_t bits;
    };
    static constexpr std::uint32_t kArgLimit = std::uint32_t{1} << 28;

    static std::optional<InputScript> parse_stream(std::istream& in, std::string& error);
    // Parses one line into the script; false with error set (without the line number).
    bool parse_line(std::string_view line, std::string& error);
    bool push(std::uint64_t frame, ScriptEvent::Kind kind, std::uint32_t arg, bool has_position);
    std::uint32_t intern(std::string_view path);
    void sort_by_frame();

    std::vector<Packed> events_;
    std::vector<Vec2> positions_;
    std::vector<std::string> paths_;
    std::unordered_map<std::string, std::uint32_t> path_ids_;
    std::size_t next_ = 0;
    std::vector<std::uint64_t> click_releases_;  // frames at which a click's touch ends
};

}  // namespace engine
