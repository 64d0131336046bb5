// Fuzz target of the game data file's reader: any bytes either decode to a record that
// survives our own writer unchanged, or are refused with a reason; nothing else may happen.
// A libFuzzer target in the fuzz build; elsewhere replay_main.cpp replays the corpus through it.
#include "persistence/persistence.h"

#include <cstdint>
#include <cstdlib>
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

