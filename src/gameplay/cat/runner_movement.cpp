/*
 * Carries out the movement that runners share, split between contact callbacks, requests and
 * physics steps. Contacts set IsGrounded and the counters; a jump request sets the launch velocity
 * and a hold budget; StepAfterForce then spends that budget, checks whether the contacts have gone
 * stale, moves a rewinding runner and reports to the animator, in that order. bind_body caches the
 * body, collider and input that the rest relies on, so it has to run first. Camera follow changes
 * pass through one helper, which ignores runners that do not drive the view.
 */
#include "gameplay/cat/runner_movement.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/animator.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/particle_emitter.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "gameplay/cat/ninja_platform_root.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"

#include <cmath>

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {
// Drained at 0.1 per second, 0.02 lasts 0.2 s of physics time, which is ten steps of 0.02 s.
constexpr float kJumpBudget = 0.02f;           // hold budget given by a jump
constexpr float kBudgetDrainPerSecond = 0.1f;  // budget drained per second of physics time
constexpr float kSpeedGrowthPerSecond = 1500.0f;
constexpr float kPressForce = 300.0f;          // pushes the runner onto a surface it touches
constexpr int kStaleSteps = 5;

}  // namespace

void RunnerMovement::rig_vertical_follow(bool on) const {
    if (!drives_camera_) return;
    if (engine::CameraRig2D* rig = engine::CameraRig2D::Instance(world())) rig->set_vertical_follow(on);
}

void RunnerMovement::bind_body(const char* who) {
    body_ = game_object().get_component<engine::Rigidbody2D>();
    circle_ = game_object().get_component<engine::CircleCollider2D>();
    input_ = world().system<engine::Input>();
    if (body_ == nullptr) engine::log::error("{} on '{}': no Rigidbody2D; it cannot move", who, game_object().path());
    // Only the magnitude is kept, because SetUpsideDown supplies the sign: a scene value of -3 is
    // stored as 3. A zero scale leaves the default of 1.
    if (body_ != nullptr && body_->gravity_scale() != 0.0f) normal_gravity_ = std::abs(body_->gravity_scale());
    // Without a separate visual the runner's own axes give the run and jump directions.
    if (!NinjaVisualRoot) NinjaVisualRoot = game_object().ref();
}

void RunnerMovement::create_ground_anchor() {
    Ground_X_MIN = -1;
    Ground_X_MAX = 1;
    Ground_Y_MIN = -1;
    Ground_Y_MAX = 1;
    GameObject* anchor = nullptr;
    if (auto* scenes = world().service<engine::SceneManager>(); scenes != nullptr && NinjaPlatformRoot_PREFAB) {
        anchor = scenes->instantiate(*NinjaPlatformRoot_PREFAB, {0, 0, 0}, 0.0f);
    }
    if (anchor == nullptr) {
        // A level without the template still gets a working anchor.
        anchor = world().create_object("NINJA_PlatformRoot");
        anchor->add_component<NinjaPlatformRoot>();
    }
    anchor->set_name("NINJA_PlatformRoot");
    NinjaROOTOBJ = anchor->ref();
    // A template that lacks this component leaves the pointer null; the runner is still parented
    // to the anchor, but nothing is given to the anchor to follow.
    NinjaPlatformRoot_ = anchor->get_component<NinjaPlatformRoot>();
}

void RunnerMovement::start_level_feel() {
    if (auto* res = world().service<engine::Resources>()) Effects = res->get<engine::Prefab>("StarEffects");
    if (!drives_camera_) {
        // The cat has started the music and the view's entry already; a second start would
        // restart the one and replay the other under the player.
        if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_int(keys::OneTimeFail, 0);
        return;
    }
    if (SoundManager* sm = SoundManager::Instance(world())) {
        switch (run_state(world()).theme()) {
            case 1: sm->MusicPlay(BGForest); break;
            case 2: sm->MusicPlay(BGCave); break;
            case 3: sm->MusicPlay(BGSnow); break;
            case 4: sm->MusicPlay(BGLava); break;
            default: break;  // no theme chosen: keep whatever plays
        }
    }
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_int(keys::OneTimeFail, 0);
    if (engine::CameraRig2D* rig = engine::CameraRig2D::Instance(world())) rig->PlayEnterTransition();
}

bool RunnerMovement::FlipIfGroundedInZone() {
    if (!IsReverseGravity || !IsGrounded) return false;
    Btn_Jump_bool = true;
    // Negating the current values makes each accepted tap toggle between floor and ceiling.
    // IsReverseGravity stays true, since it means being in the zone and not which way the runner
    // falls.
    if (body_) body_->set_gravity_scale(-body_->gravity_scale());
    Vec3 s = game_object().local_scale();
    s.y = -s.y;
    game_object().set_local_scale(s);
    return true;
}

// The held flag and the camera release apply even in the air; the launch itself needs ground.
// IsGrounded is not cleared here: StaleContactReset does that once contact events stop.
void RunnerMovement::Button_Jump_press(float i) {
    Btn_Jump_bool = true;
    rig_vertical_follow(false);
    if (!IsGrounded) return;
    if (auto* p = JumpParticles_floor.get()) p->Emit(10);
    JumpSound();
    JumpForceCount = kJumpBudget;
    if (body_) {
        GameObject* visual = NinjaVisualRoot.get();
        const Vec2 up = visual ? visual->up() : game_object().up();
        // The old vertical speed is dropped, not added to, so a falling runner jumps as high as a
        // resting one: with i = 1, up (0, 1) and JumpForce 26, a velocity of (8, -3) becomes (8,
        // 26).
        body_->set_velocity(Vec2{body_->velocity().x, 0.0f} + up * (i * JumpForce));
    }
}

void RunnerMovement::TutorialJump() { Button_Jump_press(IsReverseGravity ? -1.0f : 1.0f); }

void RunnerMovement::OnJumpPad(float jumpforce, float speed) {
    if (!IsGrounded) return;
    // The jump goes first so that it launches with the normal JumpForce. The pad's values written
    // afterwards are used by the next JumpHold step, which then restores JumpForce from temp; temp
    // must therefore already hold the scene's value.
    Button_Jump_press(IsReverseGravity ? -1.0f : 1.0f);
    JumpForce = jumpforce;
    jumpDistance = speed;
}

void RunnerMovement::WorldChange() { links(world()).world_change->ChangeWorldInitiate(); }

void RunnerMovement::RunningForce() {
    const float dt = clock().delta();
    // Growth comes before the early returns, so it goes on during a rewind. From 4500 to 6000
    // takes one second. The test precedes the addition, so the last step can pass the limit a
    // little: with a 0.02 s step, 5990 becomes 6020.
    if (PlayerStartSpeed <= PlayerMaxSpeed) PlayerStartSpeed += kSpeedGrowthPerSecond * dt;
    if (body_ == nullptr) return;
    if (IsRewind) return;  // no running force while carried back
    GameObject* visual = NinjaVisualRoot.get();
    const Vec2 right = visual ? visual->right() : game_object().right();
    body_->add_force(right * (PlayerStartSpeed * dt));
}

void RunnerMovement::StepAfterForce() {
    JumpHold();
    StaleContactReset();
    // Read after the stale-contact check, so a runner that has just lost its ground already
    // reports its vertical speed in this step.
    const bool grounded = IsGrounded;
    Vec2 v = body_ ? body_->velocity() : Vec2{};
    const float vertical = IsReverseGravity ? -v.y : v.y;
    // This is four times the squared speed over both axes, not a plain horizontal speed: 10
    // units/s gives 400. Animator thresholds have to be set on that scale.
    float horizontal = 4.0f * v.sqr_length();
    if (JustPressedSpace > 0) {
        horizontal = 0.0f;
        --JustPressedSpace;
    }
    if (IsRewind) RewindStep();
    if (engine::Animator* a = AnimatorController.get()) {
        // The indices come from the first animator seen and are kept, so an animator assigned
        // later must have the same parameter layout.
        if (!anim_params_) {
            anim_params_ = {a->param("HorizontalSpeed"), a->param("VerticalSpeed"), a->param("Grounded"),
                            a->param("Walled")};
        }
        a->SetFloat(anim_params_->horizontal, horizontal);
        a->SetFloat(anim_params_->vertical, grounded ? 0.0f : vertical);
        a->SetBool(anim_params_->grounded, IsGrounded);
        a->SetBool(anim_params_->walled, false);
    }
}

void RunnerMovement::JumpHold() {
    // A tiny epsilon keeps float drift from granting an 11th step of the 10-step budget.
    if (!Btn_Jump_bool || JumpForceCount <= 1e-6f) return;
    if (body_) {
        const Vec2 v = body_->velocity();
        // Setting the vertical speed anew on each held step keeps gravity from slowing the rise
        // until the budget is spent or the button is let go.
        body_->set_velocity({v.x * jumpDistance, IsReverseGravity ? -JumpForce : JumpForce});
    }
    // Both pad values are put back after one use, so a pad with force 40 gives one step at 40 and
    // the following ones at the normal force.
    jumpDistance = 1.0f;
    JumpForceCount -= kBudgetDrainPerSecond * clock().delta();
    JumpForce = temp;
}

// Steps with a contact event leave the threshold as it is; steps without one raise it. Five empty
// steps after a landing give 1, 2, 3, 4, 5, and the fifth makes the runner airborne and detaches
// it from the anchor. The short delay keeps brief gaps in contact reports from ending the grounded
// state.
void RunnerMovement::StaleContactReset() {
    int taken = 0;
    if (OnCollisionStayCounter != 0) {
        OnCollisionStayCounter = 0;
        taken = OnCollisionBugThreshold;
    } else {
        taken = ++OnCollisionBugThreshold;
    }
    if (taken >= kStaleSteps && IsGrounded) {
        IsGrounded = false;
        game_object().set_parent(nullptr, true);
        FixStateTimer = 0;
        // Makes the next step count as one with contact, so the count of empty steps starts again
        // one step later.
        OnCollisionStayCounter = 1;
        OnCollisionBugThreshold = 0;
    }
}

void RunnerMovement::RewindStep() {
    t += clock().delta();
    if (GameObject* cp = ActiveCheckpoint.get()) {
        pos = cp->position();
        // Back at the checkpoint the runner runs the way it ran there: one that died upside
        // down after a floor checkpoint would otherwise fall into the sky for ever. Inside a
        // reverse-gravity zone it is still in the zone, so a tap flips again.
        SetUpsideDown(checkpoint_upside_down_);
        IsReverseGravity = checkpoint_in_zone_;
    } else if (IsReverseGravity || (body_ != nullptr && body_->gravity_scale() < 0.0f)) {
        // With no checkpoint passed, pos keeps its earlier value and the runner is turned upright.
        SetUpsideDown(false);  // also one that left its zone upside down
        IsReverseGravity = false;
    }
    const Vec3 p = game_object().position();
    const float f = engine::clamp01(journeyTime > 0.0f ? t / journeyTime : 1.0f);
    // The blend starts from the current position, not from where the rewind began, so progress
    // compounds: at f = 0.5 a step covers half of what is left. The added 3 units keep the runner
    // above the path, and at f = 1 it sits 3 above the target.
    game_object().set_position(p + (pos - p) * f + Vec3{0, 3, 0});
    // With the collider off, the runner passes through the level on its way; StopRewind turns it
    // on again.
    if (circle_) circle_->set_enabled(false);
    // The call scheduled by the first step ends the rewind about one second later, whatever
    // journeyTime is.
    invoke(1.0f, &RunnerMovement::StopRewind);  // one per step; none is cancelled
}

void RunnerMovement::SetUpsideDown(bool upside_down) {
    // The scene's gravity strength, not 1: a rewound runner must fall as it did before.
    if (body_) body_->set_gravity_scale(upside_down ? -normal_gravity_ : normal_gravity_);
    // Absolute values, unlike the toggle in FlipIfGroundedInZone, because RewindStep calls this on
    // every step and must not flip back and forth.
    game_object().set_local_scale({1, upside_down ? -1.0f : 1.0f, 1});
}

void RunnerMovement::ReachCheckpoint(GameObject& checkpoint) {
    ActiveCheckpoint = checkpoint.ref();
    // Both conditions are needed: a runner that has left its zone still upside down is recorded as
    // upright.
    checkpoint_upside_down_ = IsReverseGravity && body_ != nullptr && body_->gravity_scale() < 0.0f;
    checkpoint_in_zone_ = IsReverseGravity;
}

void RunnerMovement::StopRewind() {
    IsRewind = false;
    if (circle_) circle_->set_enabled(true);
    t = 0.0f;
}

void RunnerMovement::GroundContactEnter(const engine::Collision& c) {
    ++OnCollisionStayCounter;
    OnCollisionBugThreshold = 0;
    for (const engine::ContactPoint& cp : c.contacts) {
        const Vec2 n = cp.normal;
        if (n.x < Ground_X_MIN || n.x > Ground_X_MAX || n.y < Ground_Y_MIN || n.y > Ground_Y_MAX) continue;
        GameObject* anchor = NinjaROOTOBJ.get();
        if (anchor != nullptr && c.other != nullptr) {
            // Detached before the anchor moves, as a child of the anchor would be dragged along to
            // the new surface's position.
            game_object().set_parent(nullptr, true);
            anchor->set_position(c.other->position());
            if (NinjaPlatformRoot_) NinjaPlatformRoot_->RootedTo = c.other->ref();
            game_object().set_parent(anchor, true);
        }
        IsGrounded = true;
        rig_vertical_follow(true);
        // Pushes against the normal, into the surface; each contact that passes the test adds its
        // own push.
        if (body_) body_->add_force(n * -kPressForce);
    }
}

void RunnerMovement::GroundContactStay(const engine::Collision& c) {
    ++OnCollisionStayCounter;
    if (IsGrounded) return;
    // The first staying event in the air is only counted, which gives a runner that is just
    // leaving the ground one event of grace.
    if (++FixStateTimer < 2) return;
    for (const engine::ContactPoint& cp : c.contacts) {
        const Vec2 n = cp.normal;
        // 0.7225 is 0.85 squared, so this takes normals that point level or down and are not
        // mostly sideways. (0, -1) ends the hold, while a wall's (1, 0) goes on to the ground
        // test.
        if (n.y < 0.1f && n.x * n.x < 0.7225f) {
            JumpForceCount = 0.0f;  // a surface above the runner ends the hold
        } else if (n.x >= Ground_X_MIN && n.x <= Ground_X_MAX && n.y >= Ground_Y_MIN && n.y <= Ground_Y_MAX) {
            FixStateTimer = 0;
            IsGrounded = true;
            rig_vertical_follow(true);
        }
    }
}

bool RunnerMovement::ZoneTrigger(const std::string& tag) {
    if (tag == "ReverseGravityStart") {
        IsReverseGravity = true;
    } else if (tag == "ReverseGravityEnd") {
        IsReverseGravity = false;  // gravity scale and drawing stay until a tap or a rewind
    } else if (tag == "TreadMillEnter") {
        IsTreadMill = true;
    } else if (tag == "TreadMillExit") {
        IsTreadMill = false;
    } else {
        return false;
    }
    return true;
}

}  // namespace game
