/*
 * Draws one theme card and starts its level. updateDetails is the centre: it reads the theme's
 * stored level into UnlockedLevel, switches the card between its locked and open look, writes the
 * level back, and plays unlock effects that are still due. A locked card takes its text and bar
 * from the level stored for the theme before it. playLevel uses the UnlockedLevel left by the last
 * refresh, so updateDetails has to run before Play is pressed.
 */
#include "menus/level_map/theme_data.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/particle_emitter.h"
#include "engine/prefs/preference_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tweens.h"
#include "menus/level_map/ls_manager.h"
#include "menus/main_menu/loading.h"
#include "menus/main_menu/main_menu.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

constexpr int kForest = 1;
constexpr int kEffectBurst = 40;          // particles of an emitter effect
constexpr float kEffectGrowSeconds = 0.5f;
constexpr float kEffectHoldSeconds = 1.2f;  // then it fades
constexpr float kEffectFadeSeconds = 0.6f;

// Switches the component itself and leaves its object's active state alone; an empty reference is
// skipped, so a card may lack some of its parts.
template <typename T>
void enable(const engine::Ref<T>& c, bool on) {
    if (T* comp = c.get()) comp->set_enabled(on);
}

// How a locked card's bar fills as the previous theme is played.
using ProgressStep = ThemeData::ProgressStep;
// Each row gives the stored level, the fill and the number of dots. The fill is the share of
// levels already completed: at stored level 3, two of four are done, which gives 0.5 and two dots.
constexpr std::array<ProgressStep, 4> kFourLevelSteps{{{1, 0.0f, 0}, {2, 0.25f, 1}, {3, 0.5f, 2}, {4, 0.75f, 3}}};
// The same with five levels, so a step is 0.2; the last row lights four dots, as many as a card
// has.
constexpr std::array<ProgressStep, 5> kFiveLevelSteps{
    {{1, 0.0f, 0}, {2, 0.2f, 1}, {3, 0.4f, 2}, {4, 0.6f, 3}, {5, 0.8f, 4}}};

}  // namespace

void ThemeData::declare(engine::FieldTable<ThemeData>& t) {
    t.field("themeTag", &ThemeData::themeTag).range(1, 4)
        .field("lockObject", &ThemeData::lockObject)
        .field("PlayButton", &ThemeData::PlayButton)
        .field("leveltext", &ThemeData::leveltext)
        .field("unlockingtxt", &ThemeData::unlockingtxt)
        .field("progressBar", &ThemeData::progressBar)
        .field("fill", &ThemeData::fill)
        .field("dot1", &ThemeData::dot1)
        .field("dot2", &ThemeData::dot2)
        .field("dot3", &ThemeData::dot3)
        .field("dot4", &ThemeData::dot4)
        .field("PE1", &ThemeData::PE1)
        .field("PE2", &ThemeData::PE2)
        .field("PE3", &ThemeData::PE3)
        .field("ProgressGroup", &ThemeData::ProgressGroup)
        .action("playLevel", &ThemeData::playLevel)
        .action("updateDetails", &ThemeData::updateDetails);
}

void ThemeData::start() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        prefs::ensure_int(*prefs, keys::PE1, 0);
        prefs::ensure_int(*prefs, keys::PE2, 0);
        prefs::ensure_int(*prefs, keys::PE3, 0);
    }
}

// Leaves UnlockedLevel untouched when the theme has no stored value, so the caller must set the
// starting value first, as updateDetails does.
void ThemeData::updateUnlockedLevel() {
    const std::string_view key = keys::theme_key(themeTag);
    auto* prefs = world().service<engine::PreferenceStore>();
    if (key.empty() || prefs == nullptr || !prefs->has(key)) return;
    UnlockedLevel = prefs::level(*prefs, key);
}

void ThemeData::updateText(int level) {
    // Past the last level the theme is done: "Level 51/50" read like a fault.
    if (engine::UiText* t = leveltext.get()) {
        if (level > run_rules::kLastLevel) {
            set_localized_text(*t, std::string(kCompletedText));
        } else {
            set_localized_text(*t, "Level {0}/{1}", {std::to_string(level), std::to_string(run_rules::kLastLevel)});
        }
    }
}

// Writes UnlockedLevel under the theme's own key. A tag that names no theme yields an empty key,
// and nothing is stored.
void ThemeData::saveLevel() {
    const std::string_view key = keys::theme_key(themeTag);
    if (key.empty()) {
        engine::log::warn("ThemeData: '{}' has theme tag {}, which names no theme", game_object().path(), themeTag);
        return;
    }
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_int(key, UnlockedLevel);
}

void ThemeData::updateDetails() {
    // Forest starts open at level 1 and the other themes start locked at 0. These starting values
    // hold until a stored one replaces them, and saveLevel below then stores them, so the first
    // refresh creates the key.
    UnlockedLevel = themeTag == kForest ? 1 : 0;
    updateUnlockedLevel();
    const bool unlocked = UnlockedLevel != 0;
    if (unlocked) {
        show(lockObject, false);
        show(PlayButton, true);
        // Forest's card keeps its texts and bar as they are, because it has no earlier theme to
        // wait for.
        if (themeTag != kForest) {
            enable(unlockingtxt, false);
            enable(leveltext, true);
            if (engine::UiImage* bar = progressBar.get()) bar->game_object().set_active(false);
        }
    } else {
        enable(unlockingtxt, true);
        show(lockObject, true);
        enable(leveltext, false);
        show(PlayButton, false);
        if (engine::UiImage* bar = progressBar.get()) bar->game_object().set_active(false);
        // Each locked theme shows progress in the one before it: Cave looks at Forest, Snow at
        // Cave and Lava at Snow.
        switch (themeTag) {
            case 2: updateProgressBarforCaveLevel(); break;
            case 3: updateProgressBarforSnowLevel(); break;
            case 4: updateProgressBarforLavaLevel(); break;
            default: break;
        }
    }
    // The fill and dots only mean something on a locked card.
    show(ProgressGroup, !unlocked);
    updateText(UnlockedLevel);
    saveLevel();
    // The effects below celebrate the other three themes, so Forest's card takes no part in them.
    if (themeTag == kForest) return;

    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr) return;
    struct Effect {
        std::string_view theme;
        std::string_view flag;
        engine::Ref<engine::GameObject>* object;
    };
    // Pairs each theme's key with its played flag and with this card's own effect object. A card
    // goes through all three pairs, not just the one for its own tag.
    const std::array<Effect, 3> effects{{{keys::Cave, keys::PE1, &PE1}, {keys::Snow, keys::PE2, &PE2},
                                         {keys::Lava, keys::PE3, &PE3}}};
    for (const Effect& e : effects) {
        // A stored level of exactly 1 means the theme is open but its first level is not yet
        // completed. A theme already at level 2 gets no effect, even if its flag is still 0.
        if (prefs::level(*prefs, e.theme) == 1 && prefs->get_int(e.flag) == 0) {
            // The lookup that follows asks the world for a registered manager and does not go
            // through LSManager::Instance, which would create one if none existed.
            if (engine::GameObject* o = e.object->get()) {
                // The effect may sit on another sub-page than the one in view: turn there
                // first, or the once-only effect plays unseen.
                if (LSManager* pages = world().instance<LSManager>()) pages->turn_to_page_of(*o);
                play_effect(*o);
            }
            // The flag is shared through the store, so a later refresh of this or another card
            // does not play the effect again. It is set even if this card has no object for the
            // effect.
            prefs->set_int(e.flag, 1);
        }
    }
}

// Lights the first dots and leaves the remaining ones in the state they are in. The count is held
// to the four dots that exist, and missing ones are skipped.
void ThemeData::set_progress(float fill_amount, int dots) {
    if (engine::UiImage* f = fill.get()) f->set_fill_amount(fill_amount);
    const std::array<engine::GameObject*, 4> all{dot1.get(), dot2.get(), dot3.get(), dot4.get()};
    for (int i = 0; i < dots && i < static_cast<int>(all.size()); ++i) {
        if (all[static_cast<std::size_t>(i)] != nullptr) all[static_cast<std::size_t>(i)]->set_active(true);
    }
}

void ThemeData::show_unlock_progress(std::string_view key, std::span<const ProgressStep> steps) {
    auto* prefs = world().service<engine::PreferenceStore>();
    // Without a store the level counts as 0, which reads as nothing played yet.
    const int v = prefs ? prefs::level(*prefs, key) : 0;
    // The card counts down the levels still to play (the stored level is the next one to
    // play; the theme opens when it reaches the step after the table's last row).
    const int total = static_cast<int>(steps.size());
    // With four steps, stored level 1 leaves 4 levels, level 3 leaves 2 and level 4 leaves 1. The
    // clamp keeps the text at 1 or more for higher values, and anything below 1 shows the full
    // count.
    const int left = v < 1 ? total : std::clamp(total + 1 - v, 1, total);
    if (engine::UiText* t = unlockingtxt.get()) {
        // The theme's name is a key of its own, so it reads in the same language as the sentence.
        set_localized_text(*t, left == 1 ? "Complete {0} more level in {1}" : "Complete {0} more levels in {1}",
                           {std::to_string(left), std::string(key)}, {false, true});
    }
    // A level without a row, such as 0, changes neither the fill nor the dots.
    for (const ProgressStep& s : steps) {
        if (s.level == v) set_progress(s.fill, s.dots);
    }
}

void ThemeData::updateProgressBarforCaveLevel() {
    show_unlock_progress(keys::Forest, kFourLevelSteps);
}

void ThemeData::updateProgressBarforSnowLevel() {
    show_unlock_progress(keys::Cave, kFourLevelSteps);
}

void ThemeData::updateProgressBarforLavaLevel() {
    show_unlock_progress(keys::Snow, kFiveLevelSteps);
}

void ThemeData::play_effect(engine::GameObject& effect) {
    effect.set_active(true);
    if (auto* emitter = effect.get_component<engine::ParticleEmitter>()) emitter->Emit(kEffectBurst);
    auto* tweens = world().system<engine::TweenSystem>();
    auto* picture = effect.get_component<engine::UiImage>();
    // Everything after this animates a picture, so an effect made of particles alone is finished
    // here.
    if (tweens == nullptr || picture == nullptr) return;
    engine::TweenManager& tm = tweens->tweens();
    // A finished fade leaves the picture at alpha 0, so it has to be made opaque again before it
    // can be seen.
    picture->color.a = 1.0f;
    effect.set_local_scale({0.0f, 0.0f, 1.0f});
    engine::tween_scale(tm, effect, {1.0f, 1.0f, 1.0f}, kEffectGrowSeconds).ease(engine::Ease::OutBack);
    // The turn lasts 0.5 + 1.2 + 0.6 = 2.3 s, the same as the whole effect: the fade starts at 1.7
    // s and ends at 2.3 s.
    engine::tween_rotate(tm, effect, 90.0f, kEffectGrowSeconds + kEffectHoldSeconds + kEffectFadeSeconds);
    // The callback runs seconds later, when the object may be gone, so it holds a reference it can
    // test and not a bare pointer.
    engine::Ref<engine::GameObject> ref = effect.ref();
    engine::tween_fade(tm, *picture, 0.0f, kEffectFadeSeconds)
        .delay(kEffectGrowSeconds + kEffectHoldSeconds)
        .on_complete([ref] {
            if (engine::GameObject* o = ref.get()) o->set_active(false);
        });
}

// Passes the card's theme and level to the run and opens the loading page.
void ThemeData::playLevel() {
    MainMenu* menu = MainMenu::Instance(world());
    if (menu == nullptr) {
        engine::log::warn("ThemeData: no menu canvas; the level cannot be started from this card");
        return;
    }
    engine::GameObject* loading = menu->LoadingPage.get();
    // This comes before the run's values are written, so pressing Play during a load cannot change
    // the theme or level of the run being loaded.
    if (loading != nullptr && Loading::loading_now(*loading)) {
        engine::log::info("ThemeData: a scene is loading already; Play on '{}' is ignored", game_object().path());
        return;
    }
    // Theme and level are set before the loading page opens, so they are in place when the load
    // begins.
    menu->run().Themetag = themeTag;
    menu->run().currentLevel = UnlockedLevel;
    saveLevel();
    show(menu->LevelSelPage, false);
    if (loading != nullptr) Loading::Open(*loading);
    if (SoundManager* sm = SoundManager::Instance(world())) sm->SoundPlay(sm->SelectBtn);
}

}  // namespace game
