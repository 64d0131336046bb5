/*
 * Collects key and touch events into the state that gameplay reads during a frame. begin_frame
 * must run before the frame's press, release and touch calls, because it clears what the last
 * frame reported and delivers the ends held back in pending_end_. Each key carries two sets of
 * edge flags, one cleared by begin_frame and one by fixed_step, so frames and physics steps
 * consume events independently.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

namespace {
// Must stand in the order of Key: both lookups use the position as the enum value, and the assert
// below compares only the counts.
constexpr const char* kKeyNames[] = {"Space", "A", "RightArrow", "LeftArrow", "UpArrow",
                                     "DownArrow", "Escape", "Enter", "F11", "P"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<std::size_t>(Key::Count));
}  // namespace

Key key_from_name(const std::string& name) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i) {
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    }
    return Key::Count;
}

const char* key_name(Key k) { return k == Key::Count ? "?" : kKeyNames[static_cast<std::size_t>(k)]; }

void Input::begin_frame() {
    for (auto& k : keys_) k.down = k.up = false;
    // Ended touches go before pending ends are applied; the other way round, those ends would be
    // erased unseen.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
    for (int id : pending_end_) {
        for (auto& t : touches_) {
            if (t.id == id) t.phase = TouchPhase::Ended;
        }
    }
    pending_end_.clear();
}

void Input::press(Key k) {
    if (k == Key::Count) return;
    auto& s = keys_[idx(k)];
    // A repeated press of a held key raises no new edge, so key repeat does not count as another
    // press.
    if (!s.held) s.down = s.step_down = true;
    s.held = true;
}

void Input::release(Key k) {
    if (k == Key::Count) return;
    auto& s = keys_[idx(k)];
    if (s.held) s.up = s.step_up = true;
    s.held = false;
}

void Input::touch_began(int id, Vec2 pos) {
    pointer_ = pos;
    for (auto& t : touches_) {
        if (t.id == id) {
            t = {id, pos, TouchPhase::Began};
            return;
        }
    }
    touches_.push_back({id, pos, TouchPhase::Began});
}

void Input::touch_moved(int id, Vec2 pos) {
    pointer_ = pos;
    for (auto& t : touches_) {
        if (t.id == id) {
            t.position = pos;
            // A move must not hide a beginning or an end that has not been read yet.
            if (t.phase != TouchPhase::Began && t.phase != TouchPhase::Ended) t.phase = TouchPhase::Moved;
        }
    }
}

void Input::touch_ended(int id, Vec2 pos) {
    pointer_ = pos;
    for (auto& t : touches_) {
        if (t.id == id) {
            // A touch that began and ended in one frame still reports its beginning first;
            // the end is delivered next frame so that both phases are seen.
            if (t.phase == TouchPhase::Began) {
                pending_end_.push_back(id);
                return;
            }
            t.position = pos;
            t.phase = TouchPhase::Ended;
            return;
        }
    }
}

void Input::fixed_step() {
    for (auto& k : keys_) k.step_down = k.step_up = false;
}

void Input::release_all() {
    for (std::size_t i = 0; i < keys_.size(); ++i) release(static_cast<Key>(i));
    for (auto& t : touches_) t.phase = TouchPhase::Ended;
}

}  // namespace engine
