#pragma once
// The menu canvas: every menu page and pop-up, kept alive across scene loads so the pages,
// the chosen theme and level and the race-mode flag survive while a level runs. It decides
// which scene a level loads, enables the race-mode button and re-binds the canvas to the
// camera of whichever scene is active.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game_core/game_core.h"
#include "engine/scene/fields.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

class MainMenu : public engine::Component {
public:
    ENGINE_COMPONENT(MainMenu)

    // --- set in the scene --------------------------------------------------------------
    engine::Ref<engine::GameObject> MenuPage;
    engine::Ref<engine::GameObject> SettingsPage;
    engine::Ref<engine::GameObject> CharSelPage;
    engine::Ref<engine::GameObject> LevelSelPage;   ///< carries LevelSelection
    engine::Ref<engine::GameObject> LoadingPage;    ///< carries Loading
    engine::Ref<engine::GameObject> RateUsPage;
    engine::Ref<engine::GameObject> ThemeUnlockPage;
    engine::Ref<engine::GameObject> MultiplayerUnlockPage;
    engine::Ref<engine::GameObject> halfthemeunlock;
    engine::Res<engine::AudioClip> MenuBG;
    engine::Res<engine::AudioClip> CharSelBG;
    engine::Res<engine::AudioClip> LSBg;
    engine::Ref<engine::GameObject> multiPlayer;    ///< the race-mode button

    /// The run state (theme, level, race flag) the canvas carries across scene loads: the
    /// world's one RunState.
    RunState& run() const { return run_state(world()); }

    /// The world's live menu canvas; null until the first main-menu scene is created.
    static MainMenu* Instance(const engine::World& world) { return world.instance<MainMenu>(); }

    static void declare(engine::FieldTable<MainMenu>& t);
    void awake() override;
    void start() override;
    void on_destroy() override;
    ~MainMenu() override;

    // --- operations ----------------------------------------------------------------------
    /// The level-to-scene rule; stores levelNum under the selected theme's key (never
    /// lowering a higher stored level, see the note in the implementation).
    std::string getSceneName(int levelNum);
    /// A random completed level's scene, for a race.
    std::string GetRandomLevelForMultiplayer();
    /// The race list GetRandomLevelForMultiplayer draws from, in order (tests, reports).
    std::vector<std::string> multiplayer_levels() const;
    void ActivateMultiplayer();
    void AddCamera();
    void updateCamera();
    void OnPlayBtnClicked();
    void OnMultiplayerClicked();
    void OnSettingsClicked();
    void MoreGames();
    void Ach();
    void LB();
    void showThemeUnlock();
    void dismissThemeUnlock();
    void showMultiPlayerUnlock();
    void dismissMultiplayerUnlock();
    void onclosehalftheme();
    void AddCoinsOnCharSelScreenAfterVideoWatch();
    void AddCoinsOnLevelSelScreenAfterVideoWatch();

    /// The way back from a level: loads "MainMenu", shows one page with the menu's music,
    /// re-binds the camera. Levels and result screens reach it through the menu link.
    using Return = MenuLink::Return;
    bool BackToMenu(Return page);

    /// The level-to-scene rule alone: scene number 1..10 of a level number.
    static int scene_number(int levelNum) { return run_rules::scene_number(levelNum); }

private:
    class Link;
    std::unique_ptr<MenuLink> link_;  // installed in the world's links while this canvas lives
    bool duplicate_ = false;  // a later copy of the canvas, destroyed during its awake
    std::mt19937 race_rng_;  // race draws, seeded from the run's seed (see World::random_seed)
};

}  // namespace game
