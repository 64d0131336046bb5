/*
 * Reads input scripts from text, keeps them as packed events and replays them into Input frame by
 * frame. Both parsing and append go through push, which packs kind, position flag and argument
 * into one word; positions and click paths lie in side tables that the argument indexes. Parsing
 * sorts the events by frame and append refuses to go back in time, so apply can walk them once
 * with a cursor. to_text writes the same line format that parse_line reads, which is why append
 * rejects events that could not survive that trip.
 */
#include "engine/input/input_script.h"

#include "engine/base/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

namespace {
constexpr int kScriptTouchId = 0;
constexpr int kClickTouchId = 1;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Splits a line at blanks, tabs and carriage returns into at most limit words; returns how
// many there were (counting past the limit, so extra words show). A carriage return is a
// blank because a word ending in one would not survive being written and read back: the
// reader strips one from the end of every line.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into line, so they are valid only as long as its text. Entries of out past
// the returned count are left untouched.
std::size_t split_words(std::string_view line, std::string_view* out, std::size_t limit) {
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size()) break;
        std::size_t j = i;
        while (j < line.size() && !blank(line[j])) ++j;
        if (n < limit) out[n] = line.substr(i, j - i);
        ++n;
        i = j;
    }
    return n;
}

// The shortest text that reads back as the same float: a recorded script must replay the
// very points it recorded (the stream's six digits would move them).
std::string shortest(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // Any float in its shortest form fits the 32 characters, so the fallback is a mere formality.
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

bool parse_coordinate(std::string_view word, float& out, std::string& error) {
    std::string_view digits = word;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is dropped by hand.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // The whole word must be used up: "12px" stops at the p and is refused. Out of range is let
    // through here so that "1e99" gets the more exact message below.
    if (digits.empty() || end != digits.data() + digits.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = quoted(word) + " is not a number";
        return false;
    }
    // std::from_chars also reads "inf" and "nan" as valid floats, hence the finiteness test.
    if (ec == std::errc::result_out_of_range || !std::isfinite(out)) {
        error = "the coordinate " + quoted(word) + " is not a finite number";
        return false;
    }
    return true;
}

}  // namespace

std::uint32_t InputScript::intern(std::string_view path) {
    // The id is the path's index in paths_, taken as the size before the insert. A path seen
    // before keeps its first id, since try_emplace leaves the existing entry alone.
    auto [it, added] = path_ids_.try_emplace(std::string(path), static_cast<std::uint32_t>(paths_.size()));
    if (added) paths_.push_back(it->first);
    return it->second;
}

bool InputScript::push(std::uint64_t frame, ScriptEvent::Kind kind, std::uint32_t arg, bool has_position) {
    // The argument is shifted up by 4 bits, so it must stay below 2^28 or its top bits would be
    // lost.
    if (frame > kMaxFrame || arg >= kArgLimit) return false;
    // A tap with position index 3 gives 0 | 8 | 48 = 56; reading back, 56 & 7 is Tap, 56 & 8 says
    // it has a position, and 56 >> 4 is 3 again.
    const std::uint32_t bits = static_cast<std::uint32_t>(kind) | (has_position ? 8u : 0u) | (arg << 4);
    events_.push_back({static_cast<std::uint32_t>(frame), bits});
    return true;
}

bool InputScript::parse_line(std::string_view line, std::string& error) {
    // The longest valid line has four words (frame, verb, x, y); the fifth slot keeps the first
    // surplus word for the error message.
    std::string_view w[5];
    const std::size_t n = split_words(line, w, 5);
    // The count is tested first because w[0] is empty on a blank line and has no front character.
    if (n == 0 || w[0].front() == '#') return true;
    std::uint64_t frame = 0;
    const auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), frame);
    if (ec != std::errc() || end != w[0].data() + w[0].size()) {
        error = "expected '<frame> <event>', and " + quoted(w[0]) + " is not a frame number";
        return false;
    }
    if (frame > kMaxFrame) {
        error = "frame " + std::string(w[0]) + " lies beyond the last frame " + std::to_string(kMaxFrame);
        return false;
    }
    if (n < 2) {
        error = "expected '<frame> <event>' after the frame number";
        return false;
    }
    const std::string_view verb = w[1];
    std::size_t allowed = 0;  // words the event may carry after its verb
    if (verb == "tap" || verb == "release") {
        const auto kind = verb == "tap" ? ScriptEvent::Kind::Tap : ScriptEvent::Kind::Release;
        allowed = 2;
        if (n == 2) {
            // Cannot fail: the frame was checked above and the argument is 0.
            push(frame, kind, 0, false);
            return true;
        }
        Vec2 p;
        if (!parse_coordinate(w[2], p.x, error)) return false;
        if (n == 3) {
            error = "a position needs x and y";
            return false;
        }
        if (!parse_coordinate(w[3], p.y, error)) return false;
        if (n == 4) {
            // The index is the size before the position is added. Pushing the event first means a
            // refused one leaves no stray position behind.
            if (!push(frame, kind, static_cast<std::uint32_t>(positions_.size()), true)) {
                error = "too many positions in one script";
                return false;
            }
            positions_.push_back(p);
            return true;
        }
    } else if (verb == "key-down" || verb == "key-up") {
        allowed = 1;
        if (n < 3) {
            error = std::string(verb) + " needs a key name";
            return false;
        }
        const Key key = key_from_name(std::string(w[2]));
        if (key == Key::Count) {
            error = "unknown key " + quoted(w[2]);
            return false;
        }
        if (n == 3) {
            push(frame, verb == "key-down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp,
                 static_cast<std::uint32_t>(key), false);
            return true;
        }
    } else if (verb == "click") {
        allowed = 1;
        if (n < 3) {
            error = "click needs an object path";
            return false;
        }
        if (n == 3) {
            if (!push(frame, ScriptEvent::Kind::Click, intern(w[2]), false)) {
                error = "too many click paths in one script";
                return false;
            }
            return true;
        }
    } else {
        error = "unknown event " + quoted(verb);
        return false;
    }
    // Reached only when the event had all its words and more followed. For "5 tap 1 2 3" allowed
    // is 2, so w[4], the "3", is named; for "5 key-down A B" it is w[3], the "B".
    error = "unexpected " + quoted(w[2 + allowed]) + " after '" + std::string(verb) + "'";
    return false;
}

void InputScript::sort_by_frame() {
    auto by_frame = [](const Packed& a, const Packed& b) { return a.frame < b.frame; };
    // Recorded scripts are in order already; sorting would cost a second copy.
    if (std::is_sorted(events_.begin(), events_.end(), by_frame)) return;
    // The sort must be stable, since events of one frame apply in file order: a press and release
    // of the same key in one frame would otherwise swap.
    std::stable_sort(events_.begin(), events_.end(), by_frame);
}

std::optional<InputScript> InputScript::parse_stream(std::istream& in, std::string& error) {
    InputScript script;
    std::string line;
    std::uint64_t line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        std::string_view view = line;
        // The mark would otherwise become part of the first word and spoil its frame number or
        // '#'.
        if (line_no == 1 && view.substr(0, kBom.size()) == kBom) view.remove_prefix(kBom.size());
        if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
        if (!script.parse_line(view, error)) {
            error = "line " + std::to_string(line_no) + ": " + error;
            return std::nullopt;
        }
    }
    // The loop ends the same way at the end of the file and on a read error; without this test a
    // script cut short would pass as complete.
    if (in.bad()) {
        error = "could not be read to the end (line " + std::to_string(line_no) + ")";
        return std::nullopt;
    }
    script.sort_by_frame();
    // Growing by push_back leaves spare capacity, which a long script would hold for its whole
    // life.
    script.events_.shrink_to_fit();
    script.positions_.shrink_to_fit();
    return script;
}

std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    return parse_stream(in, error);
}

std::optional<InputScript> InputScript::load(const std::string& file, std::string& error) {
    // A folder opens as a stream that reads nothing, which would be an empty script.
    std::error_code ec;
    // The overload with an error code does not throw. A missing file yields false here and is
    // reported by the failed open below.
    if (std::filesystem::is_directory(file, ec)) {
        error = "input script '" + file + "' is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open input script '" + file + "'";
        return std::nullopt;
    }
    auto s = parse_stream(in, error);
    if (!s) error = "input script '" + file + "' " + error;
    return s;
}

// Unpacks one event. Only the fields its kind uses are filled: key stays Count for taps and
// clicks, and position stays empty when the script gave none, so the default is chosen at replay.
// The index must be below size().
ScriptEvent InputScript::event(std::size_t i) const {
    const Packed& p = events_[i];
    ScriptEvent e;
    e.frame = p.frame;
    e.kind = static_cast<ScriptEvent::Kind>(p.bits & 7u);
    const std::uint32_t arg = p.bits >> 4;
    switch (e.kind) {
        case ScriptEvent::Kind::Tap:
        case ScriptEvent::Kind::Release:
            if ((p.bits & 8u) != 0) e.position = positions_[arg];
            break;
        case ScriptEvent::Kind::KeyDown:
        case ScriptEvent::Kind::KeyUp: e.key = static_cast<Key>(arg); break;
        case ScriptEvent::Kind::Click: e.path = paths_[arg]; break;
    }
    return e;
}

std::vector<ScriptEvent> InputScript::events() const {
    std::vector<ScriptEvent> out;
    out.reserve(events_.size());
    for (std::size_t i = 0; i < events_.size(); ++i) out.push_back(event(i));
    return out;
}

bool InputScript::append(const ScriptEvent& e) {
    // Keeps events_ sorted, which apply relies on. After an event at frame 10, another at 10 is
    // accepted and plays after it, while one at 9 is refused.
    if (!events_.empty() && e.frame < events_.back().frame) return false;
    switch (e.kind) {
        case ScriptEvent::Kind::Tap:
        case ScriptEvent::Kind::Release:
            if (!e.position) return push(e.frame, e.kind, 0, false);
            // parse_coordinate refuses such values, so the written line could not be read back.
            if (!std::isfinite(e.position->x) || !std::isfinite(e.position->y)) return false;
            if (!push(e.frame, e.kind, static_cast<std::uint32_t>(positions_.size()), true)) return false;
            positions_.push_back(*e.position);
            return true;
        case ScriptEvent::Kind::KeyDown:
        case ScriptEvent::Kind::KeyUp:
            if (e.key == Key::Count) return false;
            return push(e.frame, e.kind, static_cast<std::uint32_t>(e.key), false);
        case ScriptEvent::Kind::Click:
            // A blank would split the path into two words on reading, and a newline would end its
            // line early.
            if (e.path.empty() || e.path.find_first_of(" \t\r\n") != std::string::npos) return false;
            // Tested ahead of push because intern runs first and would leave the path in the table
            // even if the event were then refused.
            if (e.frame > kMaxFrame) return false;
            return push(e.frame, e.kind, intern(e.path), false);
    }
    return false;
}

std::string InputScript::to_text() const {
    std::ostringstream out;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const ScriptEvent e = event(i);
        out << e.frame << ' ';
        switch (e.kind) {
            case ScriptEvent::Kind::Tap: out << "tap"; break;
            case ScriptEvent::Kind::Release: out << "release"; break;
            case ScriptEvent::Kind::KeyDown: out << "key-down " << key_name(e.key); break;
            case ScriptEvent::Kind::KeyUp: out << "key-up " << key_name(e.key); break;
            case ScriptEvent::Kind::Click: out << "click " << e.path; break;
        }
        // Only taps and releases ever carry a position. One without it is written bare, so it
        // reads back as an event that uses the default.
        if (e.position) out << ' ' << shortest(e.position->x) << ' ' << shortest(e.position->y);
        out << '\n';
    }
    return out.str();
}

// Call it once a frame with rising numbers, after input.begin_frame(). By then a click's touch
// from the last frame is no longer in its Began phase, so touch_ended can end it at once instead
// of holding the end back.
void InputScript::apply(std::uint64_t frame, Input& input,
                        const std::function<std::optional<Vec2>(const std::string&)>& locate) {
    // Due releases come before new events: all clicks share one touch id, so a release run later
    // would hit a click that has just begun.
    for (auto it = click_releases_.begin(); it != click_releases_.end();) {
        if (*it <= frame) {
            input.touch_ended(kClickTouchId, input.pointer());
            it = click_releases_.erase(it);
        } else {
            ++it;
        }
    }
    // Comparing with <= delivers events of skipped frames late instead of losing them: if frame 3
    // was never applied, its events arrive with frame 4. next_ only moves forward, so each event
    // plays once, and events appended during play are picked up by a later call.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        // Decoded in place with the same layout as event(), which would copy the path string for
        // each click.
        const Packed& p = events_[next_++];
        const auto kind = static_cast<ScriptEvent::Kind>(p.bits & 7u);
        const std::uint32_t arg = p.bits >> 4;
        const bool has_position = (p.bits & 8u) != 0;
        switch (kind) {
            case ScriptEvent::Kind::Tap:
                input.touch_began(kScriptTouchId, has_position ? positions_[arg] : Input::kDefaultTapPoint);
                break;
            case ScriptEvent::Kind::Release:
                // Without a position the touch ends wherever the pointer was last put.
                input.touch_ended(kScriptTouchId, has_position ? positions_[arg] : input.pointer());
                break;
            case ScriptEvent::Kind::KeyDown: input.press(static_cast<Key>(arg)); break;
            case ScriptEvent::Kind::KeyUp: input.release(static_cast<Key>(arg)); break;
            case ScriptEvent::Kind::Click: {
                const std::string& path = paths_[arg];
                // An empty locate function counts as an element that was not found.
                auto at = locate ? locate(path) : std::nullopt;
                if (!at) {
                    log::warn("input script frame {}: no clickable element at '{}'; click dropped", p.frame, path);
                    break;
                }
                input.touch_began(kClickTouchId, *at);
                // Counted from the frame being applied, not from the event's own: a click for
                // frame 3 delivered at frame 5 is released at 6 and so still lasts a frame.
                click_releases_.push_back(frame + 1);
                break;
            }
        }
    }
}

}  // namespace engine
