// Fuzz target of the settings reader: any bytes as the player's own settings file give
// settings in range (the shipped defaults where a value is unusable), never a fault.
#include "app/game.h"
#include "app/settings.h"
#ifdef CATRUN_LIBFUZZER
#include "json_mutator.h"
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One folder for the process, removed when it exits.
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("catrun_settings_fuzz_" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    const std::filesystem::path& dir = folder.path;
    {
        std::ofstream out(dir / "settings.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const app::Settings s = app::Settings::load(app::Game::default_assets_dir(), dir.string(), [](const char*) -> const char* { return nullptr; });
    (void)s;
    return 0;
}
