/*
 * Turns locale settings into an English language name: one function picks and trims the locale,
 * the other looks its code up in a fixed table.
 */
#include "game_core/localization/device_language.h"

#include <array>
#include <cctype>
#include <utility>

namespace game::Localization {

std::string language_name_of_code(std::string_view code) {
    // The languages a phone is commonly set to; a table may name any of them.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 34> kNames{{
        {"ar", "Arabic"},     {"bg", "Bulgarian"}, {"cs", "Czech"},      {"da", "Danish"},    {"de", "German"},
        {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},  {"fi", "Finnish"},
        {"fr", "French"},     {"he", "Hebrew"},    {"hi", "Hindi"},      {"hu", "Hungarian"}, {"id", "Indonesian"},
        {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
        {"nb", "Norwegian"},  {"nl", "Dutch"},     {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"},
        {"ro", "Romanian"},   {"ru", "Russian"},   {"sk", "Slovak"},     {"sv", "Swedish"},   {"th", "Thai"},
        {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"zh", "Chinese"},
    }};
    // The table's codes are lower case, so "DE" matches "de". The cast to unsigned char matters
    // because tolower is undefined for negative values.
    std::string lower;
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [c, name] : kNames) {
        if (c == lower) return std::string(name);
    }
    return {};
}

std::string device_language_from_locale(const char* lc_all, const char* lc_messages, const char* lang) {
    const char* chosen = nullptr;
    for (const char* v : {lc_all, lc_messages, lang}) {
        // An empty variable counts as unset. The first non-empty one decides alone: LC_ALL "C"
        // with LANG "de_DE" gives an empty result, not German.
        if (v != nullptr && *v != '\0') {
            chosen = v;
            break;
        }
    }
    if (chosen == nullptr) return {};
    // language[_territory][.codeset][@modifier]
    std::string_view locale(chosen);
    // "de_DE.UTF-8" is cut at index 2, leaving "de". Without a separator, end is npos and substr
    // keeps the whole string.
    const std::size_t end = locale.find_first_of("_.@");
    return language_name_of_code(locale.substr(0, end));
}

}  // namespace game::Localization
