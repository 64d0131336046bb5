/*
 * Two per-frame helpers: one moves its object a share of the way to a target, the other starts
 * fill tweens on an image according to the number of touches held. Each skips the frame when a
 * reference or system it needs is missing.
 */
#include "level_objects/decoration/debug_helpers.h"

#include "engine/base/math.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"

namespace game {

void test::declare(engine::FieldTable<test>& t) { t.field("Target", &test::Target); }

void test::update() {
    const engine::GameObject* target = Target.get();
    if (target == nullptr) return;
    game_object().set_position(engine::slerp(game_object().position(), target->position(), kShare));
}

void u::declare(engine::FieldTable<u>& t) { t.field("fill", &u::fill); }

void u::update() {
    engine::UiImage* image = fill.get();
    const auto* input = world().system<engine::Input>();
    auto* tweens = world().system<engine::TweenSystem>();
    if (image == nullptr || input == nullptr || tweens == nullptr) return;
    const std::size_t held = input->touches().size();
    engine::TweenManager& tm = tweens->tweens();
    // The two tests are not exclusive: with two touches held both tweens can be started in the
    // same frame, this one with a delay of one second.
    if (held >= 1 && !tm.is_active(up_)) up_ = engine::tween_fill(tm, *image, 0.5f, 1.0f).delay(1.0f);
    if (held >= 2 && !tm.is_active(down_)) down_ = engine::tween_fill(tm, *image, 0.0f, 1.0f);
}

}  // namespace game
