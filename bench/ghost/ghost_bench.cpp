// What the ghost of a best run costs a level. The ghost replays the stored script in a second
// headless game beside the level, so a frame does about twice the simulation work; the
// baseline is the same level without a ghost, in the same run.
//  - BM_LevelFrame/0: a frame of f2 played by its solution, no ghost stored.
//  - BM_LevelFrame/1: the same with the solution stored as the ghost (the replay steps too).
//  - BM_GhostStart: making and booting the replay's game at the level's start.
// Each timed run plays the level's first 1,500 frames; booting is outside the timing.
#include "app/game.h"
#include "app/ghost_host.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "gameplay/gameplay.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = "f2";
constexpr int kFrames = 1500;

std::string solution_text() {
    std::ifstream in(app::Game::default_assets_dir() + "/scenes/" + kScene + ".solution.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

engine::InputScript solution() {
    std::string error;
    return *engine::InputScript::parse(solution_text(), error);
}

// A data folder with the level's best run kept (with_ghost) or none.
fs::path data_dir(bool with_ghost) {
    const fs::path dir = fs::temp_directory_path() / (with_ghost ? "catrun_bench_ghost" : "catrun_bench_noghost");
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (with_ghost) {
        app::GameConfig cfg;
        cfg.data_dir = dir.string();
        app::Game g(std::move(cfg));
        g.set_input_script(solution());
        g.boot(kScene);
        g.world().set_rendering(false);
        g.run_frames(3200);  // to the finish, where the run is kept
    }
    return dir;
}

std::unique_ptr<app::Game> boot(const fs::path& dir) {
    app::GameConfig cfg;
    cfg.data_dir = dir.string();
    auto g = std::make_unique<app::Game>(std::move(cfg));
    g->set_input_script(solution());
    g->boot(kScene);
    g->world().set_rendering(false);
    return g;
}

void BM_LevelFrame(benchmark::State& state) {
    const bool ghost = state.range(0) != 0;
    const fs::path dir = data_dir(ghost);
    bool replaying = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = boot(dir);
        const game::GhostRun* run = game::GhostRun::Instance(g->world());
        replaying = run != nullptr && run->replay() != nullptr;
        state.ResumeTiming();
        g->run_frames(kFrames);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(kFrames) * state.iterations());  // frames a second
    state.counters["ghost"] = replaying ? 1 : 0;
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GhostStart(benchmark::State& state) {
    app::GhostGameHost::Config c;
    c.assets_dir = app::Game::default_assets_dir();
    c.data_dir = "unused";
    app::GhostGameHost host(c, nullptr);
    for (auto _ : state) {
        auto replay = host.start(kScene, solution());
        benchmark::DoNotOptimize(replay.get());
        state.PauseTiming();
        replay.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GhostStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    engine::log::init({}, true);
    spdlog::default_logger()->set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
