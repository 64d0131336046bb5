// Fuzz target of the game data file's reader: any bytes either decode to a record that
// survives our own writer unchanged, or are refused with a reason; nothing else may happen.
// Built with libFuzzer when the compiler is clang (CATRUN_LIBFUZZER); otherwise a plain
// program that replays the files it is given (the test suite runs it over the fixtures).
#include "persistence/persistence.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string reason;
    const auto d = game::decode_game_data(std::span(data, size), reason);
    if (!d) {
        if (reason.empty()) std::abort();
        return 0;
    }
    const auto again = game::decode_game_data(game::encode_game_data(*d, game::kDefaultGameDataLibrary), reason);
    if (!again || !(*again == *d)) std::abort();
    return 0;
}

#ifndef CATRUN_LIBFUZZER
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "gamedata_fuzz: cannot open %s\n", argv[i]);
            return 1;
        }
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
#endif
