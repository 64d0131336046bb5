// Scripted hazards on real scenes: falling stones and their spawner, the turning balls and
// wheels, the lava ball, the rock fall, the flying enemy, the eagle, and scene values that
// are missing or out of range.
#include "engine/audio/null_mixer.h"
#include "engine/base/log.h"
#include "engine/graphics/animator.h"
#include "engine/graphics/particle_emitter.h"
#include "level_objects/hazards/creeper_ball.h"
#include "level_objects/hazards/eagle.h"
#include "level_objects/hazards/enemy_flying_a.h"
#include "level_objects/hazards/falling_stones.h"
#include "level_objects/hazards/falling_stones_manager.h"
#include "level_objects/hazards/lava_ball.h"
#include "level_objects/hazards/rock_fall.h"
#include "level_objects/hazards/spike_wheel.h"
#include "level_objects/hazards/wooden_wheel.h"
#include "scenario_fixture.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace scenario {
namespace {

using engine::BodyType;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Frame length in seconds that the expected times below are counted in: 50 frames make one second,
// so a wait of 150 frames is 3 s and a 0.5 s timer takes 25 frames. The creeper ball test passes
// its own frame time instead.
constexpr float kFrame = 0.02f;

// Helpers shared by the hazard tests. They find hazards by component type or root name, hold or
// move the cat, and step the game until something happens, so a test can measure a delay in
// frames.
class HazardsTest : public SceneTest {
protected:
    /// Every live component of type T in the scene.
    template <typename T>
    std::vector<T*> all_of() {
        std::vector<T*> out;
        // One vector is handed to every root in turn, so the result follows the order of the
        // roots, and first_of() takes its front.
        for (GameObject* r : game->world().roots()) r->get_components_in_children(out, true);
        return out;
    }
    // Gives null when the scene has no such component, so callers assert on the result before they
    // use it. Meant for scenes with a single hazard of that type.
    template <typename T>
    T* first_of() {
        auto v = all_of<T>();
        return v.empty() ? nullptr : v.front();
    }
    /// Live root objects with that name (template instances keep the template's name).
    std::vector<GameObject*> roots_named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* r : game->world().roots()) {
            // A root that is already destroyed but still listed is left out, so the counts in the
            // tests cover live objects only.
            if (r->name() == name && !r->destroyed()) out.push_back(r);
        }
        return out;
    }
    /// No running force from now on: the cat stays where it is unless moved.
    void hold_still() {
        // Both speed values are changed, and the velocity is cleared as well, because speed the
        // cat had already gained would carry it on. The carry test later raises PlayerMaxSpeed
        // again to end the hold.
        cat().PlayerStartSpeed = 0.0f;
        cat().PlayerMaxSpeed = -1.0f;
        if (cat().body() != nullptr) body().set_velocity({0.0f, 0.0f});
    }
    GameObject& cat_object() { return cat().game_object(); }
    Vec3 cat_pos() { return cat_object().position(); }
    // Moves the cat sideways only. Height and velocity stay as they are, so a running cat goes on
    // running from the new place, which the spawner and rock tests use to bring it back into a
    // trigger.
    void put_cat_at_x(float x) {
        Vec3 p = cat_pos();
        p.x = x;
        cat_object().set_position(p);
    }
    /// Runs frames until done() holds; returns how many ran (n + 1 when it never did).
    int frames_until(const std::function<bool()>& done, int n) {
        // A frame runs before the first check, so the result is at least 1 even if done() already
        // held. With n = 200, success gives 1 to 200 and failure gives 201, which is why callers
        // compare the result with n.
        for (int i = 1; i <= n; ++i) {
            frames(1);
            if (done()) return i;
        }
        return n + 1;
    }
    int clip_plays(const std::string& clip) {
        // The cast holds only while the test game plays through a NullMixer. The count covers the
        // mixer's whole history, so it grows over a test: the rock test expects 1 after the first
        // pass and 2 after the second.
        const auto& h = static_cast<engine::NullMixer&>(game->mixer()).history();
        return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const auto& e) { return e.clip == clip; }));
    }
    /// a - b as an angle in (-180, 180].
    static float angle_between(float a, float b) {
        // fmod keeps the sign of the difference and leaves it within one turn, so a single
        // correction is enough. For a = -170 and b = 170 the difference is -340, and adding 360
        // gives 20, the short way round.
        float d = std::fmod(a - b, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }
};

// --- falling stones --------------------------------------------------------------------------

struct StoneParts {
    // Borrowed pointers into the scene, all null when stone() finds no match. They are no use once
    // the stone is removed, so a test that outlives the stone also keeps a Ref to it.
    game::FallingStones* stone = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::BoxCollider2D* box = nullptr;
};

// For a scene with two kinds of stone, told apart by position because both carry the same
// component.
class HazardsFallingStoneTest : public HazardsTest {
protected:
    /// The stone over the pit (under the cat at the start) or the one over solid ground.
    StoneParts stone(bool over_pit) {
        for (game::FallingStones* s : all_of<game::FallingStones>()) {
            // A stone within one unit of x = 0 counts as the one over the pit; one at x = 5, say,
            // counts as the one over solid ground.
            const bool pit = std::abs(s->game_object().position().x) < 1.0f;
            if (pit != over_pit) continue;
            GameObject& o = s->game_object();
            return {s, o.get_component<engine::Rigidbody2D>(), o.get_component<engine::BoxCollider2D>()};
        }
        return {};
    }
};

// Runs the scene twice, since the cat can leave the stone by a jump or by running off it, and both
// have to start the same delay. The delay falls between two frames, so it is bracketed: still
// Kinematic after three frames, Dynamic after the fourth.
TEST_F(HazardsFallingStoneTest, DropsSevenHundredthsOfASecondAfterTheCatLeavesAndIsRemovedByTheDestroyer) {
    for (const bool jump : {true, false}) {
        SCOPED_TRACE(jump ? "jumps off" : "walks off");
        load("test_hazard_falling_stone");
        const StoneParts s = stone(true);
        ASSERT_NE(s.body, nullptr);
        ASSERT_NE(s.box, nullptr);
        // The stone is removed during the test, so its end is watched through a Ref, which turns
        // false when the object is gone.
        const engine::Ref<GameObject> stone_ref = s.stone->game_object().ref();
        const Vec3 rest = stone_ref->position();
        if (jump) {
            // Without the hold the cat would run off before the jump. The 100 frames, 2 s, are far
            // longer than the drop delay, so they show that the cat's weight alone does not start
            // it. The other case skips all this and lets the cat's own run take it off the stone.
            hold_still();
            frames(100);
            ASSERT_TRUE(cat().circle()->is_touching(*s.box)) << "the cat stands on the stone";
            EXPECT_EQ(s.body->body_type(), BodyType::Kinematic) << "standing on it does nothing";
            EXPECT_EQ(stone_ref->position(), rest);
            tap();
            release();
        }
        const int left = frames_until([&] { return !cat().circle()->is_touching(*s.box); }, 200);
        ASSERT_LE(left, 200) << "the cat left the stone";
        frames(3);
        EXPECT_EQ(s.body->body_type(), BodyType::Kinematic) << "0.06 s after leaving";
        frames(1);
        EXPECT_EQ(s.body->body_type(), BodyType::Dynamic) << "0.08 s after leaving";

        // The path is read while the stone still exists, because the destroyed log is searched for
        // it after the object is gone.
        const std::string path = stone_ref->path();
        const int gone = frames_until([&] { return !stone_ref; }, 200);
        EXPECT_LE(gone, 200) << "the stone fell into the Destroyer";
        const auto& log = game->world().destroyed_log();
        EXPECT_NE(std::find(log.begin(), log.end(), path), log.end());
    }
}

TEST_F(HazardsFallingStoneTest, AStoneThatLandsOnOrdinaryGroundStays) {
    load("test_hazard_falling_stone");
    hold_still();
    const StoneParts s = stone(false);
    ASSERT_NE(s.stone, nullptr);
    const engine::Ref<GameObject> ref = s.stone->game_object().ref();
    frames(1);
    // The cat is held away from this stone, so the fall is started by a direct call instead of by
    // contact.
    s.stone->FallStone();
    frames(250);
    ASSERT_TRUE(ref) << "still in the scene 5 s later";
    EXPECT_EQ(s.body->body_type(), BodyType::Dynamic);
    EXPECT_NEAR(ref->position().y, 0.5f, 0.05f) << "resting on the ground";
}

TEST_F(HazardsTest, EachEntryIntoAStoneSpawnerDropsOneMoreKillingStoneAtItsDropPoint) {
    load("test_hazard_stone_spawner");
    auto* spawner = first_of<game::FallingStonesManager>();
    ASSERT_NE(spawner, nullptr);
    // Taken once before the first entry, so all three stones are compared with the same point.
    const Vec3 drop = spawner->pos->position();
    for (int entry = 1; entry <= 3; ++entry) {
        SCOPED_TRACE(entry);
        // The count must equal the entry number exactly. A spawner that dropped two stones on one
        // entry would step from 0 to 2, the wait for 1 would run out at 301, and the test would
        // fail.
        const int ran = frames_until([&] { return roots_named("FallingStones").size() == static_cast<std::size_t>(entry); }, 300);
        ASSERT_LE(ran, 300);
        // Relies on the roots being listed in order of creation, so the last match is the stone
        // just dropped. Its position is checked in the frame it first appears, before it has
        // fallen away from the drop point.
        GameObject* newest = roots_named("FallingStones").back();
        EXPECT_NEAR(newest->position().x, drop.x, 1e-3f);
        EXPECT_NEAR(newest->position().y, drop.y, 1e-3f);
        EXPECT_TRUE(newest->compare_tag("Enemy"));
        EXPECT_EQ(newest->get_component<engine::Rigidbody2D>()->body_type(), BodyType::Dynamic) << "it drops at once";
        put_cat_at_x(4.0f);  // out of the trigger, to run in again
    }
    // The cat now stands outside the trigger for 3 s, so a spawner that worked on a timer, not on
    // entries, would show up as a fourth stone.
    hold_still();
    frames(150);
    EXPECT_EQ(roots_named("FallingStones").size(), 3u) << "no stone without an entry";
}

// --- turning things --------------------------------------------------------------------------

TEST_F(HazardsTest, CreeperBallTurnsAsFarEachSecondAtAnyRefreshRate) {
    // The scene is loaded afresh for each rate. To turn equally far in a second, one frame has to
    // turn 2 times RotateSpeed at 30 Hz, exactly RotateSpeed at 60 Hz and about 0.42 times
    // RotateSpeed at 144 Hz.
    for (const int hz : {30, 60, 144}) {
        SCOPED_TRACE(::testing::Message() << hz << " Hz");
        load("test_hazard_creeper_ball", 1.0 / hz);
        hold_still();
        auto* ball = first_of<game::CreperBall>();
        ASSERT_NE(ball, nullptr);
        frames(1);
        float last = ball->game_object().rotation_z();
        float turned = 0.0f;
        // One second of frames, added up step by step. Comparing only the first and last angle
        // would lose whole turns. Each step goes through angle_between(), so the sum is right as
        // long as a single frame turns the ball by less than half a turn.
        for (int i = 0; i < hz; ++i) {
            frames(1);
            const float step = angle_between(ball->game_object().rotation_z(), last);
            last = ball->game_object().rotation_z();
            turned += step;
            // The levels were tuned on 1/60 s frames: there a frame still turns RotateSpeed exactly.
            if (hz == 60) ASSERT_EQ(step, ball->RotateSpeed) << "frame " << i;
        }
        EXPECT_NEAR(turned, 60.0f * ball->RotateSpeed, 0.01f) << "RotateSpeed degrees per 1/60 s, so 60 of them a second";
    }
}

// The restart can be seen only when Speed is not a whole number, because a wheel that makes whole
// turns in each cycle ends where it began.
TEST_F(HazardsTest, SpikeWheelTurnsLinearlyAndStartsEachOneSecondCycleOver) {
    load("test_hazard_spike_wheel");
    hold_still();
    auto* wheel = first_of<game::SpikeWheel>();
    ASSERT_NE(wheel, nullptr);
    const float start = wheel->game_object().rotation_z();
    int ran = 0;
    // These are frame numbers since the load, not waits, so each pass runs only the difference: 10
    // frames, then 15, 15, 22 and so on. They cover the first three cycles, from 0.2 s to 2.74 s.
    for (const int at : {10, 25, 40, 62, 110, 137}) {
        frames(at - ran);
        ran = at;
        const float t = static_cast<float>(at) * kFrame;
        // Only the part of t inside the current cycle counts: at frame 62, t is 1.24, so the wheel
        // should stand 0.24 * 360 * Speed degrees past its start. The 1e-4 keeps a t that rounds
        // to just below a whole second from being taken as the end of the old cycle.
        const float expected = 360.0f * wheel->Speed * (t - std::floor(t + 1e-4f));
        SCOPED_TRACE(t);
        EXPECT_NEAR(angle_between(wheel->game_object().rotation_z(), start + expected), 0.0f, 0.05f);
    }
}

TEST_F(HazardsTest, WoodenWheelSpinsUpClockwiseAboutItsAxle) {
    load("test_hazard_wooden_wheel");
    hold_still();
    auto* wheel = first_of<game::WoodenWheel>();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(wheel->rb);
    const Vec3 axle = wheel->game_object().position();
    // The spin is sampled after one second and again after two. Clockwise is negative here, so a
    // wheel that is still speeding up has the smaller value the second time.
    frames(50);
    const float w1 = wheel->rb->angular_velocity();
    frames(50);
    const float w2 = wheel->rb->angular_velocity();
    EXPECT_LT(w1, 0.0f);
    EXPECT_LT(w2, w1) << "still speeding up";
    EXPECT_LT((wheel->game_object().position() - axle).length(), 0.05f) << "held on its axle";
}

// --- lava ball and rocks ---------------------------------------------------------------------

TEST_F(HazardsTest, LavaBallBurstsOnceOneUnitToItsRightAndIsGoneATenthOfASecondLater) {
    load("test_hazard_lava_ball");
    auto* ball = first_of<game::LavaBall>();
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->Effect) << "the burst template was loaded";
    // The ball removes itself during the test, so it is followed through a Ref, and its position
    // is copied now for the comparison with the burst.
    const engine::Ref<GameObject> ref = ball->game_object().ref();
    const Vec3 at = ref->position();
    std::set<std::uint64_t> bursts;
    Vec3 burst_pos;
    const int hit = frames_until([&] { return !roots_named("LavaBallFx").empty(); }, 200);
    ASSERT_LE(hit, 200) << "the cat ran into the ball";
    burst_pos = roots_named("LavaBallFx").front()->position();
    EXPECT_NEAR(burst_pos.x, at.x + 1.0f, 1e-4f);
    EXPECT_NEAR(burst_pos.y, at.y, 1e-4f);
    EXPECT_EQ(clip_plays("StoneBreak"), 1);
    // Four frames and then two more bracket the 0.1 s delay: the ball must still exist at 0.08 s
    // and be gone at 0.12 s.
    frames(4);
    EXPECT_TRUE(ref) << "0.08 s after the burst";
    frames(2);
    EXPECT_FALSE(ref) << "0.12 s after the burst";
    // Bursts are collected by id over 60 frames, so a second one would be counted even if the
    // first had already gone. The first must still be live when this loop starts, six frames after
    // the hit, or the set would stay empty.
    for (int i = 0; i < 60; ++i) {
        for (GameObject* fx : roots_named("LavaBallFx")) bursts.insert(fx->id());
        frames(1);
    }
    EXPECT_EQ(bursts.size(), 1u) << "one burst only";
    EXPECT_EQ(clip_plays("StoneBreak"), 1);
}

TEST_F(HazardsTest, RocksFallWhenTheCatPassesAndASecondPassOnlyReplaysTheSound) {
    load("test_hazard_rocks");
    auto* fall = first_of<game::RockFall>();
    ASSERT_NE(fall, nullptr);
    // The animator is what moves the rock: it is disabled while the rock waits, and the trigger
    // enables it. Its enabled state therefore marks the moment the cat arrives.
    auto* animator = fall->game_object().get_component<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    GameObject* rock = fall->Rock.get();
    ASSERT_NE(rock, nullptr);
    const Vec3 top = rock->position();
    frames(20);
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(rock->position(), top) << "the rock waits";

    ASSERT_LE(frames_until([&] { return animator->enabled(); }, 300), 300) << "the cat reached the trigger";
    EXPECT_EQ(clip_plays("RockFall"), 1);
    put_cat_at_x(0.0f);  // keeps the cat away while the rock comes down
    frames(10);
    EXPECT_LT(rock->position().y, top.y - 0.5f) << "falling";
    EXPECT_NEAR(rock->position().x, top.x, 1e-4f) << "straight down";
    frames(40);
    EXPECT_NEAR(rock->position().y, top.y - fall->Drop, 1e-3f) << "landed on the ground";
    EXPECT_TRUE(rock->compare_tag("Enemy"));

    // The cat was never held still, so after being put back to x = 0 it runs into the trigger
    // again by itself. The second sound marks that pass, and the rock must still lie where it
    // landed.
    ASSERT_LE(frames_until([&] { return clip_plays("RockFall") == 2; }, 300), 300) << "the second pass";
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(fall->plays(), 1) << "the animation does not start over";
    EXPECT_NEAR(rock->position().y, top.y - fall->Drop, 1e-3f);
}

// --- flying enemy ----------------------------------------------------------------------------

TEST_F(HazardsTest, FlyingEnemyWakesWithinHalfASecondFollowsFacingTheCatAndSleepsWhenItIsFar) {
    load("test_hazard_flying_enemy");
    hold_still();
    auto* enemy = first_of<game::Enemy_FlyingA>();
    ASSERT_NE(enemy, nullptr);
    GameObject& e = enemy->game_object();
    const Vec3 home = e.position();
    settle();
    // 60 frames are 1.2 s, more than two of the half-second waits allowed below, so an enemy that
    // woke at this distance would have been caught.
    frames(60);
    EXPECT_FALSE(enemy->EnemyAwake) << "the cat is 14 units away";
    EXPECT_EQ(e.position(), home);
    EXPECT_EQ(enemy->ParticleTrail->rateOverTime, 0.0f);

    put_cat_at_x(home.x - 6.0f);  // about 6.3 units away
    const int woke = frames_until([&] { return enemy->EnemyAwake; }, 40);
    EXPECT_LE(woke, 26) << "within 0.5 s (and a frame of rounding)";
    EXPECT_EQ(enemy->ParticleTrail->rateOverTime, 15.0f);

    for (int i = 0; i < 20; ++i) {
        const Vec3 c = cat_pos();
        // Positions are taken on both sides of a single frame, so the length of the move can be
        // compared with speed * 0.02. The cat is held still, which leaves the enemy's own step as
        // the only change in distance.
        const Vec3 before = e.position();
        frames(1);
        const Vec3 after = e.position();
        const Vec2 to_cat = (c - after).xy();
        EXPECT_NEAR((after - before).length(), enemy->speed * kFrame, 1e-4f) << "a full step towards the cat";
        EXPECT_LT(to_cat.length(), (c - before).xy().length());
        const Vec2 up = e.up();
        // The dot product with the unit direction is the cosine of the angle between them; 0.9999
        // allows an error of about 0.8 degrees.
        EXPECT_GT((up.x * to_cat.x + up.y * to_cat.y) / to_cat.length(), 0.9999f) << "its up side points at the cat";
    }

    put_cat_at_x(home.x - 30.0f);
    const int slept = frames_until([&] { return !enemy->EnemyAwake; }, 40);
    EXPECT_LE(slept, 26);
    EXPECT_EQ(enemy->ParticleTrail->rateOverTime, 0.0f);
    const Vec3 parked = e.position();
    frames(50);
    EXPECT_EQ(e.position(), parked) << "it stays where it fell asleep";
}

// --- eagle -----------------------------------------------------------------------------------

class HazardsEagleTest : public HazardsTest {
protected:
    // Also called directly by the table test below, to start each case on a fresh scene. The
    // gravity scale is read before any grab, because a grab sets it to 0 and expect_free() needs
    // the scene's own value.
    void SetUp() override {
        load("test_hazard_eagle");
        eagle = first_of<game::Eagle>();
        ASSERT_NE(eagle, nullptr);
        eagle_ref = eagle->game_object().ref();
        gravity = body().gravity_scale();
        hold_still();
    }
    Vec3 eagle_pos() { return eagle_ref->position(); }
    // The second condition matters once the eagle is gone: a cat with no parent would then compare
    // equal to an empty Ref, and a free cat would be taken for a held one.
    bool attached() { return cat_object().parent() == eagle_ref.get() && eagle_ref; }
    /// The held cat: no collider, no gravity, no control, no animation, two units under the eagle.
    void expect_held() {
        EXPECT_TRUE(attached());
        EXPECT_FALSE(cat().circle()->enabled());
        EXPECT_EQ(body().gravity_scale(), 0.0f);
        EXPECT_FALSE(cat().enabled());
        EXPECT_FALSE(cat().AnimatorController->enabled());
        const Vec3 d = cat_pos() - eagle_pos();
        EXPECT_NEAR(d.x, 0.0f, 1e-3f);
        EXPECT_NEAR(d.y, -2.0f, 1e-3f);
    }
    /// The free cat, as the scene made it.
    void expect_free() {
        EXPECT_FALSE(cat_object().destroyed());
        EXPECT_FALSE(eagle_ref && cat_object().parent() == eagle_ref.get());
        EXPECT_TRUE(cat().circle()->enabled());
        EXPECT_EQ(body().gravity_scale(), gravity) << "the scene's gravity scale, not 1";
        EXPECT_TRUE(cat().enabled());
        EXPECT_TRUE(cat().AnimatorController->enabled());
    }

    // Valid only while the eagle lives. After its removal the tests go through eagle_ref, which
    // can be asked whether the object still exists.
    game::Eagle* eagle = nullptr;
    engine::Ref<GameObject> eagle_ref;
    float gravity = 0.0f;
};

TEST_F(HazardsEagleTest, GrabsOnHeightAloneHoweverFarOffSideways) {
    struct Case {
        float dx, dy;
        bool grabbed;
    };
    // The limit lies between 2.4 and 2.6 units above the cat. An eagle 6 units below still grabs,
    // so there is no lower bound near it, and the cases at 30 units to either side show that
    // sideways distance plays no part.
    const Case cases[] = {{-30.0f, 2.4f, true}, {30.0f, 2.4f, true}, {0.0f, -6.0f, true},
                          {0.0f, 2.6f, false}, {-30.0f, 2.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        SetUp();
        eagle->StepTime = 0.0f;  // it stays where it is put
        settle();
        ASSERT_FALSE(eagle->Iscatch);
        // Placed relative to where the cat stands after settling, then given one frame. With
        // StepTime at 0 the swoop cannot change the offset before the grab is decided.
        eagle_ref->set_position(cat_pos() + Vec3{c.dx, c.dy, 0.0f});
        frames(1);
        EXPECT_EQ(eagle->Iscatch, c.grabbed);
        EXPECT_EQ(attached(), c.grabbed);
    }
}

TEST_F(HazardsEagleTest, SwoopsFromBehindCarriesTheCatThreeSecondsLetsGoAndLeavesTwoSecondsLater) {
    const Vec3 cat_start = cat_pos();
    frames(1);
    // One frame has already run, so the eagle may be off its starting point by one step of
    // StepTime * 0.02 units; the 0.05 is margin on top of that.
    EXPECT_LT((eagle_pos() - (cat_start + Vec3{-10.0f, 10.0f, 0.0f})).length(), eagle->StepTime * kFrame + 0.05f)
        << "starts 10 behind and 10 above the cat";
    const int caught = frames_until([&] { return eagle->Iscatch; }, 200);
    ASSERT_LE(caught, 200);
    expect_held();

    // Carried right for 3 s, deaf to taps and free of gravity.
    int carried = 0;
    float last_x = eagle_pos().x;
    while (attached() && carried < 200) {
        // In every 25 frames, one tap and one release stand in for the plain frame. The count is a
        // true time only because each of them runs one frame as well, just like frames(1).
        if (carried % 25 == 5) {
            tap();
        } else if (carried % 25 == 6) {
            release();
        } else {
            frames(1);
        }
        ++carried;
        // On the frame of the release the cat is already free, so the loop has to end before
        // expect_held() is asked again.
        if (!attached()) break;
        SCOPED_TRACE(carried);
        expect_held();
        EXPECT_GT(eagle_pos().x, last_x) << "flying right";
        EXPECT_GT(body().velocity().y, -1.0f) << "no gravity";
        EXPECT_EQ(cat().JumpForceCount, 0.0f) << "taps do nothing";
        last_x = eagle_pos().x;
    }
    // The tolerance is two frames plus rounding, so 148 to 152 counted frames pass.
    EXPECT_NEAR(carried * kFrame, 3.0f, 0.041f) << "let go 3 s after the grab";
    EXPECT_FALSE(eagle->ismove);
    expect_free();
    const Vec3 d = cat_pos() - eagle_pos();
    EXPECT_NEAR(d.x, 0.0f, 1e-3f) << "let go where the eagle is";
    EXPECT_NEAR(d.y, -2.0f, 1e-3f);

    // The motionless eagle keeps grabbing the cat that hangs under it until it leaves, and
    // lets it go before it does.
    const Vec3 parked = eagle_pos();
    const int left = frames_until([&] { return !eagle_ref; }, 200);
    EXPECT_NEAR(left * kFrame, 2.0f, 0.041f) << "gone 2 s after letting go";
    EXPECT_NE(game->world().find_with_tag("Player"), nullptr) << "the cat did not go with it";
    expect_free();
    EXPECT_NEAR(cat_pos().x, parked.x, 0.5f);
    cat().PlayerMaxSpeed = 6000.0f;  // let it run again
    EXPECT_LE(frames_until([&] { return cat().IsGrounded; }, 300), 300) << "falls and lands";
}

TEST_F(HazardsEagleTest, ACatGrabbedWhenTheEagleNoLongerCarriesIsStillLetGoAfterTheHold) {
    // Switched off before the grab, so the hold has to end without the flight that normally goes
    // with it.
    eagle->ismove = false;
    ASSERT_LE(frames_until([&] { return eagle->Iscatch; }, 200), 200);
    expect_held();
    const Vec3 at = eagle_pos();
    const int held = frames_until([&] { return !attached(); }, 300);
    EXPECT_NEAR(held * kFrame, 3.0f, 0.041f) << "let go after the same hold as a carry";
    EXPECT_EQ(eagle_pos(), at) << "it never flew";
    expect_free();
    const int left = frames_until([&] { return !eagle_ref; }, 300);
    EXPECT_NEAR(left * kFrame, 2.0f, 0.041f);
    expect_free();
}

TEST_F(HazardsEagleTest, RemovingTheEagleMidCarryLetsTheCatGoFirst) {
    ASSERT_LE(frames_until([&] { return eagle->Iscatch; }, 200), 200);
    frames(10);
    ASSERT_TRUE(attached());
    // Kept to show afterwards that the scene still has the very same cat, not a new one. The cat
    // is a child of the eagle while held, so it has to be detached before its parent is removed.
    game::CatMovement* const held = &cat();
    eagle->DestroyObject();
    frames(1);
    EXPECT_FALSE(eagle_ref);
    ASSERT_EQ(game::CatMovement::Instance(game->world()), held) << "the cat is still in the scene";
    expect_free();
}

// --- scene values ------------------------------------------------------------------------------

TEST_F(HazardsTest, MissingSceneValuesLogOneLineNamingTheObjectAndLeaveItIdle) {
    // Capturing starts before the load, so messages logged while the scene is being set up are
    // counted too.
    engine::log::Capture log;
    load("test_hazard_bad_values");
    const Vec3 flyer = game->world().find("FlyerWithoutTrail")->position();
    frames(250);  // the cat runs through the spawner and rocks triggers and past the flyers
    // Makes sure the cat really got past the hazards; otherwise the checks for an idle spawner and
    // flyer would prove little.
    ASSERT_GT(cat_pos().x, 20.0f);
    for (const char* path : {"'Hazards/SpawnerWithoutPos'", "'Hazards/FlyerWithoutTrail'", "'Hazards/WheelWithoutBody'",
                             "'Hazards/RocksWithoutAnimator'"}) {
        SCOPED_TRACE(path);
        const auto& lines = log.lines();
        // Exactly one line in 250 frames: none would mean the missing value went unreported, and
        // more would mean it is reported again as the frames go by.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(path) != std::string::npos; }),
                  1);
    }
    EXPECT_TRUE(roots_named("FallingStones").empty());
    EXPECT_EQ(game->world().find("FlyerWithoutTrail")->position(), flyer);
}

TEST_F(HazardsTest, AnEagleAndAFlyingEnemyWithoutACatLogOnceAndWait) {
    engine::log::Capture log;
    app::GameConfig cfg = test_config();
    cfg.frame_time = kFrame;
    // The game is built by hand here, with the same frame time, because this scene has no cat. The
    // assertion after the boot confirms that.
    game = std::make_unique<app::Game>(std::move(cfg));
    ASSERT_TRUE(game->boot("test_hazard_no_cat")) << game->scenes().last_error();
    ASSERT_EQ(game->world().find_with_tag("Player"), nullptr);
    frames(100);
    const auto& lines = log.lines();
    // The fragments stop before the closing quote, so they match any object path that begins this
    // way.
    for (const char* fragment : {"Eagle on 'Hazards/Eagle", "Enemy_FlyingA on 'Hazards/FlyingEnemy"}) {
        SCOPED_TRACE(fragment);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }),
                  1);
    }
}

}  // namespace
}  // namespace scenario
