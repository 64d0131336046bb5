#include "menus/main_menu/main_menu.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "menus/common/menu_link.h"
#include "menus/level_map/level_selection.h"
#include "menus/main_menu/loading.h"
#include "menus/sound/sound_manager.h"
#include "persistence/persistence.h"
#include "services/hub/service_hub.h"

#include <array>
#include <string_view>

namespace game {

MainMenu* MainMenu::Instance = nullptr;

namespace {

constexpr const char* kMenuScene = "MainMenu";
constexpr const char* kCameraName = "Main Camera";
constexpr const char* kReachedPage = "MENU PAGE";
constexpr std::int32_t kVideoCoins = 100;
// A theme key far beyond the last level is damaged data: the race list stops growing there.
constexpr int kMaxRaceLevelsPerTheme = 1000;

struct ThemeRoute {
    std::string_view prefix;
    std::string_view key;
};
constexpr std::array<ThemeRoute, 4> kRoutes{{{"f", keys::Forest}, {"c", keys::Cave}, {"s", keys::Snow}, {"l", keys::Lava}}};

const ThemeRoute* route_of(int themetag) {
    if (themetag < 1 || themetag > static_cast<int>(kRoutes.size())) return nullptr;
    return &kRoutes[static_cast<std::size_t>(themetag - 1)];
}

void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* obj = o.get()) obj->set_active(on);
}

SoundManager* sound() { return SoundManager::Instance; }

/// The level and settings code reach the surviving menu through this while it lives.
class MainMenuLink final : public MenuLink {
public:
    void ActivateMultiplayer() override {
        if (MainMenu* m = MainMenu::Instance) m->ActivateMultiplayer();
    }
    void HideLoadingPage() override {
        if (MainMenu* m = MainMenu::Instance) show(m->LoadingPage, false);
    }
    bool multiPlayerSelected() const override { return MainMenu::Instance && MainMenu::Instance->multiPlayerSelected; }
    void ShowMenuPage() override {
        if (MainMenu* m = MainMenu::Instance) show(m->MenuPage, true);
    }
    void AddCamera() override {
        if (MainMenu* m = MainMenu::Instance) m->AddCamera();
    }
    int Themetag() const override { return MainMenu::Instance ? MainMenu::Instance->Themetag : 0; }
    int currentLevel() const override { return MainMenu::Instance ? MainMenu::Instance->currentLevel : 0; }
};

MainMenuLink g_link;
MenuLink* g_previous_link = nullptr;

void install_link() {
    if (MenuLink::get() == &g_link) return;
    g_previous_link = MenuLink::get();
    MenuLink::get() = &g_link;
}

void restore_link() {
    if (MenuLink::get() != &g_link) return;  // someone installed another one since: theirs stays
    MenuLink::get() = g_previous_link;
    g_previous_link = nullptr;
}

}  // namespace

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
    race_rng_.seed(static_cast<std::uint32_t>(world().random_seed() * 0x9E3779B97F4A7C15ull >> 32));
    // Every main-menu scene applies the stored volumes, even the copy that is thrown away.
    auto* prefs = world().service<engine::PreferenceStore>();
    if (SoundManager* sm = sound(); sm != nullptr && prefs != nullptr) {
        if (prefs->has(keys::MusicVolume) && sm->MuiscAudioSource) {
            sm->MuiscAudioSource->set_volume(prefs->get_float(keys::MusicVolume, 1.0f));
        }
        if (prefs->has(keys::SoundVolume) && sm->SoundAudioSource) {
            sm->SoundAudioSource->set_volume(prefs->get_float(keys::SoundVolume, 1.0f));
        }
    }
    if (Instance != nullptr && Instance != this) {
        // The menu canvas of the first main-menu scene survives; this copy must never run.
        // Hiding it first keeps its pages (and this component) from waking or starting.
        duplicate_ = true;
        engine::log::info("MainMenu: a menu canvas is alive already; the new copy '{}' is dropped",
                          game_object().path());
        set_enabled(false);
        game_object().set_active(false);
        world().destroy(game_object());
        return;
    }
    Instance = this;
    engine::GameObject* root = &game_object();
    while (root->parent() != nullptr) root = root->parent();
    root->set_persistent(true);
    install_link();
}

void MainMenu::start() {
    if (duplicate_) return;
    show(MenuPage, true);
    ActivateMultiplayer();
    if (SoundManager* sm = sound()) sm->MusicPlay(MenuBG);
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::ensure_int(*prefs, keys::MultiPlayerShown, 0);
    ServiceHub::get()->SetReachedPage(kReachedPage);
    updateCamera();
}

void MainMenu::on_destroy() {
    if (Instance != this) return;
    Instance = nullptr;
    restore_link();
}

MainMenu::~MainMenu() {
    if (Instance == this) {
        Instance = nullptr;
        restore_link();
    }
}

int MainMenu::scene_number(int levelNum) {
    if (levelNum < 1) {
        // No scene 0 exists; a level number this low is a bug upstream, not a reason to fail.
        engine::log::warn("MainMenu: level {} has no scene; scene 1 is used", levelNum);
        return 1;
    }
    if (levelNum < 11) return levelNum;
    const int n = levelNum % 10;
    return n == 0 ? 10 : n;
}

std::string MainMenu::getSceneName(int levelNum) {
    const ThemeRoute* route = route_of(Themetag);
    if (route == nullptr) return "f1";
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        // A stored level never goes down: going on from level 50 of one theme to level 1 of
        // the next must not throw away progress the player already made in that theme.
        const bool stored = prefs->has(route->key);
        const std::int32_t before = stored ? prefs->get_int(route->key) : 0;
        if (!stored || levelNum >= before) {
            prefs->set_int(route->key, levelNum);
        } else {
            engine::log::info("MainMenu: {} stays at level {} (level {} is being played)", route->key, before,
                              levelNum);
        }
    }
    return std::string(route->prefix) + std::to_string(scene_number(levelNum));
}

std::vector<std::string> MainMenu::multiplayer_levels() const {
    std::vector<std::string> out;
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr) return out;
    for (const ThemeRoute& r : kRoutes) {
        int k = prefs->get_int(r.key);
        if (k - 1 > kMaxRaceLevelsPerTheme) {
            engine::log::warn("MainMenu: {} holds {}; the race list takes its first {} levels", r.key, k,
                              kMaxRaceLevelsPerTheme);
            k = kMaxRaceLevelsPerTheme + 1;
        }
        for (int level = 1; level < k; ++level) out.push_back(std::string(r.prefix) + std::to_string(scene_number(level)));
    }
    return out;
}

std::string MainMenu::GetRandomLevelForMultiplayer() {
    const std::vector<std::string> levels = multiplayer_levels();
    if (levels.empty()) {
        engine::log::warn("MainMenu: no level completed yet; the race runs on f1");
        return "f1";
    }
    // Multiply-shift maps a 32-bit draw onto the list the same way on every platform.
    const auto n = static_cast<std::uint64_t>(levels.size());
    const auto index = static_cast<std::size_t>((static_cast<std::uint64_t>(race_rng_()) * n) >> 32);
    return levels[index];
}

void MainMenu::ActivateMultiplayer() {
    auto* prefs = world().service<engine::PreferenceStore>();
    bool open = false;
    if (prefs != nullptr) {
        const bool forest = prefs->has(keys::Forest) && prefs->get_int(keys::Forest) > 5;
        const bool cave = prefs->has(keys::Cave) && prefs->get_int(keys::Cave) > 1;
        open = forest || cave;
    }
    engine::GameObject* button = multiPlayer.get();
    if (button == nullptr) return;
    if (auto* b = button->get_component<engine::Button>()) b->set_interactable(open);
    // The lock badge on the race button tells why it does not react.
    if (engine::GameObject* lock = button->find_child("Lock")) lock->set_active(!open);
}

void MainMenu::AddCamera() { invoke(1.0f, &MainMenu::updateCamera); }

void MainMenu::updateCamera() {
    engine::GameObject* cam = world().find(kCameraName);
    if (cam == nullptr || cam->destroyed()) return;
    if (engine::Canvas* canvas = engine::Canvas::of(game_object())) canvas->renderCamera = cam->ref();
}

void MainMenu::OnPlayBtnClicked() {
    multiPlayerSelected = false;
    show(MenuPage, false);
    show(CharSelPage, true);
    if (SoundManager* sm = sound()) {
        sm->PlayBtnSound();
        sm->MusicPlay(CharSelBG);
    }
}

void MainMenu::OnMultiplayerClicked() {
    if (engine::GameObject* page = LoadingPage.get(); page != nullptr && Loading::loading_now(*page)) {
        engine::log::info("MainMenu: a scene is loading already; the race button is ignored");
        return;
    }
    show(MenuPage, false);
    if (SoundManager* sm = sound()) sm->PlayBtnSound();
    multiPlayerSelected = true;
    if (engine::GameObject* page = LoadingPage.get()) Loading::Open(*page);
}

void MainMenu::OnSettingsClicked() {
    show(MenuPage, false);
    show(SettingsPage, true);
    if (SoundManager* sm = sound()) sm->BtnSound();
}

void MainMenu::MoreGames() {
    if (SoundManager* sm = sound()) sm->BtnSound();
    ServiceHub::get()->MoreGames();
}

void MainMenu::Ach() {
    if (SoundManager* sm = sound()) sm->BtnSound();
    ServiceHub::get()->ShowAcheivments();
}

void MainMenu::LB() {
    if (SoundManager* sm = sound()) sm->BtnSound();
    ServiceHub::get()->ShowLeaderboard();
}

void MainMenu::showThemeUnlock() {
    show(ThemeUnlockPage, true);
    show(LevelSelPage, false);
}

void MainMenu::dismissThemeUnlock() {
    if (SoundManager* sm = sound()) sm->BtnSound();
    show(ThemeUnlockPage, false);
    show(LevelSelPage, true);
    if (engine::GameObject* page = LevelSelPage.get()) {
        if (auto* ls = page->get_component<LevelSelection>()) ls->updateThemes();
    }
}

void MainMenu::showMultiPlayerUnlock() {
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr) return;
    if (prefs->has(keys::MultiPlayerShown) && prefs->get_int(keys::MultiPlayerShown) == 1) return;
    show(MultiplayerUnlockPage, true);
    prefs->set_int(keys::MultiPlayerShown, 1);
}

void MainMenu::dismissMultiplayerUnlock() {
    if (SoundManager* sm = sound()) sm->BtnSound();
    show(MultiplayerUnlockPage, false);
}

void MainMenu::onclosehalftheme() {
    show(halfthemeunlock, false);
    if (SoundManager* sm = sound()) sm->PlayMusic();
}

void MainMenu::AddCoinsOnCharSelScreenAfterVideoWatch() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::add_int(*prefs, keys::TotalCoins, kVideoCoins);
}

void MainMenu::AddCoinsOnLevelSelScreenAfterVideoWatch() {
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::add_int(*prefs, keys::TotalCoins, kVideoCoins);
}

void MainMenu::BackToMenu(Return page) {
    engine::World* world = nullptr;
    if (Instance != nullptr) {
        world = &Instance->world();
    } else if (SoundManager::Instance != nullptr) {
        world = &SoundManager::Instance->world();
    }
    if (world == nullptr) {
        engine::log::error("MainMenu: no world to load the menu in; staying in this scene");
        return;
    }
    BackToMenu(*world, page);
}

void MainMenu::BackToMenu(engine::World& world, Return page) {
    if (auto* scenes = world.service<engine::SceneManager>()) {
        scenes->load(kMenuScene);
    } else {
        engine::log::error("MainMenu: no scene manager; the menu cannot be loaded");
        return;
    }
    MainMenu* m = Instance;
    if (m == nullptr) return;  // a level started alone: the menu scene builds its own canvas
    // The canvas outlives the load, so its pages can be set now. A loading label left over
    // from a level without a HUD must not cover the menu.
    show(m->LoadingPage, false);
    switch (page) {
        case Return::MenuPage:
        case Return::MultiplayerUnlock:
            show(m->MenuPage, true);
            m->ActivateMultiplayer();
            // The result screens' jingle must not go on over the main page; the level map
            // starts its own music, the main page has nothing else that would.
            if (SoundManager* sm = sound()) sm->MusicPlay(m->MenuBG);
            if (page == Return::MultiplayerUnlock) m->showMultiPlayerUnlock();
            break;
        case Return::LevelMap:
            show(m->LevelSelPage, true);
            if (engine::GameObject* p = m->LevelSelPage.get()) {
                if (auto* ls = p->get_component<LevelSelection>()) ls->updateThemes();
            }
            break;
        case Return::ThemeUnlock:
            m->showThemeUnlock();
            break;
    }
    m->AddCamera();
}

}  // namespace game
