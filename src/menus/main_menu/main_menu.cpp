/*
 * Drives the pages of one canvas that outlives scene loads. Button handlers swap pages, set the
 * race flag in the shared run state and leave the loading itself to the loading page, which calls
 * back here for a scene name: the chosen level's, or one drawn from the levels the store counts as
 * completed. awake has to come first, since it settles which copy of the canvas lives and installs
 * the link that level screens use to return. Sound and store steps are skipped when their service
 * is absent.
 */
#include "menus/main_menu/main_menu.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "menus/level_map/level_selection.h"
#include "menus/main_menu/loading.h"
#include "persistence/persistence.h"
#include "services/services.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"

#include <array>
#include <string_view>

namespace game {

namespace {

constexpr const char* kMenuScene = "MainMenu";
constexpr const char* kCameraName = "Main Camera";
constexpr const char* kReachedPage = "MENU PAGE";
constexpr std::int32_t kVideoCoins = 100;
// A theme key far beyond the last level is damaged data: the race list stops growing there.
constexpr int kMaxRaceLevelsPerTheme = 1000;

// The result can be null, so every caller tests it before use.
SoundManager* sound(const engine::World& w) { return SoundManager::Instance(w); }

}  // namespace

/// The level and result screens reach the surviving canvas through this while it lives.
class MainMenu::Link final : public MenuLink {
public:
    explicit Link(MainMenu& menu) : menu_(menu) {}
    bool BackToMenu(engine::World&, Return page) override { return menu_.BackToMenu(page); }
    void ActivateMultiplayer() override { menu_.ActivateMultiplayer(); }
    void HideLoadingPage() override { show(menu_.LoadingPage, false); }
    bool ShowHalfThemeUnlock() override;

private:
    // The menu owns this link through link_, so the reference stays valid for as long as the link
    // exists.
    MainMenu& menu_;
};

// Pauses the music and grows the pop-up's first child from nothing to full size over one second.
// Without a pop-up it returns false before the music is touched; otherwise the music stays paused
// until onclosehalftheme resumes it.
bool MainMenu::Link::ShowHalfThemeUnlock() {
    engine::GameObject* popup = menu_.halfthemeunlock.get();
    if (popup == nullptr) return false;
    if (SoundManager* sm = sound(menu_.world())) sm->PauseMusic();
    popup->set_active(true);
    if (popup->child_count() > 0) {
        engine::GameObject* box = popup->child(0);
        box->set_local_scale({0.0f, 0.0f, 1.0f});
        if (auto* tw = menu_.world().system<engine::TweenSystem>()) {
            engine::tween_scale(tw->tweens(), *box, {1.0f, 1.0f, 1.0f}, 1.0f).ease(engine::Ease::OutQuad);
        }
    }
    return true;
}

void MainMenu::declare(engine::FieldTable<MainMenu>& t) {
    t.field("MenuPage", &MainMenu::MenuPage)
        .field("SettingsPage", &MainMenu::SettingsPage)
        .field("CharSelPage", &MainMenu::CharSelPage)
        .field("LevelSelPage", &MainMenu::LevelSelPage)
        .field("LoadingPage", &MainMenu::LoadingPage)
        .field("RateUsPage", &MainMenu::RateUsPage)
        .field("ThemeUnlockPage", &MainMenu::ThemeUnlockPage)
        .field("MultiplayerUnlockPage", &MainMenu::MultiplayerUnlockPage)
        .field("halfthemeunlock", &MainMenu::halfthemeunlock)
        .field("MenuBG", &MainMenu::MenuBG)
        .field("CharSelBG", &MainMenu::CharSelBG)
        .field("LSBg", &MainMenu::LSBg)
        .field("multiPlayer", &MainMenu::multiPlayer)
        .action("OnPlayBtnClicked", &MainMenu::OnPlayBtnClicked)
        .action("OnMultiplayerClicked", &MainMenu::OnMultiplayerClicked)
        .action("OnSettingsClicked", &MainMenu::OnSettingsClicked)
        .action("MoreGames", &MainMenu::MoreGames)
        .action("Ach", &MainMenu::Ach)
        .action("LB", &MainMenu::LB)
        .action("showThemeUnlock", &MainMenu::showThemeUnlock)
        .action("dismissThemeUnlock", &MainMenu::dismissThemeUnlock)
        .action("showMultiPlayerUnlock", &MainMenu::showMultiPlayerUnlock)
        .action("dismissMultiplayerUnlock", &MainMenu::dismissMultiplayerUnlock)
        .action("onclosehalftheme", &MainMenu::onclosehalftheme)
        .action("ActivateMultiplayer", &MainMenu::ActivateMultiplayer)
        .action("AddCamera", &MainMenu::AddCamera);
}

void MainMenu::awake() {
    // The shift comes before the narrowing, so the seed is the high half of the 64-bit product: a
    // run seed of 1 gives 0x9E3779B9. Equal run seeds give equal race draws.
    race_rng_.seed(static_cast<std::uint32_t>(world().random_seed() * 0x9E3779B97F4A7C15ull >> 32));
    // Every main-menu scene applies the stored volumes, even the copy that is thrown away.
    auto* prefs = world().service<engine::PreferenceStore>();
    if (SoundManager* sm = sound(world()); sm != nullptr && prefs != nullptr) {
        // Without a stored value the manager keeps its own volume; the 1.0 default is not applied.
        if (prefs->has(keys::MusicVolume)) sm->set_music_volume(prefs->get_float(keys::MusicVolume, 1.0f));
        if (prefs->has(keys::SoundVolume)) sm->set_effects_volume(prefs->get_float(keys::SoundVolume, 1.0f));
    }
    if (MainMenu* live = Instance(world()); live != nullptr && live != this) {
        // The menu canvas of the first main-menu scene survives; this copy must never run.
        // Hiding it first keeps its pages (and this component) from waking or starting.
        duplicate_ = true;
        engine::log::info("MainMenu: a menu canvas is alive already; the new copy '{}' is dropped",
                          game_object().path());
        set_enabled(false);
        game_object().set_active(false);
        world().destroy(game_object());
        // Returning here leaves the instance, the links and the run state pointing at the live
        // canvas.
        return;
    }
    world().set_instance(this);
    // The canvas may sit below other objects, so the persistent mark goes on its topmost ancestor.
    engine::GameObject* root = &game_object();
    while (root->parent() != nullptr) root = root->parent();
    root->set_persistent(true);
    link_ = std::make_unique<Link>(*this);
    // The links get a raw pointer while link_ keeps ownership, so on_destroy has to withdraw it
    // before the link dies.
    links(world()).menu = link_.get();
    run().on_menu = true;
}

void MainMenu::start() {
    if (duplicate_) return;
    show(MenuPage, true);
    ActivateMultiplayer();
    if (SoundManager* sm = sound(world())) sm->MusicPlay(MenuBG);
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::ensure_int(*prefs, keys::MultiPlayerShown, 0);
    ServiceHub::get(world()).SetReachedPage(kReachedPage);
    updateCamera();
}

void MainMenu::on_destroy() {
    // A dropped copy is destroyed too; without this test it would unregister the canvas that is
    // still alive.
    if (Instance(world()) != this) return;
    world().drop_instance(this);
    links(world()).drop_menu(link_.get());
    run().on_menu = false;
}

MainMenu::~MainMenu() = default;

// A theme without a letter falls back to f1 and returns before the store is touched, so no
// progress is written for it. Otherwise the level is recorded as soon as its scene is asked for,
// not when it is completed.
std::string MainMenu::getSceneName(int levelNum) {
    const int theme = run().Themetag;
    if (run_rules::theme_letter(theme) == '\0') return "f1";
    if (auto* prefs = world().service<engine::PreferenceStore>()) run_rules::store_level(*prefs, theme, levelNum);
    return run_rules::scene_of(theme, levelNum);
}

// A stored value is the level reached, so the levels below it count as completed. If theme 1 holds
// 4 and theme 2 holds 1, the list has levels 1, 2 and 3 of theme 1 and nothing of theme 2.
std::vector<std::string> MainMenu::multiplayer_levels() const {
    std::vector<std::string> out;
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr) return out;
    for (int theme = 1; theme <= run_rules::kThemeCount; ++theme) {
        const std::string_view key = keys::theme_key(theme);
        int k = prefs::level(*prefs, key);
        if (k - 1 > kMaxRaceLevelsPerTheme) {
            engine::log::warn("MainMenu: {} holds {}; the race list takes its first {} levels", key, k,
                              kMaxRaceLevelsPerTheme);
            // The loop below stops at k - 1, so 1001 yields exactly 1000 levels.
            k = kMaxRaceLevelsPerTheme + 1;
        }
        for (int level = 1; level < k; ++level) out.push_back(run_rules::scene_of(theme, level));
    }
    return out;
}

std::string MainMenu::GetRandomLevelForMultiplayer() {
    // The list is rebuilt for each draw, so progress made since the last race counts at once.
    const std::vector<std::string> levels = multiplayer_levels();
    if (levels.empty()) {
        engine::log::warn("MainMenu: no level completed yet; the race runs on f1");
        return "f1";
    }
    // The race button opens only after several levels, but the store can say otherwise.
    if (levels.size() < 2) engine::log::warn("MainMenu: only {} completed; the race runs on it", levels.front());
    // Multiply-shift maps a 32-bit draw onto the list the same way on every platform.
    const auto n = static_cast<std::uint64_t>(levels.size());
    // The index is always below n, so it needs no range check. With n = 4, a draw of 0x80000000
    // gives 2 and the largest draw, 0xFFFFFFFF, gives 3.
    const auto index = static_cast<std::size_t>((static_cast<std::uint64_t>(race_rng_()) * n) >> 32);
    return levels[index];
}

// Opens racing once the stored Forest level is at least 6 or the Cave level at least 2, that is,
// after five completed levels in the first or one in the second. Without a store it stays locked.
// The result is not cached, so this must run again whenever progress may have changed.
void MainMenu::ActivateMultiplayer() {
    auto* prefs = world().service<engine::PreferenceStore>();
    bool open = false;
    if (prefs != nullptr) {
        const bool forest = prefs->has(keys::Forest) && prefs::level(*prefs, keys::Forest) > 5;
        const bool cave = prefs->has(keys::Cave) && prefs::level(*prefs, keys::Cave) > 1;
        open = forest || cave;
    }
    engine::GameObject* button = multiPlayer.get();
    if (button == nullptr) return;
    if (auto* b = button->get_component<engine::Button>()) b->set_interactable(open);
    // The lock badge on the race button tells why it does not react.
    if (engine::GameObject* lock = button->find_child("Lock")) lock->set_active(!open);
}

// The delay gives a scene that was just loaded time to bring in its own camera before the lookup.
void MainMenu::AddCamera() { invoke(1.0f, &MainMenu::updateCamera); }

void MainMenu::updateCamera() {
    engine::GameObject* cam = world().find(kCameraName);
    // With no live camera the canvas keeps its previous binding. The destroyed test turns away a
    // camera that can still be found although it is already on its way out.
    if (cam == nullptr || cam->destroyed()) return;
    if (engine::Canvas* canvas = engine::Canvas::of(game_object())) canvas->renderCamera = cam->ref();
}

void MainMenu::OnPlayBtnClicked() {
    // The loading page reads this flag to choose between the level's scene and a random one, so a
    // flag left over from a race has to be cleared here.
    run().multiPlayerSelected = false;
    show(MenuPage, false);
    show(CharSelPage, true);
    if (SoundManager* sm = sound(world())) {
        sm->PlayBtnSound();
        sm->MusicPlay(CharSelBG);
    }
}

void MainMenu::OnMultiplayerClicked() {
    // This check must precede every change below. The loading page reads the race flag after a
    // delay, and again if the load fails, so setting it during a level's load could swap the scene
    // or lead back to the wrong page.
    if (engine::GameObject* page = LoadingPage.get(); page != nullptr && Loading::loading_now(*page)) {
        engine::log::info("MainMenu: a scene is loading already; the race button is ignored");
        return;
    }
    show(MenuPage, false);
    if (SoundManager* sm = sound(world())) sm->PlayBtnSound();
    run().multiPlayerSelected = true;
    if (engine::GameObject* page = LoadingPage.get()) Loading::Open(*page);
}

void MainMenu::OnSettingsClicked() {
    show(MenuPage, false);
    show(SettingsPage, true);
    if (SoundManager* sm = sound(world())) sm->BtnSound();
}

void MainMenu::MoreGames() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
    ServiceHub::get(world()).MoreGames();
}

void MainMenu::Ach() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
    ServiceHub::get(world()).ShowAcheivments();
}

void MainMenu::LB() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
    ServiceHub::get(world()).ShowLeaderboard();
}

void MainMenu::showThemeUnlock() {
    show(ThemeUnlockPage, true);
    show(LevelSelPage, false);
}

void MainMenu::dismissThemeUnlock() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
    show(ThemeUnlockPage, false);
    show(LevelSelPage, true);
    // The map refreshes its themes whenever it comes back, just as BackToMenu does for LevelMap.
    if (engine::GameObject* page = LevelSelPage.get()) {
        if (auto* ls = page->get_component<LevelSelection>()) ls->updateThemes();
    }
}

// Shows the race notice once: the stored 1 makes later calls return early. Without a store nothing
// is shown, since the showing could not be remembered.
void MainMenu::showMultiPlayerUnlock() {
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr) return;
    if (prefs->has(keys::MultiPlayerShown) && prefs->get_int(keys::MultiPlayerShown) == 1) return;
    show(MultiplayerUnlockPage, true);
    prefs->set_int(keys::MultiPlayerShown, 1);
}

void MainMenu::dismissMultiplayerUnlock() {
    if (SoundManager* sm = sound(world())) sm->BtnSound();
    show(MultiplayerUnlockPage, false);
}

// Counterpart of ShowHalfThemeUnlock, which paused the music.
void MainMenu::onclosehalftheme() {
    show(halfthemeunlock, false);
    if (SoundManager* sm = sound(world())) sm->PlayMusic();
}

void MainMenu::AddCoinsOnCharSelScreenAfterVideoWatch() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::add_int(*prefs, keys::TotalCoins, kVideoCoins);
}

void MainMenu::AddCoinsOnLevelSelScreenAfterVideoWatch() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::add_int(*prefs, keys::TotalCoins, kVideoCoins);
}

// Returns false with the pages untouched when there is no scene manager or the load is refused.
// The loaded scene brings its own copy of the canvas, which awake drops, so this one goes on
// serving.
bool MainMenu::BackToMenu(Return page) {
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) {
        engine::log::error("MainMenu: no scene manager; the menu cannot be loaded");
        return false;
    }
    if (!scenes->load(kMenuScene)) return false;
    MainMenu* m = this;
    // The canvas outlives the load, so its pages can be set now. A loading label left over
    // from a level without a HUD must not cover the menu.
    show(m->LoadingPage, false);
    switch (page) {
        // Both cases open the main page; MultiplayerUnlock then adds the one-time notice on top.
        case Return::MenuPage:
        case Return::MultiplayerUnlock:
            show(m->MenuPage, true);
            // The level just left may have raised the stored progress, so the lock is worked out
            // again.
            m->ActivateMultiplayer();
            // The result screens' jingle must not go on over the main page; the level map
            // starts its own music, the main page has nothing else that would.
            if (SoundManager* sm = sound(world())) sm->MusicPlay(m->MenuBG);
            if (page == Return::MultiplayerUnlock) m->showMultiPlayerUnlock();
            break;
        case Return::LevelMap:
            show(m->LevelSelPage, true);
            if (engine::GameObject* p = m->LevelSelPage.get()) {
                if (auto* ls = p->get_component<LevelSelection>()) ls->updateThemes();
            }
            break;
        case Return::ThemeUnlock:
            // This hides the level map as well; dismissThemeUnlock brings it back.
            m->showThemeUnlock();
            break;
    }
    // The canvas outlived the camera it was bound to, so every return needs a new binding,
    // whichever page was chosen.
    m->AddCamera();
    return true;
}

}  // namespace game
