#include "engine/input/input_script.h"

#include "engine/base/log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
constexpr int kScriptTouchId = 0;
constexpr int kClickTouchId = 1;
}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream ls(line);
        long long frame = -1;
        std::string verb;
        if (!(ls >> frame) || frame < 0 || !(ls >> verb)) {
            error = "line " + std::to_string(line_no) + ": expected '<frame> <event>'";
            return std::nullopt;
        }
        ScriptEvent e;
        e.frame = static_cast<std::uint64_t>(frame);
        if (verb == "tap" || verb == "release") {
            e.kind = verb == "tap" ? ScriptEvent::Kind::Tap : ScriptEvent::Kind::Release;
            float x = 0;
            float y = 0;
            if (ls >> x) {
                if (!(ls >> y)) {
                    error = "line " + std::to_string(line_no) + ": a position needs x and y";
                    return std::nullopt;
                }
                e.position = Vec2{x, y};
            }
        } else if (verb == "key-down" || verb == "key-up") {
            e.kind = verb == "key-down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            std::string name;
            ls >> name;
            e.key = key_from_name(name);
            if (e.key == Key::Count) {
                error = "line " + std::to_string(line_no) + ": unknown key '" + name + "'";
                return std::nullopt;
            }
        } else if (verb == "click") {
            e.kind = ScriptEvent::Kind::Click;
            ls >> e.path;
            if (e.path.empty()) {
                error = "line " + std::to_string(line_no) + ": click needs an object path";
                return std::nullopt;
            }
        } else {
            error = "line " + std::to_string(line_no) + ": unknown event '" + verb + "'";
            return std::nullopt;
        }
        script.events_.push_back(std::move(e));
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot open input script '" + file + "'";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto s = parse(ss.str(), error);
    if (!s) error = "input script '" + file + "' " + error;
    return s;
}

bool InputScript::append(ScriptEvent e) {
    if (!events_.empty() && e.frame < events_.back().frame) return false;
    events_.push_back(std::move(e));
    return true;
}

std::string InputScript::to_text() const {
    std::ostringstream out;
    for (const ScriptEvent& e : events_) {
        out << e.frame << ' ';
        switch (e.kind) {
            case ScriptEvent::Kind::Tap: out << "tap"; break;
            case ScriptEvent::Kind::Release: out << "release"; break;
            case ScriptEvent::Kind::KeyDown: out << "key-down " << key_name(e.key); break;
            case ScriptEvent::Kind::KeyUp: out << "key-up " << key_name(e.key); break;
            case ScriptEvent::Kind::Click: out << "click " << e.path; break;
        }
        if (e.position && (e.kind == ScriptEvent::Kind::Tap || e.kind == ScriptEvent::Kind::Release)) {
            out << ' ' << e.position->x << ' ' << e.position->y;
        }
        out << '\n';
    }
    return out.str();
}

void InputScript::apply(std::uint64_t frame, Input& input,
                        const std::function<std::optional<Vec2>(const std::string&)>& locate) {
    for (auto it = click_releases_.begin(); it != click_releases_.end();) {
        if (*it <= frame) {
            input.touch_ended(kClickTouchId, input.pointer());
            it = click_releases_.erase(it);
        } else {
            ++it;
        }
    }
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptEvent& e = events_[next_++];
        switch (e.kind) {
            case ScriptEvent::Kind::Tap: input.touch_began(kScriptTouchId, e.position.value_or(Input::kDefaultTapPoint)); break;
            case ScriptEvent::Kind::Release: input.touch_ended(kScriptTouchId, e.position.value_or(input.pointer())); break;
            case ScriptEvent::Kind::KeyDown: input.press(e.key); break;
            case ScriptEvent::Kind::KeyUp: input.release(e.key); break;
            case ScriptEvent::Kind::Click: {
                auto p = locate ? locate(e.path) : std::nullopt;
                if (!p) {
                    log::warn("input script frame {}: no clickable element at '{}'; click dropped", e.frame, e.path);
                    break;
                }
                input.touch_began(kClickTouchId, *p);
                click_releases_.push_back(frame + 1);
                break;
            }
        }
    }
}

}  // namespace engine
