#pragma once
// The device's language, as the English name the text table's header uses ("German").
#include <string>
#include <string_view>

namespace game::Localization {

/// The English name of an ISO 639-1 code ("de" -> "German"); empty when unknown.
std::string language_name_of_code(std::string_view code);
/// The language of a desktop locale: the first set of LC_ALL, LC_MESSAGES and LANG (the
/// order the C library reads them in), "de_DE.UTF-8" -> "German". Empty for the neutral
/// "C"/"POSIX" locale, an unset one, or an unknown code.
std::string device_language_from_locale(const char* lc_all, const char* lc_messages, const char* lang);

}  // namespace game::Localization
