// Fuzz target of the text table's reader: any text reads to a table whose every language
// answers every key it holds, and the reading never runs past a line that ends it.
#include "game_core/localization/text_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using game::Localization::TextReader;
    const TextReader t = TextReader::from_text(std::string(reinterpret_cast<const char*>(data), size));
    if (t.allLanguages.size() != t.numberOfLanguages) std::abort();
    for (const auto& lang : t.allLanguages) {
        if (t.index_of(lang.name) < 0) std::abort();
        for (const auto& [key, value] : lang.keyValuePair) {
            if (lang.ValueOfKey(key) != value) std::abort();
        }
    }
    if (t.usable() && t.outcome().keys_read == 0) std::abort();
    return 0;
}
