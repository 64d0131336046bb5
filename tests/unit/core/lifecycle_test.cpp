/*
 * Steps a World through frames of chosen length and checks when hooks, delayed calls, routines and
 * fixed steps run. Recorder components write to one global list, so the order of calls can be
 * compared across objects; other components count calls or keep their own log. Destruction takes
 * effect at the end of a frame, so tests call destroy() and then frame() before looking at the
 * result. Time scale and frame length are the levers that separate scaled, real and fixed-step
 * time.
 */
#include "engine/core/world.h"
#include "engine/time/routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;

// Shared by every Recorder and outlives each test's World, so the fixture clears it in SetUp().
std::vector<std::string> g_calls;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void awake() override { g_calls.push_back(id + ".awake"); }
    void on_enable() override { g_calls.push_back(id + ".enable"); }
    void start() override { g_calls.push_back(id + ".start"); }
    void fixed_update() override { g_calls.push_back(id + ".fixed"); }
    void update() override { g_calls.push_back(id + ".update"); }
    void late_update() override { g_calls.push_back(id + ".late"); }
    void on_disable() override { g_calls.push_back(id + ".disable"); }
    void on_destroy() override { g_calls.push_back(id + ".destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    World world;
};

TEST_F(LifecycleTest, HooksRunInTheDesignedOrder) {
    GameObject* o = world.create_object("a");
    o->add_component<Recorder>("r");
    // A fixed step is 0.02 s, so this frame runs fixed_update() once, ahead of update().
    world.frame(0.02);  // exactly one physics step
    world.destroy(*o);
    EXPECT_EQ(g_calls.size(), 6u);  // destruction waits for the frame end
    // A frame of zero length runs no fixed step but still calls update() and late_update(). The
    // doomed object gets both before it is disabled and destroyed.
    world.frame(0.0);
    const std::vector<std::string> expected{"r.awake", "r.enable", "r.start",   "r.fixed",
                                            "r.update", "r.late",  "r.update", "r.late",
                                            "r.disable", "r.destroy"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(LifecycleTest, DormantTreeWakesOnlyActiveObjectsAndHiddenOnesWakeWhenShown) {
    GameObject* root = world.create_dormant("root");
    GameObject* hidden = world.create_dormant("hidden", root);
    // Hidden before the tree awakens, so awaken() has to pass over it and leave its awake() for
    // later.
    hidden->set_active(false);
    root->add_component<Recorder>("root");
    hidden->add_component<Recorder>("hidden");
    EXPECT_TRUE(g_calls.empty());
    world.awaken(*root);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.awake", "root.enable"}));
    g_calls.clear();
    hidden->set_active(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hidden.awake", "hidden.enable"}));
    g_calls.clear();
    // Hiding the parent also disables components on its children, the parent's own first.
    root->set_active(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.disable", "hidden.disable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCallsButStartsWhenEnabled) {
    GameObject* o = world.create_object("a");
    auto* r = o->add_component<Recorder>("r");
    // Awake and enable have already run inside add_component(), but start() waits for a frame in
    // which the component is enabled.
    r->set_enabled(false);
    world.frame(0.02);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.awake", "r.enable", "r.disable"}));
    g_calls.clear();
    r->set_enabled(true);
    // Start comes after the second enable and before the first update; the zero-length frame keeps
    // fixed_update() out of the list.
    world.frame(0.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.enable", "r.start", "r.update", "r.late"}));
}

struct Delayed : Component {
    int fired = 0;
    void Foo() { ++fired; }
};

TEST_F(LifecycleTest, DelayedCallsAreNotCancelledByLaterSchedulesAndDieWithTheirObject) {
    GameObject* o = world.create_object("a");
    auto* d = o->add_component<Delayed>();
    d->invoke(0.1f, &Delayed::Foo);
    world.frame(0.05);
    // The first call is due at 0.10 s and this one at 0.05 + 0.1 = 0.15 s. The frames below reach
    // 0.11 and then 0.16, so they fire one at a time.
    d->invoke(0.1f, &Delayed::Foo);  // a reschedule does not replace the first call
    world.frame(0.06);
    EXPECT_EQ(d->fired, 1);
    world.frame(0.05);
    EXPECT_EQ(d->fired, 2);

    d->invoke(0.1f, &Delayed::Foo);
    world.destroy(*o);
    world.frame(0.2);  // gone with its object: no call into a dead component
    EXPECT_EQ(world.scheduler().pending_calls(), 0u);
}

// Logs after each kind of wait, so the last entry tells which wait the routine is standing at.
struct Waiter : Component {
    std::vector<std::string> log;
    engine::Routine run() {
        log.push_back("begin");
        co_await engine::seconds(0.5);
        log.push_back("scaled");
        co_await engine::real_seconds(0.5);
        log.push_back("real");
        co_await child();
        log.push_back("end");
    }
    engine::Routine child() {
        log.push_back("child");
        co_await engine::next_frame();
        log.push_back("child-done");
    }
};

TEST_F(LifecycleTest, RoutinesWaitOnTheirClockAndStopWithTheirObject) {
    GameObject* o = world.create_object("a");
    auto* w = o->add_component<Waiter>();
    // The routine runs up to its first wait inside start_routine(), before any frame.
    w->start_routine(w->run());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
    world.clock().set_time_scale(0.0f);
    // A full second of real time, twice the scaled wait, so a wait on the wrong clock would have
    // ended.
    for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
    EXPECT_EQ(w->log.size(), 1u) << "scaled wait must stand still at time scale 0";
    world.clock().set_time_scale(1.0f);
    world.frame(0.25);
    // Two frames of 0.25 add up to exactly 0.5 in binary, so the wait ends on this frame without a
    // rounding margin.
    world.frame(0.25);
    EXPECT_EQ(w->log.back(), "scaled");
    world.clock().set_time_scale(0.0f);
    world.frame(0.25);
    world.frame(0.25);  // real time keeps going at time scale 0
    // The real wait ends and the child routine begins within the same frame, then stops at its own
    // wait for the next one.
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "scaled", "real", "child"}));
    world.frame(0.01);
    // When the child finishes, its parent resumes in the same frame, so "child-done" and "end"
    // arrive together.
    EXPECT_EQ(w->log.back(), "end");

    w->start_routine(w->run());
    o->set_active(false);
    world.clock().set_time_scale(1.0f);
    world.frame(0.25);
    world.frame(0.25);
    // Three frames make 0.75 s, beyond the 0.5 s wait; a routine still alive would have logged
    // "scaled".
    world.frame(0.25);
    EXPECT_EQ(w->log.back(), "begin") << "a hidden object's routines stop";
    EXPECT_EQ(world.scheduler().running_routines(), 0u);
}

struct Holder : Component {
    std::shared_ptr<int> state = std::make_shared<int>(0);
    engine::Routine wait_for_state() {
        // The lambda holds its own copy of the shared pointer, and the named local keeps it in the
        // coroutine's frame until the routine ends.
        auto ready = engine::until([held = state] { return *held > 0; });
        co_await ready;
    }
};

TEST_F(LifecycleTest, AConditionThatOwnsItsStateReleasesItOnceWhenTheRoutineEnds) {
    GameObject* o = world.create_object("a");
    auto* h = o->add_component<Holder>();
    h->start_routine(h->wait_for_state());
    world.frame(0.1);
    EXPECT_GT(h->state.use_count(), 1) << "the waiting condition holds the state";
    *h->state = 1;
    world.frame(0.1);
    world.frame(0.1);
    EXPECT_EQ(world.scheduler().running_routines(), 0u);
    // A higher count would mean that the condition leaked its copy; a lower one, that it was
    // released twice.
    EXPECT_EQ(h->state.use_count(), 1) << "released exactly once";
}

TEST_F(LifecycleTest, DestroyedObjectsStopAtOnceWhileTheirMemoryGoesInBatches) {
    struct Counted : Component {
        std::shared_ptr<int> alive;
        int updates = 0;
        // Counted up here and down in the destructor, so the shared number tells how many
        // components are still in memory, whether or not their objects count as alive.
        explicit Counted(std::shared_ptr<int> a) : alive(std::move(a)) { ++*alive; }
        ~Counted() override { --*alive; }
        void update() override { ++updates; }
    };
    auto alive = std::make_shared<int>(0);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(world.create_object("o" + std::to_string(i)));
        objects.back()->add_component<Counted>(alive);
    }
    // A plain pointer kept across the sweep below, so sweeping must not move living components.
    Counted* survivor = objects.back()->get_component<Counted>();
    world.frame(0.02);
    const auto first = objects.front()->ref();
    world.destroy(*objects.front());
    world.frame(0.02);
    // The ref goes empty at the end of the frame although the memory behind the object is still
    // held.
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(world.object_count(), 299u) << "a dead object leaves the count at once";
    EXPECT_EQ(world.find("o0"), nullptr);
    EXPECT_EQ(*alive, 300) << "one dead object alone waits for the next sweep";

    // Starts at 1 because object 0 is already gone and stops before 299, the survivor.
    for (int i = 1; i < 299; ++i) world.destroy(*objects[static_cast<std::size_t>(i)]);
    world.frame(0.02);
    EXPECT_EQ(world.object_count(), 1u);
    EXPECT_EQ(*alive, 1) << "enough dead objects sweep them all away";
    EXPECT_EQ(survivor->updates, 3) << "the living one went on updating";
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulator) {
    struct Counter : Component {
        int steps = 0;
        void fixed_update() override { ++steps; }
    };
    GameObject* o = world.create_object("a");
    auto* c = o->add_component<Counter>();
    for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
    EXPECT_EQ(c->steps, 50);
    world.clock().set_time_scale(0.5f);
    for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
    // At half speed a second of frames gives 0.5 s of scaled time, or 25 more steps of 0.02 s.
    EXPECT_EQ(c->steps, 75);
}

TEST_F(LifecycleTest, RestartedFixedStepsFallAsTheyDoAfterStartUp) {
    struct Counter : Component {
        int steps = 0;
        void fixed_update() override { ++steps; }
    };
    // Steps in each of the 12 frames (two 0.1 s cycles) after `lead_in` frames and a restart.
    const auto steps_after = [](int lead_in) {
        World w;
        auto* c = w.create_object("a")->add_component<Counter>();
        for (int i = 0; i < lead_in; ++i) w.frame(1.0 / 60);
        w.clock().restart_fixed_steps();
        std::vector<int> per_frame;
        for (int i = 0; i < 12; ++i) {
            // Counting from here leaves out the steps made during the lead-in.
            const int before = c->steps;
            w.frame(1.0 / 60);
            per_frame.push_back(c->steps - before);
        }
        return per_frame;
    };
    const std::vector<int> from_start = steps_after(0);
    // A frame of 1/60 s falls short of 0.02, so the first makes no step. The second reaches
    // 0.0333, steps once and leaves 0.0133. The remainder shrinks until the sixth frame uses it up
    // at 0.1 s, and the pattern repeats.
    EXPECT_EQ(from_start, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
    // Lead-ins of 1 to 5 frames stop at different points of the six-frame cycle; 7 and 601 stop
    // one frame into a later cycle. Each leaves a remainder that the restart must drop.
    for (const int lead_in : {1, 2, 3, 4, 5, 7, 601}) {
        EXPECT_EQ(steps_after(lead_in), from_start) << "after " << lead_in << " frames";
    }
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacement) {
    GameObject* a = world.create_object("a");
    GameObject* b = world.create_object("b");
    a->set_position({10, 5, 0});
    a->set_local_scale({2, 2, 1});
    b->set_position({3, 4, 0});
    // Keeping the world position gives b a local one of ((3 - 10) / 2, (4 - 5) / 2) = (-3.5,
    // -0.5), so the parent's scale has to be divided out.
    b->set_parent(a, true);
    EXPECT_NEAR(b->position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(b->position().y, 4.0f, 1e-5f);
    a->set_position({11, 5, 0});
    // Moving the parent by 1 moves the child by 1: the scale applies to the child's offset, not to
    // the parent's own position.
    EXPECT_NEAR(b->position().x, 4.0f, 1e-5f);
    EXPECT_EQ(a->find_child("b"), b);
    EXPECT_EQ(b->path(), "a/b");
}

}  // namespace

TEST_F(LifecycleTest, ShowAndShownGoThroughRefsThatMayBeEmptyOrGone) {
    GameObject* parent = world.create_object("parent");
    GameObject* child = world.create_object("child");
    child->set_parent(parent);
    const auto child_ref = child->ref();

    engine::show(parent->ref(), false);
    // Hiding a parent leaves the child's own flag alone, so the child reappears when the parent is
    // shown again.
    EXPECT_TRUE(child->active_self());
    EXPECT_FALSE(engine::shown(child_ref)) << "a shown object under a hidden parent is not shown";
    engine::show(parent->ref(), true);
    EXPECT_TRUE(engine::shown(child_ref));
    engine::show(child_ref, false);
    EXPECT_FALSE(engine::shown(child_ref));

    world.destroy(*child);
    // The ref stays valid until this frame ends, so the frame is needed before testing a ref to a
    // destroyed object.
    world.frame(0.02);
    engine::show(child_ref, true);  // a Ref to a destroyed object: nothing happens, no crash
    engine::show(nullptr, true);
    EXPECT_FALSE(engine::shown(child_ref));
    EXPECT_FALSE(engine::shown(nullptr));
}
