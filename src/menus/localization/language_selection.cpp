/*
 * Lets the player choose a language, from a pop-up of buttons or from a drop-down list. Both hand
 * the choice to LanguageHandler, which holds the current language and the text table, and both
 * read the current index back from it. The pop-up identifies a language by its position, so the
 * order of Board's children must match the table; the drop-down identifies it by its caption.
 * Clicks are wired once in awake, while labels and highlight are renewed each time the pop-up is
 * shown.
 */
#include "menus/localization/language_selection.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"

#include <cctype>

namespace game {

namespace {

// "GERMAN" -> "German": the table's names as a person writes them.
std::string title_case(const std::string& upper) {
    // Works on a copy, so the table's own name stays as it is. A letter is raised at the start and
    // after white space, so "OLD NORSE" becomes "Old Norse".
    std::string out = upper;
    bool first = true;
    for (char& c : out) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes outside ASCII.
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(first ? std::toupper(u) : std::tolower(u));
        first = std::isspace(u) != 0;
    }
    return out;
}

}  // namespace

// --- the pop-up --------------------------------------------------------------------------

void LanguageSelection::declare(engine::FieldTable<LanguageSelection>& t) {
    t.field("Board", &LanguageSelection::Board)
        .field("normaltx", &LanguageSelection::normaltx)
        .field("hilighttx", &LanguageSelection::hilighttx)
        .field("CloseBtn", &LanguageSelection::CloseBtn)
        .action("OnCloseClick", &LanguageSelection::OnCloseClick);
}

// Keeps the subscriptions in clicks_, because the handlers capture this and belong to the
// component's lifetime.
void LanguageSelection::awake() {
    if (engine::Button* close = CloseBtn.get()) {
        clicks_.push_back(close->onClick.subscribe([this] { OnCloseClick(); }));
    }
    engine::GameObject* board = Board.get();
    if (board == nullptr) {
        engine::log::warn("LanguageSelection '{}': no Board of language buttons", game_object().path());
        return;
    }
    // The captured i is the child's position, not a count of buttons: a child without a Button is
    // passed over but still uses up its index, so the later ones keep matching their languages.
    for (std::size_t i = 0; i < board->child_count(); ++i) {
        if (auto* b = board->child(i)->get_component<engine::Button>()) {
            clicks_.push_back(b->onClick.subscribe([this, i] { OnLanguageSelect(static_cast<int>(i)); }));
        }
    }
}

void LanguageSelection::on_enable() {
    label_buttons();
    HighLightButton();
    push_back_key(*this, &LanguageSelection::OnCloseClick);
}

// Also covers the case where something other than OnCloseClick hides the pop-up, so its back-key
// entry does not outlive it.
void LanguageSelection::on_disable() { pop_back_key(*this); }

void LanguageSelection::label_buttons() {
    engine::GameObject* board = Board.get();
    const LanguageHandler* h = LanguageHandler::Instance(world());
    if (board == nullptr || h == nullptr) return;
    const auto& langs = h->table().allLanguages;
    // With 5 buttons and 7 languages, languages 5 and 6 have no button; the pop-up still works for
    // the first five.
    if (board->child_count() < langs.size()) {
        engine::log::warn("LanguageSelection: {} buttons for the {} languages of the text table; the last ones cannot be chosen",
                          board->child_count(), langs.size());
    }
    for (std::size_t i = 0; i < board->child_count(); ++i) {
        engine::GameObject* button = board->child(i);
        // With 8 buttons and 7 languages, child 7 is hidden. Buttons within the table are switched
        // on again, in case an earlier, shorter table had hidden them.
        button->set_active(i < langs.size());
        if (i >= langs.size()) continue;
        // A language's own name for itself, so a player who cannot read the current one finds theirs.
        std::string name = langs[i].ValueOfKey("LanguageName");
        // A language that gives no name for itself is shown under its table name.
        if (name.empty()) name = title_case(langs[i].name);
        if (auto* label = button->get_component_in_children<engine::UiText>(true)) label->set_text(name);
    }
}

void LanguageSelection::HighLightButton() {
    engine::GameObject* board = Board.get();
    if (board == nullptr) return;
    const LanguageHandler* h = LanguageHandler::Instance(world());
    // Without a handler the first button is drawn as chosen.
    const int current = h != nullptr ? h->currentLanguageIndex() : 0;
    for (std::size_t i = 0; i < board->child_count(); ++i) {
        if (auto* img = board->child(i)->get_component<engine::UiImage>()) {
            img->sprite = static_cast<int>(i) == current ? hilighttx : normaltx;
        }
    }
}

// The highlight is read back from the handler after the change, so it shows the language actually
// in force and not simply the button pressed. The labels need no renewal, since each is taken from
// its own language's texts.
void LanguageSelection::OnLanguageSelect(int indx) {
    if (LanguageHandler* h = LanguageHandler::Instance(world())) h->SetLanguageIndex(indx);
    HighLightButton();
}

void LanguageSelection::OnCloseClick() {
    pop_back_key(*this);
    game_object().set_active(false);
}

// --- the drop-down -----------------------------------------------------------------------

void SelectLanguageHandler::declare(engine::FieldTable<SelectLanguageHandler>& t) {
    t.field("dropDownListMultiLanguage", &SelectLanguageHandler::dropDownListMultiLanguage)
        .action("SelectLanguage", &SelectLanguageHandler::SelectLanguage);
}

void SelectLanguageHandler::awake() {
    engine::Dropdown* d = dropDownListMultiLanguage.get();
    if (d == nullptr) {
        engine::log::warn("SelectLanguageHandler '{}': no drop-down to drive", game_object().path());
        return;
    }
    const LanguageHandler* h = LanguageHandler::Instance(world());
    if (h == nullptr) return;
    // The captions are what SelectLanguage matches against the table, so an empty list is
    // filled with the table's own names.
    if (d->options.empty()) {
        std::vector<std::string> names;
        for (const std::string& n : h->language_names()) names.push_back(title_case(n));
        d->set_options(std::move(names));
    }
    // The current language is set before the subscription is made, so showing it does not count as
    // a choice by the player. It is set by index, which expects the options in the table's order.
    d->set_value(h->currentLanguageIndex(), false);
    changed_ = d->onValueChanged.subscribe([this](int) { SelectLanguage(); });
}

// Reads the caption and ignores the index the event carries, so a choice depends on the option's
// text and not on its place in the list.
void SelectLanguageHandler::SelectLanguage() {
    engine::Dropdown* d = dropDownListMultiLanguage.get();
    LanguageHandler* h = LanguageHandler::Instance(world());
    if (d == nullptr || h == nullptr) return;
    h->SetLanguageIndex(d->caption());
}

}  // namespace game
