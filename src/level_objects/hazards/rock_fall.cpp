/*
 * Plays the fall as two tweens on the rock, one for its position and one for its z rotation.
 * start() finds the Animator and the rock and records the rest pose; update() polls the Animator
 * and calls play() when it goes from off to on. play() depends on that recorded pose, so nothing
 * falls if start() set idle_.
 */
#include "level_objects/hazards/rock_fall.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/animator.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"

#include <cmath>

namespace game {

void RockFall::start() {
    const std::string path = game_object().path();
    animator_ = game_object().get_component<engine::Animator>();
    if (!Rock && game_object().child_count() > 0) Rock = game_object().child(0)->ref();
    const char* problem = nullptr;
    if (animator_ == nullptr) {
        problem = "no Animator on the object";
    } else if (!Rock) {
        problem = "no 'Rock' object and no child to use";
    }
    if (problem != nullptr) {
        idle_ = true;
        engine::log::warn("RockFall on '{}': {}; the rock does not fall", path, problem);
        return;
    }
    // Recorded once, before any fall, because play() moves the rock and a later reading could give
    // a landed pose.
    rest_from_ = Rock->local_position();
    rest_rotation_ = Rock->local().rotation.z;
}

void RockFall::update() {
    if (idle_) return;
    const bool on = animator_ != nullptr && !animator_->destroyed() && animator_->is_active_and_enabled();
    // was_on_ begins false, so an Animator already on at the first update also starts a fall.
    if (on && !was_on_) play();
    was_on_ = on;
}

void RockFall::play() {
    engine::GameObject* rock = Rock.get();
    auto* tweens = world().system<engine::TweenSystem>();
    if (rock == nullptr || tweens == nullptr) return;
    ++plays_;
    engine::TweenManager& tm = tweens->tweens();
    // Stops tweens left from an earlier fall, which would otherwise keep writing to the rock
    // alongside the new ones.
    tm.kill_target(rock);
    // Each play starts from the top again, as a restarted animation would.
    rock->set_local_position(rest_from_);
    rock->set_local_rotation({0.0f, 0.0f, rest_rotation_});
    // A rest height of 5 with the default Drop of 12 lands at -7.
    const engine::Vec3 landed = rest_from_ - engine::Vec3{0.0f, Drop, 0.0f};
    // OutBounce: accelerates down like a drop, then two small hops on landing.
    engine::tween_local_move(tm, *rock, landed, Duration).ease(engine::Ease::OutBounce);
    engine::GameObject* r = rock;
    const float from = rest_rotation_;
    engine::tween_value(tm, *rock, from, from + Spin, Duration, [r](float z) {
        engine::Vec3 e = r->local().rotation;
        e.z = z;
        r->set_local_rotation(e);
    }).ease(engine::Ease::OutQuad);
}

}  // namespace game
