// Platforms and sticks on real scenes: the balance stick's cat mass and snap back, the
// breakable stick's two ways of breaking, the moving platform's route and riders, the
// spinner's rate, and level objects with bad scene values.
#include "level_objects/platforms/platforms.h"
#include "engine/base/log.h"
#include "gameplay/cat/ninja_platform_root.h"
#include "scenario_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scenario {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Frame time in seconds. It turns speeds into distances per frame, so 50 frames make one second
// and 2.3 units a second is 0.046 units a frame.
constexpr float kStep = 0.02f;

class PlatformsTest : public SceneTest {
protected:
    /// The first component of type C in the scene (the test scenes hold one object each).
    template <typename C>
    C& the() {
        // Roots are searched in order and the first match wins, so a scene with two components of
        // type C would have just the first one tested.
        for (GameObject* root : game->world().roots()) {
            if (C* c = root->get_component_in_children<C>(true)) return *c;
        }
        // An ASSERT cannot be used here: it returns without a value, and this function returns a
        // reference. The failure is recorded first, then the throw ends the test before a caller
        // can use a component that is not there.
        ADD_FAILURE() << "no " << C::kTypeName << " in the scene";
        throw std::runtime_error("missing component");
    }
    /// Runs frames until pred holds (checked after each frame); false after n frames without.
    bool run_until(const std::function<bool()>& pred, int n) {
        // Steps before it looks, so a condition that already holds still costs one frame. The
        // frame on which pred turns true is the last one run, which lets callers check that very
        // state.
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (pred()) return true;
        }
        return false;
    }
    // Compares identity, not position: the cat's ground anchor must be attached to this very
    // object. A cat without an anchor counts as not rooted.
    bool rooted_to(const GameObject& o) {
        return cat().NinjaPlatformRoot_ != nullptr && cat().NinjaPlatformRoot_->RootedTo.get() == &o;
    }
    // Only the other side of the contact is filled in, which is enough for calling the collision
    // handlers by hand. It points at the live cat, so use it only while the same scene is loaded.
    engine::Collision touch_by_cat() {
        engine::Collision c;
        c.other = &cat().game_object();
        return c;
    }
};

// --- balance stick ---------------------------------------------------------------------------

class PlatformsBalanceStick : public PlatformsTest {};

// Follows one real crossing. The mass must be 8 * 1.5 = 12 in frames that begin in contact and 8
// in the others, and the reset is timed from the first loss of contact.
TEST_F(PlatformsBalanceStick, CatWeighsHalfAgainWhileOnItAndItsOwnWeightAfterThenTheStickSnapsBackASecondLater) {
    load("test_platform_balance");
    game::BalanceStick& stick = the<game::BalanceStick>();
    GameObject& so = stick.game_object();
    const auto& box = *so.get_component<engine::BoxCollider2D>();
    // Contact is read from the two colliders and not from the stick, so the mass is compared with
    // something the stick does not set itself.
    auto touching = [&] { return box.is_touching(*cat().circle()); };
    ASSERT_FLOAT_EQ(body().mass(), 8.0f) << "the scene's cat mass";

    ASSERT_TRUE(run_until(touching, 300)) << "the cat reaches the stick";
    EXPECT_TRUE(rooted_to(so)) << "the cat rides the stick through its ground anchor";
    EXPECT_EQ(stick.pos, so.position());
    // The angle at landing is the zero for the tilt measured below.
    const float level = so.rotation_z();
    // Crossing the tipping plank the cat may lift off and land again: each touch counts.
    float max_tilt = 0.0f;
    int frame = 0;
    int first_exit = -1;
    // Starts with was = true because run_until has just stopped on a touching frame. It goes on
    // until the cat is both off the stick and past x = 4, so a short hop on the plank does not end
    // it; 200 frames is the limit.
    for (bool was = true; frame < 200 && (was || cat().game_object().position().x < 4.0f); ++frame) {
        // Checked before the step, so the mass is held against the contact found at the end of the
        // previous frame.
        EXPECT_FLOAT_EQ(body().mass(), was ? 12.0f : 8.0f)
            << "frame " << frame << (was ? " on" : " off") << " the stick";
        max_tilt = std::max(max_tilt, std::fabs(so.rotation_z() - level));
        frames(1);
        const bool now = touching();
        // The step has run but the loop has not yet counted it, hence the + 1: contact lost in the
        // very first pass gives first_exit = 1. Both frame and first_exit then count frames run
        // since the loop began.
        if (was && !now && first_exit < 0) first_exit = frame + 1;
        was = now;
    }
    EXPECT_FLOAT_EQ(body().mass(), 8.0f) << "the cat has left the stick";
    ASSERT_GE(cat().game_object().position().x, 4.0f) << "it got across";
    EXPECT_GT(max_tilt, 5.0f) << "the cat tipped it";
    EXPECT_LE(max_tilt, 15.5f) << "within the hinge limits";
    ASSERT_GE(first_exit, 0);
    // Keeps the frame count below from going negative. If contact is first lost at 30 and the loop
    // ends at 60, 30 + 48 - 60 = 18 frames are still to run.
    ASSERT_LE(frame, first_exit + 48) << "the cat was still on the stick when the reset was due";

    // The first reset comes one second (50 frames) after the first exit, not before, and puts
    // the stick at the pose of the latest landing.
    frames(first_exit + 48 - frame);
    EXPECT_GT(std::fabs(so.rotation_z() - stick.rot.z), 1.0f) << "still tipped just before the second is over";
    // Looks after each of frames 49 to 52 from the first exit. The comparison is exact, so it has
    // to be made on the frame of the snap, before physics can move the plank again.
    ASSERT_TRUE(run_until([&] { return so.rotation_z() == stick.rot.z; }, 4)) << "snapped back on time";
    EXPECT_EQ(so.position(), stick.pos);
    // These 1.2 s also outlast resets still pending from later exits, each due a second after its
    // own exit.
    frames(60);
    EXPECT_NEAR(so.rotation_z(), stick.rot.z, 0.5f) << "at rest after the snaps, not swinging on";
    EXPECT_FLOAT_EQ(body().mass(), 8.0f);
}

TEST_F(PlatformsBalanceStick, TouchedTwiceInQuickSuccessionResetsTwiceEachToTheLatestLanding) {
    load("test_platform_balance");
    // With the cat inactive, physics adds no contacts of its own, so the handler calls below are
    // the only landings and exits.
    cat().game_object().set_active(false);  // the landings are played by hand
    game::BalanceStick& stick = the<game::BalanceStick>();
    GameObject& so = stick.game_object();
    frames(5);
    const engine::Collision c = touch_by_cat();

    so.set_rotation_z(8.0f);  // first landing at 8 degrees, leaves at once: reset due at t + 1.0
    stick.on_collision_enter(c);
    EXPECT_FLOAT_EQ(stick.rot.z, 8.0f);
    stick.on_collision_exit(c);
    frames(20);
    so.set_rotation_z(-6.0f);  // second landing at -6, tipped to 15, leaves: reset due at t + 1.4
    stick.on_collision_enter(c);
    // Tipping between enter and exit shows that the pose is taken on landing: a pose taken on
    // leaving would bring the stick back to 15, not to -6.
    so.set_rotation_z(15.0f);
    stick.on_collision_exit(c);

    frames(35);  // t + 1.1: the first reset has run, with the latest landing's pose
    // The first exit belongs to the landing at 8 degrees, yet -6 is expected: there is one stored
    // pose, and the second landing has overwritten it by the time this reset runs.
    EXPECT_NEAR(so.rotation_z(), -6.0f, 0.01f);
    // Moved away by hand so that the second reset can be seen. Left at -6, the stick would pass
    // the last check even if nothing more happened.
    so.set_rotation_z(12.0f);
    frames(10);  // t + 1.3: nothing due
    EXPECT_NEAR(so.rotation_z(), 12.0f, 0.01f);
    frames(10);  // t + 1.5: the second reset
    EXPECT_NEAR(so.rotation_z(), -6.0f, 0.01f);
    EXPECT_NEAR(so.position().x, stick.pos.x, 1e-4f);
    EXPECT_NEAR(so.position().y, stick.pos.y, 1e-4f);
    // Two enters and two exits have to cancel out, so the mass must be back at exactly 8 and not
    // at some multiple of it.
    EXPECT_FLOAT_EQ(body().mass(), 8.0f);
}

// --- breakable stick -------------------------------------------------------------------------

struct BreakCase {
    const char* scene;
    bool colliders_kept;  // after the second is over
};

// One test body for both ways of breaking: the scene decides how the cat touches the stick, and
// the parameter says what must become of the colliders.
class PlatformsBreakableStick : public PlatformsTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(PlatformsBreakableStick, PiecesDropWhenTouchedAndLoseTheirCollidersOneSecondAfterATriggerTouchOnly) {
    load(GetParam().scene);
    game::BreakableStick& stick = the<game::BreakableStick>();
    std::vector<engine::Rigidbody2D*> bodies;
    std::vector<engine::BoxCollider2D*> boxes;
    // Only children with a body count as pieces. Both lists are filled in the same pass and so
    // share an index, and each piece needs a box too, because the loops below dereference it.
    for (GameObject* child : stick.game_object().children()) {
        if (auto* b = child->get_component<engine::Rigidbody2D>()) {
            bodies.push_back(b);
            boxes.push_back(child->get_component<engine::BoxCollider2D>());
        }
    }
    ASSERT_EQ(bodies.size(), 3u);
    for (auto* b : bodies) ASSERT_EQ(b->body_type(), engine::BodyType::Kinematic);

    // Only the first piece is watched; the others are then checked on the same frame, which proves
    // that they are released together.
    ASSERT_TRUE(run_until([&] { return bodies[0]->body_type() == engine::BodyType::Dynamic; }, 150)) << "it breaks";
    for (auto* b : bodies) EXPECT_EQ(b->body_type(), engine::BodyType::Dynamic) << "every piece at once";
    // The two waits bracket the one-second mark: 48 frames are 0.96 s, and 4 more make 1.04 s.
    frames(48);
    for (auto* box : boxes) EXPECT_TRUE(box->enabled()) << "within the second";
    frames(4);
    for (auto* box : boxes) EXPECT_EQ(box->enabled(), GetParam().colliders_kept);

    frames(150);
    for (auto* b : bodies) {
        const float y = b->game_object().position().y;
        if (GetParam().colliders_kept) {
            EXPECT_GT(y, -6.0f) << "debris stays on the ground";
        } else {
            EXPECT_LT(y, -8.0f) << "debris falls through the ground";
        }
    }
}

// The test framework needs each name in the suite to be unique, and the name comes from the flag
// alone. A further case with a flag already used would therefore need another way to be told
// apart.
std::string break_name(const ::testing::TestParamInfo<BreakCase>& p) {
    return p.param.colliders_kept ? "PlainContact" : "Trigger";
}
INSTANTIATE_TEST_SUITE_P(Ways, PlatformsBreakableStick,
                         ::testing::Values(BreakCase{"test_platform_breakable", false},
                                           BreakCase{"test_platform_breakable_mount", true}),
                         break_name);

// --- moving platform -------------------------------------------------------------------------

class PlatformsMovingPlatform : public PlatformsTest {
protected:
    /// A kinematic slab at `start` heading for start + route, built as a scene would.
    game::MovingPlatform& add_platform(Vec3 start, Vec2 route, float speed) {
        engine::World& w = game->world();
        // Made dormant and woken only at the end, so that body type, speed and end point are all
        // set before the platform starts and notes its two positions.
        GameObject* root = w.create_dormant("Route");
        root->set_local_position(start);
        root->add_component<engine::Rigidbody2D>()->bodyType = "Kinematic";
        root->add_component<engine::BoxCollider2D>()->size = {3.0f, 0.6f};
        // The end marker is a child of the slab and is carried along with it, so it marks the
        // route's end only while the slab is still at its start. The tests therefore compare with
        // EndPosition.
        GameObject* end = w.create_dormant("End", root);
        end->set_local_position({route.x, route.y, 0.0f});
        auto* mp = root->add_component<game::MovingPlatform>();
        mp->speed = speed;
        mp->MovePosition = end->ref();
        w.awaken(*root);
        return *mp;
    }
};

TEST_F(PlatformsMovingPlatform, SpeedZeroNeverMovesNorTurns) {
    load("test_platform_moving");
    game::MovingPlatform& p = the<game::MovingPlatform>();
    p.speed = 0.0f;
    const Vec3 start = p.game_object().position();
    for (int i = 0; i < 300; ++i) {
        frames(1);
        ASSERT_EQ(p.game_object().position(), start) << "frame " << i;
        ASSERT_FALSE(p.OnTheMove) << "frame " << i;
    }
}

struct RouteCase {
    const char* name;
    Vec2 route;
    float speed;
};

class PlatformsMovingPlatformRoutes : public PlatformsMovingPlatform,
                                      public ::testing::WithParamInterface<RouteCase> {};

// Steps through three legs, out, back and out again. The return leg must move a full step on its
// first frame, so a pause after a turn would fail too.
TEST_P(PlatformsMovingPlatformRoutes, ShuttlesAtItsSpeedAndTurnsExactlyAtTheEnds) {
    load("test_platform_spinner");  // a scene with room: the platform is made here
    const RouteCase rc = GetParam();
    const Vec3 start{40.0f, 12.0f, 0.0f};
    game::MovingPlatform& p = add_platform(start, rc.route, rc.speed);
    GameObject& o = p.game_object();
    const auto& body = *o.get_component<engine::Rigidbody2D>();
    EXPECT_EQ(p.StartPosition, start);
    EXPECT_EQ(p.EndPosition.xy(), start.xy() + rc.route);
    const float step = rc.speed * kStep;
    // Frames per leg, counting a shorter last step. For Right, 3 / 0.046 = 65.2 gives 66, and the
    // last step covers only 0.01. None of the routes is a whole number of steps, so float rounding
    // cannot shift the count by one.
    const int legs = static_cast<int>(std::ceil(rc.route.length() / step));

    for (int leg = 0; leg < 3; ++leg) {
        const bool outbound = leg % 2 == 0;
        const Vec2 from = outbound ? p.StartPosition.xy() : p.EndPosition.xy();
        const Vec2 to = outbound ? p.EndPosition.xy() : p.StartPosition.xy();
        for (int i = 1; i <= legs; ++i) {
            const Vec2 before = o.position().xy();
            frames(1);
            const Vec2 now = o.position().xy();
            ASSERT_NEAR((body.position() - now).length(), 0.0f, 1e-4f) << "the collider follows, step " << i;
            if (i < legs) {
                ASSERT_NEAR((now - before).length(), step, 1e-4f) << "leg " << leg << " step " << i;
                // OnTheMove is false on the way out and true on the way back, and may change only
                // on the step that reaches the end.
                ASSERT_EQ(p.OnTheMove, !outbound) << "no turn before the end, leg " << leg << " step " << i;
                ASSERT_NE(now, to);
            } else {
                EXPECT_EQ(now, to) << "lands exactly on the end, leg " << leg;
                EXPECT_EQ(p.OnTheMove, outbound) << "and turns on that step, leg " << leg;
            }
        }
        EXPECT_NE(from, to);
    }
}

std::string route_name(const ::testing::TestParamInfo<RouteCase>& p) {
    return p.param.name;
}
INSTANTIATE_TEST_SUITE_P(Routes, PlatformsMovingPlatformRoutes,
                         ::testing::Values(RouteCase{"Right", {3.0f, 0.0f}, 2.3f},
                                           RouteCase{"Down", {0.0f, -2.0f}, 1.7f},
                                           RouteCase{"UpLeft", {-2.5f, 1.5f}, 3.3f}),
                         route_name);

TEST_F(PlatformsMovingPlatform, TheCatRidesAlongThroughItsGroundAnchor) {
    // The same run on a still and on a moving slab: the cat's own running is the same, so the
    // difference in its travel is what the platform carried it.
    auto ride = [this](float speed, float& platform_dx) {
        // The previous run's game is dropped first, so both runs begin from the same freshly
        // loaded scene.
        game.reset();
        load("test_platform_moving");
        game::MovingPlatform& p = the<game::MovingPlatform>();
        p.speed = speed;
        frames(30);
        // Expectations here do not stop the run: the lambda returns a float, and a fatal ASSERT
        // works only in functions that return void.
        EXPECT_TRUE(rooted_to(p.game_object())) << "landed on the slab";
        const float cat_x = cat().game_object().position().x;
        const float plat_x = p.game_object().position().x;
        for (int i = 0; i < 50; ++i) {
            frames(1);
            EXPECT_TRUE(cat().IsGrounded && rooted_to(p.game_object())) << "on the slab, frame " << i;
            EXPECT_NEAR(cat().game_object().position().y, p.game_object().position().y + 0.3f + 0.95f, 0.05f);
        }
        platform_dx = p.game_object().position().x - plat_x;
        return cat().game_object().position().x - cat_x;
    };
    float still_dx = 0.0f;
    float moved_dx = 0.0f;
    const float still_run = ride(0.0f, still_dx);
    const float moving_run = ride(4.0f, moved_dx);
    EXPECT_EQ(still_dx, 0.0f);
    // 4 units a second over 50 frames of 0.02 s is 4 units. The platform must not turn during the
    // ride, or the distance would come out smaller.
    EXPECT_NEAR(moved_dx, 4.0f * 50 * kStep, 1e-3f);
    EXPECT_NEAR(moving_run - still_run, moved_dx, 0.1f);
}

// --- spinner ---------------------------------------------------------------------------------

class PlatformsAutoRotator : public PlatformsTest, public ::testing::WithParamInterface<float> {};

TEST_P(PlatformsAutoRotator, TurnsRotationSpeedTimesFrameTimeEachFrameByTheBodysAngularVelocity) {
    load("test_platform_spinner");
    game::AutoRotator& r = the<game::AutoRotator>();
    r.RotationSpeed = GetParam();
    GameObject& o = r.game_object();
    const auto& body = *o.get_component<engine::Rigidbody2D>();
    const float per_frame = GetParam() * kStep;
    float total = 0.0f;
    for (int i = 0; i < 250; ++i) {
        const float before = o.rotation_z();
        frames(1);
        // remainder brings the difference into -180 to 180, so passing the half turn does no harm:
        // at 90 degrees a second, going from 179 to -179.2 gives -358.2, which becomes 1.8.
        ASSERT_NEAR(std::remainder(o.rotation_z() - before, 360.0f), per_frame, 1e-3f) << "frame " << i;
        ASSERT_LE(std::fabs(o.rotation_z()), 180.0f) << "kept within one turn";
        ASSERT_NEAR(std::remainder(body.rotation() - o.rotation_z(), 360.0f), 0.0f, 1e-3f)
            << "the object shows the body's turn";
        ASSERT_NEAR(body.angular_velocity(), GetParam(), 1e-2f) << "the body turns by its angular velocity";
        total += per_frame;
    }
    // Tolerances per frame could hide a small steady error, so the sum is checked as well. At 720
    // degrees a second it is 250 * 14.4 = 3600, ten full turns.
    EXPECT_NEAR(std::remainder(o.rotation_z() - total, 360.0f), 0.0f, 0.05f) << "no drift over 5 s";
}

// Covers both directions, standing still and several turns. A speed must stay below 9000, since at
// 180 degrees a frame the direction can no longer be told from the angles.
INSTANTIATE_TEST_SUITE_P(Speeds, PlatformsAutoRotator, ::testing::Values(90.0f, -45.0f, 0.0f, 720.0f));

// --- bad scene values ------------------------------------------------------------------------

class PlatformsBadValues : public PlatformsTest {};

TEST_F(PlatformsBadValues, EachBrokenObjectLogsOneLineNamingItAndDoesNothing) {
    // Must exist before the scene loads, because the lines it looks for are written while the
    // objects start.
    engine::log::Capture log;
    load("test_platform_bad_values");
    // The order matters: further down, entries 2 and 3 are taken to be the balance stick and the
    // breakable stick.
    const struct {
        const char* path;
        const char* cause;
    } cases[] = {
        {"Platforms2/NoEnd", "no MovePosition"},
        {"Platforms2/NoRoute", "is where the platform starts"},
        {"Platforms2/Bodiless", "no Rigidbody2D"},
        {"Platforms2/NoPieces", "no pieces"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const std::string& l : log.lines()) {
            // The quotes are part of the search, so a path that merely begins with this one does
            // not match.
            if (l.find(std::string("'") + c.path + "'") != std::string::npos) lines.push_back(l);
        }
        ASSERT_EQ(lines.size(), 1u) << c.path;
        EXPECT_NE(lines[0].find(c.cause), std::string::npos) << lines[0];
    }

    std::vector<std::pair<GameObject*, Vec3>> placed;
    for (const auto& c : cases) {
        // The lookup is by the object's own name, so the parent's part is cut off:
        // Platforms2/NoEnd becomes NoEnd.
        GameObject* o = game->world().find(std::string(c.path).substr(std::string("Platforms2/").size()));
        ASSERT_NE(o, nullptr) << c.path;
        placed.emplace_back(o, o->position());
    }
    // Touches that would set the objects off, by hand: none does anything.
    const engine::Collision touch = touch_by_cat();
    auto& stick = *placed[2].first->get_component<game::BalanceStick>();
    stick.on_collision_enter(touch);
    stick.on_collision_exit(touch);
    stick.ResetPos();
    auto& breakable = *placed[3].first->get_component<game::BreakableStick>();
    breakable.on_collision_enter(touch);
    breakable.on_trigger_enter(cat().game_object());
    breakable.DisableCollider();
    // Cleared after the touches, so the last check sees only what is logged during the 120 frames.
    // These last 2.4 s, long enough for any one-second delay to run out and for a message repeated
    // every frame to show up.
    log.clear();
    frames(120);
    EXPECT_FLOAT_EQ(body().mass(), 8.0f) << "the bodiless stick left the cat's mass alone";
    for (const auto& [o, at] : placed) EXPECT_EQ(o->position(), at) << o->path();
    for (const std::string& l : log.lines()) EXPECT_EQ(l.find("Platforms2/"), std::string::npos) << l;
}

}  // namespace
}  // namespace scenario
