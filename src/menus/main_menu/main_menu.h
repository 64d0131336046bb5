#pragma once
// The menu canvas: every menu page and pop-up, kept alive across scene loads so the pages,
// the chosen theme and level and the race-mode flag survive while a level runs. It decides
// which scene a level loads, enables the race-mode button and re-binds the canvas to the
// camera of whichever scene is active.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/resources.h"

#include <cstdint>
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

    // --- run state (memory only) -------------------------------------------------------
    bool multiPlayerSelected = false;
    int Themetag = 0;       ///< 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"; 0 none yet
    int currentLevel = 0;   ///< 1..50 (51 after the last level of a theme)

    /// The live menu canvas; null until the first main-menu scene is created.
    static MainMenu* Instance;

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

    /// The way back from a level: loads "MainMenu", shows one page, re-binds the camera.
    enum class Return { MenuPage, LevelMap, ThemeUnlock, MultiplayerUnlock };
    /// Without a world it uses the menu's, else the sound service's (a level started alone).
    static void BackToMenu(Return page);
    static void BackToMenu(engine::World& world, Return page);

    /// The level-to-scene rule alone: scene number 1..10 of a level number.
    static int scene_number(int levelNum);

private:
    bool duplicate_ = false;  // a later copy of the canvas, destroyed during its awake
    std::mt19937 race_rng_;  // race draws, seeded from the run's seed (see World::random_seed)
};

}  // namespace game
