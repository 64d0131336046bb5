// Fuzz target of the cloud save's payload: any bytes a saved game holds either read to a
// game data record or are refused with a reason. A record read this way, written back as
// the payload, reads back as the very same record (what one device uploads another adopts),
// and the log shows a bounded start of any payload. Nothing else may happen.
#include "services/game_services/google_play_games_handler.h"
#ifdef CATRUN_LIBFUZZER
#include "json_mutator.h"
#endif

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string text = game::cloud_payload_text(bytes);
    if (text.size() != size) std::abort();
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) std::abort();
    }
    if (game::cloud_payload_for_log(text).size() > 2048 + 64) std::abort();
    std::string why;
    const std::optional<game::GameData> record = game::read_cloud_payload(text, why);
    if (!record) {
        if (why.empty()) std::abort();
        return 0;
    }
    const std::string written = game::cloud_payload(*record);
    const std::span<const std::uint8_t> written_bytes(reinterpret_cast<const std::uint8_t*>(written.data()),
                                                      written.size());
    why.clear();
    const std::optional<game::GameData> back = game::read_cloud_payload(game::cloud_payload_text(written_bytes), why);
    if (!back || *back != *record) std::abort();
    return 0;
}
