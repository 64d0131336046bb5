#pragma once
// What the level calls in parts of the game that live elsewhere: the result screens' own
// behaviour, the run state of the menu, the race bot, the endless world. Each link has a
// default that keeps a level playable on its own; the subsystem that owns the behaviour
// installs its link at start-up.
namespace engine {
class GameObject;
}

namespace game {

class CatMovement;

/// What happens once a level screen has been opened by the cat.
class ScreensLink {
public:
    virtual ~ScreensLink() = default;
    /// The revive screen was opened for a frozen cat. The default closes it and revives the
    /// cat 1 s later, as the screen's revive button would, so a level stays playable.
    virtual void SaveMeOpened(CatMovement& cat);
    /// The level-complete or level-failed screen was opened. The default writes the run's
    /// coins, distance and diamonds into the screen's "Panel/<Figure>/Value" texts.
    virtual void LcOpened(CatMovement& cat);
    virtual void LfOpened(CatMovement& cat);
};

class RunStateLink {
public:
    virtual ~RunStateLink() = default;
    /// 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"; 0 before any choice. The menu's choice
    /// wins; themetag is the theme of a level started on its own (no choice made).
    virtual int Themetag() const;
    int themetag = 0;
};

/// The race bot, for level objects that serve both runners.
class BotLink {
public:
    virtual ~BotLink() = default;
    virtual void OnJumpPad(float, float) {}
    virtual void SetActiveCheckpoint(engine::GameObject&) {}
};

class WorldChangeLink {
public:
    virtual ~WorldChangeLink() = default;
    virtual void ChangeWorldInitiate() {}
};

struct LevelLinks {
    ScreensLink* screens;
    RunStateLink* run_state;
    BotLink* bot;
    WorldChangeLink* world_change;

    /// The installed links (defaults until a subsystem replaces one).
    static LevelLinks& get();
    /// Puts every default back (tests).
    static void reset();
};

}  // namespace game
