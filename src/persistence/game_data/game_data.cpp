/*
 * Turns GameData into JSON text and back, checking types and ranges on the way in. Reading passes
 * from from_json_text to from_json, and both report failure with an empty optional and a message
 * in error. A missing key keeps the default of GameData, so a shorter object still loads, while a
 * value of the wrong type rejects the whole object.
 */
#include "persistence/game_data/game_data.h"

#include <limits>

namespace game {

nlohmann::ordered_json to_json(const GameData& data) {
    // The ordered form writes the keys in the order they are set here.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["isPromoCodeApplied"] = data.isPromoCodeApplied;
    j["isRated"] = data.isRated;
    j["miniMoregames"] = data.miniMoregames;
    j["miniMoregamesVersion"] = data.miniMoregamesVersion;
    return j;
}

std::string to_json_text(const GameData& data) {
    // The replace handler swaps invalid UTF-8 in a string for U+FFFD; the default one would throw.
    // An indent of -1 keeps the text on one line.
    return to_json(data).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<GameData> from_json(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = std::string("the JSON form is an object, not ") + j.type_name();
        return std::nullopt;
    }
    GameData d;
    // Callers have found the key already, so at() does not throw here.
    auto wrong = [&](const char* key, const char* wanted) {
        error = std::string("'") + key + "' must be " + wanted + ", not " + j.at(key).type_name();
        return std::nullopt;
    };
    struct Flag {
        const char* key;
        // A reference into d, so the loop below fills the result directly.
        bool& field;
    };
    for (const Flag& f : {Flag{"isPromoCodeApplied", d.isPromoCodeApplied}, Flag{"isRated", d.isRated}}) {
        auto it = j.find(f.key);
        if (it == j.end()) continue;
        if (!it->is_boolean()) return wrong(f.key, "true or false");
        f.field = it->get<bool>();
    }
    // Null is accepted like a missing key and leaves the list at its default.
    if (auto it = j.find("miniMoregames"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) return wrong("miniMoregames", "an array of strings");
        for (const auto& s : *it) {
            if (!s.is_string()) return wrong("miniMoregames", "an array of strings");
            d.miniMoregames.push_back(s.get<std::string>());
        }
    }
    if (auto it = j.find("miniMoregamesVersion"); it != j.end()) {
        if (!it->is_number_integer()) return wrong("miniMoregamesVersion", "a whole number");
        // Compared in the type the number is stored in. Read as signed first, 18446744073709551615
        // would turn into -1 and pass.
        const bool fits = it->is_number_unsigned()
                              ? it->get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                              : it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) {
            error = "'miniMoregamesVersion' " + it->dump() + " does not fit in 32 bits";
            return std::nullopt;
        }
        const auto v = it->get<std::int64_t>();
        d.miniMoregamesVersion = static_cast<std::int32_t>(v);
    }
    return d;
}

std::optional<GameData> from_json_text(std::string_view text, std::string& error) {
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON text";
        return std::nullopt;
    }
    return from_json(j, error);
}

}  // namespace game
