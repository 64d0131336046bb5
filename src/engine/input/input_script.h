#pragma once
// A recorded input script replaces the device in headless runs. One event a line:
//   <frame> tap [x y]        a touch begins (reference coordinates; default: mid play area)
//   <frame> release [x y]    the touch ends
//   <frame> key-down <Key>   e.g. Space, A, RightArrow, Escape
//   <frame> key-up <Key>
//   <frame> click <path>     taps the UI element at that object path, released next frame
// Frames count from 0 (the first frame run). Blank lines and lines starting with '#' are
// ignored. Events of one frame apply in file order, before that frame runs.
#include "engine/base/math.h"
#include "engine/input/input.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScriptEvent {
    enum class Kind { Tap, Release, KeyDown, KeyUp, Click };
    std::uint64_t frame = 0;
    Kind kind = Kind::Tap;
    Key key = Key::Count;
    std::optional<Vec2> position;
    std::string path;
};

class InputScript {
public:
    /// Parses the text; on the first bad line returns nullopt and sets error ("line 3: ...").
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& file, std::string& error);

    /// Feeds the events of this frame into input. click paths are turned into screen points
    /// by locate (nullopt: the element is not on screen, and the click is logged and dropped).
    void apply(std::uint64_t frame, Input& input, const std::function<std::optional<Vec2>(const std::string&)>& locate);

    const std::vector<ScriptEvent>& events() const { return events_; }

    /// Adds an event while the script plays (a driver recording as it goes). Its frame must
    /// not lie before the last event's; false (and nothing added) otherwise.
    bool append(ScriptEvent e);
    /// The script as text in the format parse reads.
    std::string to_text() const;

private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::vector<std::uint64_t> click_releases_;  // frames at which a click's touch ends
};

}  // namespace engine
