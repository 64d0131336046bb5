// The horizontal follower's rest point and the smooth renderer's blend between steps.
#include "engine/graphics/sprite_renderer.h"
#include "gameplay/camera/camera_follow_target.h"
#include "gameplay/camera/smooth_rigidbody_render.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

// Steps two kinds of smoothing and compares positions with worked-out values. The first test
// builds a bare world by hand: with k = 0.1 the follower comes to rest 1.5 / 0.1 = 15 ahead of a
// target at x 0, holds still while PlayerJustDied is set and moves again after BackToBusiness. The
// other two load a scene and check that a child sprite lies between the body's previous and
// current physics positions.
TEST(CameraFollowTarget, RestsOnePointFiveOverKAheadOfAStillTargetAndIgnoresPlayerDied) {
    engine::World world;
    engine::GameObject* target = world.create_object("Target");
    engine::GameObject* follower = world.create_object("Follower");
    auto* f = follower->add_component<game::CameraFollowTarget>();
    f->FollowTargetOBJ = target->ref();
    f->FollowSpeed = 5.0f;  // k = 5 x 0.02 = 0.1
    f->PlayerDied();
    for (int i = 0; i < 400; ++i) world.frame(0.02);
    EXPECT_NEAR(follower->position().x, 15.0f, 1e-3f);
    EXPECT_EQ(follower->position().y, 0.0f) << "height never changes";
    f->PlayerJustDied = true;
    target->set_position({100, 0, 0});
    world.frame(0.02);
    EXPECT_NEAR(follower->position().x, 15.0f, 1e-3f) << "stands still while the player just died";
    f->BackToBusiness();
    world.frame(0.02);
    EXPECT_GT(follower->position().x, 15.0f);
}

class SmoothRenderTest : public SceneTest {};

TEST_F(SmoothRenderTest, SpritesAreDrawnBetweenTheLastTwoPhysicsPositions) {
    // At 1/60 s frames the physics (50 Hz) and frames drift apart; sprites trail the body.
    load("test_flat", 1.0 / 60.0);
    frames(120);
    auto* smooth = cat().game_object().get_component<game::SmoothRigidbodyRender>();
    ASSERT_NE(smooth, nullptr);
    ASSERT_EQ(smooth->renderChilds.size(), 2u) << "the Visual and Shadow children carry sprite renderers";
    engine::GameObject* visual = smooth->renderChilds[0].get();
    // Six frames of 1/60 s last 0.1 s, as long as five physics steps, so the loop meets one full
    // round of the drift between the two rates.
    for (int i = 0; i < 6; ++i) {
        frames(1);
        const engine::Clock& c = game->world().clock();
        // Share of a step gone by since the last physics step: 0.005 s past it gives 0.25, a
        // quarter of the way on.
        const float a = engine::clamp01(static_cast<float>((c.time() - c.fixed_time()) / c.fixed_delta));
        const float body_x = body().position().x;
        const float prev_x = smooth->previousPosition.x;
        EXPECT_NEAR(visual->position().x, prev_x + (body_x - prev_x) * a, 1e-3f);
        EXPECT_LE(visual->position().x, body_x + 1e-4f) << "never ahead of the body";
    }
}

TEST_F(SmoothRenderTest, AFrameExactlyAtAPhysicsStepDrawsAtThePreviousPosition) {
    load("test_flat", 0.02);
    frames(60);
    auto* smooth = cat().game_object().get_component<game::SmoothRigidbodyRender>();
    engine::GameObject* visual = smooth->renderChilds[0].get();
    EXPECT_NEAR(visual->position().x, smooth->previousPosition.x, 1e-4f);
    // Shows that the body did move, so the check before it cannot pass just because both positions
    // are equal.
    EXPECT_LT(visual->position().x, body().position().x);
}

}  // namespace
}  // namespace scenario
