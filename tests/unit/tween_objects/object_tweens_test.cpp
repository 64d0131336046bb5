/*
 * Checks the tween helpers that animate game objects and UI components, using a TweenSystem that
 * runs on the clock of its World. The tests start tweens through the system's tween list, step the
 * world by hand and read the animated values back, so the expected numbers follow from the
 * simulated time.
 */
#include "engine/core/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_tweens.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Frames are capped at 0.25 s, so long spans run as many 0.05 s frames.
void run(World& world, double seconds) {
    // Adding 0.5 rounds to the nearest frame count; a quotient such as 0.6 / 0.05 may fall just
    // under 12 and would otherwise be cut to 11.
    for (int i = 0; i < static_cast<int>(seconds / 0.05 + 0.5); ++i) world.frame(0.05);
}

TEST(ObjectTweens, MoveReadsItsStartAfterTheDelayAndDiesWithItsObject) {
    World world;
    auto* tweens = world.add_system(std::make_unique<TweenSystem>(world.clock()));
    GameObject* o = world.create_object("o");
    tween_move(tweens->tweens(), *o, {10, 0, 0}, 1.0f).delay(0.5f).ease(Ease::Linear);
    run(world, 0.25);
    o->set_position({2, 0, 0});  // moved before the tween starts: that is where it starts from
    run(world, 0.75);
    // 1.0 s has passed, 0.5 s of it delay, so the linear move is half done: 2 + (10 - 2) * 0.5 =
    // 6.
    EXPECT_NEAR(o->position().x, 6.0f, 1e-3f);
    run(world, 0.6);
    EXPECT_FLOAT_EQ(o->position().x, 10.0f);

    GameObject* p = world.create_object("p");
    tween_scale(tweens->tweens(), *p, {3, 3, 1}, 1.0f);
    world.destroy(*p);
    world.frame(0.1);
    world.frame(0.1);  // the dead object's tween goes quietly
    EXPECT_EQ(tweens->tweens().count(), 0);
}

TEST(ObjectTweens, TextTypesOutWholeCharactersAndFillReachesItsEnd) {
    World world;
    auto* tweens = world.add_system(std::make_unique<TweenSystem>(world.clock()));
    GameObject* o = world.create_object("label");
    auto* text = o->add_component<UiText>();
    auto* image = o->add_component<UiImage>();
    image->fillAmount = 0.0f;
    tween_text(tweens->tweens(), *text, "Héllo", 1.0f).ease(Ease::Linear);
    tween_fill(tweens->tweens(), *image, 0.75f, 1.0f);
    run(world, 0.4);
    // 0.4 of five characters is two. The é takes two bytes, so counting bytes would split it.
    EXPECT_EQ(text->text, "Hé");
    run(world, 0.7);
    EXPECT_EQ(text->text, "Héllo");
    EXPECT_FLOAT_EQ(image->fillAmount, 0.75f);
    EXPECT_EQ(tweens->tweens().kill_target(o), 0) << "both finished";
}

}  // namespace
