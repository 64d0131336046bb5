// Fuzz target of the server's answers: any bytes either parse to configuration records that
// survive our own writer unchanged, or are refused with a reason; a time text either reads
// to a real date or is refused. Nothing else may happen.
#include "services/services.h"
#ifdef CATRUN_LIBFUZZER
#include "json_mutator.h"
#endif

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template <typename Parse>
void round_trip(std::string_view text, Parse parse) {
    std::string why;
    const auto rec = parse(text, &why);
    if (!rec) {
        if (why.empty()) std::abort();
        return;
    }
    const auto again = parse(game::to_json(*rec).dump(), nullptr);
    if (!again || !(*again == *rec)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    round_trip(text, [](std::string_view t, std::string* why) { return game::parse_common_data(t, why); });
    round_trip(text, [](std::string_view t, std::string* why) { return game::parse_base_data(t, why); });
    if (const auto t = game::StringToDateTime(text)) {
        const game::DateTime later = t->plus_seconds(86400.0);
        if (later.year < t->year) std::abort();
    }
    return 0;
}

