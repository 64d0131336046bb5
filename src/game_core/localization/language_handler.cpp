/*
 * Holds the text table and the chosen language, and pushes translated texts to registered
 * observers. The choice lives in the preference store when there is one, otherwise in memory, and
 * is checked against the table each time it is read. Every change of language ends in
 * UpdateLanguageText, which hands each observer the text for its key. Observers added while a
 * scene loads wait for the scene-loaded event to get theirs.
 */
#include "game_core/localization/language_handler.h"

#include "engine/base/log.h"
#include "game_core/localization/device_language.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "persistence/persistence.h"

#include <algorithm>

namespace game {

namespace {

// A header row without texts: until a real table is loaded, lookups fall through to the key
// itself.
Localization::TextReader built_in_english() {
    return Localization::TextReader::from_text("KEYS\tENGLISH\n");
}

}  // namespace

// Replaces {n} with args[n] in a single pass, so braces inside an inserted argument are not
// expanded. Anything that is not a valid placeholder is copied as it stands: "{0}/{1}" with the
// one argument "3" gives "3/{1}".
std::string format_text(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i + 1);
            // Allows one or two digits: "{12}" has close - i = 3 and passes, while "{}" and
            // "{123}" stay literal. The limit also keeps stoi from overflowing.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
                const std::string_view digits = pattern.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const std::size_t n = static_cast<std::size_t>(std::stoi(std::string(digits)));
                    if (n < args.size()) {
                        out += args[n];
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        out += pattern[i++];
    }
    return out;
}

LanguageHandler::LanguageHandler() : table_(built_in_english()) {}

LanguageHandler::~LanguageHandler() = default;

LanguageHandler* LanguageHandler::Instance(const engine::World& world) { return world.service<LanguageHandler>(); }

void LanguageHandler::load_table(const std::string& dir) {
    Localization::TextReader read;
    std::string error;
    // On failure the function returns before use_table, so the table already in place stays in
    // use.
    if (!read.ReadTextAndSplitFromResources(dir, error)) {
        engine::log::error("text table: {}; the texts stay in English", error);
        return;
    }
    use_table(std::move(read));
}

void LanguageHandler::use_table(Localization::TextReader table) {
    // Lookups take the first language without checking that there is one, so a table that is not
    // usable must never replace the current one.
    if (!table.usable()) {
        engine::log::error("text table '{}' has no languages or no texts; the texts stay in English",
                           table.resourceFileName);
        return;
    }
    const auto& out = table.outcome();
    const auto& lines = table.splitTextsIntoLines;
    // A file ending in a line feed ends on an empty line: that is the normal end, not a fault.
    const bool normal_end = out.stopped_at == 0 || (out.stopped_at + 1 == lines.size() && lines.back().empty());
    if (!normal_end) {
        engine::log::warn("text table '{}': line {} has fewer cells than the {} languages; the {} keys before it are used",
                          table.resourceFileName, out.stopped_at + 1, table.numberOfLanguages, out.keys_read);
    } else if (out.carriage_returns) {
        engine::log::warn("text table '{}' has carriage returns; they stay in the last language's texts",
                          table.resourceFileName);
    }
    table_ = std::move(table);
    // A new table may hold a different number of languages, so a bad index deserves a fresh
    // warning.
    warned_index_ = false;
}

std::vector<std::string> LanguageHandler::language_names() const {
    std::vector<std::string> names;
    for (const auto& l : table_.allLanguages) names.push_back(l.name);
    return names;
}

void LanguageHandler::attach(engine::SceneManager& scenes) {
    subscriptions_.push_back(std::make_unique<engine::Subscription>(
        scenes.scene_unloading.subscribe([this](const std::string&) { on_scene_unloading(); })));
    subscriptions_.push_back(std::make_unique<engine::Subscription>(
        scenes.scene_loaded.subscribe([this](const std::string&) { on_scene_loaded(); })));
}

int LanguageHandler::currentLanguageIndex() const {
    int index = 0;
    if (store_ != nullptr) {
        index = store_->get_int(keys::LanguageIndex, 0);
    } else if (has_memory_index_) {
        index = memory_index_;
    }
    // The saved index may not fit this table, for example 5 with three languages. The first
    // language is then shown, but the saved value is left alone, so it applies again if a larger
    // table is loaded.
    if (index < 0 || static_cast<std::size_t>(index) >= table_.allLanguages.size()) {
        if (!warned_index_) {
            engine::log::warn("\"LanguageIndex\" {} names no language of the {} in the text table; showing {}", index,
                              table_.allLanguages.size(), table_.allLanguages.front().name);
            warned_index_ = true;
        }
        return 0;
    }
    return index;
}

// Tries the current language, then the first one, then returns the key itself, so a missing
// translation still shows something.
std::string LanguageHandler::GetCurrentLanguageText(std::string_view key) const {
    const auto& langs = table_.allLanguages;
    const auto& current = langs[static_cast<std::size_t>(currentLanguageIndex())];
    // An empty cell is a translation not yet written, not a wish for a blank label.
    if (auto it = current.keyValuePair.find(key); it != current.keyValuePair.end() && !it->second.empty()) {
        return it->second;
    }
    const auto& first = langs.front();
    if (auto it = first.keyValuePair.find(key); it != first.keyValuePair.end() && !it->second.empty()) return it->second;
    return std::string(key);
}

void LanguageHandler::SetLanguageIndex() {
    // A choice already made wins over the device's language, so only the observers are refreshed.
    if (store_ != nullptr ? store_->has(keys::LanguageIndex) : has_memory_index_) {
        UpdateLanguageText();
        return;
    }
    SetLanguageIndex(std::string_view(device_language));
}

void LanguageHandler::SetLanguageIndex(std::string_view language) {
    if (!language.empty()) {
        if (const int at = table_.index_of(language); at >= 0) {
            SetLanguageIndex(at);
            return;
        }
    }
    // An empty or unknown name leaves the choice unchanged, but the observers still get their
    // texts.
    UpdateLanguageText();
}

// Stores the index without a range check; currentLanguageIndex does that on every read.
void LanguageHandler::SetLanguageIndex(int indx) {
    if (store_ != nullptr) {
        store_->set_int(keys::LanguageIndex, indx);
    } else {
        memory_index_ = indx;
        has_memory_index_ = true;
    }
    warned_index_ = false;
    UpdateLanguageText();
}

void LanguageHandler::UpdateLanguageText() {
    // A label's new text may enable or disable other observers: walk a copy, and skip any
    // taken off the list meanwhile.
    const std::vector<Observer*> now = observers_;
    for (Observer* o : now) {
        // Compares pointers only, so an observer removed earlier in this walk is never
        // dereferenced.
        if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) continue;
        o->OnLanguageChanged(GetCurrentLanguageText(o->key));
    }
}

void LanguageHandler::add_observer(Observer& o) {
    if (std::find(observers_.begin(), observers_.end(), &o) == observers_.end()) observers_.push_back(&o);
    // Adding an observer twice keeps one entry but sends the text again. During a scene load
    // nothing is sent, as on_scene_loaded updates the whole list.
    if (!isSceneLoading) o.OnLanguageChanged(GetCurrentLanguageText(o.key));
}

void LanguageHandler::remove_observer(const Observer& o) {
    std::erase(observers_, &o);
}

void LanguageHandler::on_scene_loaded() {
    UpdateLanguageText();
    isSceneLoading = false;
}

bool select_language(LanguageHandler& handler, std::string_view name_or_code) {
    int at = handler.table().index_of(name_or_code);
    // Names are tried before codes: "de" is looked up as it stands, then as "German".
    if (at < 0) at = handler.table().index_of(Localization::language_name_of_code(name_or_code));
    if (at < 0) {
        std::string names;
        for (const std::string& n : handler.language_names()) names += (names.empty() ? "" : ", ") + n;
        engine::log::warn("no language '{}' in the text table (it has {}); the language stays as it was", name_or_code,
                          names);
        return false;
    }
    handler.SetLanguageIndex(at);
    return true;
}

}  // namespace game
