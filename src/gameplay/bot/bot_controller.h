#pragma once
// The race bot: a second runner on the cat's movement core whose input is a few rules. It
// jumps when an enemy is ahead, at "JumpColliders" triggers and on pads, flips gravity when
// the player flips it, collects nothing, and every death carries it back to its checkpoint.
// Reaching the finish first writes "AIFINISHED" = "true": the player has lost the race.
// Outside race mode it switches its object off.
#include "gameplay/cat/runner_movement.h"
#include "game_core/game_core.h"

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

namespace game {

/// Speed level of a level's bot (written LEVEl_, as the scenes store it).
enum class speedController : std::int32_t { LEVEl_1 = 0, LEVEl_2 = 1, LEVEl_3 = 2, LEVEl_4 = 3, LEVEl_5 = 4, LEVEl_6 = 5 };

/// One row of the speed table.
struct BotSpeed {
    float start = 0.0f;  ///< PlayerStartSpeed
    float max = 0.0f;    ///< PlayerMaxSpeed
    float jump = 0.0f;   ///< JumpForce
};
/// The row for a level value; any value outside 0..5 gives the last row.
BotSpeed bot_speed_row(std::int32_t level);

class BotController : public RunnerMovement, public BotLink {
public:
    ENGINE_COMPONENT(BotController)

    /// Physics layers of the two runners; they pass through each other (see start()).
    static constexpr int kCatLayer = 8;
    static constexpr int kBotLayer = 9;
    /// Floors only the bot stands on, under the ways the player's cat takes down behind it
    /// (bridges that break, slabs that fall): without them a bot behind the player would
    /// fall where the cat has been, for good.
    static constexpr int kBotFloorLayer = 10;
    /// How far ahead the bot looks for enemies, units.
    static constexpr float kLookAhead = 10.0f;
    /// A jump mark met in the air is kept this long, seconds: a bot that lands just past the
    /// mark still jumps there.
    static constexpr float kJumpBuffer = 0.2f;
    /// Heights beyond which a bot is lost to the level (no floor or ceiling reaches there).
    static constexpr float kLostAbove = 60.0f;
    static constexpr float kLostBelow = -30.0f;

    // --- set in the scene ----------------------------------------------------------------
    speedController _speedController = speedController::LEVEl_1;

    // --- state -----------------------------------------------------------------------------
    float distance = 0.0f;                    ///< start-to-finish distance for the bot's slider
    engine::Ref<engine::GameObject> endpoint;  ///< the finish object "End", found 0.5 s in
    float sliderValue = 0.0f;  ///< x over distance as of the last update (the HUD's aislider); 0 without "End"

    /// The world's bot; only a bot running a race registers.
    static BotController* Instance(const engine::World& world) { return world.instance<BotController>(); }

    static void declare(engine::FieldTable<BotController>& t);
    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;
    void on_collision_enter(const engine::Collision& c) override;
    void on_collision_stay(const engine::Collision& c) override;
    void on_trigger_enter(engine::GameObject& other) override;

    // --- operations ----------------------------------------------------------------------
    void BotSpeedManager(speedController currentevel);
    /// Measures distance to "End" (scheduled 0.5 s after start-up).
    void progress();
    void NinjaDies();
    void StopRewind() override;
    /// Whether the ray ahead meets an enemy first (the look-ahead rule).
    bool EnemyAhead() const;
    /// Whether the bot has run through the finish.
    bool finished() const { return finished_; }
    /// Whether the bot is being carried through a door or along the fairy's path.
    bool riding() const { return static_cast<bool>(ride_.at); }

    // BotLink: the level objects that serve both runners.
    void OnJumpPad(float jumpforce, float speed) override;
    void SetActiveCheckpoint(engine::GameObject& checkpoint) override;

private:
    bool race() const;
    /// Deactivates the bot's object outside race mode; true when it did.
    bool LeaveIfNoRace();

    /// A jump held for `hold` physics steps (BotJumpMark::kFullHold: the whole budget).
    void Jump(int hold);
    /// A flip mark: turns the bot to run on the ceiling (up) or the floor, if it does not already.
    /// False when it cannot flip now (airborne, or outside a zone).
    bool TakeFlip(bool up);
    /// Takes a "JumpColliders" mark: its jump or flip now, or kept a moment when airborne.
    void TakeMark(engine::GameObject& mark);
    /// Doors and the fairy carry only the player's cat; the bot takes the same way on its own,
    /// or it would stand at the wall (or fall into the pit) for good.
    void RideDoor(engine::GameObject& door);
    void RideFairy();
    void StartRide(std::function<engine::Vec3(float)> at, float duration);
    void StepRide();

    bool finished_ = false;
    bool linked_ = false;
    engine::Ref<engine::GameObject> fairy_;  // the level's fairy, found at start-up while it is on
    float buffered_jump_ = 0.0f;  // seconds a mark met in the air still asks for a jump
    int buffered_hold_ = 0;       // ... held this long
    int buffered_flip_ = 0;       // ... or this flip
    int hold_left_ = -1;          // held physics steps left before the jump is let go; -1: to the budget's end
    // How long the bot's jumps hold, as the last mark said: the look-ahead's jumps too, so a
    // mark before a row of floating hazards keeps the hops under them low.
    int jump_hold_ = 10;
    // How fast it ran when it took its checkpoint: a rewound bot sets off at that speed again,
    // so its way on from there is the one its marks were laid for. Not the fastest it ever
    // ran: a landing can kick it to twice its pace for a step, and a bot sent off at that
    // overshoots every gap on the way on until the pace has worn off. 0 before the first
    // checkpoint: the rewind to the start is a standing start, as the level's own.
    float checkpoint_speed_ = 0.0f;
    struct Ride {
        std::function<engine::Vec3(float)> at;  // where the bot is t seconds into the ride
        float duration = 0.0f;
        float t = 0.0f;
    } ride_;
};

}  // namespace game
