#pragma once
// The chosen interface language and the texts in it. One per world (a service of the game,
// found with Instance), holding the text table read once per run. Observers (labels and
// pictures that follow the language) register while enabled; a language change or a scene
// load pushes each of them its text.
#include "game_core/localization/text_reader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PreferenceStore;
class SceneManager;
class Subscription;
class World;
}  // namespace engine

namespace game {

/// Something that shows the text of one key in the current language.
class Observer {
public:
    virtual ~Observer() = default;
    std::string key;  ///< the English text it stands for, as the table's key column spells it
    virtual void OnLanguageChanged(const std::string& value) = 0;
};

/// "{0}", "{1}", ... in pattern replaced by args[0], args[1], ...; a placeholder without an
/// argument (a translator's typo) stays as written rather than failing.
std::string format_text(std::string_view pattern, const std::vector<std::string>& args);

class LanguageHandler {
public:
    /// Starts on the built-in table: English, where a key is its own text.
    LanguageHandler();
    ~LanguageHandler();
    LanguageHandler(const LanguageHandler&) = delete;
    LanguageHandler& operator=(const LanguageHandler&) = delete;

    /// The world's handler, or null in a world that has none (labels keep their scene texts).
    static LanguageHandler* Instance(const engine::World& world);

    /// Reads <dir>/MultiLanguageData.txt. A missing or damaged table is one log line and the
    /// built-in English stays.
    void load_table(const std::string& dir);
    /// Takes a table already read (tests, tools); an unusable one keeps the built-in English.
    void use_table(Localization::TextReader table);
    const Localization::TextReader& table() const { return table_; }
    /// The language names in table order.
    std::vector<std::string> language_names() const;

    /// Where "LanguageIndex" lives; null keeps the choice in memory.
    void set_store(engine::PreferenceStore* store) { store_ = store; }
    /// Follows the scene manager's loads: texts wait during a change and come after it.
    void attach(engine::SceneManager& scenes);

    // --- the operations the game's code calls ---------------------------------------------
    /// The text of key in the current language. A key the language lacks falls back to the
    /// first language's text, then to the key itself (keys are English texts), so a gap in a
    /// translation shows English instead of a blank and a text looked up twice stays itself.
    std::string GetCurrentLanguageText(std::string_view key) const;
    /// The language in use: "LanguageIndex", or 0 when unset or outside the table.
    int currentLanguageIndex() const;
    /// At first start: the stored choice if any, else the device's language by its English
    /// name (see device_language), else the first column.
    void SetLanguageIndex();
    /// Stores the position of the first language named language (any case); then re-texts
    /// every observer whether or not one matched.
    void SetLanguageIndex(std::string_view language);
    void SetLanguageIndex(int indx);
    /// Pushes every registered observer its text, in registration order.
    void UpdateLanguageText();
    void OnLanguageChanged() { UpdateLanguageText(); }

    /// The device language's English name ("German"); empty when unknown.
    std::string device_language;

    // --- observers ---------------------------------------------------------------------------
    /// Registers o and, outside a scene change, gives it its text at once.
    void add_observer(Observer& o);
    void remove_observer(const Observer& o);
    const std::vector<Observer*>& observers() const { return observers_; }
    bool isSceneLoading = false;
    void on_scene_unloading() { isSceneLoading = true; }
    void on_scene_loaded();

private:
    Localization::TextReader table_;
    engine::PreferenceStore* store_ = nullptr;
    int memory_index_ = 0;  // the choice without a store
    bool has_memory_index_ = false;
    mutable bool warned_index_ = false;
    std::vector<Observer*> observers_;
    std::vector<std::unique_ptr<engine::Subscription>> subscriptions_;
};

/// Switches to a language given by table name ("German", any case) or ISO code ("de"), as
/// a player would in the pop-up. False, with a log line naming the choices, when the table
/// has no such language (the language stays as it was).
bool select_language(LanguageHandler& handler, std::string_view name_or_code);

}  // namespace game
