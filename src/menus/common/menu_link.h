#pragma once
// What level and settings code calls in the menu canvas, which outlives scene loads. The
// menu installs its own link; until then the default keeps levels and pages working alone.
namespace game {

class MenuLink {
public:
    virtual ~MenuLink() = default;
    /// Turns the race-mode entry of the menu on (after leaving a page or a level).
    virtual void ActivateMultiplayer() {}
    /// Hides the loading page shown while a level scene loads.
    virtual void HideLoadingPage() {}
    /// Whether the running level is a race against the bot. Default: single player.
    virtual bool multiPlayerSelected() const { return false; }
    /// Shows the menu's start page (on the way back from a level).
    virtual void ShowMenuPage() {}
    /// Gives the menu canvas its camera again after a level scene took it.
    virtual void AddCamera() {}
    /// The theme the player chose: 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"; 0 none yet.
    virtual int Themetag() const { return 0; }
    /// The level chosen inside that theme (1..50, 51 after the last); 0 none yet.
    virtual int currentLevel() const { return 0; }

    /// The installed link (a do-nothing default until the menu sets one).
    static MenuLink*& get();
};

}  // namespace game
