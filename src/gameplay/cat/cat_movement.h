#pragma once
// The player's cat: runs forward by itself, jumps on a tap (or Space / A), holds a jump for
// a fixed budget of physics time, flips gravity inside reverse-gravity zones, rides what it
// lands on through its ground anchor, and is carried back to its checkpoint after a death.
#include "engine/time/routine.h"
#include "gameplay/cat/runner_movement.h"
#include "gameplay/power_up_type.h"

#include <optional>
#include <vector>

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

class CatMovement : public RunnerMovement {
public:
    ENGINE_COMPONENT(CatMovement)

    // --- tuned in the scene (the movement core holds the runner's values) ------------------
    std::vector<engine::Ref<engine::GameObject>> powerUpObjContainer;  ///< visuals by powerUpType
    engine::Ref<engine::GameObject> speedsterTargetPoint;  ///< its active children are the dash targets
    engine::Ref<engine::GameObject> fairyObject;           ///< carries the FairyManager

    /// Seconds from a death without revive credit to the revive panel: the hit reaction
    /// (flash, tumble, burst, camera shake) plays in between, the cat already frozen.
    static constexpr float kHitReaction = 0.6f;

    // --- state (the movement core holds the runner's) --------------------------------------
    engine::Vec3 distanceRef;  ///< start position; Distance is measured from its x
    float traveltime = 0.0f;   ///< seconds of scaled game time since the level started
    float Distance = 0.0f;     ///< units run along x from the start, as of the cat's last update; held at the finish
    int Coins = 0;             ///< fish picked up in this level
    int NumberOfLives = 0;     ///< revives in hand: 1 after a paid revive, used by the next death
    powerUpType _powerUpType = powerUpType::NOPOWERUP;  ///< the power-up in effect
    bool runStatus = true;     ///< a speedster dash may start (false while one runs)
    engine::Ref<engine::GameObject> endObject;       ///< the level's "End" marker, found 0.5 s in
    float playerdistance = 0.0f;  ///< units from the cat (0.5 s in) to "End"; 0 until it is found
    float progress = 0.0f;     ///< x over playerdistance as of the last update (the HUD's bar); 0 without "End"

    /// The world's cat (registered on awake, dropped on destroy).
    static CatMovement* Instance(const engine::World& world) { return world.instance<CatMovement>(); }

    static void declare(engine::FieldTable<CatMovement>& t);
    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;
    void on_collision_enter(const engine::Collision& c) override;
    void on_collision_stay(const engine::Collision& c) override;
    void on_trigger_enter(engine::GameObject& other) override;

    // --- operations ----------------------------------------------------------------------
    void Button_Jump_release();
    void PowerUpManager(powerUpType currentPowerUp);
    void NinjaDies();
    void colliderAction(engine::GameObject& other);
    void Lc();
    void updateProgressBarWidth();
    void BosterCall();
    void resumeRun();
    void FairyPickUpTriggered();
    void FairyDropTriggered();
    void AssignCoinScript();
    /// Deaths without revive credit so far, and the frame of the first (-1: none yet).
    int deaths() const { return deaths_; }
    std::int64_t first_death_frame() const { return first_death_frame_; }
    /// Whether the cat has run through the finish ("LC") in this level.
    bool finished() const { return finished_; }
    /// The body's mass as the scene set it (what the cat weighs off any stick).
    float normal_mass() const { return normal_mass_; }

private:
    void TapAction();
    void PlayerMovement();
    void FollowFairyPath();
    void JumpSound() override;
    /// The first target a dash has left to go to (an active child of speedsterTargetPoint).
    engine::GameObject* next_dash_target() const;
    engine::Routine Dash();
    engine::Routine HitReaction();
    /// The revive panel after the hit reaction (nothing when a revive came first).
    void OpenReviveScreen();
    /// Puts the drawn cat back as it was before a hit reaction.
    void EndHitReaction();
    /// The cat's picture (the visual root's first drawn child), nullptr when none.
    engine::SpriteRenderer* drawn_cat() const;

    float normal_mass_ = 1.0f;
    bool finished_ = false;
    bool hit_reacting_ = false;       // between a death without credit and its revive panel
    std::uint64_t hit_routine_ = 0;
    engine::Color drawn_colour_;      // the picture's tint before the reaction's flash
    int deaths_ = 0;
    std::int64_t first_death_frame_ = -1;
};

}  // namespace game
