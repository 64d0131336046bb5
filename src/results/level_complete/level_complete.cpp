/*
 * Settles a finished run once and then acts as the hub for the ways out. The first on_enable runs
 * open(), which fixes theme_, level_, race_ and coins_; the buttons and the delayed calls work
 * from these afterwards, with level_ already naming the next level outside a race. Ways out pass
 * through begin_leaving(), so one scene change runs at a time. Rewarded videos come back through
 * static functions that look the screen up again through the world. The gift panel runs
 * ShowGiftBox, ShowKeys, ShowSurpriseBox in that order, and keyCount with extraKeysCollected says
 * how many boxes may still open.
 */
#include "results/level_complete/level_complete.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tweens.h"
#include "gameplay/gameplay.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "results/common/screen_kit.h"
#include "services/services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

using engine::GameObject;
using namespace results;

namespace {

// Coins per box: rows are the 1st..6th box opened on one screen (three regular, three
// extra), columns the set being walked, one column further after each completed set.
const std::vector<std::vector<int>> kRewardTable = {
    {500, 600, 700, 600, 500, 800, 500},  //
    {700, 500, 800, 500, 600, 500, 800},  //
    {800, 700, 500, 800, 700, 600, 500},  //
    {500, 200, 300, 500, 200, 300, 200},  //
    {200, 300, 200, 200, 300, 200, 300},  //
    {300, 500, 500, 500, 200, 300, 200},  //
};

// Compared with level_ after the step to the next level: 50 is still playable, while 51 means
// level 50 was just finished and the next theme is due.
constexpr int kLastLevel = 50;
// s after opening: the rate or share prompt comes once the result has been seen and the
// interstitial (at 1 s) has had its turn.
constexpr float kPromptDelay = 1.5f;

/// 25 -> "25", 37.5 -> "37.5".
std::string percent_number(float v) {
    // %g drops trailing zeros and the decimal point of whole numbers. It writes at most six
    // significant digits, so 32 bytes hold any float.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// An empty reference or a world without a tween manager is passed over, so callers need not test
// for either.
void kill_tweens_of(engine::World& w, const engine::Ref<GameObject>& o) {
    if (engine::TweenManager* tw = tweens(w); tw != nullptr && o) tw->kill_target(o.get());
}

/// The level-complete screen of the running level, when it is showing.
LevelComplete* live_screen(engine::World& world, const char* what) {
    // lc can only be set when hud and hud->Lc are, so the second half of the test below may read
    // hud->Lc without checking again. A screen that exists but is hidden counts as gone.
    InGameUIManager* hud = InGameUIManager::Instamce(world);
    LevelComplete* lc = hud && hud->Lc ? hud->Lc->get_component<LevelComplete>() : nullptr;
    if (lc == nullptr || !shown(hud->Lc)) {
        engine::log::info("{}: the level-complete screen is gone; the reward is dropped", what);
        return nullptr;
    }
    return lc;
}

}  // namespace

// The strings are the names under which the members are registered for the scene, separate from
// the C++ names, so renaming a member must leave its string alone. The 0..6 range of the two
// column fields follows from kColumns being 7.
void LevelComplete::declare(engine::FieldTable<LevelComplete>& t) {
    t.field("Coins", &LevelComplete::Coins)
        .field("Distance", &LevelComplete::Distance)
        .field("TotalKeys", &LevelComplete::TotalKeys)
        .field("TotalEarnings", &LevelComplete::TotalEarnings)
        .field("diamondearnings", &LevelComplete::diamondearnings)
        .field("RewardPanel", &LevelComplete::RewardPanel)
        .field("ExtraKeys", &LevelComplete::ExtraKeys)
        .field("Closebutton", &LevelComplete::Closebutton)
        .field("giftprogressbar", &LevelComplete::giftprogressbar)
        .field("PercentText", &LevelComplete::PercentText)
        .field("extraKeysCollected", &LevelComplete::extraKeysCollected)
        .field("ProgressBarFillAmount", &LevelComplete::ProgressBarFillAmount)
        .field("ProgressPercent", &LevelComplete::ProgressPercent).unit("%").range(0, 100)
        .field("keyObject", &LevelComplete::keyObject)
        .field("giftObject", &LevelComplete::giftObject)
        .field("claimButton", &LevelComplete::claimButton)
        .field("rewardHolder", &LevelComplete::rewardHolder)
        .field("SurpriseHolder", &LevelComplete::SurpriseHolder)
        .field("keyCount", &LevelComplete::keyCount).range(0, 6)
        .field("KeyIndex", &LevelComplete::KeyIndex).range(0, 6)
        .field("ExtraKeyIndex", &LevelComplete::ExtraKeyIndex).range(0, 6)
        .field("KeysDataList", &LevelComplete::KeysDataList)
        .field("LevelComplate", &LevelComplete::LevelComplate)
        .field("themeUnlocked", &LevelComplete::themeUnlocked)
        .field("CoinsText", &LevelComplete::CoinsText)
        .field("watchVideoCoinsText", &LevelComplete::watchVideoCoinsText)
        .field("rays", &LevelComplete::rays)
        .field("rays1", &LevelComplete::rays1)
        .field("nexthint", &LevelComplete::nexthint)
        .field("value", &LevelComplete::value).unit("%").range(0, 100)
        .action("Next", &LevelComplete::Next)
        .action("Home", &LevelComplete::Home)
        .action("retry", &LevelComplete::retry)
        .action("WatchVideo", &LevelComplete::WatchVideo)
        .action("Share", &LevelComplete::Share)
        .action("FShare", &LevelComplete::FShare)
        .action("RateUs", &LevelComplete::RateUs)
        .action("TwoXCoions", &LevelComplete::TwoXCoions)
        .action("ShowKeys", &LevelComplete::ShowKeys)
        .action("PlayVideoToGetKeys", &LevelComplete::PlayVideoToGetKeys)
        .action("CloseSurpriseBox", &LevelComplete::CloseSurpriseBox);
}

void LevelComplete::on_enable() {
    // The bookkeeping belongs to the one completion this screen reports: showing it again
    // (a pause over it, a test) must not bank the coins twice.
    if (opened_) return;
    // Set before open() runs, so an enable arriving while it works returns at the test above.
    opened_ = true;
    open();
}

// The order matters: the level is stepped and stored first, because the theme checks, the reports
// and the delayed prompt all read level_. The column indices are then restored and the coins
// banked before any figure that depends on them is written.
void LevelComplete::open() {
    world().clock().set_time_scale(1.0f);
    if (SoundManager* sm = sound(world())) sm->MusicPlay(LevelComplate);
    themeUnlocked = false;

    Run run = current_run(world());
    // Finishing level 4 makes this 5, and the stepped number goes back into the stored run. A race
    // keeps its number, since it does not advance a theme.
    if (!run.race) ++run.level;
    theme_ = run.theme;
    level_ = run.level;
    race_ = run.race;
    store_run(world(), run);
    saveLevel();

    // The cases compare the stepped level. In theme 1, finishing level 2 gives 3 and announces the
    // half-way popup, and finishing level 4 gives 5 and unlocks theme 2. Theme 3 needs one level
    // more for each step. Theme 4 has no successor here and falls to the default.
    switch (theme_) {
        case 1:
            if (level_ == 3) invoke(0.5f, &LevelComplete::popuphalf);
            if (level_ > 4) UnlockCaveTheme();
            break;
        case 2:
            if (level_ == 3) invoke(0.5f, &LevelComplete::popuphalf);
            if (level_ > 4) UnlockSnowTheme();
            break;
        case 3:
            if (level_ == 4) invoke(0.5f, &LevelComplete::popuphalf);
            if (level_ > 5) UnlockLavaTheme();
            break;
        default:
            break;
    }

    engine::PreferenceStore* prefs = prefs_of(world());
    if (prefs) {
        prefs::ensure_float(*prefs, keys::Percent, 0.0f);
        prefs::ensure_float(*prefs, keys::MultiPlayerPercent, 0.0f);
    }
    keyCount = 0;
    KeyIndex = 0;
    ExtraKeyIndex = 0;
    extraKeysCollected = false;
    // The columns outlive the screen, so a set continues where the last gift panel stopped.
    // Clamping to 0..6 keeps a bad stored value from indexing past a row of the reward table.
    if (prefs && prefs->has(keys::KeyIndex)) KeyIndex = std::clamp(prefs->get_int(keys::KeyIndex), 0, kColumns - 1);
    if (prefs && prefs->has(keys::ExtraKeyIndex)) {
        ExtraKeyIndex = std::clamp(prefs->get_int(keys::ExtraKeyIndex), 0, kColumns - 1);
    }

    const Figures f = run_figures(world());
    coins_ = f.coins;
    set_text(Coins, std::to_string(coins_));
    // Without a preference store nothing is banked, and the balance shown is just this level's
    // coins.
    const int balance = prefs ? prefs::add_int(*prefs, keys::TotalCoins, coins_) : coins_;
    set_text(Distance, whole_number_text(f.distance));  // no colon: the rows read alike
    set_text(TotalKeys, std::to_string(prefs ? prefs->get_int(keys::TotalKeys, 0) : 0));
    set_text(CoinsText, std::to_string(balance));
    set_text(diamondearnings, std::to_string(f.diamonds));
    set_text(watchVideoCoinsText, std::to_string(3 * coins_));

    updateKeysData();
    FillProgressBar();

    // How this run stands against the level's ghost, under the figures.
    if (GhostRun* ghost = GhostRun::Instance(world())) ghost->show_result_on(game_object());
    report_page(world(), "LEVEL completed");
    report_page(world(), "LEVEL completed Diamonds-" + std::to_string(f.diamonds));
    report_page(world(), "LEVEL completed Level no" + std::to_string(level_));
    // A race runs a random finished level: it is no milestone to ask about.
    if (!race_) invoke(kPromptDelay, &LevelComplete::ShowLevelPrompts);
}

// Runs 1.5 s after opening, when a button may already have been tapped; a prompt must not appear
// over a scene change. level_ was stepped on opening, so the level just finished is one less.
void LevelComplete::ShowLevelPrompts() {
    if (leaving_) return;
    if (Prompts* prompts = Prompts::Instance(world())) prompts->ShowLevelPrompts(level_ - 1);
}

// Theme numbers without a preference key store nothing, which covers a run started with no theme
// chosen.
void LevelComplete::saveLevel() {
    engine::PreferenceStore* prefs = prefs_of(world());
    if (prefs == nullptr || keys::theme_key(theme_).empty()) {
        engine::log::info("level complete: no theme chosen, so no level is stored");
        return;
    }
    // A replayed or raced level must not take the theme's progress back.
    run_rules::store_level(*prefs, theme_, level_);
}

// A theme counts as unlocked once its key holds a level above 0. Such a theme is left untouched,
// which keeps its progress and leaves themeUnlocked false, so replaying an early level does not
// lead to the unlock page again. A newly unlocked theme starts at level 1.
void LevelComplete::unlock(int theme) {
    engine::PreferenceStore* prefs = prefs_of(world());
    const std::string_view key = keys::theme_key(theme);
    if (prefs == nullptr || key.empty()) return;
    if (prefs->has(key) && prefs::level(*prefs, key) > 0) return;
    themeUnlocked = true;
    prefs->set_int(key, 1);
}

void LevelComplete::UnlockCaveTheme() { unlock(2); }
void LevelComplete::UnlockSnowTheme() { unlock(3); }
void LevelComplete::UnlockLavaTheme() { unlock(4); }

// Replaces the whole table, so values set on the field in the scene do not survive opening.
void LevelComplete::updateKeysData() { KeysDataList = kRewardTable; }

// Moves the bar from the stored percentage to one step further and stores the result at once; only
// the display is animated. With 50 stored, the bar starts at 0.5 and fills to 0.75, the text runs
// from "50%" to "75%", and 75 is stored.
void LevelComplete::FillProgressBar() {
    engine::World& w = world();
    w.clock().set_time_scale(1.0f);
    // Only this screen's own animations restart; the rest of the game keeps its tweens.
    kill_tweens_of(w, rays);
    if (giftprogressbar) kill_tweens_of(w, giftprogressbar->game_object().ref());
    if (PercentText) kill_tweens_of(w, PercentText->game_object().ref());

    engine::PreferenceStore* prefs = prefs_of(w);
    // Races fill a bar of their own, so they neither speed up nor reset the one for normal levels.
    const std::string_view key = race_ ? keys::MultiPlayerPercent : keys::Percent;
    float old = prefs ? prefs->get_float(key, 0.0f) : 0.0f;
    // A stored 100 is a finished bar and starts over, so the next step gives 25 and not 125. NaN
    // or infinity would never step to a usable value and is treated the same way.
    if (old == 100.0f || !std::isfinite(old)) old = 0.0f;
    value = old;
    ProgressPercent = old + kProgressStep;
    if (engine::UiImage* bar = giftprogressbar.get()) bar->set_fill_amount(old / 100.0f);
    set_text(PercentText, percent_number(old) + "%");

    engine::TweenManager* tw = tweens(w);
    if (tw && PercentText) engine::tween_text(*tw, *PercentText, percent_number(ProgressPercent) + "%", 2.0f);
    // Written before the animation ends, so leaving the screen early does not lose the step.
    if (prefs) prefs->set_float(key, ProgressPercent);
    if (tw && giftprogressbar) {
        engine::tween_fill(*tw, *giftprogressbar, ProgressPercent / 100.0f, 1.0f).delay(0.25f).unscaled();
    }
    // Stepping from 75 lands here: the bar still animates to full, the gift opens after 1 s, and
    // the stored value goes back to 0 for the next completion. The reset must follow the write
    // above, which would otherwise put 100 back.
    if (ProgressPercent >= 100.0f) {
        invoke(1.0f, &LevelComplete::ShowGiftBox);
        if (prefs) prefs->set_float(key, 0.0f);
    }
    if (GameObject* r = rays.get()) spin(w, *r);
    // Timed on the ad manager, which outlives the level: leaving the screen within the
    // second (Next, Home, Retry) must not cancel the advertisement.
    if (ADManager* ads = ADManager::Instance(world())) {
        // The callback holds the world and not this screen, because the screen may be destroyed
        // before it fires.
        ads->invoke(1.0f, [&w = world()] { show_interstitial(w); });
    } else {
        engine::log::info("level complete: no ad manager, so no interstitial");
    }
}

void LevelComplete::popuphalf() {
    if (!links(world()).menu->ShowHalfThemeUnlock()) {
        engine::log::info("next theme half-way unlocked: no menu canvas to show the popup on");
        return;
    }
    engine::log::info("next theme half-way unlocked: popup");
}

// Each way out calls this first and stops when it returns false, so a double tap cannot ask for
// two scenes. Whoever gets true owns the screen's exit and must clear leaving_ if the load is
// refused on the spot.
bool LevelComplete::begin_leaving(const char* what) {
    if (leaving_) {
        engine::log::info("level complete: {} ignored, the screen is already being left", what);
        return false;
    }
    leaving_ = true;
    world().clock().set_time_scale(1.0f);  // the next scene starts at normal speed
    // Covers a load that is accepted and fails later: clearing leaving_ makes the buttons work
    // again. The subscription is kept in a member so that it lasts beyond this call.
    leave_failed_ = on_load_failed(world(), [this] {
        if (!leaving_) return;
        engine::log::info("level complete: the scene asked for did not load; the screen's buttons work again");
        leaving_ = false;
    });
    return true;
}

// Picks the first destination that applies: the menu after a race, the multiplayer unlock page,
// the theme unlock page, then the next level's scene. The multiplayer page wins when both unlocks
// are due.
void LevelComplete::Next() {
    if (!begin_leaving("Next")) return;
    if (SoundManager* sm = sound(world())) sm->NextBtnSound();
    engine::World& w = world();
    if (race_) {
        back_to_menu(w, MenuLink::Return::MenuPage);
        return;
    }
    engine::PreferenceStore* prefs = prefs_of(w);
    // The key must exist and hold 0; a missing key does not count as not yet shown. The page is
    // due when the stored Forest level is exactly 6 or the Cave level exactly 2.
    if (prefs && prefs->has(keys::MultiPlayerShown) && prefs->get_int(keys::MultiPlayerShown) == 0 &&
        (prefs::level(*prefs, keys::Forest) == 6 || prefs::level(*prefs, keys::Cave) == 2)) {
        back_to_menu(w, MenuLink::Return::MultiplayerUnlock);
        return;
    }
    // Past the last level the next theme starts at level 1, and the themes wrap around: 2 % 4 + 1
    // is 3, while 4 % 4 + 1 is 1. The run is stored before the unlock test below, so the detour
    // through the menu already finds the new theme.
    if (level_ > kLastLevel) {
        theme_ = theme_ % 4 + 1;
        level_ = 1;
        store_run(world(), {theme_, level_, race_});
    }
    if (themeUnlocked) {
        back_to_menu(w, MenuLink::Return::ThemeUnlock);
        return;
    }
    // The level about to start is the theme's level, and a higher stored one stays.
    if (prefs) run_rules::store_level(*prefs, theme_, level_);
    const std::string scene = run_rules::scene_of(theme_, level_);
    // Handles a load refused immediately; one that fails later reaches the callback set in
    // begin_leaving().
    if (!load_scene(w, scene)) {
        engine::log::warn("level complete: no scene \"{}\" to go on to", scene);
        leaving_ = false;
    }
}

// After a race there is no level map to return to, so the menu page opens instead.
void LevelComplete::Home() {
    if (!begin_leaving("Home")) return;
    if (engine::PreferenceStore* prefs = prefs_of(world())) prefs->set_int(keys::Home, 1);
    back_to_menu(world(), race_ ? MenuLink::Return::MenuPage : MenuLink::Return::LevelMap);
    if (SoundManager* sm = sound(world())) sm->BtnSound();
}

void LevelComplete::retry() {
    if (!begin_leaving("Retry")) return;
    auto* scenes = world().service<engine::SceneManager>();
    // Reloads whatever scene is active. Without a scene manager, or when the load is refused, the
    // buttons are released again.
    if (scenes == nullptr || !scenes->load(scenes->active_scene())) leaving_ = false;
}

void LevelComplete::WatchVideo() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
    if (tripled_ || leaving_) {
        engine::log::info("level complete: 3X ignored, {}", tripled_ ? "already rewarded" : "the screen is being left");
        return;
    }
    // The video can outlast the screen, so the callback captures the world and lcreward() looks
    // for the screen when the reward arrives.
    show_rewarded(world(), "level complete 3X", [&w = world()] { lcreward(w); });
}

void LevelComplete::lcreward(engine::World& world) {
    if (LevelComplete* lc = live_screen(world, "level complete 3X")) lc->Add3XCoinsAfterWatchVideo();
}

void LevelComplete::Add3XCoinsAfterWatchVideo() {
    if (tripled_) {
        engine::log::info("level complete: a second 3X reward is ignored");
        return;
    }
    // Set before Next(), so the reward stays used up even if the scene change fails and the
    // buttons come back.
    tripled_ = true;
    if (engine::PreferenceStore* prefs = prefs_of(world())) {
        set_text(CoinsText, std::to_string(prefs::add_int(*prefs, keys::TotalCoins, 3 * coins_)));
    }
    // The reward leads straight on. If another way out was taken while the video ran,
    // begin_leaving() refuses this one and the coins stay credited.
    Next();
}

void LevelComplete::Share() { ServiceHub::get(world()).NativeShareGame(NativeShare::COMMON); }
void LevelComplete::FShare() { ServiceHub::get(world()).NativeShareGame(NativeShare::FACEBOOK); }

void LevelComplete::RateUs() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
}

void LevelComplete::TwoXCoions() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
}

// --- gift panel ------------------------------------------------------------------------------

void LevelComplete::ShowGiftBox() {
    show(RewardPanel, true);
    show(rewardHolder, true);
    show(SurpriseHolder, false);
    if (GameObject* r = rays1.get()) spin(world(), *r);
    show(giftObject, true);
    if (GameObject* g = giftObject.get()) pulse(world(), *g);
    show(keyObject, false);
    // The visible claim button also marks the gift as unclaimed: ShowKeys() refuses to run once it
    // is hidden.
    show(claimButton, true);
}

// Claims the gift: it wobbles, grows while fading out, and the key picture takes its place before
// the boxes appear. Twelve swings of 0.15 s take 1.8 s and the fade 0.4 s, so the key shows after
// about 2.2 s.
void LevelComplete::ShowKeys() {
    if (!shown(claimButton)) {
        engine::log::info("level complete: the gift was already claimed");
        return;
    }
    show(keyObject, false);
    show(claimButton, false);
    engine::World& w = world();
    engine::TweenManager* tw = tweens(w);
    GameObject* gift = giftObject.get();
    if (gift && tw) {
        // The endless-looking pulse from ShowGiftBox() works on the same object and would fight
        // the wobble, so it is stopped first. The swing then starts at 10 degrees and goes to -10
        // and back.
        tw->kill_target(gift);
        gift->set_local_rotation({0.0f, 0.0f, 10.0f});
        // The callbacks run later, when the screen may be gone. They resolve this reference anew
        // each time and do nothing if it is empty.
        const engine::Ref<LevelComplete> self = ref<LevelComplete>();
        tween_local_rotation(*tw, *gift, -10.0f, 0.15f)
            .ease(engine::Ease::Linear)
            .loops(12, engine::LoopType::Yoyo)
            .unscaled()
            .on_complete([self, tw] {
                LevelComplete* lc = self.get();
                GameObject* g = lc ? lc->giftObject.get() : nullptr;
                if (g == nullptr) return;
                g->set_local_rotation({0.0f, 0.0f, 0.0f});
                engine::tween_scale(*tw, *g, {3.0f, 3.0f, 1.0f}, 0.4f).ease(engine::Ease::Linear).unscaled();
                engine::UiImage* img = g->get_component<engine::UiImage>();
                // Without an image there is nothing to fade and no fade callback to wait for, so
                // the key is shown right away.
                if (img == nullptr) {
                    show(lc->keyObject, true);
                    lc->invoke(2.5f, &LevelComplete::ShowSurpriseBox);
                    return;
                }
                engine::tween_fade(*tw, *img, 0.0f, 0.4f)
                    .ease(engine::Ease::Linear)
                    .unscaled()
                    .on_complete([self] {
                        if (LevelComplete* l = self.get()) {
                            show(l->keyObject, true);
                            l->invoke(2.5f, &LevelComplete::ShowSurpriseBox);
                        }
                    });
            });
    }
    if (GameObject* key = keyObject.get()) pulse(w, *key);
    // Brings the boxes up even when there is no gift object or tween manager to run the chain
    // above. With the animation, this call comes at 4.0 s and the chained one at about 4.7 s,
    // where it finds the boxes already shown.
    invoke(4.0f, &LevelComplete::ShowSurpriseBox);
}

void LevelComplete::ShowSurpriseBox() {
    // Called twice by the claim; once the boxes show, the extra-keys offer a third box may
    // already have brought up must stay.
    if (shown(SurpriseHolder)) return;
    show(rewardHolder, false);
    show(SurpriseHolder, true);
    show(ExtraKeys, false);
    show(Closebutton, false);
    update_boxes_title();
}

void LevelComplete::OnThreeKeysCollected() {
    show(ExtraKeys, true);
    show(Closebutton, true);
}

// The offer can be taken once per screen. The reward goes through the world like the triple coins,
// since the screen may be gone when the video ends.
void LevelComplete::PlayVideoToGetKeys() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
    if (extraKeysCollected) {
        engine::log::info("level complete: the extra keys were already earned");
        return;
    }
    show_rewarded(world(), "gift extra keys", [&w = world()] { keysreward(w); });
}

void LevelComplete::keysreward(engine::World& world) {
    if (LevelComplete* lc = live_screen(world, "gift extra keys")) lc->GetExtraKeys();
}

// Checked again when the reward arrives, because things may have changed during the video. Fewer
// than three opened boxes means regular keys are left, and a closed panel has no boxes to open.
void LevelComplete::GetExtraKeys() {
    if (extraKeysCollected || keyCount < 3 || !shown(RewardPanel)) {
        engine::log::info("level complete: extra keys ignored (already earned, or the boxes are not ready)");
        return;
    }
    show(ExtraKeys, false);
    show(Closebutton, false);
    extraKeysCollected = true;
    // Extra boxes count on from 3, which selects rows 3 to 5 of the reward table and leaves 6 - 3
    // = 3 boxes to open.
    keyCount = 3;
    update_boxes_title();
}

// Hides only the panel; the result screen and its buttons stay. An extra-keys reward arriving
// after this is refused by GetExtraKeys().
void LevelComplete::CloseSurpriseBox() { show(RewardPanel, false); }

// With regular keys, one opened box leaves 3 - 1 = 2; with the extra keys, a count of 4 leaves 6 -
// 4 = 2. The result never drops below 0. A holder without a "Title" child carrying a text is left
// as it is.
void LevelComplete::update_boxes_title() {
    GameObject* holder = SurpriseHolder.get();
    GameObject* title = holder ? holder->find_child("Title") : nullptr;
    auto* text = title ? title->get_component<engine::UiText>() : nullptr;
    if (text == nullptr) return;
    // Three keys open three boxes; the extra keys three more.
    const int left = std::max(0, (extraKeysCollected ? 6 : 3) - keyCount);
    if (left == 0) {
        set_localized_text(*text, "All keys used!");
    } else {
        set_localized_text(*text, left == 1 ? "Open {0} box!" : "Open {0} boxes!", {std::to_string(left)});
    }
}

}  // namespace game
