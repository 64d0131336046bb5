/*
 * Runs a PhysicsWorld as a system of an engine World and checks what game code sees of it: contact
 * and trigger hooks, bodies and objects following each other, queries, mass and joints. A test
 * builds objects, wakes them and advances the world in 0.02 s frames. Recorder components turn
 * each hook call into an Event in the global g_events, stamped with the step count read through
 * g_physics, and the fixture's helpers filter that list for the expectations. The fixture
 * therefore has to set g_physics before a frame in which a Recorder can hear something.
 */
#include "engine/physics/physics.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collision;
using engine::Component;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::Vec3;

struct Event {
    std::string text;  // "<receiver>.<kind>(<other>)"
    // Lets a test tell events of one step from those of the next, which the order in the list
    // alone does not show.
    std::uint64_t step = 0;
    Vec2 normal;  // first contact's normal (collisions)
    Vec2 point;
    // Stays 0 for triggers, and for collisions that arrive without contact points.
    std::size_t points = 0;
};

// Shared by all recorders, so the order of entries is the order in which hooks ran across objects.
// Some tests clear it midway to look only at what follows.
std::vector<Event> g_events;
PhysicsWorld* g_physics = nullptr;

/// Writes every contact and trigger hook of its object into g_events.
struct Recorder : Component {
    // The Collision is null for trigger hooks. The first contact is copied out by value, so the
    // Event holds no reference to the Collision once the hook returns.
    void log(const std::string& kind, GameObject& other, const Collision* c) {
        Event e;
        e.text = game_object().name() + "." + kind + "(" + other.name() + ")";
        e.step = g_physics->step_count();
        if (c != nullptr && !c->contacts.empty()) {
            e.normal = c->contacts[0].normal;
            e.point = c->contacts[0].point;
            e.points = c->contacts.size();
        }
        g_events.push_back(e);
    }
    void on_collision_enter(const Collision& c) override { log("enter", *c.other, &c); }
    void on_collision_stay(const Collision& c) override { log("stay", *c.other, &c); }
    void on_collision_exit(const Collision& c) override { log("exit", *c.other, &c); }
    void on_trigger_enter(GameObject& o) override { log("tenter", o, nullptr); }
    void on_trigger_exit(GameObject& o) override { log("texit", o, nullptr); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        // The world takes ownership of the system; the returned pointer is only borrowed and is
        // valid as long as the world member lives.
        physics = world.add_system(std::make_unique<PhysicsWorld>(world));
        g_physics = physics;
    }
    // Runs before the fixture's members are destroyed, so the global never points at a
    // PhysicsWorld that is gone.
    void TearDown() override { g_physics = nullptr; }

    // Makes a collider without a Rigidbody2D, which becomes part of the static ground. The size is
    // the full extent: {10, 1} at the origin has its top at y = 0.5, a number many expectations
    // below build on.
    GameObject* box(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false) {
        GameObject* o = world.create_dormant(name);
        o->set_position(Vec3(pos));
        auto* b = o->add_component<BoxCollider2D>();
        b->size = size;
        b->isTrigger = trigger;
        o->add_component<Recorder>();
        world.awaken(*o);
        return o;
    }
    // A dynamic ball; fields set before the components wake, as the scene loader does.
    GameObject* ball(const std::string& name, Vec2 pos, float radius = 0.5f, bool trigger = false,
                     GameObject* parent = nullptr) {
        GameObject* o = world.create_dormant(name, parent);
        o->set_position(Vec3(pos));
        auto* c = o->add_component<CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        o->add_component<Rigidbody2D>();
        o->add_component<Recorder>();
        world.awaken(*o);
        return o;
    }
    static Rigidbody2D* rb(GameObject* o) { return o->get_component<Rigidbody2D>(); }
    // Expectations count on one physics step per frame: at 1 m/s a body moves 0.02 m per call with
    // n = 1.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.02);
    }
    /// Texts of the events so far, dropping stays.
    static std::vector<std::string> changes() {
        std::vector<std::string> out;
        for (const Event& e : g_events) {
            if (e.text.find(".stay(") == std::string::npos) out.push_back(e.text);
        }
        return out;
    }
    // Selects events whose text starts with the prefix. The result points into g_events, so it
    // must be used before another step adds events or the list is cleared, since both can
    // invalidate the pointers.
    static std::vector<const Event*> of(const std::string& prefix) {
        std::vector<const Event*> out;
        for (const Event& e : g_events) {
            if (e.text.rfind(prefix, 0) == 0) out.push_back(&e);
        }
        return out;
    }

    engine::World world;
    PhysicsWorld* physics = nullptr;
};

TEST_F(PhysicsTest, BallLandingOnGroundGetsEnterStaysAndExitOnBothSidesWithNormalsFacingEachReceiver) {
    box("ground", {0, 0}, {10, 1});
    GameObject* b = ball("ball", {0, 2});
    steps(40);  // falls 1 m and rests, not yet long enough to fall asleep
    ASSERT_GE(g_events.size(), 2u);
    // Box2D makes the polygon side A: the ground hears first, in the same dispatch.
    EXPECT_EQ(g_events[0].text, "ground.enter(ball)");
    EXPECT_EQ(g_events[1].text, "ball.enter(ground)");
    EXPECT_EQ(g_events[0].step, g_events[1].step);
    EXPECT_NEAR(g_events[1].normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(g_events[1].normal.y, 1.0f, 1e-4f);   // from the ground towards the ball
    EXPECT_NEAR(g_events[0].normal.y, -1.0f, 1e-4f);  // from the ball towards the ground
    EXPECT_EQ(g_events[1].points, 1u);
    // The ball touches the top face of a box 1 high centred on y = 0, hence 0.5.
    EXPECT_NEAR(g_events[1].point.y, 0.5f, 0.05f);

    // At 8 m/s three steps lift the ball by almost half a metre, far enough for the contact to
    // end.
    rb(b)->set_velocity({0, 8});  // jump off
    steps(3);
    const std::vector<std::string> expected{"ground.enter(ball)", "ball.enter(ground)", "ground.exit(ball)",
                                            "ball.exit(ground)"};
    EXPECT_EQ(changes(), expected);
    for (const std::string who : {"ground.", "ball."}) {
        const auto evs = of(who);
        const std::uint64_t begin = evs.front()->step;
        const std::uint64_t end = evs.back()->step;
        // Exactly one stay per step strictly between the begin and the end step.
        ASSERT_EQ(evs.size(), end - begin - 1 + 2) << who;
        // Index and step must advance together: with the enter in step 20, the event at index 3
        // has to be a stay from step 23. One missing or doubled stay would shift the ones after
        // it.
        for (std::size_t i = 1; i + 1 < evs.size(); ++i) {
            EXPECT_NE(evs[i]->text.find(".stay("), std::string::npos);
            EXPECT_EQ(evs[i]->step, begin + i);
        }
    }
    EXPECT_EQ(physics->touching_pairs(), 0u);
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitOnBothObjectsAlsoWhenBothAreTriggers) {
    physics->set_gravity({0, 0});
    box("pickup", {3, 0}, {1, 1}, true);
    GameObject* runner = ball("runner", {0, 0});
    GameObject* ghost = ball("ghost", {0, 2}, 0.5f, true);  // a trigger body
    box("zone", {3, 2}, {1, 1}, true);                      // static trigger on ghost's path
    // Both balls travel 10 m/s for 1.2 s, about 12 m, and so pass right through the boxes at x =
    // 3. The rows at y = 0 and y = 2 are far enough apart that neither ball touches the other
    // row's box.
    rb(runner)->set_velocity({10, 0});
    rb(ghost)->set_velocity({10, 0});
    steps(60);
    std::vector<std::string> got = changes();
    // This test does not fix the order in which the two sides hear of a touch, so both lists are
    // sorted. An event reported twice would still make them differ.
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected{"pickup.tenter(runner)", "runner.tenter(pickup)", "pickup.texit(runner)",
                                      "runner.texit(pickup)",  "ghost.tenter(zone)",    "zone.tenter(ghost)",
                                      "ghost.texit(zone)",     "zone.texit(ghost)"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_GT(runner->position().x, 6.0f) << "a trigger must not stop the body";
    EXPECT_NEAR(rb(ghost)->native()->GetMass(), 1.0f, 1e-5f) << "a body of triggers only still has its mass";
}

TEST_F(PhysicsTest, DisablingAColliderMidContactGivesExitAtOnceAndEnablingTouchesAgain) {
    box("ground", {0, 0}, {10, 1});
    // The ball's lower edge starts at 0.6, only 0.1 above the ground, so ten steps are enough to
    // land.
    GameObject* b = ball("ball", {0, 1.1f});
    steps(10);
    ASSERT_EQ(changes().size(), 2u);
    g_events.clear();
    b->get_component<CircleCollider2D>()->set_enabled(false);
    // No step runs between disabling and this check: the exits have to be delivered from within
    // set_enabled.
    EXPECT_EQ(changes(), (std::vector<std::string>{"ground.exit(ball)", "ball.exit(ground)"}));
    steps(5);  // falls into the ground box without touching it
    EXPECT_EQ(changes().size(), 2u);
    EXPECT_LT(b->position().y, 1.0f);
    rb(b)->set_velocity({0, 0});
    // Puts the lower edge of the ball exactly on the ground's top (1.0 - 0.5 = 0.5), with its
    // speed cleared, so that the single step below is enough to touch.
    b->set_position({0, 1.0f, 0});
    b->get_component<CircleCollider2D>()->set_enabled(true);
    steps(1);
    EXPECT_EQ(changes().back(), "ball.enter(ground)");
}

// Destroys an object from inside the contact hook, that is, while physics is still reporting
// contacts: its own object or the one it hit.
struct Destroyer : Component {
    bool destroy_self = false;
    int hits = 0;
    void on_collision_enter(const Collision& c) override {
        ++hits;
        world().destroy(destroy_self ? game_object() : *c.other);
    }
};

TEST_F(PhysicsTest, DestroyingObjectsFromContactHooksRemovesTheirBodiesSafely) {
    box("ground", {0, 0}, {20, 1});
    GameObject* a = ball("a", {-3, 1.2f});
    GameObject* b = ball("b", {3, 1.2f});
    // Both balls start at the same height and so land in the same step: one removes itself while
    // the other removes the ground under both.
    a->add_component<Destroyer>()->destroy_self = true;
    b->add_component<Destroyer>();  // destroys the ground it lands on
    const int bodies_before = physics->native().GetBodyCount();
    steps(15);
    EXPECT_EQ(world.find("a"), nullptr);
    EXPECT_EQ(world.find("ground"), nullptr);
    // The ground box has no body of its own; its fixture hangs on the shared ground body.
    // Destroying it therefore leaves the count alone, and only a's body is missing: 3 before, 2
    // after.
    EXPECT_EQ(physics->native().GetBodyCount(), bodies_before - 1);  // b remains; a is gone
    EXPECT_EQ(physics->ground_body()->GetFixtureList(), nullptr);
    EXPECT_EQ(physics->touching_pairs(), 0u);
    // With the ground gone, b has to drop past where it stood. A fixture or contact left behind
    // would hold it up.
    steps(30);  // b falls freely; nothing dangles
    EXPECT_LT(b->position().y, 0.0f);
}

TEST_F(PhysicsTest, DestroyedBodyEndsContactsWithExitForTheSurvivor) {
    box("ground", {0, 0}, {10, 1});
    GameObject* b = ball("ball", {0, 1.1f});
    steps(15);
    ASSERT_EQ(changes().size(), 2u);
    g_events.clear();
    world.destroy(*b);
    steps(1);  // destroyed at the end of this frame
    // Only the ground's recorder reports the end of the contact; the destroyed ball gets no exit
    // hook of its own.
    EXPECT_EQ(changes(), (std::vector<std::string>{"ground.exit(ball)"}));
    EXPECT_EQ(physics->native().GetBodyCount(), 1);  // the shared ground only
}

TEST_F(PhysicsTest, BodyParentedToAMovingObjectFollowsItBeforeTheStepAndKeepsItsVelocity) {
    physics->set_gravity({0, 0});
    GameObject* anchor = world.create_object("anchor");
    GameObject* runner = ball("runner", {1, 0}, 0.5f, false, anchor);
    runner->set_local_position({1, 0, 3});
    rb(runner)->set_velocity({1, 0});
    steps(1);
    EXPECT_NEAR(rb(runner)->position().x, 1.02f, 1e-5f);
    anchor->set_position({5, 2, 0});  // code moves the parent between steps
    steps(1);
    // The body is first carried to 5 + 1.02 = 6.02 with its parent and then moves 0.02 by its own
    // velocity. Stepping before following the parent, or dropping the velocity on the way, would
    // give another number.
    EXPECT_NEAR(rb(runner)->position().x, 6.04f, 1e-4f);
    EXPECT_NEAR(rb(runner)->position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(rb(runner)->velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(runner->position().x, 6.04f, 1e-4f) << "the step's motion is written back";
    // The step's motion ends up in the local position, 1.02 + 0.02, and not in the parent's.
    EXPECT_NEAR(runner->local_position().x, 1.04f, 1e-4f);
    EXPECT_FLOAT_EQ(runner->position().z, 3.0f) << "z is the object's own";
}

// The write-back lands in the child's local frame under a turned, scaled and raised parent:
// its world pose is the body's, its world z stays where it was.
TEST_F(PhysicsTest, BodyUnderATurnedScaledParentWritesBackItsWorldPose) {
    physics->set_gravity({0, 0});
    GameObject* holder = world.create_object("holder");
    // The holder's z of 5 and z scale of 3 put the wheel at 5 + 3 * 0.25 = 5.75. Box2D knows
    // nothing of z, so the write-back must work out a local z that keeps this.
    holder->set_local_position({1, 2, 5});
    holder->set_local_rotation({0, 0, 30});
    holder->set_local_scale({2, 2, 3});
    GameObject* wheel = ball("wheel", {0, 0}, 0.25f, false, holder);
    wheel->set_local_position({0.5f, 0, 0.25f});
    rb(wheel)->set_velocity({1, -2});
    rb(wheel)->set_angular_velocity(90);
    steps(10);
    const Vec2 body = rb(wheel)->position();
    EXPECT_NEAR(wheel->position().x, body.x, 1e-4f);
    EXPECT_NEAR(wheel->position().y, body.y, 1e-4f);
    EXPECT_NEAR(wheel->rotation_z(), rb(wheel)->rotation(), 1e-3f);
    // The body's angle is a world angle; the local one is that minus the holder's 30 degrees.
    EXPECT_NEAR(wheel->local().rotation.z, rb(wheel)->rotation() - 30.0f, 1e-3f);
    EXPECT_NEAR(wheel->position().z, 5.75f, 1e-5f);
    // The start is 1 + 2 * 0.5 * cos(30°) = 1.866, and ten steps at 1 m/s add 0.2, giving about
    // 2.066.
    EXPECT_NEAR(body.x, 1.0f + 2.0f * 0.5f * std::cos(engine::deg_to_rad(30.0f)) + 0.2f, 1e-3f);
}

TEST_F(PhysicsTest, BodiesBelowAMovingBodyRideAlongWithTheirOwnMotionAdded) {
    physics->set_gravity({0, 0});
    GameObject* platform = ball("platform", {0, 0});
    rb(platform)->set_body_type(engine::BodyType::Kinematic);
    GameObject* spike = world.create_dormant("spike", platform);
    spike->set_local_position({3, 0, 0});
    // The type is set as a field here because the spike is still dormant; the platform above is
    // already awake and goes through set_body_type.
    spike->add_component<Rigidbody2D>()->bodyType = "Static";
    spike->add_component<CircleCollider2D>()->radius = 0.2f;
    world.awaken(*spike);
    GameObject* rider = ball("rider", {0, 2});
    // Parents must be written back before their children, or the child would be placed relative to
    // last step's parent. The rider's body is older than this parent link, so creation order alone
    // does not settle it.
    rider->set_parent(platform, true);  // made after its parent: its write-back order must change
    rb(platform)->set_velocity({1, 0});
    rb(rider)->set_velocity({0, 1});
    steps(10);
    EXPECT_NEAR(platform->position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(rider->position().x, 0.2f, 1e-4f) << "carried by the platform";
    EXPECT_NEAR(rider->position().y, 2.2f, 1e-4f) << "and moved by its own velocity";
    EXPECT_NEAR(spike->position().x, 3.2f, 1e-4f);
    // Bodies follow their objects at the next sync.
    EXPECT_NEAR(rb(spike)->position().x, 3.18f, 1e-4f);
    steps(1);
    EXPECT_NEAR(rb(spike)->position().x, 3.2f, 1e-4f);
    EXPECT_NEAR(rb(rider)->position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(rb(rider)->velocity().y, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityAndIgnoresGravity) {
    GameObject* k = ball("mover", {0, 0});
    rb(k)->set_body_type(engine::BodyType::Kinematic);
    rb(k)->set_velocity({2, 0});
    rb(k)->set_angular_velocity(90.0f);
    steps(10);
    EXPECT_NEAR(k->position().x, 0.4f, 1e-4f);
    EXPECT_NEAR(k->position().y, 0.0f, 1e-6f);
    // 90 degrees per second over ten steps of 0.02 s is 18 degrees.
    EXPECT_NEAR(k->rotation_z(), 18.0f, 1e-3f);
    // The target is reached within a single step, which takes a far higher speed than 2 m/s; the
    // check on the velocity makes sure that speed does not stay on the body.
    rb(k)->move_position({1, 1});
    steps(1);
    EXPECT_NEAR(k->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(k->position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(rb(k)->velocity().x, 2.0f, 1e-5f) << "move_position restores the velocity";
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhetherAPairCollides) {
    struct Case {
        bool collide;
        bool lands;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // Each case has a world of its own, so a layer rule set in one cannot reach the next.
        engine::World w;
        auto* p = w.add_system(std::make_unique<PhysicsWorld>(w));
        g_physics = p;
        p->set_layer_collision(3, 5, c.collide);
        // Set as (3, 5) and asked as (5, 3): the matrix has to be symmetric.
        EXPECT_EQ(p->layers_collide(5, 3), c.collide);
        EXPECT_TRUE(p->layers_collide(3, 3));
        GameObject* g = w.create_dormant("ground");
        g->set_layer(5);
        g->add_component<BoxCollider2D>()->size = {10, 1};
        w.awaken(*g);
        GameObject* b = w.create_dormant("ball");
        b->set_layer(3);
        b->set_position({0, 2, 0});
        b->add_component<CircleCollider2D>();
        b->add_component<Rigidbody2D>();
        w.awaken(*b);
        for (int i = 0; i < 60; ++i) w.frame(0.02);
        // A ball that lands rests with its centre at 0.5 + 0.5 = 1.0, just above the limit of 0.9;
        // one that passes through the ground is far below it by now.
        EXPECT_EQ(b->position().y > 0.9f, c.lands) << "collide=" << c.collide;
        if (c.lands) {
            // Changing the matrix while touching ends the contact at the next step.
            p->set_layer_collision(3, 5, false);
            for (int i = 0; i < 30; ++i) w.frame(0.02);
            EXPECT_LT(b->position().y, 0.5f);
        }
    }
    // The worlds made in the loop are gone, so the global goes back to the fixture's own.
    g_physics = physics;
}

// A still trigger never leaves its proxy's box: only the refilter of a layer change makes
// Box2D look at its pairs again (a pair let through is made at the first step and touches at
// the second). Several changes between two steps act as their last one.
TEST_F(PhysicsTest, LayerChangesBetweenStepsActAsTheLastOneStepAfterStep) {
    GameObject* g = box("ground", {0, 0}, {10, 1});
    g->set_layer(5);
    // The box was already awake when its layer changed, so its existing pairs have to be looked at
    // again under layer 5.
    physics->refilter(*g);
    GameObject* t = ball("area", {0, 0}, 0.5f, true);
    t->set_layer(3);
    // Without this the trigger would fall out of the ground, and its exit would come from the
    // motion instead of the matrix.
    rb(t)->set_gravity_scale(0.0f);
    struct Case {
        std::vector<bool> collide;  // set_layer_collision(3, 5, ·) in this order, then two steps
        const char* event;          // what the area hears in them, or nullptr
    };
    // The cases build on each other and must keep this order. After an enter, {false, true} ends
    // where it began and nothing is heard; {false, true, false} ends apart and gives one exit.
    const Case cases[] = {
        {{}, "area.tenter(ground)"},
        {{false}, "area.texit(ground)"},
        {{true}, "area.tenter(ground)"},  // steps between two changes: each one refilters
        {{false, true}, nullptr},
        {{false, true, false}, "area.texit(ground)"},
        {{true, false, true}, "area.tenter(ground)"},
        {{false, false, true}, nullptr},
    };
    for (const Case& c : cases) {
        g_events.clear();
        // No step runs between these calls, so only the last value may have an effect.
        for (bool on : c.collide) physics->set_layer_collision(3, 5, on);
        steps(2);
        std::vector<std::string> heard;
        for (const Event* e : of("area.t")) heard.push_back(e->text);
        const std::vector<std::string> expected = c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
        EXPECT_EQ(heard, expected) << "after " << c.collide.size() << " changes, step " << physics->step_count();
    }
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithinMaskAndDistance) {
    box("trigger", {1, 0}, {0.5f, 2}, true);
    for (int i = 0; i < 3; ++i) {
        // Walls stand at x = 2, 5 and 8 on layers 0, 1 and 2. Being 1 wide, they show the ray
        // their left faces at 1.5, 4.5 and 7.5.
        GameObject* o = box("wall" + std::to_string(i), {2.0f + 3.0f * static_cast<float>(i), 0}, {1, 2});
        o->set_layer(i);
    }
    struct Case {
        // One bit per layer: ~1u leaves out layer 0 and so skips wall0, while 1u << 2 sees layer 2
        // only.
        std::uint32_t mask;
        float distance;
        bool triggers;
        const char* hit;  // nullptr: nothing
        float hit_x;
    };
    const Case cases[] = {
        {engine::kAllLayers, 20, false, "wall0", 1.5f},
        {~1u, 20, false, "wall1", 4.5f},
        {1u << 2, 20, false, "wall2", 7.5f},
        {engine::kAllLayers, 1.4f, false, nullptr, 0},
        {engine::kAllLayers, 20, true, "trigger", 0.75f},
    };
    for (const Case& c : cases) {
        // The direction has length 2 on purpose: distance is in world units whatever that length.
        // If it were scaled, a reach of 1.4 would become 2.8 and hit wall0 at 1.5.
        const auto h = physics->raycast({0, 0}, {2, 0}, c.distance, c.mask, c.triggers);
        if (c.hit == nullptr) {
            EXPECT_FALSE(h.has_value());
            continue;
        }
        ASSERT_TRUE(h.has_value()) << c.hit;
        EXPECT_EQ(h->object->name(), c.hit);
        EXPECT_NEAR(h->point.x, c.hit_x, 1e-4f);
        EXPECT_NEAR(h->distance, c.hit_x, 1e-4f);
        EXPECT_NEAR(h->normal.x, -1.0f, 1e-5f);
        EXPECT_EQ(h->collider->game_object().name(), c.hit);
    }
    // A zero direction has no ray to follow and yields no hit instead of a division by zero.
    EXPECT_FALSE(physics->raycast({0, 0}, {0, 0}, 10).has_value());
    ASSERT_NE(physics->overlap_point({5, 0.5f}), nullptr);
    EXPECT_EQ(physics->overlap_point({5, 0.5f})->game_object().name(), "wall1");
    // Triggers are left out of point queries unless the last argument asks for them, as the next
    // line does.
    EXPECT_EQ(physics->overlap_point({1, 0}), nullptr);
    EXPECT_NE(physics->overlap_point({1, 0}, engine::kAllLayers, true), nullptr);
}

TEST_F(PhysicsTest, MassIsTheFieldWhateverTheShapesAndForcesChangeVelocityByFOverMTimesDt) {
    physics->set_gravity({0, 0});
    GameObject* b = ball("b", {0, 0}, 2.0f);
    Rigidbody2D* r = rb(b);
    r->set_mass(4.0f);
    EXPECT_FLOAT_EQ(r->native()->GetMass(), 4.0f);
    // A second, child collider keeps the total and the body gets heavier nowhere else.
    GameObject* child = world.create_object("child", b);
    child->set_local_position({1, 0, 0});
    // The child's collider is added to an awake hierarchy: it has to find the body above it and
    // join it, and the total mass must be set again because a new fixture brings its own.
    child->add_component<BoxCollider2D>();
    EXPECT_FLOAT_EQ(r->native()->GetMass(), 4.0f);
    EXPECT_EQ(physics->ground_body()->GetFixtureList(), nullptr) << "child collider joins the body";

    r->add_force({8, 0});
    steps(1);
    EXPECT_NEAR(r->velocity().x, 8.0f / 4.0f * 0.02f, 1e-6f);
    steps(1);
    EXPECT_NEAR(r->velocity().x, 0.04f, 1e-6f) << "a force lasts one step";
    r->add_force({4, 0}, engine::ForceMode::Impulse);
    // No step runs after the impulse: 4 / 4 = 1 is added directly to the 0.04 already there.
    EXPECT_NEAR(r->velocity().x, 1.04f, 1e-5f) << "an impulse acts at once";
}

TEST_F(PhysicsTest, CollidersOnChildrenJoinTheBodyInAnyOrderAndNotifyTheBodyObject) {
    box("ground", {0, 0}, {10, 1});
    // Collider before body on the same object, feet collider on a child with a flipped scale.
    GameObject* runner = world.create_dormant("runner");
    runner->set_position({0, 3, 0});
    runner->set_local_scale({1, -1, 1});
    runner->add_component<CircleCollider2D>()->radius = 0.25f;
    GameObject* feet = world.create_dormant("feet", runner);
    // The runner's y scale of -1 turns the local 1 into a world offset of -1, so the feet start at
    // y = 2.
    feet->set_local_position({0, 1, 0});  // below the runner: y is flipped
    feet->add_component<BoxCollider2D>()->size = {1, 0.5f};
    // The body arrives after both colliders, so it has to collect the one beside it and the one on
    // the child.
    runner->add_component<Rigidbody2D>();
    runner->add_component<Recorder>();
    world.awaken(*runner);
    b2Body* body = rb(runner)->native();
    int fixtures = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 2);
    steps(60);
    // Ground top 0.5, half the feet's height 0.25, and 1 from the feet to the runner. The runner's
    // own circle stays well above the ground.
    EXPECT_NEAR(runner->position().y, 0.5f + 0.25f + 1.0f, 0.05f) << "rests on its feet";
    // The feet object has no recorder: the body object hears its child's contacts.
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events[0].text, "ground.enter(runner)") << "Collision::other is the body object";
    EXPECT_EQ(g_events[1].text, "runner.enter(ground)");
}

TEST_F(PhysicsTest, AChildTriggerThatDoesNotNotifyTheBodyKeepsItsTouchesToItself) {
    box("pickup", {0, 3}, {1, 1}, true);
    GameObject* runner = world.create_dormant("runner");
    runner->set_position({0, 8, 0});
    runner->add_component<Rigidbody2D>()->gravityScale = 0.0f;
    runner->add_component<Recorder>();
    GameObject* reach = world.create_dormant("reach", runner);
    auto* area = reach->add_component<CircleCollider2D>();
    // From y = 8 the area reaches down to 2.5 and so covers the pickup, which spans 2.5 to 3.5.
    // The runner itself has no collider there.
    area->radius = 5.5f;
    area->isTrigger = true;
    // By default a child's touches are also told to the body's object; this keeps them on the
    // child.
    area->notifyBody = false;
    reach->add_component<Recorder>();
    world.awaken(*runner);
    steps(2);
    std::vector<std::string> texts;
    for (const Event& e : g_events) texts.push_back(e.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "reach.tenter(pickup)"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "runner.tenter(pickup)"), texts.end()) << "the body object hears nothing";
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeFollowsAndKeepsItsContactsOnceItMovesOften) {
    GameObject* platform = box("platform", {0, 0}, {4, 1});
    ball("ball", {0, 1.0f});
    steps(10);
    ASSERT_EQ(changes().size(), 2u);
    for (int i = 1; i <= 50; ++i) {
        platform->set_position({0.01f * static_cast<float>(i), 0, 0});  // slides under the ball
        steps(1);
    }
    // The ray at x = 2.3 would have missed the platform at its start, whose edge was at 2. The one
    // at -1.8 below would have hit it then, but the left edge is now at -1.5.
    const auto ground_hit = physics->raycast({2.3f, 5}, {0, -1}, 10);
    ASSERT_TRUE(ground_hit.has_value()) << "the platform's right edge moved from 2 to 2.5";
    EXPECT_NEAR(ground_hit->point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(physics->raycast({-1.8f, 5}, {0, -1}, 10).has_value());
    // The first two moves may re-make the fixture; after that the contact stays.
    const auto evs = changes();
    // Two enters from the landing, plus room for two re-made fixtures: each costs an exit and an
    // enter on both sides, four events, which makes eight.
    ASSERT_LE(evs.size(), 2u + 2u * 4u);
    std::size_t stays_at_end = 0;
    // Counts backwards from the last event until something other than a stay appears, which gives
    // the length of the final unbroken contact.
    for (auto it = g_events.rbegin(); it != g_events.rend() && it->text.find(".stay(") != std::string::npos; ++it) {
        ++stays_at_end;
    }
    // At least 45 of the 50 sliding steps, with one stay per step for each of the two objects.
    EXPECT_GE(stays_at_end, 2u * 45u);
}

// A ground circle with a body of its own that spins every frame (a pickup turning its
// picture) is left alone while only its angle changes, yet follows any move of it.
TEST_F(PhysicsTest, ASpinningCircleFollowsItsMovesButNotItsTurns) {
    physics->set_gravity({0, 0});
    struct Case {
        const char* what;
        Vec2 shift;  // where the circle should end up, from where it spun
        void (*move)(GameObject& parent, GameObject& leaf);
    };
    const Case cases[] = {
        {"only turning", {0, 0}, [](GameObject&, GameObject&) {}},
        {"its local position moves", {0, 3},
         [](GameObject&, GameObject& leaf) { leaf.set_local_position(leaf.local_position() + Vec3{0, 3, 0}); }},
        {"its parent moves", {4, 0},
         [](GameObject& parent, GameObject&) { parent.set_position(parent.position() + Vec3{4, 0, 0}); }},
        {"its parent turns", {-10, 10},
         [](GameObject& parent, GameObject&) { parent.set_local_rotation({0, 0, 90}); }},
    };
    float y = 0.0f;
    for (const Case& c : cases) {
        // Earlier cases leave their objects in the world, so each gets a row of its own, farther
        // apart than the largest shift of 10.
        y += 20.0f;
        GameObject* parent = world.create_object("parent");
        parent->set_position({0, y, 0});
        GameObject* leaf = world.create_dormant("leaf", parent);
        leaf->set_local_position({8, 0, 0});
        auto* shape = leaf->add_component<CircleCollider2D>();
        shape->radius = 0.5f;
        world.awaken(*leaf);
        steps(1);
        for (int i = 0; i < 2; ++i) {  // two moves: a body of its own from now on
            leaf->set_local_position(leaf->local_position() + Vec3{1, 0, 0});
            steps(1);
        }
        // Turns the leaf by 25 degrees and steps once, so that a later move arrives amid changes
        // of angle that by themselves need no update.
        auto spin = [&] {
            leaf->set_local_rotation({0, 0, leaf->local().rotation.z + 25.0f});
            steps(1);
        };
        spin();
        spin();
        const Vec2 start = leaf->position().xy();
        c.move(*parent, *leaf);
        spin();
        spin();
        const Vec2 now = leaf->position().xy();
        EXPECT_NEAR(now.x, start.x + c.shift.x, 1e-4f) << c.what;
        EXPECT_NEAR(now.y, start.y + c.shift.y, 1e-4f) << c.what;
        // Asks the collider's shape and not the object: the object's position would be right even
        // if the shape had been left behind.
        EXPECT_TRUE(shape->overlap_point(now)) << c.what << ": the circle is where its object is";
        if (c.shift.x != 0.0f || c.shift.y != 0.0f) {
            EXPECT_FALSE(shape->overlap_point(start)) << c.what << ": and has left where it was";
        }
    }
}

TEST_F(PhysicsTest, WhateverMovesABodyOrStaticColliderItFollowsAtTheNextStep) {
    physics->set_gravity({0, 0});
    // Each case: grand/parent/leaf, the leaf holding a static body or a plain (ground)
    // collider, moved one way; the leaf's shape must then be where the leaf is.
    struct Case {
        const char* what;
        bool body;
        void (*move)(engine::World&, GameObject& grand, GameObject& leaf, GameObject& other);
    };
    const Case cases[] = {
        {"the body's object moves", true, [](engine::World&, GameObject&, GameObject& leaf, GameObject&) {
             leaf.set_position(leaf.position() + Vec3{5, 0, 0});
         }},
        {"an ancestor of the body moves", true, [](engine::World&, GameObject& grand, GameObject&, GameObject&) {
             grand.set_position(grand.position() + Vec3{5, 0, 0});
         }},
        {"an ancestor of a ground collider moves", false, [](engine::World&, GameObject& grand, GameObject&, GameObject&) {
             grand.set_position(grand.position() + Vec3{5, 0, 0});
         }},
        {"a ground collider keeps moving (a body of its own)", false,
         [](engine::World& w, GameObject& grand, GameObject&, GameObject&) {
             for (int i = 0; i < 4; ++i) {
                 grand.set_position(grand.position() + Vec3{1, 0, 0});
                 w.frame(0.02);
             }
             // The fifth move of 1 is left for the step after the case. Together with the four in
             // the loop it makes the shift of 5 that every case must end with.
             grand.set_position(grand.position() + Vec3{1, 0, 0});
         }},
        {"re-parented under another object that then moves", true,
         [](engine::World& w, GameObject& grand, GameObject& leaf, GameObject& other) {
             leaf.set_parent(&other, true);
             w.frame(0.02);
             // If the leaf were still tied to its old ancestor, it would end up 50 to the left;
             // only the new parent's 5 may count.
             grand.set_position(grand.position() + Vec3{-50, 0, 0});  // its old ancestor: no longer carries it
             other.set_position(other.position() + Vec3{5, 0, 0});
         }},
        {"moved while not simulated, placed once simulated again", true,
         [](engine::World& w, GameObject&, GameObject& leaf, GameObject&) {
             leaf.get_component<Rigidbody2D>()->set_simulated(false);
             // The move and a whole frame pass while the body is not simulated, so the change has
             // to be remembered or found again when simulation is turned back on.
             leaf.set_position(leaf.position() + Vec3{5, 0, 0});
             w.frame(0.02);
             leaf.get_component<Rigidbody2D>()->set_simulated(true);
         }},
    };
    float y = 0.0f;
    for (const Case& c : cases) {
        y += 10.0f;
        GameObject* grand = world.create_object("grand");
        GameObject* parent = world.create_object("parent", grand);
        GameObject* other = world.create_object("other");
        GameObject* leaf = world.create_dormant("leaf", parent);
        leaf->set_position({0, y, 0});
        if (c.body) leaf->add_component<Rigidbody2D>()->bodyType = "Static";
        auto* shape = leaf->add_component<BoxCollider2D>();
        world.awaken(*leaf);
        // Gives the shape a settled place at the start first; otherwise a leaf placed just once,
        // after the move, would pass as well.
        steps(1);
        const Vec2 start = leaf->position().xy();
        c.move(world, *grand, *leaf, *other);
        steps(1);
        const Vec2 now = leaf->position().xy();
        EXPECT_NEAR(now.x, start.x + 5.0f, 1e-4f) << c.what;
        EXPECT_TRUE(shape->overlap_point(now)) << c.what << ": the shape is where its object is";
        // A stale copy of the shape at the old place, or one that never moved, would be found
        // here.
        EXPECT_FALSE(shape->overlap_point(now - Vec2{5, 0})) << c.what << ": and has left where it was";
    }
}

/// Hears stays through a base class of its own (a hook the type does not declare itself).
struct StayListenerBase : Component {
    int stays = 0;
    void on_collision_stay(const Collision&) override { ++stays; }
};
struct StayListener : StayListenerBase {
    ENGINE_COMPONENT(StayListener)
};

TEST_F(PhysicsTest, StaysReachEveryListenerWhereverItSitsAndPairsWithoutOneCostNothing) {
    // A plain ground; a body whose only listener is on the body's object, its collider on a
    // child; a second ground piece whose listener hears through a base class.
    GameObject* ground = world.create_dormant("ground");
    ground->set_position({0, 0, 0});
    ground->add_component<BoxCollider2D>()->size = {4, 1};
    world.awaken(*ground);
    GameObject* carrier = world.create_dormant("carrier");
    carrier->set_position({0, 1.0f, 0});
    carrier->add_component<Rigidbody2D>();
    carrier->add_component<Recorder>();
    GameObject* wheel = world.create_dormant("wheel", carrier);
    // The wheel carries the collider but no listener, and the carrier the listener but no
    // collider, so a check of the touching object alone would miss that somebody is listening.
    wheel->add_component<CircleCollider2D>()->radius = 0.5f;
    world.awaken(*carrier);
    GameObject* pad = world.create_dormant("pad");
    pad->set_position({10, 0, 0});
    pad->add_component<BoxCollider2D>()->size = {4, 1};
    auto* listener = pad->add_component<StayListener>();
    world.awaken(*pad);
    GameObject* plain = world.create_dormant("plain");
    plain->set_position({10, 1.0f, 0});
    plain->add_component<CircleCollider2D>()->radius = 0.5f;
    plain->add_component<Rigidbody2D>();
    world.awaken(*plain);
    steps(20);
    // Both balls start with their lower edge on the ground, so most of the 20 steps are stays; 15
    // leaves room for settling.
    EXPECT_GE(of("carrier.stay(ground)").size(), 15u) << "through the child collider to the body's object";
    EXPECT_GE(listener->stays, 15) << "a hook overridden in a base class counts";
    // The wheel on the ground and the plain ball on the pad.
    EXPECT_EQ(physics->touching_pairs(), 2u);
}

TEST_F(PhysicsTest, HingeHoldsAStickToTheWorldWithinItsLimits) {
    GameObject* stick = world.create_dormant("stick");
    stick->set_position({1, 0, 0});
    stick->add_component<BoxCollider2D>()->size = {2, 0.1f};
    stick->add_component<Rigidbody2D>();
    auto* hinge = stick->add_component<engine::HingeJoint2D>();
    // The stick is 2 long and centred at x = 1. With no connectedBody set, the hinge ties this end
    // to a fixed point in the world.
    hinge->anchor = {-1, 0};  // left end, at the world origin
    hinge->useLimits = true;
    hinge->lowerAngle = -30;
    hinge->upperAngle = 30;
    world.awaken(*stick);
    ASSERT_NE(hinge->native(), nullptr);
    steps(100);
    EXPECT_NEAR(hinge->joint_angle(), -30.0f, 1.0f) << "swung down to the lower limit";
    // Turns the local anchor by the stick's angle and adds its centre, which gives the world
    // position of the hinged end. It must stay at the origin however far the stick has swung.
    const Vec2 left = stick->position().xy() + engine::rotate({-1, 0}, stick->rotation_z());
    EXPECT_NEAR(left.x, 0.0f, 0.01f);
    EXPECT_NEAR(left.y, 0.0f, 0.01f);
    hinge->set_motor(true, 90.0f);
    // Half a second at 90 degrees per second is at most 45 degrees upwards from -30; asking for
    // more than -10 leaves the motor room to work against gravity.
    steps(25);
    EXPECT_GT(hinge->joint_angle(), -10.0f) << "the motor lifts it";
    world.destroy(*stick);
    steps(1);
    // Destroying the stick has to take its joint along, although nothing here removes the hinge by
    // itself.
    EXPECT_EQ(physics->native().GetJointCount(), 0);
}

// Numeric ranges are the scene loader's (field tables); what is left here is the body type
// name and the smallest shape Box2D is handed, whatever the code sets.
TEST_F(PhysicsTest, AnUnknownBodyTypeAndADegenerateShapeFallBack) {
    engine::log::Capture cap;
    GameObject* o = world.create_dormant("odd");
    auto* r = o->add_component<Rigidbody2D>();
    r->bodyType = "Flying";
    // A negative radius gives no usable circle and no area to derive a mass from, yet the body
    // must still have its mass of 1 and fall.
    o->add_component<CircleCollider2D>()->radius = -1;
    world.awaken(*o);
    EXPECT_TRUE(cap.contains("unknown bodyType 'Flying'"));
    EXPECT_EQ(r->body_type(), engine::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(r->native()->GetMass(), 1.0f);
    steps(5);  // simulates without trouble
    EXPECT_LT(o->position().y, 0.0f);
}

TEST(PhysicsRegistry, SceneFieldNamesAreRegistered) {
    engine::ComponentRegistry reg;
    engine::register_physics_components(reg);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"Rigidbody2D",
         {"bodyType", "mass", "gravityScale", "linearDrag", "angularDrag", "freezeRotation", "isBullet"}},
        {"CircleCollider2D", {"radius", "offset", "isTrigger", "friction", "bounciness", "density", "notifyBody"}},
        {"BoxCollider2D", {"size", "offset", "isTrigger", "friction", "bounciness", "density", "notifyBody"}},
        {"HingeJoint2D",
         {"connectedBody", "anchor", "useLimits", "lowerAngle", "upperAngle", "useMotor", "motorSpeed",
          "maxMotorTorque"}},
    };
    for (const auto& [type, fields] : expected) {
        const engine::ComponentType* t = reg.find(type);
        ASSERT_NE(t, nullptr) << type;
        // The equal count together with the lookups below makes this an exact match: an extra
        // field fails here, a renamed or missing one fails there.
        EXPECT_EQ(t->fields.size(), fields.size()) << type;
        for (const auto& f : fields) EXPECT_NE(t->find_field(f), nullptr) << type << "." << f;
    }
}

}  // namespace
