#include "gameplay/cat/cat_movement.h"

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
#include "engine/graphics/sprite_renderer.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"
#include "gameplay/cat/ninja_platform_root.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "game_core/game_core.h"
#include "gameplay/power_ups/power_ups.h"
#include "persistence/persistence.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr int kCatLayer = 8;
constexpr float kDashSpeed = 200.0f;           // units per second

InGameUIManager* hud(const engine::World& w) { return InGameUIManager::Instamce(w); }
}  // namespace

void CatMovement::declare(engine::FieldTable<CatMovement>& t) {
    declare_movement(t);
    t.field("powerUpObjContainer", &CatMovement::powerUpObjContainer)
        .field("speedsterTargetPoint", &CatMovement::speedsterTargetPoint)
        .field("fairyObject", &CatMovement::fairyObject)
        // What a tutorial button or a scripted moment may call.
        .action("TutorialJump", &CatMovement::TutorialJump)
        .action("Button_Jump_release", &CatMovement::Button_Jump_release)
        .action("WorldChange", &CatMovement::WorldChange)
        .action("StopRewind", &CatMovement::StopRewind)
        .action("FairyPickUpTriggered", &CatMovement::FairyPickUpTriggered)
        .action("FairyDropTriggered", &CatMovement::FairyDropTriggered);
}

void CatMovement::awake() {
    // Other components of the level may look for the cat before its start-up runs.
    world().set_instance(this);
    bind_body("CatMovement");
    if (body_ != nullptr) normal_mass_ = body_->mass();
}

void CatMovement::on_enable() { AssignCoinScript(); }

void CatMovement::start() {
    // At level start the cat is enabled before the coins of its scene are awake: give them
    // their scripts once all of them are.
    AssignCoinScript();
    game_object().set_layer(kCatLayer);
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        prefs->set_string(keys::AIFINISHED, AiFinished::False);
    }
    _powerUpType = powerUpType::NOPOWERUP;
    PowerUpManager(powerUpType::NOPOWERUP);
    world().set_instance(this);
    temp = JumpForce;
    create_ground_anchor();
    pos = game_object().position();
    distanceRef = pos;
    start_level_feel();
    invoke(0.5f, &CatMovement::updateProgressBarWidth);
    NumberOfLives = 0;
}

void CatMovement::on_destroy() { world().drop_instance(this); }

// --- frame ---------------------------------------------------------------------------------

void CatMovement::update() {
    // Paused means no jump: a press under the pause page must not be applied on resume.
    const bool paused = clock().time_scale() <= 0.0f;
    if (input_ != nullptr && !paused) {
        if (input_->key_down(engine::Key::Space)) {
            JustPressedSpace = 2;
            TapAction();
        }
        if (input_->key_down(engine::Key::A)) Button_Jump_press(IsReverseGravity ? -1.0f : 1.0f);
        if (input_->key_up(engine::Key::A)) {
            Btn_Jump_bool = false;
            JumpForceCount = 0.0f;
        }
        // Touches over the HUD are the HUD's; asked only when there are touches (it walks the UI).
        if (!input_->touches().empty() && !input_->pointer_over_ui() && !input_->ui_selected()) {
            for (const engine::Touch& touch : input_->touches()) {
                if (touch.phase == engine::TouchPhase::Began) TapAction();
                if (touch.phase == engine::TouchPhase::Ended) {
                    Btn_Jump_bool = false;
                    JumpForceCount = 0.0f;
                }
            }
        }
    }
    traveltime += clock().delta();
    // The level's distance is the run to the flag: the HUD and the result screens show
    // that one figure, however far the cat runs on behind them.
    if (!finished_) Distance = game_object().position().x - distanceRef.x;
    // Before the finish distance is known (or without "End") no progress shows.
    progress = playerdistance > 0.0f ? game_object().position().x / playerdistance : 0.0f;
}

void CatMovement::TapAction() {
    if (FlipIfGroundedInZone()) return;
    Button_Jump_press(1.0f);
}

void CatMovement::JumpSound() {
    // The jump stays silent under a slowed finish while the level-complete screen shows.
    const InGameUIManager* h = hud(world());
    const auto showing = [](const engine::Ref<engine::GameObject>& r) { return r && r->active_self(); };
    const bool quiet = clock().time_scale() != 1.0f && h != nullptr && showing(h->Lc) && !showing(h->Lf);
    if (!quiet && SoundManager::Instance(world())) SoundManager::Instance(world())->CharJumpSound();
}

void CatMovement::Button_Jump_release() {
    Btn_Jump_bool = false;
    JumpForceCount = 0.0f;
}

void CatMovement::PowerUpManager(powerUpType currentPowerUp) {
    for (auto& visual : powerUpObjContainer) {
        if (GameObject* o = visual.get()) o->set_active(false);
    }
    if (currentPowerUp == powerUpType::NOPOWERUP) return;
    const auto index = static_cast<std::size_t>(_powerUpType);
    if (index < powerUpObjContainer.size()) {
        if (GameObject* o = powerUpObjContainer[index].get()) o->set_active(true);
    }
}

// --- physics step --------------------------------------------------------------------------

void CatMovement::fixed_update() {
    PlayerMovement();
    StepAfterForce();
}

void CatMovement::PlayerMovement() {
    if (input_ != nullptr && input_->key_up_for_step(engine::Key::RightArrow)) {
        // Without a target the shortcut does nothing: a dash would hold the cat for good.
        if (next_dash_target() != nullptr) {
            runStatus = true;
            _powerUpType = powerUpType::SPEEDSTER;
            PowerUpManager(powerUpType::SPEEDSTER);
        } else {
            engine::log::info("CatMovement: the dash key in a level without a dash target does nothing");
        }
    }
    switch (_powerUpType) {
        case powerUpType::SPEEDSTER:
            if (runStatus) BosterCall();
            break;
        case powerUpType::FAIRY: FollowFairyPath(); break;
        case powerUpType::NOPOWERUP: RunningForce(); break;
        default: break;
    }
}

// --- contacts ------------------------------------------------------------------------------

void CatMovement::on_collision_enter(const engine::Collision& c) {
    if (c.other != nullptr && c.other->compare_tag("Enemy")) {
        NinjaDies();
        if (SoundManager::Instance(world())) SoundManager::Instance(world())->DeathSound();
    }
    GroundContactEnter(c);
}

void CatMovement::on_collision_stay(const engine::Collision& c) { GroundContactStay(c); }

void CatMovement::on_trigger_enter(GameObject& other) { colliderAction(other); }

void CatMovement::colliderAction(GameObject& other) {
    const std::string& tag = other.tag();
    SoundManager* sound = SoundManager::Instance(world());
    if (tag == "Coin") {
        ++Coins;
        auto* scenes = world().service<engine::SceneManager>();
        if (scenes != nullptr && Effects) scenes->instantiate(*Effects, other.position(), game_object().rotation_z());
        world().destroy(other);
        if (sound) sound->FishSound();
    } else if (tag == "DIAMOND") {
        if (InGameUIManager* h = hud(world())) {
            h->countdiamond();
        } else if (auto* prefs = world().service<engine::PreferenceStore>()) {
            prefs::add_int(*prefs, keys::DIAMOND, 1);  // no HUD: the balance still gets it
        }
        if (sound) sound->diamondsound();
        world().destroy(other);
    } else if (tag == "Key") {
        world().destroy(other);
        if (sound) sound->KeySound();
        if (GameObject* cam = world().find_with_tag("MainCamera")) {
            if (auto* rig = cam->get_component<engine::CameraRig2D>()) rig->set_enabled(false);
        }
    } else if (tag == "Enemy") {
        NinjaDies();
    } else if (tag == "LC") {
        // The cat stays drawn and runs on through the flag while the screen is on its way:
        // a cat that vanished at the flag would leave an empty level for a second.
        if (finished_) return;  // one finish per level
        finished_ = true;
        Distance = game_object().position().x - distanceRef.x;
        auto* prefs = world().service<engine::PreferenceStore>();
        const std::string finished =
            prefs ? prefs->get_string(keys::AIFINISHED, AiFinished::False) : std::string(AiFinished::False);
        if (finished == AiFinished::False) {
            invoke(1.0f, &CatMovement::Lc);
        } else if (InGameUIManager* h = hud(world())) {
            show(h->Lf, true);
            links(world()).screens->LfOpened(*this);
        }
    } else {
        ZoneTrigger(tag);
    }
    // "FairyPickUp", "JumpColliders" and anything else: nothing for the cat.
}

void CatMovement::Lc() {
    InGameUIManager* h = hud(world());
    if (h == nullptr) return;
    show(h->Hud, false);
    show(h->Lc, true);
    links(world()).screens->LcOpened(*this);
}

void CatMovement::NinjaDies() {
    if (auto* p = Particles_DeathBoom.get()) p->Emit(50);
    if (NumberOfLives <= 0) {
        if (deaths_++ == 0) first_death_frame_ = static_cast<std::int64_t>(clock().frame_count());
        // Frozen at once: the reaction plays on a cat that no contact can reach.
        const bool was_running = enabled();
        set_enabled(false);
        if (body_) body_->set_body_type(engine::BodyType::Kinematic);
        if (circle_) circle_->set_enabled(false);
        if (hit_reacting_) {
            // The panel is on its way already.
        } else if (was_running) {
            hit_reacting_ = true;
            hit_routine_ = start_routine(HitReaction());
            invoke(kHitReaction, &CatMovement::OpenReviveScreen);
        } else {
            OpenReviveScreen();  // called again while frozen: the panel again, at once
        }
    } else {
        EndHitReaction();
        IsRewind = true;
        set_enabled(true);
        if (body_) body_->set_body_type(engine::BodyType::Dynamic);
        if (circle_) circle_->set_enabled(true);
        NumberOfLives = 0;
    }
    if (body_) body_->set_velocity({0.0f, 0.0f});
}

void CatMovement::OpenReviveScreen() {
    if (enabled()) return;  // revived before the panel came
    EndHitReaction();
    if (InGameUIManager* h = hud(world())) show(h->SaveMe, true);
    links(world()).screens->SaveMeOpened(*this);
}

engine::SpriteRenderer* CatMovement::drawn_cat() const {
    const GameObject* visual = NinjaVisualRoot.get();
    if (visual == nullptr) return nullptr;
    for (GameObject* child : visual->children()) {
        if (auto* r = child->get_component<engine::SpriteRenderer>()) return r;
    }
    return nullptr;
}

engine::Routine CatMovement::HitReaction() {
    // The same in every theme: a red flash, a tumble and a short shake of the view.
    constexpr float kFlashPeriod = 0.12f;  // seconds of one red-white blink
    constexpr float kTumbleTurns = 1.25f;  // turns backwards over the reaction
    constexpr float kShake = 0.35f;        // units
    if (engine::CameraRig2D* rig = engine::CameraRig2D::Instance(world())) rig->shake(kShake, kHitReaction * 0.6f);
    if (engine::SpriteRenderer* r = drawn_cat()) drawn_colour_ = r->color;
    float t = 0.0f;
    while (hit_reacting_ && t < kHitReaction) {
        if (engine::SpriteRenderer* r = drawn_cat()) {
            const bool red = std::fmod(t, kFlashPeriod) < kFlashPeriod * 0.5f;
            r->color = red ? engine::Color{1.0f, 0.25f, 0.2f, drawn_colour_.a} : drawn_colour_;
            const float f = t / kHitReaction;
            const float eased = 1.0f - (1.0f - f) * (1.0f - f);  // fast at the hit, settling
            engine::Vec3 rot = r->game_object().local().rotation;
            rot.z = 360.0f * kTumbleTurns * eased;
            r->game_object().set_local_rotation(rot);
        }
        co_await engine::next_frame();
        t += clock().delta();
    }
}

void CatMovement::EndHitReaction() {
    if (!hit_reacting_) return;
    hit_reacting_ = false;
    stop_routine(hit_routine_);
    if (engine::SpriteRenderer* r = drawn_cat()) {
        r->color = drawn_colour_;
        engine::Vec3 rot = r->game_object().local().rotation;
        rot.z = 0.0f;
        r->game_object().set_local_rotation(rot);
    }
}

void CatMovement::updateProgressBarWidth() {
    GameObject* end = world().find("End");
    if (end == nullptr) return;
    endObject = end->ref();
    playerdistance = (game_object().position() - end->local_position()).length();
}

// --- power-ups -----------------------------------------------------------------------------

void CatMovement::BosterCall() { start_routine(Dash()); }

GameObject* CatMovement::next_dash_target() const {
    GameObject* targets = speedsterTargetPoint.get();
    if (targets == nullptr) return nullptr;
    for (GameObject* child : targets->children()) {
        if (child->active_self()) return child;
    }
    return nullptr;
}

engine::Routine CatMovement::Dash() {
    runStatus = false;
    if (body_) {
        body_->set_body_type(engine::BodyType::Kinematic);
        body_->set_velocity({0.0f, 0.0f});  // lifted out of the run: held still while it waits
    }
    if (circle_) circle_->set_enabled(false);
    co_await engine::seconds(1.0f);
    GameObject* targets = speedsterTargetPoint.get();
    if (targets == nullptr) {
        engine::log::warn("CatMovement on '{}': a dash without speedsterTargetPoint; the cat stays held", game_object().path());
        co_return;
    }
    GameObject* target = next_dash_target();
    if (target == nullptr) {
        // Every target used: the dash ends where it began rather than holding the cat.
        engine::log::warn("CatMovement on '{}': no dash target left under '{}'", game_object().path(), targets->path());
        resumeRun();
        co_return;
    }
    target->set_active(false);
    const Vec3 to = target->position();
    const float duration = (to - game_object().position()).length() / kDashSpeed;
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr || duration <= 0.0f) {
        game_object().set_position(to);
        resumeRun();
        co_return;
    }
    engine::tween_move(tweens->tweens(), game_object(), to, duration)
        .ease(engine::Ease::OutExpo)
        .on_complete([this] { resumeRun(); });
}

void CatMovement::resumeRun() {
    _powerUpType = powerUpType::NOPOWERUP;
    PowerUpManager(powerUpType::NOPOWERUP);
    if (circle_) circle_->set_enabled(true);
    if (body_) body_->set_body_type(engine::BodyType::Dynamic);
}

void CatMovement::FairyPickUpTriggered() {
    GameObject* fairy = fairyObject.get();
    FairyManager* manager = fairy ? fairy->get_component<FairyManager>() : nullptr;
    if (manager == nullptr || !manager->has_path()) {
        engine::log::warn("CatMovement on '{}': fairy pick-up without a fairy path; no ride", game_object().path());
        return;
    }
    if (circle_) circle_->set_enabled(false);
    manager->set_enabled(true);
    _powerUpType = powerUpType::FAIRY;
    PowerUpManager(powerUpType::FAIRY);
}

void CatMovement::FollowFairyPath() {
    GameObject* fairy = fairyObject.get();
    FairyManager* manager = fairy ? fairy->get_component<FairyManager>() : nullptr;
    if (manager == nullptr) return;
    const std::vector<Vec3> points = manager->waypoint_positions();
    if (points.size() < 2) return;
    game_object().set_position(FairyManager::PathPosition(points, manager->currentPathPercent));
}

void CatMovement::FairyDropTriggered() {
    if (circle_) circle_->set_enabled(true);
    if (GameObject* fairy = fairyObject.get()) fairy->set_active(false);
    _powerUpType = powerUpType::NOPOWERUP;
    PowerUpManager(powerUpType::NOPOWERUP);
}

void CatMovement::AssignCoinScript() {
    for (GameObject* coin : world().find_all_with_tag("Coin")) {
        if (coin->get_component<CoinsScript>() == nullptr) coin->add_component<CoinsScript>();
    }
}

}  // namespace game
