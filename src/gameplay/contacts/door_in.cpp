/*
 * Carries the player's cat from the door to an exit point. Entering the trigger switches off the
 * cat's collider, physics motion, animator and movement and moves its sprites to the riding layer;
 * update() then places the cat on each frame, and StopRewind undoes the changes. IsRewind marks a
 * ride in progress, obj names the rider, and lowered_ keeps the sprite layers to put back.
 * Whatever is switched off on entry needs its counterpart in StopRewind.
 */
#include "gameplay/contacts/door_in.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "engine/graphics/animator.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/physics/physics.h"
#include "gameplay/cat/cat_movement.h"

namespace game {

using engine::Vec3;

void DoorIn::declare(engine::FieldTable<DoorIn>& tb) {
    tb.field("DoorOutPos", &DoorIn::DoorOutPos).required()
        .field("journeyTime", &DoorIn::journeyTime).unit("s").positive(60)
        .field("speed", &DoorIn::speed).positive(100)
        .field("startTime", &DoorIn::startTime).unit("s").range(0, 60)
        .field("ridingLayer", &DoorIn::ridingLayer).range(-1000, 1000);
}

void DoorIn::start() {
    if (!DoorOutPos) engine::log::warn("DoorIn on '{}': no exit point (DoorOutPos); the door does nothing", game_object().path());
}

engine::Animator* DoorIn::first_animator() const {
    engine::GameObject* cat = obj.get();
    if (cat == nullptr) return nullptr;
    // The runner's own animator (the cat names it); else the first one under the runner.
    if (const auto* m = cat->get_component<CatMovement>(); m != nullptr && m->AnimatorController) {
        return m->AnimatorController.get();
    }
    std::vector<engine::Animator*> found;
    cat->get_components_in_children(found, true);
    return found.empty() ? nullptr : found.front();
}

void DoorIn::on_trigger_enter(engine::GameObject& other) {
    // The exit is checked before anything is switched off: update() schedules the end of a ride
    // only when there is an exit, so a cat taken in without one would stay frozen.
    if (!other.compare_tag("Player") || !DoorOutPos) return;
    obj = other.ref();
    if (auto* c = other.get_component<engine::CircleCollider2D>()) c->set_enabled(false);
    if (auto* b = other.get_component<engine::Rigidbody2D>()) {
        b->set_body_type(engine::BodyType::Kinematic);
        b->set_velocity({0.0f, 0.0f});  // the ride places the cat; no drift between frames
    }
    if (auto* a = first_animator()) a->set_enabled(false);
    if (auto* cat = other.get_component<CatMovement>()) cat->set_enabled(false);
    if (auto* rig = engine::CameraRig2D::Instance(world())) rig->set_vertical_smoothness(0.0f);
    send_behind(other);
    startPos = game_object().position();
    IsRewind = true;
}

void DoorIn::update() {
    if (!IsRewind) return;
    engine::GameObject* cat = obj.get();
    const engine::GameObject* exit = DoorOutPos.get();
    if (cat == nullptr || exit == nullptr) return;
    t += clock().delta();
    const Vec3 up{0, 1, 0};
    const Vec3 door = game_object().position();
    const Vec3 out = exit->position();
    // The centre is subtracted and added back around a linear blend, so it cancels out and the cat
    // moves in a straight line. From x = 0 to x = 10 with f = 0.5, the cat is at x = 5 on the
    // line.
    centerPoint = (door + out) * 0.5f - up;
    startRelCenter = door - centerPoint;
    endRelCenter = out - centerPoint;
    // Speed counts squared: with journeyTime 1, startTime 0 and speed 2, f reaches 1 after 0.25 s,
    // and the cat waits at the exit until StopRewind. Before startTime the negative value is
    // clamped to 0, which holds it at the door.
    const float f = engine::clamp01((t - startTime) / journeyTime * speed * speed);
    cat->set_position(startRelCenter + (endRelCenter - startRelCenter) * f + centerPoint);
    // The call from the first frame ends the ride after journeyTime, independent of speed.
    invoke(journeyTime, &DoorIn::StopRewind);
}

void DoorIn::StopRewind() {
    // Scheduled on every frame of the ride and never cancelled: only the first call ends the
    // ride. The rest must not wake a cat that has died (or was frozen) since.
    if (!IsRewind) return;
    if (engine::GameObject* cat = obj.get()) {
        if (auto* c = cat->get_component<engine::CircleCollider2D>()) c->set_enabled(true);
        if (auto* b = cat->get_component<engine::Rigidbody2D>()) b->set_body_type(engine::BodyType::Dynamic);
        if (auto* a = first_animator()) a->set_enabled(true);
        if (auto* m = cat->get_component<CatMovement>()) m->set_enabled(true);
    }
    bring_back();
    if (auto* rig = engine::CameraRig2D::Instance(world())) rig->set_vertical_smoothness(0.2f);
    // Entry does not reset t, so it has to be cleared here for the next ride to start at the door.
    t = 0.0f;
    IsRewind = false;
}

void DoorIn::send_behind(engine::GameObject& rider) {
    bring_back();  // a ride entered again before the last one ended keeps the true layers
    std::vector<engine::SpriteRenderer*> pictures;
    rider.get_components_in_children(pictures, true);
    for (engine::SpriteRenderer* p : pictures) {
        // A reference is stored, not the raw pointer, so that bring_back can skip a sprite that
        // has gone during the ride.
        lowered_.emplace_back(p->ref<engine::SpriteRenderer>(), p->sortingLayer);
        p->sortingLayer = ridingLayer;
    }
}

void DoorIn::bring_back() {
    for (auto& [picture, layer] : lowered_) {
        if (engine::SpriteRenderer* p = picture.get()) p->sortingLayer = layer;
    }
    // Emptying the list makes a repeated call do nothing, so old layers are not written over later
    // changes.
    lowered_.clear();
}

}  // namespace game
