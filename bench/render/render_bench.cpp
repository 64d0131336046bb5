// Drawing a frame on SDL's software renderer, off-screen at 1280x720 in the window's pixel
// format, beside what the bare library costs for an empty frame in the same run:
//  - BM_RawClear: SDL_RenderClear, a full-frame fill and the queue flushed, on the same kind
//    of renderer and surface: the least any frame costs before presenting.
//  - BM_Frame_<scene>: one whole game frame as the window runs it (script input, simulation,
//    every sprite, layer and UI element drawn), the level replaying its solution. The game is
//    booted and run on for a while first, so caches are warm as in play.
//  - BM_FrameNoDraw_<scene>: the same frames with drawing off: the simulation's share.
//  - BM_Frame_ResultScreen / BM_Frame_GiftScreen / BM_Frame_GiftBoxes: frames of the
//    level-complete and gift screens of the recorded new player's loop (rays turning, veils,
//    panels, the gift boxes wobbling).
// Window frames add the copy to the display (see --frame-times); the goal is a level frame
// within 6x a minimal SDL2 clear and present.
#include "app/game.h"
#include "content/content.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/render/sdl_renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

const std::string kAssets = app::Game::default_assets_dir();

std::unique_ptr<app::Game> start(const std::string& scene, const std::string& script, std::uint64_t warm_frames,
                                 bool drawing) {
    auto renderer = std::make_unique<engine::SdlRenderer>(engine::kReferenceWidth, engine::kReferenceHeight);
    if (!renderer->ok()) return nullptr;
    game::register_art(*renderer);
    app::GameConfig cfg;
    cfg.renderer = std::move(renderer);
    cfg.ads_behaviour = "watch";
    auto game = std::make_unique<app::Game>(std::move(cfg));
    std::string err;
    if (auto s = engine::InputScript::load(script, err)) game->set_input_script(std::move(*s));
    if (!game->boot(scene)) return nullptr;
    game->world().set_rendering(false);
    game->run_frames(warm_frames);
    game->world().set_rendering(drawing);
    game->run_frames(2);  // caches made at this view
    return game;
}

void frames(benchmark::State& state, const std::string& scene, const std::string& script, std::uint64_t warm,
            bool drawing) {
    auto game = start(scene, script, warm, drawing);
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) game->run_frames(1);
}

void BM_RawClear(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, engine::kReferenceWidth, engine::kReferenceHeight, 32,
                                                          SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, 32, 32, 48, 255);
        SDL_RenderFillRect(r, nullptr);
        SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RawClear)->Unit(benchmark::kMillisecond);

void register_all() {
    for (const char* level : {"f1", "f2", "s10", "l10"}) {
        const std::string scene = level;
        const std::string script = kAssets + "/scenes/" + scene + ".solution.txt";
        benchmark::RegisterBenchmark(("BM_Frame_" + scene).c_str(),
                                     [=](benchmark::State& s) { frames(s, scene, script, 120, true); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(600);
        benchmark::RegisterBenchmark(("BM_FrameNoDraw_" + scene).c_str(),
                                     [=](benchmark::State& s) { frames(s, scene, script, 120, false); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(600);
    }
    const std::string loop = kAssets + "/scripts/whole_loop.txt";
    // Frames on which the recorded loop shows those screens, and only those: the next
    // level's frames after them would hide the screens' own cost in the mean.
    benchmark::RegisterBenchmark("BM_Frame_ResultScreen", [=](benchmark::State& s) { frames(s, "MainMenu", loop, 3400, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(32);
    benchmark::RegisterBenchmark("BM_Frame_GiftScreen", [=](benchmark::State& s) { frames(s, "MainMenu", loop, 13000, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50);
    // The six gift boxes wobbling over the rays, before the advert covers them.
    benchmark::RegisterBenchmark("BM_Frame_GiftBoxes", [=](benchmark::State& s) { frames(s, "MainMenu", loop, 13250, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50);
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
