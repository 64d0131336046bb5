/*
 * Opens one SDL window and mirrors its state in plain fields. The constructor reports failure by
 * leaving window_ null, which the other methods that use the window check before calling SDL.
 * After that, handle_event() keeps the minimised and focus flags current, while fullscreen_
 * changes only through set_fullscreen().
 */
#include "engine/render/window.h"

#include "engine/base/log.h"

#include <SDL.h>

namespace engine {

Window::Window(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("Window: video could not start: {}", SDL_GetError());
        return;
    }
    // Set before the window is made, so the destructor releases the video subsystem even if
    // SDL_CreateWindow fails.
    video_ready_ = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    const int w = options.width > 0 ? options.width : 1280;
    const int h = options.height > 0 ? options.height : 720;
    window_ = SDL_CreateWindow(options.title.c_str(), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                               static_cast<int>(SDL_WINDOWPOS_CENTERED), w, h, flags);
    if (window_ == nullptr) {
        log::error("Window: cannot open a {}x{} window: {}", w, h, SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    id_ = SDL_GetWindowID(window_);
    fullscreen_ = options.fullscreen;
    minimized_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

Window::~Window() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::handle_event(const SDL_Event& event) {
    // The ID check keeps events of other SDL windows from changing this one's flags.
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != id_) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        // A hidden window counts as minimised too; SHOWN or EXPOSED clears the flag again.
        case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            minimized_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        default:
            break;
    }
}

void Window::set_fullscreen(bool on) {
    if (window_ == nullptr || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("Window: cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
        return;
    }
    // Updated only once SDL has agreed, so after a refusal toggle_fullscreen() tries the same
    // switch again.
    fullscreen_ = on;
}

void Window::set_title(const std::string& title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

// Points can differ from pixels on a high-DPI display: at a scale of 2, 1280x720 points may be
// 2560x1440 pixels.
Vec2 Window::size() const {
    if (window_ == nullptr) return {};
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
