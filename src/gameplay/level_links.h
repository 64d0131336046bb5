#pragma once
// What the cat calls in other parts of the game: power-ups, the HUD and result screens, the
// run state of the menu, the endless world. Each link has a default that keeps a level
// playable on its own; the subsystem that owns the behaviour installs its link at start-up.
namespace engine {
class GameObject;
}

namespace game {

class CatMovement;

class PowerUpLink {
public:
    virtual ~PowerUpLink() = default;
    /// Starts the speedster dash; the default ends it at once (back to normal running).
    virtual void BosterCall(CatMovement& cat);
    /// Places the cat on the fairy's path for this physics step.
    virtual void FollowFairyPath(CatMovement& cat);
    /// Gives every coin its attraction script.
    virtual void AssignCoinScript(CatMovement& cat);
};

class HudLink {
public:
    virtual ~HudLink() = default;
    /// Writes the frame's run time, distance and progress to the HUD.
    virtual void WriteRunFigures(CatMovement& cat);
    virtual bool LevelCompleteShowing() const { return false; }
    virtual bool LevelFailedShowing() const { return false; }
    /// Opens the revive screen for a frozen cat. The default revives after 1 s, as the
    /// screen's revive button would, so a level stays playable without the screen.
    virtual void ShowSaveMe(CatMovement& cat);
    /// A pickup, enemy or finish trigger that the cat's own zone handling does not cover.
    virtual void OnTriggerTag(CatMovement& cat, engine::GameObject& trigger);
};

class RunStateLink {
public:
    virtual ~RunStateLink() = default;
    /// 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"; 0 before any choice.
    virtual int Themetag() const { return themetag; }
    int themetag = 0;
};

class WorldChangeLink {
public:
    virtual ~WorldChangeLink() = default;
    virtual void ChangeWorldInitiate() {}
};

struct LevelLinks {
    PowerUpLink* power_ups;
    HudLink* hud;
    RunStateLink* run_state;
    WorldChangeLink* world_change;

    /// The installed links (defaults until a subsystem replaces one).
    static LevelLinks& get();
    /// Puts every default back (tests).
    static void reset();
};

}  // namespace game
