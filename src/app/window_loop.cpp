#include "app/window_loop.h"

#include "app/build_id.h"
#include "app/game.h"
#include "app/headless.h"
#include "engine/audio/sdl_mixer.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/window.h"
#include "engine/time/frame_pacer.h"
#include "engine/ui/ui.h"
#include "content/content.h"
#include "game_core/game_core.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app {

namespace {

constexpr int kMouseTouchId = 0;
constexpr int kPadTouchId = 90;

std::optional<engine::Key> map_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return engine::Key::Space;
        case SDLK_a: return engine::Key::A;
        case SDLK_RIGHT: return engine::Key::RightArrow;
        case SDLK_LEFT: return engine::Key::LeftArrow;
        case SDLK_UP: return engine::Key::UpArrow;
        case SDLK_DOWN: return engine::Key::DownArrow;
        case SDLK_ESCAPE: return engine::Key::Escape;
        case SDLK_AC_BACK: return engine::Key::Escape;
        case SDLK_RETURN: return engine::Key::Enter;
        case SDLK_p: return engine::Key::P;
        default: return std::nullopt;
    }
}

// The application is "in the background" (as a phone app behind another) while its window
// is minimised or has lost the focus, or the system says it went there.
struct Background {
    bool minimized = false;
    bool unfocused = false;
    bool system = false;
    bool any() const { return minimized || unfocused || system; }
};

// Feeds one SDL event into the game; returns false when the player closed the window.
bool pump_event(const SDL_Event& e, Game& game, engine::Window& window, engine::Renderer& renderer, Background& bg) {
    engine::Input& in = game.input();
    auto to_ref = [&](float x, float y) { return renderer.window_to_reference({x, y}); };
    const bool was_background = bg.any();
    auto tell_background = [&] {
        if (was_background != bg.any()) game.world().broadcast_application_pause(bg.any());
    };
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT: {
            const bool was_min = window.is_minimized();
            window.handle_event(e);
            if (was_min != window.is_minimized()) {
                // The clock stops while minimised, and so does the sound.
                if (window.is_minimized()) {
                    game.mixer().pause_all();
                    in.release_all();
                } else {
                    game.mixer().resume_all();
                }
            }
            bg.minimized = window.is_minimized();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) bg.unfocused = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) bg.unfocused = false;
            tell_background();
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            bg.system = true;
            tell_background();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            bg.system = false;
            tell_background();
            break;
        case SDL_TEXTINPUT:
            // Typing goes to the text field being edited (the promo-code dialog).
            if (engine::UiSystem* ui = game.ui(); ui != nullptr && ui->selected() != nullptr) ui->type_text(e.text.text);
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat && e.key.keysym.sym != SDLK_BACKSPACE) break;
            if (e.key.keysym.sym == SDLK_F11) {
                window.toggle_fullscreen();
                break;
            }
            if (engine::UiSystem* ui = game.ui(); ui != nullptr && ui->selected() != nullptr) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) {
                    ui->backspace();
                    break;
                }
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                    ui->submit();
                    break;
                }
                if (e.key.keysym.sym != SDLK_ESCAPE) break;  // letters typed are not game keys
            }
            if (e.key.repeat) break;
            if (auto k = map_key(e.key.keysym.sym)) in.press(*k);
            break;
        case SDL_KEYUP:
            if (auto k = map_key(e.key.keysym.sym)) in.release(*k);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                in.touch_began(kMouseTouchId, to_ref(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                in.touch_ended(kMouseTouchId, to_ref(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                const engine::Vec2 p = to_ref(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                in.set_pointer(p);
                in.touch_moved(kMouseTouchId, p);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const engine::Vec2 size = window.size();
            const engine::Vec2 p = to_ref(e.tfinger.x * size.x, e.tfinger.y * size.y);
            const int id = 1 + static_cast<int>(e.tfinger.fingerId % 64);
            if (e.type == SDL_FINGERDOWN) in.touch_began(id, p);
            if (e.type == SDL_FINGERUP) in.touch_ended(id, p);
            if (e.type == SDL_FINGERMOTION) in.touch_moved(id, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameControllerOpen(e.cdevice.which) == nullptr) {
                engine::log::warn("game pad {} could not be opened: {}", e.cdevice.which, SDL_GetError());
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            if (b == SDL_CONTROLLER_BUTTON_A) {
                // The pad's A is a tap in the play area.
                if (down) in.touch_began(kPadTouchId, engine::Input::kDefaultTapPoint);
                else in.touch_ended(kPadTouchId, engine::Input::kDefaultTapPoint);
            } else if (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_BACK) {
                if (down) in.press(engine::Key::Escape);
                else in.release(engine::Key::Escape);
            }
            break;
        }
        default: break;
    }
    return true;
}

/// The refresh rate of the display the window is on, Hz; 0 when SDL cannot tell.
int display_refresh(const engine::Window& window) {
    const int index = SDL_GetWindowDisplayIndex(window.sdl());
    SDL_DisplayMode mode;
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
}

/// Keeps the loop to the clock's target frame rate: vsync when the display runs at that
/// rate, else a timer. The target is read every frame, since a scene may ask for one as it
/// starts, and so is the display's rate, since the window may move to another display.
class Pacing {
public:
    Pacing(engine::Window& window, engine::SdlRenderer& renderer) : window_(window), renderer_(renderer) {}

    /// Called after each presented frame: switches vsync as needed and waits out the frame.
    void after_frame(int target_fps) {
        using Mode = engine::FramePacer::Mode;
        Mode mode = engine::FramePacer::mode_for(target_fps, display_refresh(window_));
        if (mode != wanted_) {
            wanted_ = mode;
            const bool vsync = mode == Mode::Vsync;
            vsync_works_ = renderer_.set_vsync(vsync) || !vsync;
            if (!vsync_works_) engine::log::warn("the display refuses vsync; frames are paced by a timer");
            engine::log::info("frames paced by {} (target {} fps)", vsync && vsync_works_ ? "vsync" : "a timer", target_fps);
        }
        if (mode == Mode::Vsync && vsync_works_) return;
        const double wait = pacer_.wait_after(now(), target_fps);
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }

private:
    double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

    engine::Window& window_;
    engine::SdlRenderer& renderer_;
    engine::FramePacer pacer_;
    std::optional<engine::FramePacer::Mode> wanted_;
    bool vsync_works_ = true;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// Writes one frame time (ms) a line; false, with the reason on stderr, when it cannot.
bool write_frame_times(const std::string& path, const std::vector<float>& ms) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    bool ok = out != nullptr;
    for (std::size_t i = 0; ok && i < ms.size(); ++i) ok = std::fprintf(out, "%.3f\n", static_cast<double>(ms[i])) > 0;
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "catrun: cannot write the frame times to %s: %s\n", path.c_str(), std::strerror(errno));
    return ok;
}

}  // namespace

int run_window(const Options& options) {
    // A software renderer draws into the window's own framebuffer (shared memory on X11).
    // Without this SDL would route that framebuffer through a texture of a GL renderer, which
    // on a machine without a GPU loads a whole GL rasteriser (about 90 MB) to copy pixels.
    // The environment still decides when it sets the variable.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        engine::log::error("cannot start the video system: {}", SDL_GetError());
        return 1;
    }
    engine::Window::Options wo;
    wo.title = "catrun";
    wo.fullscreen = options.fullscreen;
    engine::Window window(wo);
    if (!window.ok()) {
        engine::log::error("cannot open the game window: {}", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    auto renderer = std::make_unique<engine::SdlRenderer>(window, true);
    if (!renderer->ok()) {
        engine::log::error("cannot create a renderer for the window: {}", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    engine::SdlRenderer& sdl_renderer = *renderer;
    GameConfig cfg;
    cfg.data_dir = options.data_dir.empty() ? Game::default_data_dir() : options.data_dir;
    // The first frame draws only what it shows, and from the second start on reads it back
    // from the data folder: drawing the menu's art takes about ten times as long.
    // A data folder that cannot be used is said once, by the game's preferences.
    std::error_code data_ec;
    std::filesystem::create_directories(cfg.data_dir, data_ec);
    // On a first start a worker draws what the cache lacks ahead of use, the first screen's
    // theme first, beside the main thread (a second worker measured no faster first frame
    // and no lower peak).
    game::provide_art_on_demand(sdl_renderer,
                                data_ec ? game::ArtCache{} : game::ArtCache(cfg.data_dir + "/art-cache", executable_build_id()),
                                1u);
    cfg.mixer = std::make_unique<engine::SdlMixer>();
    cfg.renderer = std::move(renderer);
    cfg.windowed = true;
    cfg.ads_behaviour = options.ads;
    if (options.offline) cfg.online = false;
    if (options.show_fps) cfg.show_fps = true;
    cfg.device_language = game::Localization::device_language_from_locale(
        std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    cfg.language = options.language;
    // The game (and its audio device) must be gone before SDL shuts down.
    auto game_ptr = std::make_unique<Game>(std::move(cfg));
    Game& game = *game_ptr;
    bool replay = false;
    if (!options.input.empty()) {
        std::string err;
        if (auto script = engine::InputScript::load(options.input, err)) {
            game.set_input_script(std::move(*script));
            game.world().set_random_seed(1);  // the draws of the headless run the script came from
            replay = true;
        } else {
            engine::log::error("catrun: {}; playing without the script", err);
        }
    }
    game.boot(options.scene.empty() ? std::string(kHubStartScene) : options.scene);

    using clock = std::chrono::steady_clock;
    Pacing pacing(window, sdl_renderer);
    auto last = clock::now();
    bool running = true;
    Background background;
    // Each presented frame's work, from its input to its present; the pacing wait is left out.
    const bool time_frames = !options.frame_times.empty();
    std::vector<float> frame_ms;
    if (time_frames && options.frames > 0) frame_ms.reserve(static_cast<std::size_t>(options.frames));
    while (running && !game.world().quit_requested()) {
        const auto frame_start = clock::now();
        const std::size_t scenes_before = game.scenes().loaded_log().size();
        game.input().begin_frame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (!pump_event(e, game, window, sdl_renderer, background)) running = false;
        }
        const auto now = clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (replay) {
            game.step_device_scripted(window.is_minimized());
        } else {
            game.step_device(dt, window.is_minimized());
        }
        // Frame numbers as input scripts count them: scripts/bench leaves loads out of its
        // count of slow frames by this line.
        if (game.scenes().loaded_log().size() != scenes_before) {
            engine::log::info("frame {} loaded scene '{}'", game.frames_run() - 1, game.scenes().loaded_log().back());
        }
        if (!window.is_minimized()) {
            if (time_frames) frame_ms.push_back(std::chrono::duration<float, std::milli>(clock::now() - frame_start).count());
            if (options.exit_after_first_frame) break;
        }
        if (window.is_minimized()) {
            SDL_Delay(50);  // no vsync while hidden
        } else {
            pacing.after_frame(game.world().clock().target_frame_rate);
        }
        if (options.frames >= 0 && static_cast<std::int64_t>(game.frames_run()) >= options.frames) running = false;
    }
    // The renderer's log line says why a screenshot was not written; the exit code says so too.
    const bool shot = options.screenshot.empty() || game.renderer().screenshot(options.screenshot);
    const bool times = !time_frames || write_frame_times(options.frame_times, frame_ms);
    game.world().broadcast_application_quit();
    game_ptr.reset();
    SDL_Quit();
    if (!shot) return 5;
    return times ? 0 : 6;
}

bool save_headless_screenshot(Game& game, const std::string& path) { return game.renderer().screenshot(path); }

}  // namespace app
