// The cat's controller on real scenes: taps, holds, the stale-contact window, jump pads,
// reverse gravity and the rewind after a death.
#include "engine/graphics/camera.h"
#include "engine/graphics/animator.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

using engine::Key;

// Drives the cat's controller with simulated touches and keys on loaded scenes, and reads the
// result from its public fields, its body and its animator. A test usually loads a scene, waits
// with settle(), presses, and then steps with frames(). A jump changes the body's speed at once,
// but IsGrounded stays true for a few steps afterwards, so tests that need an airborne cat step
// until the flag drops. Deaths are triggered by calling NinjaDies directly, and NumberOfLives
// decides between an immediate rewind and a frozen cat.
class CatMovementTest : public SceneTest {};

TEST_F(CatMovementTest, RunsByItselfAndSpeedGrowthStopsOneIncrementAboveTheLimit) {
    load("test_flat");
    frames(200);
    EXPECT_GT(body().velocity().x, 10.0f);
    EXPECT_TRUE(cat().IsGrounded);
    EXPECT_GT(cat().PlayerStartSpeed, cat().PlayerMaxSpeed);
    // One step adds 1500 x 0.02 = 30, so the speed may end up to 30 above the limit; the extra
    // 0.01 leaves room for float rounding.
    EXPECT_LE(cat().PlayerStartSpeed, cat().PlayerMaxSpeed + 1500.0f * 0.02f + 0.01f);
    EXPECT_GT(cat().Distance, 0.0f);
    const engine::Animator& a = *cat().AnimatorController;
    EXPECT_TRUE(a.GetBool("Grounded"));
    EXPECT_FALSE(a.GetBool("Walled"));
    EXPECT_EQ(a.GetFloat("VerticalSpeed"), 0.0f);
    // The animator gets four times the squared speed, for example 400 at 10 units per second. The
    // wide margin allows for the value being taken from the velocity before the latest step.
    EXPECT_NEAR(a.GetFloat("HorizontalSpeed"), 4.0f * body().velocity().sqr_length(), 50.0f);
}

TEST_F(CatMovementTest, AirborneTapDoesNotJumpButTurnsVerticalFollowOffUntilTheNextLanding) {
    load("test_flat");
    settle();
    tap();
    release();
    for (int i = 0; i < 40 && cat().IsGrounded; ++i) frames(1);
    ASSERT_FALSE(cat().IsGrounded) << "the stale-contact reset makes the cat airborne";
    // Switched on by hand, so that finding it off after the next tap proves that the airborne tap
    // did it, whatever the first tap left behind.
    engine::CameraRig2D::Instance(game->world())->set_vertical_follow(true);
    const float vy_before = body().velocity().y;
    tap();
    EXPECT_LT(body().velocity().y, vy_before) << "no second jump in the air";
    EXPECT_FALSE(engine::CameraRig2D::Instance(game->world())->vertical_follow());
    release();
    for (int i = 0; i < 200 && !cat().IsGrounded; ++i) frames(1);
    EXPECT_TRUE(cat().IsGrounded);
    EXPECT_TRUE(engine::CameraRig2D::Instance(game->world())->vertical_follow());
}

TEST_F(CatMovementTest, TwoTapsInsideTheStaleContactWindowBothJumpFromTheGround) {
    load("test_flat");
    settle();
    tap();
    EXPECT_FLOAT_EQ(body().velocity().y, cat().JumpForce);
    release();
    // One frame keeps the second tap inside the stale-contact window; waiting for the flag to drop
    // would turn it into the airborne tap tested above.
    frames(1);
    ASSERT_TRUE(cat().IsGrounded) << "still inside the 5-step window";
    tap();
    EXPECT_FLOAT_EQ(body().velocity().y, cat().JumpForce) << "a fresh jump";
    EXPECT_FLOAT_EQ(cat().JumpForceCount, 0.02f) << "with a fresh hold budget";
}

TEST_F(CatMovementTest, TouchReleaseEndsTheHoldButSpaceReleaseDoesNot) {
    load("test_flat");
    settle();
    tap();
    release();
    EXPECT_EQ(cat().JumpForceCount, 0.0f);
    EXPECT_FALSE(cat().Btn_Jump_bool);
    for (int i = 0; i < 120 && !cat().IsGrounded; ++i) frames(1);
    // IsGrounded may still be true from before the tap, which ends the loop above at once. These
    // 60 frames (1.2 s) give the cat time to leave the ground and land before the next press.
    frames(60);

    key_down(Key::Space);
    EXPECT_EQ(cat().JustPressedSpace, 2);
    key_up(Key::Space);
    EXPECT_GT(cat().JumpForceCount, 0.0f) << "releasing Space keeps the hold";
    // Starts at 1 for the press's own step, which runs before the loop. Nine further frames in
    // which the count drops then make 10; the loop's 20 frames would also show a hold that lasts
    // too long.
    int held = 1;
    for (int i = 0; i < 20; ++i) {
        const float before = cat().JumpForceCount;
        frames(1);
        if (cat().JumpForceCount < before) ++held;
    }
    EXPECT_EQ(held, 10) << "the 0.02 budget lasts 10 steps of 0.02 s";
    EXPECT_FLOAT_EQ(cat().JumpForce, cat().temp);

    for (int i = 0; i < 200 && !cat().IsGrounded; ++i) frames(1);
    frames(30);
    key_down(Key::A);
    key_up(Key::A);
    EXPECT_EQ(cat().JumpForceCount, 0.0f) << "releasing A ends the hold like a touch";
}

TEST_F(CatMovementTest, JumpPadForceAndSpeedActForExactlyOneStep) {
    load("test_flat");
    settle();
    const float vx = body().velocity().x;
    // Called directly, with no pad in the scene. It only stores the force and the speed factor;
    // the next step applies them and puts the usual values back.
    cat().OnJumpPad(40.0f, 1.5f);
    EXPECT_FLOAT_EQ(cat().JumpForce, 40.0f);
    EXPECT_FLOAT_EQ(cat().jumpDistance, 1.5f);
    frames(1);  // the pad's step
    EXPECT_FLOAT_EQ(cat().JumpForce, cat().temp);
    EXPECT_FLOAT_EQ(cat().jumpDistance, 1.0f);
    EXPECT_GT(body().velocity().y, 35.0f) << "the pad's jump speed, less one step of gravity";
    // The factor is 1.5; asking for 1.3 leaves room for what else changes the speed during the
    // step.
    EXPECT_GT(body().velocity().x, vx * 1.3f);
    frames(1);
    EXPECT_LT(body().velocity().y, cat().temp) << "the scene's jump speed again";
    EXPECT_GT(body().velocity().y, cat().temp - 3.0f);

    // A pad is ignored in the air.
    for (int i = 0; i < 40 && cat().IsGrounded; ++i) frames(1);
    cat().OnJumpPad(40.0f, 1.5f);
    EXPECT_FLOAT_EQ(cat().JumpForce, cat().temp);
}

TEST_F(CatMovementTest, RewindCarriesTheCatBackWithNoRunningForceAndEndsAfterOneSecond) {
    load("test_flat");
    frames(120);
    const engine::Vec3 start = cat().pos;
    // One credit makes NinjaDies spend it and rewind at once, without a revive screen.
    cat().NumberOfLives = 1;
    cat().NinjaDies();
    EXPECT_TRUE(cat().IsRewind);
    EXPECT_EQ(cat().NumberOfLives, 0);
    frames(1);
    EXPECT_FALSE(cat().circle()->enabled());
    for (int i = 0; i < 20; ++i) {
        const float speed_sq = body().velocity().sqr_length();  // what the next step reports
        frames(1);
        EXPECT_NEAR(body().velocity().x, 0.0f, 1e-3f) << "no running force during the rewind";
        EXPECT_NEAR(cat().AnimatorController->GetFloat("HorizontalSpeed"), 4.0f * speed_sq, 1e-2f + speed_sq * 1e-4f);
    }
    // The rewind lasts about 50 frames, 21 of which have passed. The limit of 60 keeps the test
    // from hanging if the flag stays set.
    for (int i = 0; i < 60 && cat().IsRewind; ++i) frames(1);
    EXPECT_FALSE(cat().IsRewind);
    EXPECT_TRUE(cat().circle()->enabled());
    EXPECT_NEAR(cat().game_object().position().x, start.x, 1.0f);
    frames(60);
    EXPECT_GT(body().velocity().x, 3.0f) << "running again";
}

TEST_F(CatMovementTest, NoCreditFreezesTheCatAndTheStandInReviveBringsItBack) {
    load("test_flat");
    // The gameplay's own stand-in for the revive screen (the level has no HUD).
    game::StandaloneScreens stand_in;
    // The links hold a pointer to this local object, so drop_screens has to run before the test
    // returns and the object is destroyed.
    game->links().screens = &stand_in;
    frames(60);
    cat().NinjaDies();
    EXPECT_FALSE(cat().enabled());
    EXPECT_EQ(body().body_type(), engine::BodyType::Kinematic);
    EXPECT_FALSE(cat().circle()->enabled());
    const float x = cat().game_object().position().x;
    frames(30 + 30);  // the hit reaction, then the stand-in's second
    EXPECT_FLOAT_EQ(cat().game_object().position().x, x) << "frozen where it died";
    // Now 100 frames (2 s) have passed since the death, enough for the hit reaction and the
    // one-second wait. The cat is therefore either still rewinding or already behind the place
    // where it died.
    frames(40);
    EXPECT_TRUE(cat().enabled());
    EXPECT_TRUE(cat().IsRewind || cat().game_object().position().x < x);
    EXPECT_EQ(cat().deaths(), 1);
    game->links().drop_screens(&stand_in);
}

class ReverseGravityTest : public SceneTest {
protected:
    // Leaves the cat grounded inside the zone, which the tests need because only a grounded tap
    // flips gravity. It returns void, as the ASSERT macros require.
    void enter_zone() {
        load("test_reverse");
        for (int i = 0; i < 120 && !cat().IsReverseGravity; ++i) frames(1);
        ASSERT_TRUE(cat().IsReverseGravity);
        settle();
        ASSERT_TRUE(cat().IsGrounded);
    }
};

TEST_F(ReverseGravityTest, GroundedTapFlipsGravityWithoutAJumpAndKeyAJumpsAwayFromTheCeiling) {
    enter_zone();
    const float vy = body().velocity().y;
    tap();
    EXPECT_LT(body().gravity_scale(), 0.0f);
    EXPECT_LT(cat().game_object().local_scale().y, 0.0f);
    EXPECT_NEAR(body().velocity().y, vy, 2.0f) << "a flip, not a jump";
    release();
    for (int i = 0; i < 120 && cat().game_object().position().y < 4.0f; ++i) frames(1);
    settle();
    EXPECT_GT(cat().game_object().position().y, 4.0f) << "running on the ceiling";
    ASSERT_TRUE(cat().IsGrounded);
    key_down(Key::A);
    // The jump speed is multiplied by the gravity direction, so a JumpForce of 12 would give -12
    // here.
    EXPECT_FLOAT_EQ(body().velocity().y, -cat().JumpForce) << "direction -1: down, away from the ceiling";
    key_up(Key::A);
    // Back on the ceiling, a second grounded tap flips back.
    for (int i = 0; i < 60 && cat().IsGrounded; ++i) frames(1);
    // The loop before this one has to see the flag drop first; otherwise this wait would end at
    // once on the contact left over from the jump's start.
    for (int i = 0; i < 120 && !cat().IsGrounded; ++i) frames(1);
    frames(5);
    ASSERT_GT(cat().game_object().position().y, 4.0f);
    tap();
    EXPECT_GT(body().gravity_scale(), 0.0f);
    EXPECT_GT(cat().game_object().local_scale().y, 0.0f);
}

// Without a checkpoint the rewind sets the cat upright with the scene's gravity strength;
// with one it restores the way up the cat had when it passed the checkpoint, so a cat that
// dies upside down after a floor checkpoint does not fall into the sky for ever.
TEST_F(ReverseGravityTest, RewindRestoresTheWayUpOfItsTarget) {
    enum class Checkpoint { None, PassedUpsideDown, PassedUpright };
    for (const Checkpoint cp : {Checkpoint::None, Checkpoint::PassedUpsideDown, Checkpoint::PassedUpright}) {
        SCOPED_TRACE(static_cast<int>(cp));
        enter_zone();
        const float normal = body().gravity_scale();
        ASSERT_GT(normal, 1.0f) << "the scenes use a strong gravity";
        // The camera object serves as the checkpoint, because ReachCheckpoint is called directly
        // and needs no flag in the scene.
        engine::GameObject& marker = *cat().game_object().world().find("Main Camera");
        if (cp == Checkpoint::PassedUpright) cat().ReachCheckpoint(marker);
        tap();
        release();
        frames(30);
        ASSERT_LT(body().gravity_scale(), 0.0f);
        // The moment of the call sets the case: before the tap the cat passes upright, and here,
        // after the flip, upside down.
        if (cp == Checkpoint::PassedUpsideDown) cat().ReachCheckpoint(marker);
        cat().NumberOfLives = 1;
        cat().NinjaDies();
        frames(1);
        const bool upside_down = cp == Checkpoint::PassedUpsideDown;
        // Back at a checkpoint inside the zone the cat is still in it, whichever way up:
        // a tap flips it again rather than jumping.
        EXPECT_EQ(cat().IsReverseGravity, cp != Checkpoint::None);
        EXPECT_FLOAT_EQ(body().gravity_scale(), upside_down ? -normal : normal);
        EXPECT_EQ(cat().game_object().local_scale().y < 0.0f, upside_down);
    }
}

TEST_F(ReverseGravityTest, LeavingAZoneClearsOnlyTheFlag) {
    enter_zone();
    tap();
    release();
    frames(5);
    engine::GameObject* zone_end = nullptr;
    for (engine::GameObject* o : game->world().find_all_with_tag("ReverseGravityEnd")) zone_end = o;
    ASSERT_NE(zone_end, nullptr);
    // Passed in by hand, so the cat leaves the zone while still upside down, wherever it is on the
    // track.
    cat().colliderAction(*zone_end);
    EXPECT_FALSE(cat().IsReverseGravity);
    EXPECT_LT(body().gravity_scale(), 0.0f);
    EXPECT_LT(cat().game_object().local_scale().y, 0.0f);
}

TEST_F(CatMovementTest, NoJumpWhilePausedNorOnResume) {
    load("test_flat");
    settle();
    game->world().clock().set_time_scale(0.0f);
    for (const engine::Key k : {engine::Key::Space, engine::Key::A}) {
        key_down(k);
        key_up(k);
    }
    frames(5);
    game->world().clock().set_time_scale(1.0f);
    // Ten frames outlast the 5-step stale-contact window, so a jump kept back from the pause would
    // have cleared IsGrounded by now.
    frames(10);
    EXPECT_TRUE(cat().IsGrounded) << "the presses under the pause did nothing";
    EXPECT_NEAR(body().velocity().y, 0.0f, 0.5f);
}

}  // namespace
}  // namespace scenario
