/*
 * Pages through a catalogue of themes and ties each to an ownership flag stored under
 * keys::Theme(index). CheckLocks is the one place that turns the index and the stored flags into
 * what the page shows; paging and buying change the state and then call it. The index counts from
 * 1 and the vectors from 0, so each lookup uses index - 1. Continue stores the choice and opens
 * the level map, while the back handler returns to CharSelPage.
 */
#include "menus/theme_shop/theme_selection.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/graphic.h"
#include "menus/level_map/level_selection.h"
#include "menus/main_menu/main_menu.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"

#include <algorithm>

namespace game {

namespace {

SoundManager* sound(const engine::World& w) { return SoundManager::Instance(w); }

}  // namespace

void ThemeSelection::declare(engine::FieldTable<ThemeSelection>& t) {
    t.field("AllThemes", &ThemeSelection::AllThemes).required()
        .field("ThemePrices", &ThemeSelection::ThemePrices).range(0, 1000000000)
        .field("AllTitles", &ThemeSelection::AllTitles)
        .field("Nextbtn", &ThemeSelection::Nextbtn)
        .field("Prevbtn", &ThemeSelection::Prevbtn)
        .field("Buy", &ThemeSelection::Buy)
        .field("Play", &ThemeSelection::Play)
        .field("ThemePriceText", &ThemeSelection::ThemePriceText)
        .field("ThemeNameText", &ThemeSelection::ThemeNameText)
        .field("TotalCoinsText", &ThemeSelection::TotalCoinsText)
        .field("NoFunds", &ThemeSelection::NoFunds)
        .field("index", &ThemeSelection::index).min(1)
        .action("Next", &ThemeSelection::Next)
        .action("Prev", &ThemeSelection::Prev)
        .action("BuyVehicle", &ThemeSelection::BuyVehicle)
        .action("Continue", &ThemeSelection::Continue)
        .action("OnBackBtnClicked", &ThemeSelection::OnBackBtnClicked);
}

void ThemeSelection::start() {
    if (AllThemes.empty()) engine::log::error("ThemeSelection: the scene gives no themes; the shop stays empty");
    index = 1;
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        // The first theme is everyone's from the start.
        if (!prefs->has(keys::Theme(1))) prefs->set_int(keys::Theme(1), 1);
    }
    // on_enable has drawn the page already, before the first theme's flag was written on a new
    // install. Drawing it again lets that theme show as owned.
    CheckLocks();
}

void ThemeSelection::on_enable() {
    // Each showing opens on the first theme, whichever one was viewed or selected last.
    index = 1;
    CheckLocks();
    push_back_key(*this, &ThemeSelection::OnBackBtnClicked);
}

void ThemeSelection::on_disable() {
    hide_no_funds();
    pop_back_key(*this);
}

void ThemeSelection::update() {
    auto* prefs = world().service<engine::PreferenceStore>();
    engine::UiText* coins = TotalCoinsText.get();
    // Refreshed on each frame, so a balance that changes while the page is open shows without a
    // call to CheckLocks.
    if (prefs != nullptr && coins != nullptr) coins->set_text(std::to_string(prefs::balance(*prefs, keys::TotalCoins)));
}

void ThemeSelection::hide_previews() const {
    for (const auto& p : AllThemes) show(p, false);
}

void ThemeSelection::hide_no_funds() {
    // Delayed hide calls may still be pending; at a count of 0 they do nothing, and the count
    // cannot drop below 0.
    no_funds_shown_ = 0;
    show(NoFunds, false);
}

void ThemeSelection::CheckLocks() {
    // An empty catalogue has to leave here: std::clamp needs a lower bound no greater than the
    // upper one, and 1 to 0 breaks that. The lookup of the preview below also relies on at least
    // one theme.
    if (count() == 0) {
        show(Prevbtn, false);
        show(Nextbtn, false);
        show(Buy, false);
        show(Play, false);
        return;
    }
    // A stored or scene index outside the catalogue shows the nearest theme.
    index = std::clamp(index, 1, count());
    show(Prevbtn, index != 1);
    show(Nextbtn, index != count());
    hide_previews();
    show(AllThemes[static_cast<std::size_t>(index - 1)], true);

    auto* prefs = world().service<engine::PreferenceStore>();
    // Without a preference store nothing counts as owned, so Buy shows, but BuyVehicle then does
    // nothing.
    const bool owned = prefs != nullptr && prefs->get_int(keys::Theme(index)) != 0;
    if (engine::UiText* t = ThemePriceText.get()) {
        if (owned) {
            set_localized_text(*t, "Available");
        } else {
            // The price list may be shorter than the catalogue. With 10 themes and 8 prices, theme
            // 9 shows "-" and BuyVehicle passes it over.
            const bool priced = static_cast<std::size_t>(index) <= ThemePrices.size();
            show_plain_text(*t, priced ? std::to_string(ThemePrices[static_cast<std::size_t>(index - 1)]) : "-");
        }
    }
    show(Buy, !owned);
    show(Play, owned);
    if (engine::UiText* t = ThemeNameText.get()) {
        if (static_cast<std::size_t>(index) <= AllTitles.size()) {
            set_localized_text(*t, AllTitles[static_cast<std::size_t>(index - 1)]);
        } else {
            // Clears the text, or the title of the theme shown before would stay under this one.
            show_plain_text(*t, "");
        }
    }
    if (prefs != nullptr) {
        if (engine::UiText* t = TotalCoinsText.get()) t->set_text(std::to_string(prefs::balance(*prefs, keys::TotalCoins)));
    }
}

// Stops at the last theme without wrapping round; there only the sound plays. Prev does the same
// at the first.
void ThemeSelection::Next() {
    if (index < count()) {
        ++index;
        CheckLocks();
    }
    if (SoundManager* s = sound(world())) s->NextBtnSound();
}

void ThemeSelection::Prev() {
    if (index > 1) {
        --index;
        CheckLocks();
    }
    if (SoundManager* s = sound(world())) s->NextBtnSound();
}

void ThemeSelection::BuyVehicle() {
    auto* prefs = world().service<engine::PreferenceStore>();
    const bool priced = index >= 1 && static_cast<std::size_t>(index) <= ThemePrices.size();
    // An owned theme is never paid for twice (Buy is hidden then, but a call may come anyway).
    if (prefs != nullptr && priced && prefs->get_int(keys::Theme(index)) == 0) {
        const int price = ThemePrices[static_cast<std::size_t>(index - 1)];
        const int balance = prefs::balance(*prefs, keys::TotalCoins);
        // The balance must exceed the price: 500 coins do not buy a theme priced at 500, while 501
        // do and leave 1.
        if (balance > price) {
            prefs->set_int(keys::TotalCoins, balance - price);
            prefs->set_int(keys::Theme(index), 1);
            engine::log::info("ThemeSelection: bought theme {} for {} coins", index, price);
        } else {
            show(NoFunds, true);
            // Counts refusals so that the latest one sets how long the notice stays. Refusals at 0
            // s and 1 s raise the count to 2; the call at 1.5 s lowers it to 1 and leaves the
            // notice up, and the call at 2.5 s reaches 0 and hides it.
            ++no_funds_shown_;
            invoke(1.5f, [this] {
                if (no_funds_shown_ > 0 && --no_funds_shown_ == 0) show(NoFunds, false);
            });
        }
    }
    // Runs after each outcome, so a bought theme swaps Buy for Play at once.
    CheckLocks();
}

void ThemeSelection::Continue() {
    // Owned is any stored value but 0, as CheckLocks shows it: a Play button that shows
    // must work.
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs != nullptr && prefs->get_int(keys::Theme(index)) != 0) {
        // Stored before the menu is looked up, so the choice is kept even when the level map
        // cannot open.
        prefs->set_int(keys::SelTheme, index);
        MainMenu* menu = MainMenu::Instance(world());
        if (menu != nullptr && menu->LevelSelPage) {
            menu->LevelSelPage->set_active(true);
            if (auto* ls = menu->LevelSelPage->get_component<LevelSelection>()) ls->updateThemes();
            // The previews go with the page; a page that stays keeps its preview, or it
            // would stand empty.
            hide_previews();
            game_object().set_active(false);
            if (SoundManager* s = sound(world())) {
                s->SelectBtnSound();
                s->MusicPlay(menu->LSBg);
            }
            return;
        }
        engine::log::warn("ThemeSelection: no menu canvas; the level map cannot open");
    }
}

void ThemeSelection::OnBackBtnClicked() {
    MainMenu* menu = MainMenu::Instance(world());
    hide_previews();
    // Hiding the page leads to on_disable, which puts away the no-funds notice and releases the
    // back key.
    game_object().set_active(false);
    if (menu != nullptr) {
        show(menu->CharSelPage, true);
    } else {
        engine::log::warn("ThemeSelection: no menu canvas; nowhere to go back to");
    }
}

}  // namespace game
