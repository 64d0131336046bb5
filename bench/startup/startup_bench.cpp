// The pieces of a start, each beside what the bare work costs in the same run:
//  - BM_BootToFirstMenuFrame_Headless: a headless Game made, booted on the main menu and one
//    frame run, as `catrun --headless --frames 1` does after the process has started.
//  - BM_MenuArt/<way>: the art the first menu frame shows (the theme behind it, the cat, the
//    UI and HUD kits, the level markers) made into textures of an off-screen SDL renderer:
//    "drawn" draws it as the first start does, "cached" reads it back from the data folder
//    as every later start does, "ahead" is the first start again with a worker drawing
//    what the (empty) cache lacks beside the main thread, as the window does. Edge bleeding
//    and the texture upload are in all three.
//  - BM_RawRead_MenuArtFiles: reading the cached files' bytes and nothing else, the floor
//    for "cached".
// The process start itself (loader, SDL, the window) is what bench/minimal_sdl measures.
#include "app/game.h"
#include "content/content.h"
#include "engine/base/log.h"
#include "engine/render/sdl_renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A name of each group the first menu frame asks for.
const std::vector<std::string>& menu_names() {
    static const std::vector<std::string> names{"bg_forest_sky", "cat0_run_0", "flag_finish", "hud_pill", "ui_button"};
    return names;
}

std::string cache_root() {
    static const std::string root = [] {
        std::string tmpl = (fs::temp_directory_path() / "catrun-startup-bench-XXXXXX").string();
        return ::mkdtemp(tmpl.data()) != nullptr ? tmpl + "/art-cache" : std::string{};
    }();
    return root;
}

void make_menu_art(engine::Renderer& r) {
    for (const std::string& n : menu_names()) {
        if (r.find_texture(n) == engine::kNoTexture) std::abort();  // the menu would draw a hole
    }
}

void BM_BootToFirstMenuFrame_Headless(benchmark::State& state) {
    for (auto _ : state) {
        app::GameConfig cfg;
        app::Game game(std::move(cfg));
        game.boot(app::kStartScene);
        game.run_frames(1);
        benchmark::DoNotOptimize(game.frames_run());
    }
    state.SetLabel("Game made, booted on MainMenu, one frame");
}

void BM_MenuArt(benchmark::State& state) {
    const bool cached = state.range(0) == 1;
    const bool ahead = state.range(0) == 2;
    if (cached) {  // fill the cache once
        engine::SdlRenderer r(engine::kReferenceWidth, engine::kReferenceHeight);
        game::provide_art_on_demand(r, game::ArtCache(cache_root(), "bench"));
        make_menu_art(r);
    }
    // The first start's cache: a folder of its own, empty each time (a new version key
    // removes the one before).
    const std::string ahead_root = cache_root() + "-ahead";
    int round = 0;
    for (auto _ : state) {
        auto r = std::make_unique<engine::SdlRenderer>(engine::kReferenceWidth, engine::kReferenceHeight);
        if (cached) {
            game::provide_art_on_demand(*r, game::ArtCache(cache_root(), "bench"));
        } else if (ahead) {
            game::provide_art_on_demand(*r, game::ArtCache(ahead_root, "round" + std::to_string(round++)), 1);
        } else {
            game::provide_art_on_demand(*r);
        }
        make_menu_art(*r);
        benchmark::DoNotOptimize(r->texture_count());
        state.PauseTiming();
        r.reset();  // the workers finish the group in hand: not the menu's cost
        state.ResumeTiming();
    }
    state.SetLabel(cached ? "cached" : ahead ? "ahead" : "drawn");
}

void BM_RawRead_MenuArtFiles(benchmark::State& state) {
    {
        engine::SdlRenderer r(engine::kReferenceWidth, engine::kReferenceHeight);
        game::provide_art_on_demand(r, game::ArtCache(cache_root(), "bench"));
        make_menu_art(r);
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(cache_root()) / "bench")) files.push_back(e.path());
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::string s(static_cast<std::size_t>(fs::file_size(f)), '\0');
            in.read(s.data(), static_cast<std::streamsize>(s.size()));
            bytes += s.size();
            benchmark::DoNotOptimize(s.data());
        }
    }
    state.SetLabel(std::to_string(files.size()) + " files, " + std::to_string(bytes / 1000000.0).substr(0, 4) + " MB");
}

}  // namespace

BENCHMARK(BM_BootToFirstMenuFrame_Headless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuArt)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead_MenuArtFiles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    engine::log::init({}, true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    if (!cache_root().empty()) fs::remove_all(fs::path(cache_root()).parent_path(), ec);  // both roots
    return 0;
}
