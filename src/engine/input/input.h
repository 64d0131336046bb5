#pragma once
// Player input for one frame: touches (mouse clicks are touches on desktop), keys, and the
// UI's say on whether the pointer is over it. The device (SDL events) or a recorded input
// script fills it at the start of each frame; gameplay only reads it.
#include "engine/base/math.h"
#include "engine/core/system.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Key { Space, A, RightArrow, LeftArrow, UpArrow, DownArrow, Escape, Enter, F11, P, Count };

/// Key from its script name ("Space", "A", "RightArrow", "Escape", ...); Count if unknown.
Key key_from_name(const std::string& name);
const char* key_name(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position;  ///< reference layout coordinates (1280x720, origin top-left)
    TouchPhase phase = TouchPhase::Began;
};

class Input : public System {
public:
    /// Reference point used for taps that carry no position (keys, pads, scripts): the
    /// middle of the play area, away from the HUD.
    static constexpr Vec2 kDefaultTapPoint{640.0f, 460.0f};

    // --- reading (gameplay) ------------------------------------------------------------
    bool key_down(Key k) const { return keys_[idx(k)].down; }
    bool key_up(Key k) const { return keys_[idx(k)].up; }
    bool key_held(Key k) const { return keys_[idx(k)].held; }
    /// Pressed / released since the last physics step ended: what a physics step reads, so
    /// an event of a frame that ran no step (about 1 in 6 at 60 Hz) still reaches the next.
    bool key_down_for_step(Key k) const { return keys_[idx(k)].step_down; }
    bool key_up_for_step(Key k) const { return keys_[idx(k)].step_up; }
    const std::vector<Touch>& touches() const { return touches_; }
    /// True when the pointer (or a touch) is over an interactive UI element.
    bool pointer_over_ui() const { return over_ui_ && over_ui_(pointer_); }
    /// True while a UI element holds the selection (an input field being edited).
    bool ui_selected() const { return selected_ && selected_(); }
    Vec2 pointer() const { return pointer_; }

    // --- feeding (device or script) ----------------------------------------------------
    /// Starts a frame: clears the per-frame flags, ends touches that ended last frame.
    void begin_frame();
    void press(Key k);
    void release(Key k);
    void touch_began(int id, Vec2 pos);
    void touch_moved(int id, Vec2 pos);
    void touch_ended(int id, Vec2 pos);
    void set_pointer(Vec2 pos) { pointer_ = pos; }
    void release_all();
    /// After each physics step: the events it could read are spent.
    void fixed_step() override;

    /// The UI answers these two questions; set by the UI system.
    void set_ui_hooks(std::function<bool(Vec2)> over_ui, std::function<bool()> selected) {
        over_ui_ = std::move(over_ui);
        selected_ = std::move(selected);
    }

private:
    struct KeyState {
        bool down = false;
        bool up = false;
        bool held = false;
        bool step_down = false;
        bool step_up = false;
    };
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }

    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::vector<Touch> touches_;
    std::vector<int> pending_end_;  // touches that began and ended within one frame
    Vec2 pointer_ = kDefaultTapPoint;
    std::function<bool(Vec2)> over_ui_;
    std::function<bool()> selected_;
};

}  // namespace engine
