#pragma once
// The text table "MultiLanguageData": one line per key, tab-separated, one column per
// language after the key column. The header line names the languages; a data line gives a
// key and its text in each language. Rules of the format (kept exactly, because tables are
// edited by hand by translators and must read the same everywhere):
//   - lines end at a line feed only; a carriage return before it stays in the last cell
//   - language names are upper-cased and trimmed of surrounding white space
//   - keys and texts are taken as they stand (no trimming, no escapes)
//   - for each language the first line with a key wins
//   - a line with fewer cells than the header ends the reading; earlier lines stay
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game::Localization {

struct Language {
    std::string name;                                ///< upper-cased, trimmed ("ENGLISH")
    std::map<std::string, std::string, std::less<>> keyValuePair;

    /// The text of key, or the empty string when the table has none.
    std::string ValueOfKey(std::string_view key) const;
    /// Adds key -> value unless the key is already there (the first line wins).
    void SetKeyValue(std::string key, std::string value);
    bool has(std::string_view key) const { return keyValuePair.find(key) != keyValuePair.end(); }
};

class TextReader {
public:
    /// The resource name the table is read from, without folder or extension.
    static constexpr const char* kDefaultResource = "MultiLanguageData";

    std::string resourceFileName = kDefaultResource;
    std::string allLangCombinedText;          ///< the whole text as read
    std::vector<std::string> splitTextsIntoLines;
    std::vector<Language> allLanguages;       ///< in table order
    std::size_t numberOfLanguages = 0;        ///< N, the header's cells minus the key column

    /// What the reading found, for the one log line a damaged table gets.
    struct Outcome {
        std::size_t keys_read = 0;       ///< data lines taken before the end
        std::size_t stopped_at = 0;      ///< 0-based line that ended the reading; 0 = none
        bool carriage_returns = false;   ///< the text holds CR characters (kept in the last column)
    };

    /// Reads a table from its text (the whole of CountLanguagesAndSetTexts on a given text).
    static TextReader from_text(std::string text);
    /// Reads <dir>/<resourceFileName>.txt. False with error set when the file cannot be
    /// read or holds no usable table (no language column, no key); the reader then holds
    /// whatever it could read.
    bool ReadTextAndSplitFromResources(const std::string& dir, std::string& error);
    /// Splits allLangCombinedText into lines and fills the languages from them.
    void CountLanguagesAndSetTexts();

    const Outcome& outcome() const { return outcome_; }
    /// A table with at least one language and one key: worth showing texts from.
    bool usable() const { return numberOfLanguages > 0 && outcome_.keys_read > 0; }
    /// Position of the language whose name equals name (upper-cased here), or -1.
    int index_of(std::string_view name) const;

private:
    Outcome outcome_;
};

/// s split at every occurrence of sep; n separators give n + 1 cells.
std::vector<std::string> split(std::string_view s, char sep);
/// The language name as the table stores it: upper-cased ASCII, surrounding white space gone.
std::string normalized_name(std::string_view s);

}  // namespace game::Localization
