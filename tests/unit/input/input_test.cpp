// Key events reach the physics step that follows them, even when the frame they came in
// ran no step.
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::Key;

TEST(Input, AKeyEventWaitsForTheNextPhysicsStep) {
    Input in;
    in.begin_frame();
    in.press(Key::RightArrow);
    EXPECT_TRUE(in.key_down(Key::RightArrow));
    EXPECT_TRUE(in.key_down_for_step(Key::RightArrow));
    in.fixed_step();  // this frame ran a step: it saw the press
    EXPECT_FALSE(in.key_down_for_step(Key::RightArrow));

    in.begin_frame();
    in.release(Key::RightArrow);  // a frame with no physics step
    in.begin_frame();
    EXPECT_FALSE(in.key_up(Key::RightArrow)) << "the frame's own flag is gone";
    EXPECT_TRUE(in.key_up_for_step(Key::RightArrow)) << "the next step still sees it";
    in.fixed_step();
    EXPECT_FALSE(in.key_up_for_step(Key::RightArrow));
}

}  // namespace
