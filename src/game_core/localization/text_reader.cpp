/*
 * Parses the tab-separated table into one key-to-text map per language. Text from a file or from
 * memory goes into allLangCombinedText first, and CountLanguagesAndSetTexts then rebuilds lines,
 * languages and outcome from it. A language's position in allLanguages is its header column minus
 * one.
 */
#include "game_core/localization/text_reader.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace game::Localization {

std::string Language::ValueOfKey(std::string_view key) const {
    // An empty result can also mean an empty cell; has() tells the two apart.
    auto it = keyValuePair.find(key);
    return it == keyValuePair.end() ? std::string() : it->second;
}

void Language::SetKeyValue(std::string key, std::string value) {
    keyValuePair.try_emplace(std::move(key), std::move(value));
}

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            // The rest after the last separator is a cell even when empty, so the result never is:
            // "" gives one empty cell, "a\t" gives "a" and "".
            out.emplace_back(s.substr(from));
            return out;
        }
        out.emplace_back(s.substr(from, at - from));
        from = at + 1;
    }
}

std::string normalized_name(std::string_view s) {
    // The casts are needed because isspace and toupper are undefined for negative char values,
    // such as UTF-8 bytes where char is signed.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

TextReader TextReader::from_text(std::string text) {
    TextReader r;
    r.allLangCombinedText = std::move(text);
    r.CountLanguagesAndSetTexts();
    return r;
}

bool TextReader::ReadTextAndSplitFromResources(const std::string& dir, std::string& error) {
    const std::string path = dir + "/" + resourceFileName + ".txt";
    // Binary mode keeps carriage returns from being translated away on some platforms.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    allLangCombinedText = all.str();
    CountLanguagesAndSetTexts();
    if (numberOfLanguages == 0) {
        error = path + " has no language column in its first line";
        return false;
    }
    if (outcome_.keys_read == 0) {
        error = path + " holds no texts";
        return false;
    }
    return true;
}

void TextReader::CountLanguagesAndSetTexts() {
    std::string_view text = allLangCombinedText;
    // An editor's byte-order mark would otherwise become part of the key column's heading.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    splitTextsIntoLines = split(text, '\n');
    allLanguages.clear();
    outcome_ = {};
    outcome_.carriage_returns = text.find('\r') != std::string_view::npos;

    const std::vector<std::string> header = split(splitTextsIntoLines.front(), '\t');
    // split returns at least one cell, so this cannot wrap below zero.
    numberOfLanguages = header.size() - 1;
    for (std::size_t j = 1; j < header.size(); ++j) allLanguages.push_back(Language{normalized_name(header[j]), {}});
    if (numberOfLanguages == 0) return;

    for (std::size_t i = 1; i < splitTextsIntoLines.size(); ++i) {
        std::vector<std::string> cells = split(splitTextsIntoLines[i], '\t');
        // A final line feed also ends up here, as it leaves an empty last line with one cell. A
        // header and two keys, each ended by a line feed, give stopped_at 3 and keys_read 2. Cells
        // beyond the header's count are ignored.
        if (cells.size() < numberOfLanguages + 1) {
            outcome_.stopped_at = i;
            return;
        }
        // The key is copied because every language needs it; each text is used once and can be
        // moved.
        for (std::size_t j = 1; j <= numberOfLanguages; ++j) allLanguages[j - 1].SetKeyValue(cells[0], std::move(cells[j]));
        ++outcome_.keys_read;
    }
}

int TextReader::index_of(std::string_view name) const {
    const std::string wanted = normalized_name(name);
    for (std::size_t i = 0; i < allLanguages.size(); ++i) {
        if (allLanguages[i].name == wanted) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace game::Localization
