#pragma once
// The player's cat: runs forward by itself, jumps on a tap (or Space / A), holds a jump for
// a fixed budget of physics time, flips gravity inside reverse-gravity zones, rides what it
// lands on through its ground anchor, and is carried back to its checkpoint after a death.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/routine.h"
#include "gameplay/power_up_type.h"

#include <optional>
#include <vector>

namespace engine {
class Animator;
class ParticleEmitter;
class Rigidbody2D;
class CircleCollider2D;
class SpriteRenderer;
class Input;
}  // namespace engine

namespace game {

class NinjaPlatformRoot;

class CatMovement : public engine::Component {
public:
    ENGINE_COMPONENT(CatMovement)

    // --- tuned in the scene ------------------------------------------------------------
    float PlayerStartSpeed = 4500.0f;  ///< running force factor, grows by 1500/s up to PlayerMaxSpeed
    float PlayerMaxSpeed = 6000.0f;    ///< growth limit of PlayerStartSpeed
    float JumpForce = 26.0f;           ///< jump speed, units/s, kept while the jump is held
    engine::Res<engine::Prefab> NinjaPlatformRoot_PREFAB;  ///< template of the ground anchor
    engine::Ref<engine::GameObject> NinjaVisualRoot;        ///< its right/up are run/jump directions
    engine::Ref<engine::Animator> AnimatorController;
    engine::Ref<engine::ParticleEmitter> JumpParticles_floor;
    engine::Ref<engine::ParticleEmitter> Particles_DeathBoom;
    engine::Res<engine::AudioClip> BGForest, BGCave, BGSnow, BGLava;
    std::vector<engine::Ref<engine::GameObject>> powerUpObjContainer;  ///< visuals by powerUpType
    engine::Ref<engine::GameObject> speedsterTargetPoint;  ///< its active children are the dash targets
    engine::Ref<engine::GameObject> fairyObject;           ///< carries the FairyManager
    float journeyTime = 1.0f;          ///< rewind duration scale, seconds

    /// Seconds from a death without revive credit to the revive panel: the hit reaction
    /// (flash, tumble, burst, camera shake) plays in between, the cat already frozen.
    static constexpr float kHitReaction = 0.6f;

    // --- state -----------------------------------------------------------------------------
    bool IsGrounded = false;  ///< touching a surface whose normal lies in the Ground_* box
    /// Normals that count as ground: x and y each within [MIN, MAX] (all of them by default).
    float Ground_X_MIN = -1, Ground_X_MAX = 1, Ground_Y_MIN = -1, Ground_Y_MAX = 1;
    engine::Ref<engine::GameObject> NinjaROOTOBJ;  ///< the ground anchor the cat is parented to while riding
    NinjaPlatformRoot* NinjaPlatformRoot_ = nullptr;  // the anchor's component (field name clash)
    bool Btn_Jump_bool = false;  ///< a jump is held (tap, Space or A down)
    float JumpForceCount = 0.0f; ///< hold budget left, physics seconds; the hold ends at 0
    float jumpDistance = 1.0f;   ///< horizontal speed factor of the next held step (a pad's), then 1
    float temp = 0.0f;           ///< the scene's JumpForce, restored after a pad's stronger jump
    int JustPressedSpace = 0;    ///< physics steps left in which the animator sees no run speed
    int FixStateTimer = 0;       ///< staying-contact events while airborne; from the 2nd a ground normal regrounds
    int OnCollisionStayCounter = 0;   ///< contact events since the last physics step
    int OnCollisionBugThreshold = 0;  ///< steps without contact events since one began; at 5 the cat is airborne
    bool IsReverseGravity = false;    ///< inside a reverse-gravity zone (taps flip gravity)
    bool IsTreadMill = false;         ///< inside a treadmill zone
    bool IsRewind = false;            ///< being carried back to the checkpoint after a death
    engine::Ref<engine::GameObject> ActiveCheckpoint;  ///< the last checkpoint passed; empty: none
    engine::Vec3 pos;          ///< rewind target: the start position, then the checkpoint's
    engine::Vec3 distanceRef;  ///< start position; Distance is measured from its x
    float t = 0.0f;            ///< seconds into the current rewind (0 when none)
    float traveltime = 0.0f;   ///< seconds of scaled game time since the level started
    float Distance = 0.0f;     ///< units run along x from the start, as of the cat's last update; held at the finish
    int Coins = 0;             ///< fish picked up in this level
    int NumberOfLives = 0;     ///< revives in hand: 1 after a paid revive, used by the next death
    powerUpType _powerUpType = powerUpType::NOPOWERUP;  ///< the power-up in effect
    bool runStatus = true;     ///< a speedster dash may start (false while one runs)
    std::shared_ptr<const engine::Prefab> Effects;  ///< the coin pick-up burst ("StarEffects")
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
    void Button_Jump_press(float i);
    void Button_Jump_release();
    void TutorialJump();
    void OnJumpPad(float jumpforce, float speed);
    void StopRewind();
    void WorldChange();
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
    /// A checkpoint passed: it becomes the rewind target, and the cat's way up there (on
    /// the floor or on a ceiling) is what a rewind to it restores.
    void ReachCheckpoint(engine::GameObject& checkpoint);

    engine::Rigidbody2D* body() const { return body_; }
    /// Deaths without revive credit so far, and the frame of the first (-1: none yet).
    int deaths() const { return deaths_; }
    std::int64_t first_death_frame() const { return first_death_frame_; }
    engine::CircleCollider2D* circle() const { return circle_; }
    /// Whether the cat has run through the finish ("LC") in this level.
    bool finished() const { return finished_; }
    /// The body's mass as the scene set it (what the cat weighs off any stick).
    float normal_mass() const { return normal_mass_; }

private:
    void TapAction();
    void PlayerMovement();
    void RewindStep();
    void JumpHold();
    void StaleContactReset();
    void FollowFairyPath();
    void SetUpsideDown(bool upside_down);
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

    engine::Rigidbody2D* body_ = nullptr;
    engine::CircleCollider2D* circle_ = nullptr;
    engine::Input* input_ = nullptr;
    struct AnimParams {
        std::size_t horizontal, vertical, grounded, walled;
    };
    std::optional<AnimParams> anim_params_;  // looked up once
    float normal_gravity_ = 1.0f;      // the scene's gravity scale, restored by a rewind
    float normal_mass_ = 1.0f;
    bool checkpoint_upside_down_ = false;
    bool checkpoint_in_zone_ = false;  // the reverse-gravity flag the zone held at the checkpoint
    bool finished_ = false;
    bool hit_reacting_ = false;       // between a death without credit and its revive panel
    std::uint64_t hit_routine_ = 0;
    engine::Color drawn_colour_;      // the picture's tint before the reaction's flash
    int deaths_ = 0;
    std::int64_t first_death_frame_ = -1;
};

}  // namespace game
