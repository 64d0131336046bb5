#pragma once
// The doors between subsystems that live in other layers: what a level calls in the result
// screens, the menu canvas, the race bot and the endless world. Each world has one set;
// every door does nothing (or the least that keeps a level playable) until the subsystem
// that owns the behaviour installs its own, and puts the default back when it goes.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class CatMovement;

/// What happens once the cat has opened a level screen. The result screens do their own
/// work when shown, so the default does nothing.
class ScreensLink {
public:
    virtual ~ScreensLink() = default;
    /// The revive screen was opened for a frozen cat.
    virtual void SaveMeOpened(CatMovement&) {}
    /// The level-complete or level-failed screen was opened.
    virtual void LcOpened(CatMovement&) {}
    virtual void LfOpened(CatMovement&) {}
};

/// The menu canvas, which outlives scene loads.
class MenuLink {
public:
    virtual ~MenuLink() = default;
    /// Which page the menu opens on the way back from a level.
    enum class Return { MenuPage, LevelMap, ThemeUnlock, MultiplayerUnlock };

    /// The one way back from a level: loads "MainMenu" and opens `page` with the menu's
    /// music. Without a canvas the menu scene builds one and opens on its start page.
    /// False (logged) when the load cannot even be queued.
    virtual bool BackToMenu(engine::World& world, Return page);
    /// Turns the race-mode entry of the menu on (after leaving a page or a level).
    virtual void ActivateMultiplayer() {}
    /// Hides the loading page shown while a level scene loads.
    virtual void HideLoadingPage() {}
    /// Shows the "next theme half-way unlocked" pop-up; false when there is no canvas.
    virtual bool ShowHalfThemeUnlock() { return false; }
};

/// The race bot, for level objects that serve both runners.
class BotLink {
public:
    virtual ~BotLink() = default;
    virtual void OnJumpPad(float, float) {}
    virtual void SetActiveCheckpoint(engine::GameObject&) {}
};

/// The endless world's colour change.
class WorldChangeLink {
public:
    virtual ~WorldChangeLink() = default;
    virtual void ChangeWorldInitiate() {}
};

/// One world's doors. Not copyable: the defaults live inside it.
class Links {
public:
    Links() = default;
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;

    ScreensLink* screens = &default_screens_;
    MenuLink* menu = &default_menu_;
    BotLink* bot = &default_bot_;
    WorldChangeLink* world_change = &default_world_change_;

    /// Puts the default back when `installed` is still the one in place.
    void drop_screens(const ScreensLink* installed) { if (screens == installed) screens = &default_screens_; }
    void drop_menu(const MenuLink* installed) { if (menu == installed) menu = &default_menu_; }
    void drop_bot(const BotLink* installed) { if (bot == installed) bot = &default_bot_; }
    void drop_world_change(const WorldChangeLink* installed) {
        if (world_change == installed) world_change = &default_world_change_;
    }

private:
    ScreensLink default_screens_;
    MenuLink default_menu_;
    BotLink default_bot_;
    WorldChangeLink default_world_change_;
};

/// The world's doors (defaults made on first use when the game provided none).
Links& links(engine::World& world);

}  // namespace game
