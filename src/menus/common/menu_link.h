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

    /// The installed link (a do-nothing default until the menu sets one).
    static MenuLink*& get();
};

}  // namespace game
