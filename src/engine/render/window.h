#pragma once
// The application window: resizable, high-DPI aware, desktop fullscreen on request. The event pump
// forwards window events here, so the minimised state and focus stay current.
#include "engine/base/math.h"

#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Window {
public:
    struct Options {
        std::string title;
        int width = 1280;          ///< window points
        int height = 720;          ///< window points
        bool fullscreen = false;   ///< desktop fullscreen at start
        bool resizable = true;
        bool hidden = false;       ///< created hidden (tests with a display)
    };

    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// False when SDL could not open a window (the log says why).
    bool ok() const { return window_ != nullptr; }
    SDL_Window* sdl() const { return window_; }
    std::uint32_t id() const { return id_; }

    /// Takes SDL_WINDOWEVENTs of this window; other events are ignored.
    void handle_event(const SDL_Event& event);
    bool is_minimized() const { return minimized_; }
    bool has_focus() const { return focused_; }

    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
    void set_fullscreen(bool on);
    bool is_fullscreen() const { return fullscreen_; }

    void set_title(const std::string& title);
    /// Size in window points (the unit of mouse and touch positions).
    Vec2 size() const;

private:
    SDL_Window* window_ = nullptr;
    std::uint32_t id_ = 0;
    bool video_ready_ = false;
    bool minimized_ = false;
    bool focused_ = true;
    bool fullscreen_ = false;
};

}  // namespace engine
