#include "gameplay/bot/bot_controller.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/animator.h"
#include "engine/graphics/particle_emitter.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "gameplay/bot/bot_jump_mark.h"
#include "gameplay/cat/cat_movement.h"
#include "gameplay/contacts/door_in.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "gameplay/power_ups/fairy_manager.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"

#include <array>
#include <cmath>

namespace game {

using engine::GameObject;
using engine::Vec2;

BotSpeed bot_speed_row(std::int32_t level) {
    // Higher levels reach a higher force limit and jump lower.
    static constexpr std::array<BotSpeed, 6> kTable{{
        {4500, 5500, 40}, {4500, 5500, 40}, {4000, 6000, 35}, {4000, 6000, 35}, {4500, 6500, 30}, {5000, 7000, 25},
    }};
    if (level < 0 || level >= static_cast<std::int32_t>(kTable.size())) return kTable.back();
    return kTable[static_cast<std::size_t>(level)];
}

void BotController::declare(engine::FieldTable<BotController>& t) {
    declare_movement(t);
    t.field("_speedController", &BotController::_speedController)
        .action("TutorialJump", &BotController::TutorialJump)
        .action("WorldChange", &BotController::WorldChange)
        .action("StopRewind", &BotController::StopRewind);
}

bool BotController::race() const { return run_state(world()).multiPlayerSelected; }

bool BotController::LeaveIfNoRace() {
    if (race()) return false;
    game_object().set_active(false);
    return true;
}

void BotController::awake() {
    bind_body("BotController");
    // The bot's contacts and jumps leave the player's camera alone.
    drives_camera_ = false;
}

void BotController::start() {
    game_object().set_layer(kBotLayer);
    // The bot's own floors are nothing to anything else, in a race or not.
    if (auto* physics = world().system<engine::PhysicsWorld>()) {
        for (int layer = 0; layer < 32; ++layer) {
            if (layer != kBotLayer) physics->set_layer_collision(kBotFloorLayer, layer, false);
        }
    }
    if (LeaveIfNoRace()) return;
    // The runners pass through each other: every contact counts as ground, so a cat
    // touching the bot would ride on it (and the bot on the cat).
    if (auto* physics = world().system<engine::PhysicsWorld>()) physics->set_layer_collision(kCatLayer, kBotLayer, false);
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_string(keys::AIFINISHED, AiFinished::False);
    BotSpeedManager(_speedController);
    world().set_instance(this);
    links(world()).bot = this;
    linked_ = true;
    temp = JumpForce;
    create_ground_anchor();
    pos = game_object().position();
    if (GameObject* fairy = world().find("Fairy")) fairy_ = fairy->ref();
    start_level_feel();
    invoke(0.5f, &BotController::progress);
}

void BotController::on_destroy() {
    world().drop_instance(this);
    if (linked_) links(world()).drop_bot(this);
}

void BotController::BotSpeedManager(speedController currentevel) {
    const auto value = static_cast<std::int32_t>(currentevel);
    if (value < 0 || value > 5) {
        engine::log::warn("BotController on '{}': speed level {} is not 0..5; the fastest row is used",
                          game_object().path(), value);
    }
    const BotSpeed row = bot_speed_row(value);
    PlayerStartSpeed = row.start;
    PlayerMaxSpeed = row.max;
    JumpForce = row.jump;
}

void BotController::progress() {
    GameObject* end = world().find("End");
    if (end == nullptr) return;
    endpoint = end->ref();
    distance = (game_object().position() - end->local_position()).length();
}

// --- frame ---------------------------------------------------------------------------------

bool BotController::EnemyAhead() const {
    auto* physics = world().system<engine::PhysicsWorld>();
    if (physics == nullptr) return false;
    // The ray starts inside the bot's own circle, which the engine's ray never reports; the
    // bot's layer is left out of the mask as well, so no part of the bot can blind it.
    // Triggers that are not enemies (coins, zones, the bot's jump marks) do not block the
    // view: the ray goes on past them.
    const std::uint32_t mask = engine::kAllLayers & ~(1u << kBotLayer) & ~(1u << kBotFloorLayer);
    const engine::Vec3 p = game_object().position();
    Vec2 from{p.x, p.y};
    float left = kLookAhead;
    // A ray shorter than the float step at the bot's x has no length at all, which the
    // physics engine refuses outright; what is left of the view by then is nothing to see.
    constexpr float kShortestRay = 0.01f;
    for (int passes = 0; passes < 16 && left > kShortestRay; ++passes) {
        const auto hit = physics->raycast(from, {1.0f, 0.0f}, left, mask, true);
        if (!hit || hit->object == nullptr) return false;
        if (hit->object->compare_tag("Enemy")) return true;
        if (hit->collider == nullptr || !hit->collider->isTrigger) return false;
        // Restarting inside the trigger skips it.
        constexpr float kStepIn = 1e-3f;
        left -= hit->distance + kStepIn;
        from = hit->point + Vec2{kStepIn, 0.0f};
    }
    return false;
}

void BotController::update() {
    if (LeaveIfNoRace()) return;
    // Flipped where no ceiling is (the player's tap can do that), or fallen past every floor:
    // nothing will ever stop it, so it is carried back as after any death.
    if (const float y = game_object().position().y; !IsRewind && !riding() && (y > kLostAbove || y < kLostBelow)) NinjaDies();
    if (!riding() && EnemyAhead()) Jump(jump_hold_);
    // The same keys and touches as the cat's: a paused game takes none. A tap flips both
    // runners in a reverse-gravity zone: the player's taps for jumps elsewhere (the cat out
    // of every zone) leave the bot alone, or a bot in a zone behind would be dropped into
    // its pit by them, over and over.
    const bool paused = clock().time_scale() <= 0.0f;
    const CatMovement* cat = CatMovement::Instance(world());
    const bool player_in_zone = cat == nullptr || cat->IsReverseGravity;
    if (input_ != nullptr && !paused) {
        if (input_->key_down(engine::Key::Space)) {
            JustPressedSpace = 2;
            if (player_in_zone) FlipIfGroundedInZone();
        }
        if (input_->key_down(engine::Key::A) && !IsReverseGravity) Button_Jump_press(1.0f);
        if (player_in_zone && !input_->touches().empty() && !input_->pointer_over_ui() && !input_->ui_selected()) {
            for (const engine::Touch& touch : input_->touches()) {
                if (touch.phase == engine::TouchPhase::Began) FlipIfGroundedInZone();
            }
        }
    }
    // Before the finish distance is known (or without "End") the bar stays at the start.
    sliderValue = distance > 0.0f ? game_object().position().x / distance : 0.0f;
    if (InGameUIManager* hud = InGameUIManager::Instamce(world())) {
        if (engine::Slider* bar = hud->aislider.get()) bar->set_value(sliderValue);
    }
}

// --- physics step --------------------------------------------------------------------------

void BotController::fixed_update() {
    if (!race()) return;
    if (riding()) {
        StepRide();
        return;
    }
    if (buffered_jump_ > 0.0f) {
        buffered_jump_ -= clock().delta();
        if (IsGrounded && !IsRewind) {
            buffered_jump_ = 0.0f;
            if (buffered_flip_ != 0) {
                TakeFlip(buffered_flip_ > 0);
            } else {
                Jump(buffered_hold_);
            }
        }
    }
    // A short hop lets go of the jump after its steps; the hold below then does nothing.
    if (hold_left_ == 0) {
        Btn_Jump_bool = false;
        hold_left_ = -1;
    } else if (hold_left_ > 0) {
        --hold_left_;
    }
    RunningForce();
    StepAfterForce();
}

void BotController::Jump(int hold) {
    const bool grounded = IsGrounded;
    Button_Jump_press(1.0f);
    if (grounded) hold_left_ = hold >= BotJumpMark::kFullHold ? -1 : std::max(hold, 0);
}

bool BotController::TakeFlip(bool up) {
    if (!IsReverseGravity || !IsGrounded) return false;
    const bool upside_down = body_ != nullptr && body_->gravity_scale() < 0.0f;
    if (upside_down == up) return true;  // the player's tap has turned it already
    return FlipIfGroundedInZone();
}

void BotController::TakeMark(GameObject& mark) {
    const BotJumpMark* m = mark.get_component<BotJumpMark>();
    const int hold = m != nullptr ? m->hold : BotJumpMark::kFullHold;
    const int flip = m != nullptr ? m->flip : 0;
    if (flip == 0) jump_hold_ = hold;
    if (flip != 0) {
        if (TakeFlip(flip > 0) || !IsReverseGravity) return;
    } else {
        Jump(hold);
        if (IsGrounded) return;
    }
    buffered_jump_ = kJumpBuffer;
    buffered_hold_ = hold;
    buffered_flip_ = flip;
}

// --- rides ---------------------------------------------------------------------------------

void BotController::StartRide(std::function<engine::Vec3(float)> at, float duration) {
    ride_.at = std::move(at);
    ride_.duration = duration;
    ride_.t = 0.0f;
    buffered_jump_ = 0.0f;
    hold_left_ = -1;
    IsGrounded = false;
    game_object().set_parent(nullptr, true);
    if (circle_) circle_->set_enabled(false);
    if (body_) {
        body_->set_body_type(engine::BodyType::Kinematic);
        body_->set_velocity({0.0f, 0.0f});
    }
}

void BotController::StepRide() {
    ride_.t += clock().delta();
    game_object().set_position(ride_.at(std::min(ride_.t, ride_.duration)));
    if (ride_.t < ride_.duration) return;
    ride_ = {};
    if (circle_) circle_->set_enabled(true);
    if (body_) {
        body_->set_body_type(engine::BodyType::Dynamic);
        body_->set_velocity({0.0f, 0.0f});
    }
}

void BotController::RideDoor(GameObject& door) {
    const DoorIn* d = door.get_component<DoorIn>();
    const GameObject* exit = d != nullptr ? d->DoorOutPos.get() : nullptr;
    if (exit == nullptr) return;
    // The cat's ride: a straight line from the door to its exit, journeyTime long.
    const engine::Vec3 from = door.position();
    const engine::Vec3 to = exit->position();
    const float journey = d->journeyTime;
    const float rate = d->speed * d->speed;
    const float start = d->startTime;
    StartRide([=](float t) { return from + (to - from) * engine::clamp01((t - start) / journey * rate); }, journey);
}

void BotController::RideFairy() {
    // The fairy as the level began: a player who has ridden it ahead of the bot switched it
    // off, and a search by name no longer finds it. Its path is still there to take.
    GameObject* fairy = fairy_.get();
    const FairyManager* manager = fairy != nullptr ? fairy->get_component<FairyManager>() : nullptr;
    if (manager == nullptr || !manager->has_path() || manager->percentsPerSecond <= 0.0f) return;
    // Along the fairy's own path at its pace, without taking the fairy from the player.
    const std::vector<engine::Vec3> points = manager->waypoint_positions();
    const float rate = manager->percentsPerSecond;
    StartRide([points, rate](float t) { return FairyManager::PathPosition(points, t * rate); }, 1.0f / rate);
}

void BotController::OnJumpPad(float jumpforce, float speed) {
    if (!race()) return;
    RunnerMovement::OnJumpPad(jumpforce, speed);
}

void BotController::StopRewind() {
    if (!race()) return;
    // Called once a step for a second after each rewind step; only the first ends the rewind.
    const bool ending = IsRewind;
    RunnerMovement::StopRewind();
    if (ending && body_ != nullptr) body_->set_velocity({checkpoint_speed_, body_->velocity().y});
}

void BotController::SetActiveCheckpoint(GameObject& checkpoint) {
    ReachCheckpoint(checkpoint);
    checkpoint_speed_ = body_ != nullptr ? std::max(body_->velocity().x, 0.0f) : 0.0f;
}

void BotController::NinjaDies() {
    if (auto* p = Particles_DeathBoom.get()) p->Emit(50);
    buffered_jump_ = 0.0f;
    hold_left_ = -1;
    jump_hold_ = BotJumpMark::kFullHold;
    IsRewind = true;
    set_enabled(true);
    if (body_) {
        body_->set_body_type(engine::BodyType::Dynamic);
        body_->set_velocity({0.0f, 0.0f});
    }
    if (circle_) circle_->set_enabled(true);
}

// --- contacts ------------------------------------------------------------------------------

void BotController::on_collision_enter(const engine::Collision& c) {
    if (LeaveIfNoRace()) return;
    if (c.other != nullptr && c.other->compare_tag("Enemy")) NinjaDies();
    GroundContactEnter(c);
}

void BotController::on_collision_stay(const engine::Collision& c) {
    if (!race()) return;
    GroundContactStay(c);
}

void BotController::on_trigger_enter(GameObject& other) {
    if (!race()) return;
    const std::string& tag = other.tag();
    if (tag == "Enemy") {
        NinjaDies();
    } else if (tag == "JumpColliders") {
        TakeMark(other);
    } else if (tag == "FairyPickUp") {
        if (!riding()) RideFairy();
    } else if (other.get_component<DoorIn>() != nullptr) {
        if (!riding()) RideDoor(other);
    } else if (tag == "LC") {
        if (finished_) return;
        finished_ = true;
        if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_string(keys::AIFINISHED, AiFinished::True);
        game_object().set_active(false);  // it leaves the race
    } else {
        ZoneTrigger(tag);  // anything else: the bot collects nothing
    }
}

}  // namespace game
