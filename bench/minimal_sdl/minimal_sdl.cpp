// The least an SDL2 game does to show frames: open a 1280x720 window and a renderer the way
// catrun asks for one, then clear and present. It is the anchor scripts/bench sets catrun's
// start, frame time and memory beside.
//   minimal_sdl                         one frame, then exit
//   minimal_sdl --frames N              N frames paced to 60 a second
//   minimal_sdl --frames N --frame-times FILE
//                                       and each frame's time in ms, one a line (as catrun's
//                                       --frame-times: from the frame's event poll to its present)
//   minimal_sdl --hold                  keep presenting until closed or sent SIGTERM (SDL's
//                                       own handler turns it into a quit event)
#include <SDL.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: minimal_sdl [--frames N] [--frame-times FILE] [--hold]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 1;
    bool hold = false;
    std::string times_file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || frames < 1) return usage();
        } else if (a == "--frame-times" && i + 1 < argc) {
            times_file = argv[++i];
        } else if (a == "--hold") {
            hold = true;
        } else {
            return usage();
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_sdl: cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    // The same flags as catrun's renderer; SDL_RENDER_DRIVER picks the driver for both.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                                    : nullptr;
    if (renderer == nullptr) renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "minimal_sdl: cannot open a window with a renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(hold ? 1 : frames));
    auto next = Clock::now();
    bool running = true;
    for (long f = 0; running && (hold || f < frames); ++f) {
        const auto t0 = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
        }
        // Not black, so a probe watching the window can tell the first frame from none.
        SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (!hold) times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!hold && f + 1 == frames) break;  // the last frame: nothing to wait for
        next += period;
        const auto now = Clock::now();
        if (next > now) {
            SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
        } else {
            next = now;  // a late frame starts the next period, as a timer-paced game does
        }
    }
    int rc = 0;
    if (!times_file.empty()) {
        if (std::FILE* out = std::fopen(times_file.c_str(), "w")) {
            for (const double t : times) std::fprintf(out, "%.3f\n", t);
            std::fclose(out);
        } else {
            std::fprintf(stderr, "minimal_sdl: cannot write %s: %s\n", times_file.c_str(), std::strerror(errno));
            rc = 4;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}
