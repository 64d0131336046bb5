/*
 * Runs a page of day buttons of which only the first can be pressed. A press reaches
 * CollectBonusButton through the day's own component, which logs the labels and shows Note for two
 * seconds. note_shown_ counts the overlapping presses so that the last one hides the note. Opening
 * the page takes the back key and closing it gives the key up.
 */
#include "results/daily_bonus/daily_bonus_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/selectable.h"
#include "engine/ui/graphic.h"
#include "game_core/game_core.h"
#include "results/daily_bonus/daily_bonus_obj.h"

namespace game {

void DailyBonusManager::declare(engine::FieldTable<DailyBonusManager>& t) {
    t.field("dailyBonusButtons", &DailyBonusManager::dailyBonusButtons)
        .field("Note", &DailyBonusManager::Note)
        .field("BackPage", &DailyBonusManager::BackPage)
        .action("OnBackBtnClicked", &DailyBonusManager::OnBackBtnClicked);
}

// Switches every button off, then the first one on again. Empty references are skipped, but if the
// first entry is empty no other day takes its place and nothing can be pressed.
void DailyBonusManager::gate_buttons() const {
    for (const auto& day : dailyBonusButtons) {
        if (DailyBonusObj* d = day.get()) {
            if (engine::Button* b = d->getOfferButton.get()) b->set_interactable(false);
        }
    }
    if (!dailyBonusButtons.empty()) {
        if (DailyBonusObj* first = dailyBonusButtons.front().get()) {
            if (engine::Button* b = first->getOfferButton.get()) b->set_interactable(true);
        }
    }
}

void DailyBonusManager::start() {
    if (dailyBonusButtons.empty()) engine::log::warn("DailyBonusManager: the scene gives no day buttons");
    gate_buttons();
}

void DailyBonusManager::on_enable() {
    // Every opening leaves the first day, and only it, pressable.
    gate_buttons();
    // Paired with pop_back_key in on_disable; a push without its pop would leave the key bound to
    // a hidden page.
    push_back_key(*this, &DailyBonusManager::OnBackBtnClicked);
}

void DailyBonusManager::on_disable() {
    // At zero, a hide call still waiting from before the page closed fails its > 0 test and leaves
    // the count from going negative.
    note_shown_ = 0;
    if (engine::GameObject* n = Note.get()) n->set_active(false);
    pop_back_key(*this);
}

void DailyBonusManager::CollectBonusButton(DailyBonusObj& currentButton) {
    const engine::UiText* day = currentButton.dayText.get();
    const engine::UiText* value = currentButton.valueText.get();
    engine::log::info("Day {}", day != nullptr ? day->text : std::string());
    engine::log::info("Value {}", value != nullptr ? value->text : std::string());
    if (engine::GameObject* n = Note.get()) {
        n->set_active(true);
        ++note_shown_;
        invoke(2.0f, [this] {
            // Presses at 0 and 1 s make the count 2; the call at 2 s lowers it to 1 and the note
            // stays, and the one at 3 s reaches 0 and hides it.
            if (note_shown_ > 0 && --note_shown_ == 0) {
                if (engine::GameObject* o = Note.get()) o->set_active(false);
            }
        });
    }
}

void DailyBonusManager::OnBackBtnClicked() {
    game_object().set_active(false);
    // Without a BackPage this page just closes.
    if (engine::GameObject* page = BackPage.get()) page->set_active(true);
}

}  // namespace game
