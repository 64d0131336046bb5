/*
 * Flies a coin towards its target with a routine that runs only while there is one. A target set
 * in the scene starts it from start, a later one from SetTarget; both check flying_, so a coin
 * never has two routines and a new target merely redirects the flight.
 */
#include "gameplay/power_ups/coins_script.h"

#include "engine/core/game_object.h"
#include "engine/time/clock.h"

#include <algorithm>

namespace game {

void CoinsScript::declare(engine::FieldTable<CoinsScript>& t) { t.field("Target", &CoinsScript::Target); }

void CoinsScript::start() {
    if (Target && !flying_) {
        flying_ = true;
        start_routine(Fly());
    }
}

void CoinsScript::SetTarget(engine::GameObject& target) {
    Target = target.ref();
    if (!flying_) {
        flying_ = true;
        start_routine(Fly());
    }
}

engine::Routine CoinsScript::Fly() {
    // Moves in the frame's pass of routines, on the frame time, as a frame hook would.
    co_await engine::next_frame();
    while (const engine::GameObject* target = Target.get()) {
        const engine::Vec3 p = game_object().position();
        // Covers a share of the remaining way: 0.4 at 0.02 s. From 0.05 s up the share is capped
        // at 1, so a long frame lands on the target instead of overshooting.
        const float k = std::min(1.0f, 20.0f * clock().delta());
        game_object().set_position(p + (target->position() - p) * k);
        co_await engine::next_frame();
    }
    flying_ = false;
}

}  // namespace game
