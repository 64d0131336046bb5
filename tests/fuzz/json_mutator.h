#pragma once
// A structure-aware mutator for the targets whose input is JSON (scenes, configuration,
// settings): byte flips almost never keep a scene parseable, so most of the fuzzer's time
// would go to the parser's first error. This one parses the input, changes one node the way
// a damaged or hand-edited file would (edge numbers, wrong types, missing or duplicated
// entries, names from the dictionary), and writes it back; unparseable input falls back to
// libFuzzer's byte mutations. Included by a target's source under libFuzzer only.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace fuzz_json {

// Words a damaged file plausibly holds in place of a value or a key.
inline const std::vector<std::string>& words() {
    static const std::vector<std::string> w = {
        "type", "name", "prefab", "components", "children", "objects", "format", "position",
        "scale", "rotation", "layer", "tag", "active", "enabled", "sprite", "size", "Player",
        "Rigidbody2D", "BoxCollider2D", "CatMovement", "SpriteRenderer", "Canvas", "RectTransform",
        "UiText", "Button", "Level/Background_Forest", "..", ".", "/", "", "\xff\xfe", "NaN"};
    return w;
}

inline void collect(nlohmann::json& j, std::vector<nlohmann::json*>& out) {
    out.push_back(&j);
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) collect(v, out);
    } else if (j.is_array()) {
        for (auto& v : j) collect(v, out);
    }
}

inline nlohmann::json odd_value(std::mt19937& rng) {
    switch (rng() % 12) {
        case 0: return nullptr;
        case 1: return 0;
        case 2: return -1;
        case 3: return std::numeric_limits<std::int64_t>::max();
        case 4: return 1e300;
        case 5: return -1e-300;
        case 6: return true;
        case 7: return nlohmann::json::array();
        case 8: return nlohmann::json::object();
        case 9: return nlohmann::json::array({0, 0, 0});
        case 10: return static_cast<double>(rng() % 2000) - 1000.0;
        default: return words()[rng() % words().size()];
    }
}

inline bool mutate(nlohmann::json& root, std::mt19937& rng) {
    std::vector<nlohmann::json*> nodes;
    collect(root, nodes);
    nlohmann::json& n = *nodes[rng() % nodes.size()];
    switch (rng() % 6) {
        case 0:  // replace a value
            n = odd_value(rng);
            return true;
        case 1:  // drop an entry
            if (n.is_object() && !n.empty()) {
                auto it = n.begin();
                std::advance(it, rng() % n.size());
                n.erase(it);
                return true;
            }
            if (n.is_array() && !n.empty()) {
                n.erase(n.begin() + static_cast<long>(rng() % n.size()));
                return true;
            }
            return false;
        case 2:  // duplicate an element (long lists, repeated objects)
            if (n.is_array() && !n.empty()) {
                n.push_back(n[rng() % n.size()]);
                return true;
            }
            return false;
        case 3:  // add a key, maybe one the reader knows
            if (n.is_object()) {
                n[words()[rng() % words().size()]] = odd_value(rng);
                return true;
            }
            return false;
        case 4:  // nudge a number
            if (n.is_number()) {
                const double d = n.get<double>();
                n = (rng() % 2) ? d * -1.0 : d + static_cast<double>(static_cast<int>(rng() % 7) - 3);
                return true;
            }
            return false;
        default:  // move a subtree elsewhere
            if (nodes.size() > 2) {
                nlohmann::json copy = n;
                *nodes[rng() % nodes.size()] = std::move(copy);
                return true;
            }
            return false;
    }
}

}  // namespace fuzz_json

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                                unsigned int seed) {
    std::mt19937 rng(seed);
    // A share of byte-level mutations keeps the parser itself under test too.
    if (rng() % 5 != 0) {
        nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
        if (!j.is_discarded()) {
            for (int tries = 0; tries < 8; ++tries) {
                if (fuzz_json::mutate(j, rng)) break;
            }
            const std::string out = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            if (out.size() <= max_size) {
                std::memcpy(data, out.data(), out.size());
                return out.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}
