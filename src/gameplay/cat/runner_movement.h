#pragma once
// The movement core of a runner: what the player's cat and the race bot do alike. Running
// force, the jump and its hold, ground detection from contacts, the ground anchor, the
// gravity flip, the rewind to a checkpoint and the four animation parameters. Each runner
// adds its own input and its own reactions on top.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"

#include <optional>
#include <string>

namespace engine {
class Animator;
class ParticleEmitter;
class Rigidbody2D;
class CircleCollider2D;
class Input;
}  // namespace engine

namespace game {

class NinjaPlatformRoot;

class RunnerMovement : public engine::Component {
public:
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
    float journeyTime = 1.0f;          ///< rewind duration scale, seconds

    // --- state -----------------------------------------------------------------------------
    bool IsGrounded = false;  ///< touching a surface whose normal lies in the Ground_* box
    /// Normals that count as ground: x and y each within [MIN, MAX] (all of them by default).
    float Ground_X_MIN = -1, Ground_X_MAX = 1, Ground_Y_MIN = -1, Ground_Y_MAX = 1;
    engine::Ref<engine::GameObject> NinjaROOTOBJ;  ///< the ground anchor the runner is parented to while riding
    NinjaPlatformRoot* NinjaPlatformRoot_ = nullptr;  // the anchor's component (field name clash)
    bool Btn_Jump_bool = false;  ///< a jump is held (tap, Space or A down)
    float JumpForceCount = 0.0f; ///< hold budget left, physics seconds; the hold ends at 0
    float jumpDistance = 1.0f;   ///< horizontal speed factor of the next held step (a pad's), then 1
    float temp = 0.0f;           ///< the scene's JumpForce, restored after a pad's stronger jump
    int JustPressedSpace = 0;    ///< physics steps left in which the animator sees no run speed
    int FixStateTimer = 0;       ///< staying-contact events while airborne; from the 2nd a ground normal regrounds
    int OnCollisionStayCounter = 0;   ///< contact events since the last physics step
    int OnCollisionBugThreshold = 0;  ///< steps without contact events since one began; at 5 the runner is airborne
    bool IsReverseGravity = false;    ///< inside a reverse-gravity zone (taps flip gravity)
    bool IsTreadMill = false;         ///< inside a treadmill zone
    bool IsRewind = false;            ///< being carried back to the checkpoint after a death
    engine::Ref<engine::GameObject> ActiveCheckpoint;  ///< the last checkpoint passed; empty: none
    engine::Vec3 pos;          ///< rewind target: the start position, then the checkpoint's
    float t = 0.0f;            ///< seconds into the current rewind (0 when none)
    std::shared_ptr<const engine::Prefab> Effects;  ///< the pick-up burst ("StarEffects")

    // --- operations both runners have ------------------------------------------------------
    /// Jump request: `i` is +1, or -1 against reversed gravity. Acts only when grounded.
    void Button_Jump_press(float i);
    void TutorialJump();
    /// A pad's stronger jump for one held step (grounded only).
    void OnJumpPad(float jumpforce, float speed);
    /// Ends the rewind; scheduled once per rewind step.
    virtual void StopRewind();
    void WorldChange();
    /// A checkpoint passed: it becomes the rewind target, and the runner's way up there (on
    /// the floor or on a ceiling) is what a rewind to it restores.
    void ReachCheckpoint(engine::GameObject& checkpoint);

    engine::Rigidbody2D* body() const { return body_; }
    engine::CircleCollider2D* circle() const { return circle_; }

protected:
    /// Scene fields both runners read; each runner's declare() calls it first.
    template <typename D>
    static void declare_movement(engine::FieldTable<D>& t) {
        t.field("PlayerStartSpeed", &RunnerMovement::PlayerStartSpeed).range(0, 20000)
            .field("PlayerMaxSpeed", &RunnerMovement::PlayerMaxSpeed).range(0, 20000)
            .field("JumpForce", &RunnerMovement::JumpForce).unit("units/s").range(0, 200)
            .field("NinjaPlatformRoot_PREFAB", &RunnerMovement::NinjaPlatformRoot_PREFAB)
            .field("NinjaVisualRoot", &RunnerMovement::NinjaVisualRoot)
            .field("AnimatorController", &RunnerMovement::AnimatorController)
            .field("JumpParticles_floor", &RunnerMovement::JumpParticles_floor)
            .field("Particles_DeathBoom", &RunnerMovement::Particles_DeathBoom)
            .field("BGForest", &RunnerMovement::BGForest)
            .field("BGCave", &RunnerMovement::BGCave)
            .field("BGSnow", &RunnerMovement::BGSnow)
            .field("BGLava", &RunnerMovement::BGLava)
            .field("journeyTime", &RunnerMovement::journeyTime).unit("s").positive(60);
    }

    /// The body, collider and input of this runner (awake).
    void bind_body(const char* who);
    /// Ground bounds reset and the ground anchor "NINJA_PlatformRoot" made (start-up).
    void create_ground_anchor();
    /// `Effects`, the theme's music, "OneTimeFail" = 0 and the view's enter transition.
    void start_level_feel();
    /// Inside a reverse-gravity zone while grounded: flips gravity and drawing, no jump.
    /// False (nothing done) otherwise.
    bool FlipIfGroundedInZone();
    /// The running force of one physics step (none while rewinding).
    void RunningForce();
    /// Physics-step work after the running force: jump hold, stale-contact reset, rewind
    /// and the animation parameters.
    void StepAfterForce();
    /// Contact begin and stay: the counters and the ground classification.
    void GroundContactEnter(const engine::Collision& c);
    void GroundContactStay(const engine::Collision& c);
    /// Zone triggers both runners obey; false for any other tag.
    bool ZoneTrigger(const std::string& tag);
    /// Played when a jump leaves the ground.
    virtual void JumpSound() {}

    engine::Rigidbody2D* body_ = nullptr;
    engine::CircleCollider2D* circle_ = nullptr;
    engine::Input* input_ = nullptr;
    /// Whether this runner's ground contacts and jumps steer the camera's vertical follow
    /// and start the level's music and view: the cat's do; the bot's would jolt the
    /// player's view.
    bool drives_camera_ = true;

private:
    void rig_vertical_follow(bool on) const;
    void JumpHold();
    void StaleContactReset();
    void RewindStep();
    void SetUpsideDown(bool upside_down);

    struct AnimParams {
        std::size_t horizontal, vertical, grounded, walled;
    };
    std::optional<AnimParams> anim_params_;  // looked up once
    float normal_gravity_ = 1.0f;      // the scene's gravity scale, restored by a rewind
    bool checkpoint_upside_down_ = false;
    bool checkpoint_in_zone_ = false;  // the reverse-gravity flag the zone held at the checkpoint
};

}  // namespace game
