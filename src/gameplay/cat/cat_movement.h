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

    // --- state -----------------------------------------------------------------------------
    bool IsGrounded = false;
    float Ground_X_MIN = -1, Ground_X_MAX = 1, Ground_Y_MIN = -1, Ground_Y_MAX = 1;
    engine::Ref<engine::GameObject> NinjaROOTOBJ;
    NinjaPlatformRoot* NinjaPlatformRoot_ = nullptr;  // the anchor's component (field name clash)
    bool Btn_Jump_bool = false;
    float JumpForceCount = 0.0f;
    float jumpDistance = 1.0f;
    float temp = 0.0f;
    int JustPressedSpace = 0;
    int FixStateTimer = 0;
    int OnCollisionStayCounter = 0;
    int OnCollisionBugThreshold = 0;
    bool IsReverseGravity = false;
    bool IsTreadMill = false;
    bool IsRewind = false;
    engine::Ref<engine::GameObject> ActiveCheckpoint;
    engine::Vec3 pos;
    engine::Vec3 distanceRef;
    float t = 0.0f;
    float traveltime = 0.0f;
    float Distance = 0.0f;
    int Coins = 0;
    int NumberOfLives = 0;
    powerUpType _powerUpType = powerUpType::NOPOWERUP;
    bool runStatus = true;
    std::shared_ptr<const engine::Prefab> Effects;
    engine::Ref<engine::GameObject> endObject;
    float playerdistance = 0.0f;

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
    /// Whether a dash has a target left to go to.
    bool has_dash_target() const;
    engine::Routine Dash();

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
    long shown_time_ = 0, shown_distance_ = 0;  // what the HUD texts show
    bool hud_written_ = false;
    int deaths_ = 0;
    std::int64_t first_death_frame_ = -1;
};

}  // namespace game
