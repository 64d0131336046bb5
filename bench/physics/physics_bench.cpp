// One physics step of a level-like world: a rolling ball on 300 ground boxes (one shared
// static body), 20 turning kinematic movers and 20 trigger pickups. Stepped through the
// engine (a World with PhysicsWorld, one idle component, transform sync and dispatch) and as
// the same bodies in a bare b2World, in one binary; the last lines give the ratios, also
// for the physics layer's step alone (without the rest of the World's frame loop).
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds the same level twice, with plain Box2D calls in RawLevel and with game objects in
// EngineLevel, and times single steps of each. Both are driven by a step counter that decides when
// movers flip, while the ball's wrap and held speed are applied before each step. The benchmarks
// run 200 untimed steps, go on counting through the timed ones, and report where the ball ended.
// RatioReporter collects one time per benchmark and compares them after the last run.
constexpr int kGroundBoxes = 300;
constexpr int kMovers = 20;
constexpr int kSensors = 20;
constexpr float kStep = 0.02f;
constexpr float kRunSpeed = 8.0f;  // m/s
// The ground boxes end at x = 299.5, so wrapping at 290 keeps the ball on them. At 8 m/s it moves
// 0.16 m a step and needs about 1800 steps from x = 2.
constexpr float kWrapX = 290.0f;   // the ball goes back to the start here
// 50 steps of 0.02 s make one second, so a mover at 1 m/s swings about 1 m and stays near its
// start however long the run is.
constexpr int kFlipEvery = 50;     // steps between mover direction changes

// Pickups stand at 5, 20, ... 290, and mover_x puts a mover 5 m after each, so the two kinds
// alternate along the ground.
float sensor_x(int k) {
    return 15.0f * static_cast<float>(k) + 5.0f;
}
float mover_x(int k) {
    return 15.0f * static_cast<float>(k) + 10.0f;
}

// --- raw Box2D ---------------------------------------------------------------------------------

struct RawLevel {
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* ball = nullptr;
    std::vector<b2Body*> movers;

    RawLevel() {
        b2BodyDef gd;
        b2Body* ground = world.CreateBody(&gd);
        for (int i = 0; i < kGroundBoxes; ++i) {
            b2PolygonShape box;
            // SetAsBox takes half extents and a centre in the body's frame: unit boxes laid edge
            // to edge on one body at the origin, with their tops at y = 0.5.
            box.SetAsBox(0.5f, 0.5f, b2Vec2(static_cast<float>(i), 0.0f), 0.0f);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.friction = 0.4f;
            ground->CreateFixture(&fd);
        }
        for (int k = 0; k < kSensors; ++k) {
            b2CircleShape c;
            // The height of the ball's centre, so the ball rolls through the pickups and the
            // sensors have contacts to begin and end.
            c.m_p.Set(sensor_x(k), 1.0f);
            c.m_radius = 0.3f;
            b2FixtureDef fd;
            fd.shape = &c;
            fd.isSensor = true;
            ground->CreateFixture(&fd);
        }
        for (int k = 0; k < kMovers; ++k) {
            b2BodyDef md;
            md.type = b2_kinematicBody;
            md.position.Set(mover_x(k), 3.0f);
            md.angularVelocity = 1.0f;
            md.linearVelocity.Set(0.0f, 1.0f);
            b2Body* m = world.CreateBody(&md);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.2f);
            b2FixtureDef fd;
            fd.shape = &box;
            m->CreateFixture(&fd);
            movers.push_back(m);
        }
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(2.0f, 1.0f);
        bd.linearVelocity.Set(kRunSpeed, 0.0f);
        ball = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = 0.5f;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.friction = 0.4f;
        fd.density = 1.0f;
        ball->CreateFixture(&fd);
    }

    void step(int n) {
        if (n % kFlipEvery == 0) {
            for (b2Body* m : movers) m->SetLinearVelocity(-m->GetLinearVelocity());
        }
        if (ball->GetPosition().x > kWrapX) ball->SetTransform(b2Vec2(2.0f, 1.0f), ball->GetAngle());
        // Only x is overwritten. The vertical speed is kept, so gravity and the ground contacts
        // still act on the ball.
        ball->SetLinearVelocity(b2Vec2(kRunSpeed, ball->GetLinearVelocity().y));  // the runner holds its speed
        world.Step(kStep, 8, 3);
    }
};

// --- through the engine ----------------------------------------------------------------------

struct Idle : engine::Component {
    void fixed_update() override {}
};

// The world owns the objects and the physics system, which is handed over in a unique_ptr. The raw
// pointers here only refer into it and must not outlive it.
struct EngineLevel {
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    engine::GameObject* ball = nullptr;
    engine::Rigidbody2D* ball_body = nullptr;
    std::vector<engine::Rigidbody2D*> movers;

    EngineLevel() {
        physics = world.add_system(std::make_unique<engine::PhysicsWorld>(world));
        engine::GameObject* ground = world.create_dormant("Ground");
        for (int i = 0; i < kGroundBoxes; ++i) {
            engine::GameObject* tile = world.create_dormant("Tile", ground);
            tile->set_local_position({static_cast<float>(i), 0.0f, 0.0f});
            tile->add_component<engine::BoxCollider2D>();
        }
        for (int k = 0; k < kSensors; ++k) {
            engine::GameObject* pickup = world.create_dormant("Pickup", ground);
            pickup->set_local_position({sensor_x(k), 1.0f, 0.0f});
            auto* c = pickup->add_component<engine::CircleCollider2D>();
            c->radius = 0.3f;
            c->isTrigger = true;
        }
        // The tiles and pickups are not awakened one by one: this call comes once the whole tree
        // and its collider settings are in place.
        world.awaken(*ground);
        for (int k = 0; k < kMovers; ++k) {
            engine::GameObject* m = world.create_dormant("Mover");
            m->set_position({mover_x(k), 3.0f, 0.0f});
            // A full size, unlike SetAsBox: 1.0 by 0.4 equals the raw mover's half extents of 0.5
            // and 0.2.
            m->add_component<engine::BoxCollider2D>()->size = {1.0f, 0.4f};
            auto* rb = m->add_component<engine::Rigidbody2D>();
            rb->bodyType = "Kinematic";
            world.awaken(*m);
            rb->set_velocity({0.0f, 1.0f});
            // The raw mover turns at 1 rad/s; this setter is given the same rate in degrees, about
            // 57.3 a second.
            rb->set_angular_velocity(engine::rad_to_deg(1.0f));
            movers.push_back(rb);
        }
        ball = world.create_dormant("Ball");
        ball->set_position({2.0f, 1.0f, 0.0f});
        ball->add_component<engine::CircleCollider2D>()->radius = 0.5f;
        auto* rb = ball->add_component<engine::Rigidbody2D>();
        // A b2BodyDef has no angular damping unless told otherwise, so the drag is cleared here to
        // match the raw ball.
        rb->angularDrag = 0.0f;
        ball->add_component<Idle>();
        world.awaken(*ball);
        rb->set_mass(engine::kPi * 0.25f);  // as the raw ball: density 1
        rb->set_velocity({kRunSpeed, 0.0f});
        ball_body = rb;
    }

    // Applies the same flip, wrap and held speed as RawLevel::step, in the same order. Both
    // stepping methods call it first, so a change here or there must be made in both levels or the
    // ratios compare different work.
    void drive(int n) {
        if (n % kFlipEvery == 0) {
            for (engine::Rigidbody2D* m : movers) m->set_velocity(-m->velocity());
        }
        if (ball->position().x > kWrapX) ball->set_position({2.0f, 1.0f, 0.0f});
        ball_body->set_velocity({kRunSpeed, ball_body->velocity().y});
    }
    void step(int n) {
        drive(n);
        world.frame(kStep);  // exactly one physics step
    }
    /// The physics layer alone (sync, Box2D step, write-back, dispatch), without the rest
    /// of the frame loop.
    void physics_step(int n) {
        drive(n);
        physics->fixed_step();
    }
};

void BM_RawBox2DStep(benchmark::State& state) {
    RawLevel level;
    int n = 0;
    // These steps and the building of the level stay outside the timed loop. Since n runs on, the
    // flips keep their rhythm, and their cost is spread over the timed steps.
    for (int i = 0; i < 200; ++i) level.step(++n);
    for (auto _ : state) level.step(++n);
    state.counters["ball_x"] = level.ball->GetPosition().x;
    state.counters["ball_y"] = level.ball->GetPosition().y;
}

void BM_EngineStep(benchmark::State& state) {
    EngineLevel level;
    int n = 0;
    for (int i = 0; i < 200; ++i) level.step(++n);
    for (auto _ : state) level.step(++n);
    state.counters["ball_x"] = level.ball->position().x;
    state.counters["ball_y"] = level.ball->position().y;
}

void BM_PhysicsWorldStepOnly(benchmark::State& state) {
    EngineLevel level;
    int n = 0;
    for (int i = 0; i < 200; ++i) level.physics_step(++n);
    for (auto _ : state) level.physics_step(++n);
    state.counters["ball_x"] = level.ball->position().x;
    state.counters["ball_y"] = level.ball->position().y;
}

// All three need the same unit: the reporter divides their adjusted times by one another and
// prints them as "us" without converting.
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsWorldStepOnly)->Unit(benchmark::kMicrosecond);

/// Console output plus the engine/raw ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark, else its one run.
        for (const Run& r : runs) {
            // Repeated plain runs overwrite one another until a median arrives. From then on the
            // name is in medians_ and later plain runs are ignored.
            if (r.run_type == Run::RT_Iteration && medians_.count(r.run_name.function_name) == 0) {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
                medians_.insert(r.run_name.function_name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto raw = times_.find("BM_RawBox2DStep");
        // A filter on the command line can leave the raw benchmark out. Without its time, or with
        // a zero one, there is nothing to divide by and no ratio is printed.
        if (raw == times_.end() || raw->second <= 0.0) return;
        const auto eng = times_.find("BM_EngineStep");
        if (eng != times_.end()) {
            // For example, 6.00 us against 4.00 us gives 1.50. The target is only printed; missing
            // it does not change the exit code.
            std::printf("engine / raw = %.2f (target <= 1.50): engine %.2f us, raw %.2f us per step\n",
                        eng->second / raw->second, eng->second, raw->second);
        }
        const auto layer = times_.find("BM_PhysicsWorldStepOnly");
        if (layer != times_.end()) {
            std::printf("physics layer alone / raw = %.2f: %.2f us per step\n", layer->second / raw->second,
                        layer->second);
        }
    }

private:
    // Keyed by function name, so the strings looked up in Finalize must match the registered
    // benchmark functions exactly.
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::log::init({}, true);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so whatever is left is a mistyped or
    // foreign argument and ends the program before any run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // Passing the reporter puts it in place of the default console output; the ratio lines come
    // from its Finalize.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
