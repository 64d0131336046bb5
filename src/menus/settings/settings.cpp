/*
 * Ties the widgets of the settings page to the stored preferences and the sound manager. awake
 * connects the buttons, start copies the stored values into the sliders and switches, and update
 * then carries the slider values the other way on each frame. The loading in start therefore has
 * to come before the first update, or the scene's slider values would overwrite the stored ones.
 * The switches work on a click instead: store the flag, have the manager apply it, swap the
 * visible button of the pair.
 */
#include "menus/settings/settings.h"


#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "services/services.h"

namespace game {

namespace {
// Finds the object a button sits on, since show works on objects and not on buttons; an unset
// button gives a null reference.
engine::Ref<engine::GameObject> object_of(const engine::Ref<engine::Button>& b) {
    engine::Button* btn = b.get();
    return btn ? btn->game_object().ref() : nullptr;
}
}  // namespace

void Settings::declare(engine::FieldTable<Settings>& t) {
    t.field("SoundOnBtn", &Settings::SoundOnBtn)
        .field("SoundOffBtn", &Settings::SoundOffBtn)
        .field("MusicOnBtn", &Settings::MusicOnBtn)
        .field("MusicOffBtn", &Settings::MusicOffBtn)
        .field("MusicVolumeSlider", &Settings::MusicVolumeSlider)
        .field("SoundVolumeSlider", &Settings::SoundVolumeSlider)
        .field("OptionsPage", &Settings::OptionsPage)
        .field("AboutPage", &Settings::AboutPage)
        .field("optionsButton", &Settings::optionsButton)
        .field("aboutButton", &Settings::aboutButton)
        .field("BackBtn", &Settings::BackBtn)
        .field("PromoBtn", &Settings::PromoBtn)
        .field("SettingsPage", &Settings::SettingsPage)
        .field("MenuPage", &Settings::MenuPage);
}

void Settings::bind(engine::Ref<engine::Button>& button, void (Settings::*action)()) {
    // The handler captures this, so its subscription is kept in a member and shares the
    // component's lifetime. A button the scene leaves unset is skipped.
    if (engine::Button* b = button.get()) clicks_.push_back(b->onClick.subscribe([this, action] { (this->*action)(); }));
}

void Settings::awake() {
    bind(SoundOnBtn, &Settings::SoundOn);
    bind(SoundOffBtn, &Settings::SoundOff);
    bind(MusicOnBtn, &Settings::MusicOn);
    bind(MusicOffBtn, &Settings::MusicOff);
    bind(optionsButton, &Settings::OnOptionsBtnClicked);
    bind(aboutButton, &Settings::OnAboutBtnClicked);
    bind(BackBtn, &Settings::OnBackBtnClicked);
    bind(PromoBtn, &Settings::OnPromoBtnClicked);
}

void Settings::OnPromoBtnClicked() {
    ServiceHub::get(world()).ShowPromoPage("Enter PromoCode", "Apply", "Cancel");
}

void Settings::start() {
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs != nullptr) {
        // The defaults go in before the reads below, so a first run finds both switches on.
        prefs::ensure_int(*prefs, keys::Sound, 1);
        prefs::ensure_int(*prefs, keys::Music, 1);
        // With no stored volume the slider keeps the value from the scene, and the first update
        // stores that one.
        if (prefs->has(keys::MusicVolume) && MusicVolumeSlider) {
            MusicVolumeSlider->set_value(prefs->get_float(keys::MusicVolume));
        }
        if (prefs->has(keys::SoundVolume) && SoundVolumeSlider) {
            SoundVolumeSlider->set_value(prefs->get_float(keys::SoundVolume));
        }
        // The switches show the stored state, so a second visit does not contradict it.
        const bool sound = prefs->get_int(keys::Sound) != 0;
        const bool music = prefs->get_int(keys::Music) != 0;
        // Each button shows the change it offers, not the present state: a stored 1 shows
        // SoundOffBtn and hides SoundOnBtn. Any value but 0 counts as on.
        show(object_of(SoundOffBtn), sound);
        show(object_of(SoundOnBtn), !sound);
        show(object_of(MusicOffBtn), music);
        show(object_of(MusicOnBtn), !music);
    }
    OnOptionsBtnClicked();
}

void Settings::on_enable() {
    // Each showing opens on the options tab (the first one is done by start).
    if (started_once_) OnOptionsBtnClicked();
    // Set on the first showing, so that only later ones reset the tab here.
    started_once_ = true;
    // The back key runs the same handler as BackBtn for as long as the page is enabled.
    push_back_key(*this, &Settings::OnBackBtnClicked);
}

void Settings::on_disable() { pop_back_key(*this); }

// Polls the sliders instead of waiting for a change event. While the page is enabled the slider
// wins: a volume preference written elsewhere is replaced on the next frame. The manager and the
// store are tested separately, so a volume can be heard without being stored, or stored without
// being heard.
void Settings::update() {
    SoundManager* sm = SoundManager::Instance(world());
    auto* prefs = world().service<engine::PreferenceStore>();
    if (MusicVolumeSlider) {
        const float v = MusicVolumeSlider->value;
        if (sm) sm->set_music_volume(v);
        if (prefs) prefs->set_float(keys::MusicVolume, v);
    }
    if (SoundVolumeSlider) {
        const float v = SoundVolumeSlider->value;
        if (sm) sm->set_effects_volume(v);
        if (prefs) prefs->set_float(keys::SoundVolume, v);
    }
}

// The open tab's own button is made unclickable and the other one clickable, so a click can only
// lead to the tab that is not showing. OnAboutBtnClicked is the mirror image.
void Settings::OnOptionsBtnClicked() {
    show(OptionsPage, true);
    show(AboutPage, false);
    if (optionsButton) optionsButton->set_interactable(false);
    if (aboutButton) aboutButton->set_interactable(true);
}

void Settings::OnAboutBtnClicked() {
    show(AboutPage, true);
    show(OptionsPage, false);
    if (aboutButton) aboutButton->set_interactable(false);
    if (optionsButton) optionsButton->set_interactable(true);
}

void Settings::SoundOn() {
    // Stored before apply_switches, which is handed no state and so needs the preference to be up
    // to date. The other three switch methods keep the same order.
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_int(keys::Sound, 1);
    if (SoundManager* sm = SoundManager::Instance(world())) sm->apply_switches();
    show(object_of(SoundOffBtn), true);
    show(object_of(SoundOnBtn), false);
}

// Without a preference store the choice is not kept, yet the buttons still swap.
void Settings::SoundOff() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_int(keys::Sound, 0);
    if (SoundManager* sm = SoundManager::Instance(world())) sm->apply_switches();
    show(object_of(SoundOnBtn), true);
    show(object_of(SoundOffBtn), false);
}

void Settings::MusicOn() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_int(keys::Music, 1);
    if (SoundManager* sm = SoundManager::Instance(world())) sm->apply_switches();
    show(object_of(MusicOffBtn), true);
    show(object_of(MusicOnBtn), false);
}

void Settings::MusicOff() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_int(keys::Music, 0);
    if (SoundManager* sm = SoundManager::Instance(world())) sm->apply_switches();
    show(object_of(MusicOnBtn), true);
    show(object_of(MusicOffBtn), false);
}

void Settings::OnBackBtnClicked() {
    show(SettingsPage, false);
    show(MenuPage, true);
    links(world()).menu->ActivateMultiplayer();
    if (SoundManager::Instance(world())) SoundManager::Instance(world())->BtnSound();
}

}  // namespace game
