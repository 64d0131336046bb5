// Build step: writes every sound effect's shape (channels, frames) as C++ table rows, so a
// game without a sound device knows how long each effect plays without making its samples.
// Usage: effect_shapes OUT.inc
#include "content/content.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: effect_shapes OUT.inc\n");
        return 2;
    }
    std::string rows = "// Made by effect_shapes from the clip recipes at build time; do not edit.\n";
    for (std::string_view name : game::clip_names()) {
        const auto info = game::clip_info(name);
        if (!info || info->kind == game::ClipKind::Music) continue;
        const engine::ClipPtr clip = game::render_clip(name);
        if (!clip) {
            std::fprintf(stderr, "effect_shapes: no clip for '%.*s'\n", static_cast<int>(name.size()), name.data());
            return 1;
        }
        rows += "{\"" + std::string(name) + "\", " + std::to_string(clip->channels()) + ", " +
                std::to_string(clip->frames()) + "},\n";
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << rows;
    if (!out) {
        std::fprintf(stderr, "effect_shapes: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
