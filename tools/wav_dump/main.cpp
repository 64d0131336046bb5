// Writes every generated game clip as a .wav file so a person can listen to them:
//   wav_dump [folder] [name...]     (folder defaults to ./wav, names to all clips)
// Also prints each clip's loudness in dBFS (plain and weighted RMS of the whole clip, the
// weighted loudest 0.1 s, the peak) and how long it took to generate.
#include "engine/audio/wav.h"
#include "engine/base/log.h"
#include "content/sound/clip_recipes.h"
#include "content/sound/loudness.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
    engine::log::init();
    const std::filesystem::path folder = argc > 1 ? argv[1] : "wav";
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) names.emplace_back(argv[i]);
    if (names.empty())
        for (std::string_view n : game::clip_names()) names.emplace_back(n);

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::log::error("wav_dump: cannot create '{}': {}", folder.string(), ec.message());
        return 1;
    }
    int failures = 0;
    double total_ms = 0.0;
    for (const std::string& name : names) {
        const auto t0 = std::chrono::steady_clock::now();
        const engine::ClipPtr clip = game::render_clip(name);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total_ms += ms;
        if (!clip) {
            ++failures;
            continue;
        }
        const std::filesystem::path file = folder / (name + ".wav");
        if (!engine::write_wav(*clip, file.string())) {
            ++failures;
            continue;
        }
        const game::Loudness l = game::measure(*clip);
        std::printf("%-12s %6.2f s  %d ch  rms %6.1f  weighted %6.1f  short %6.1f  peak %6.1f dB  %7.1f ms\n",
                    name.c_str(), clip->duration(), clip->channels(), static_cast<double>(game::to_db(l.rms)),
                    static_cast<double>(game::to_db(l.average)), static_cast<double>(game::to_db(l.short_term)),
                    static_cast<double>(game::to_db(l.peak)), ms);
    }
    std::printf("generated %zu clip(s) in %.1f ms\n", names.size() - static_cast<std::size_t>(failures), total_ms);
    return failures == 0 ? 0 : 1;
}
