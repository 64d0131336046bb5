// Fuzz target of the scene loader and of the components it builds: any bytes, read as a scene
// file, are either refused with a one-line reason or built, woken and run for a few frames of
// game time. The whole game is wired as in a headless run (every component type, the real
// templates), with the null devices: no window, no art, no sound, so a run costs little more
// than the load itself. One game is kept for the process and each input is a scene load.
#include "app/game.h"
#ifdef CATRUN_LIBFUZZER
#include "json_mutator.h"
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Harness {
    std::filesystem::path dir;
    std::unique_ptr<app::Game> game;
};

Harness& harness() {
    static Harness h;
    return h;
}

void write_scene(const std::filesystem::path& file, const char* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

constexpr const char* kEmpty = R"({"format": 1, "name": "fuzz_scene", "objects": []})";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Harness& h = harness();
    h.dir = std::filesystem::temp_directory_path() / ("catrun_scene_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(h.dir);
    write_scene(h.dir / "fuzz_scene.json", kEmpty, std::char_traits<char>::length(kEmpty));
    app::GameConfig cfg;
    cfg.extra_scene_dirs.push_back(h.dir.string());
    cfg.online = false;
    h.game = std::make_unique<app::Game>(std::move(cfg));
    if (!h.game->boot("fuzz_scene")) {
        std::fprintf(stderr, "scene_fuzz: the empty scene does not load: %s\n", h.game->scenes().last_error().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = harness();
    write_scene(h.dir / "fuzz_scene.json", reinterpret_cast<const char*>(data), size);
    if (!h.game->scenes().load("fuzz_scene")) {
        if (h.game->scenes().last_error().empty()) std::abort();
        return 0;
    }
    // Loads take effect at the frame's end; then a few frames of play (awake, start, the
    // first physics steps and contacts: where scene values first bite).
    h.game->run_frames(10);
    return 0;
}
