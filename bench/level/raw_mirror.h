#pragma once
// A recording of what a level did to its b2World, replayed in a bare b2World, so the raw
// baseline does the same Box2D work as the engine: the same bodies, fixtures and joints from
// the start, bodies and fixtures made and removed when the level made and removed them,
// kinematic movers and spinners moving as they moved (by velocity, as raw Box2D would move
// them), moved static bodies put where they went, world gravity as it was, and every awake
// dynamic body (the cat, wheels turned by gameplay torque) steered along the path its
// engine twin took.
//
// Recording: Recorder::start right after the boot (before the first frame), then
// Recorder::after_frame after every frame. Everything seen between two steps is applied
// after the raw step of the earlier one.
#include <box2d/box2d.h>

#include <array>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace rawmirror {

struct FixtureCopy {
    std::variant<b2CircleShape, b2PolygonShape, b2EdgeShape> shape;
    float friction = 0.0f;
    float restitution = 0.0f;
    float restitution_threshold = 0.0f;
    float density = 0.0f;
    bool sensor = false;
    b2Filter filter;
};

/// The definition that makes a body like `b` as it stands now.
b2BodyDef body_def_of(const b2Body* b);

struct BodyCopy {
    b2BodyDef def;
    std::vector<std::pair<int, FixtureCopy>> fixtures;  // fixture id, copy
    b2MassData mass{};
};

struct JointCopy {
    int body_a = -1;
    int body_b = -1;
    b2RevoluteJointDef def;  // bodies filled in at replay
};

/// One change between two steps.
struct Op {
    enum class Kind : std::uint8_t { MakeBody, DestroyBody, AddFixture, RemoveFixture, Enable, SetType, Teleport, Gravity, GravityScale };
    Kind kind = Kind::MakeBody;
    int body = -1;
    int fixture = -1;
    std::size_t payload = 0;  // index into bodies/fixtures of the recording
    bool flag = false;
    b2BodyType type = b2_staticBody;
    b2Vec2 vec{0.0f, 0.0f};
    float angle = 0.0f;
};

/// What one raw step is given before it runs.
struct StepDrive {
    std::size_t ops_begin = 0, ops_end = 0;      // ops to apply before this step
    std::size_t moves_begin = 0, moves_end = 0;  // kinematic velocities for this step
    std::size_t drives_begin = 0, drives_end = 0;  // dynamic bodies steered in this step
};

struct KinematicMove {
    int body = -1;
    b2Vec2 velocity{0.0f, 0.0f};
    float angular_velocity = 0.0f;
};

/// A dynamic body steered by velocity from where its engine twin started a step to where
/// it ended it.
struct DynamicDrive {
    int body = -1;
    b2Vec2 from{0.0f, 0.0f};
    b2Vec2 to{0.0f, 0.0f};
    b2Vec2 gravity{0.0f, 0.0f};  // on the body during the step
    float from_angle = 0.0f;
    float to_angle = 0.0f;
};

struct Recording {
    float dt = 0.02f;  // s: the engine's fixed step
    b2Vec2 gravity{0.0f, 0.0f};
    std::vector<BodyCopy> bodies;        // every body ever seen, by id
    std::vector<FixtureCopy> fixtures;   // fixtures added after the start (payloads)
    std::vector<int> initial_bodies;     // body ids present at the start, in world order
    std::vector<JointCopy> joints;       // joints present at the start
    std::vector<Op> ops;
    std::vector<KinematicMove> moves;
    std::vector<DynamicDrive> drives;
    std::vector<StepDrive> steps;
    // What the level did that the replay reproduces, for the report.
    std::uint64_t bodies_made = 0;
    std::uint64_t bodies_destroyed = 0;
    std::uint64_t fixture_changes = 0;
    std::uint64_t static_moves = 0;
    std::uint64_t skipped_shapes = 0;  // chain shapes are not copied
};

class Recorder {
public:
    /// Snapshots the world as the replay's start.
    void start(const b2World& world, float dt);
    /// Call after every frame with the steps the engine has taken so far.
    void after_frame(const b2World& world, std::uint64_t steps);
    Recording take() { return std::move(rec_); }

private:
    /// A fixture as last seen. A fixture destroyed and made again between two looks (a
    /// collider placed anew) usually gets the same address back from Box2D's allocator: its
    /// shape tells it apart.
    struct SeenFixture {
        int id = -1;
        std::uintptr_t user = 0;
        std::array<float, 6> shape{};
        bool operator==(const SeenFixture&) const = default;
    };
    struct Seen {
        int id = -1;
        std::uintptr_t user = 0;
        b2BodyType type = b2_staticBody;
        bool enabled = true;
        float gravity_scale = 1.0f;
        b2Vec2 position;
        float angle = 0.0f;
        std::map<const b2Fixture*, SeenFixture> fixtures;
        bool alive = false;
    };
    int note_body(const b2Body* b);
    void diff(const b2World& world);

    Recording rec_;
    float dt_ = 0.02f;
    std::uint64_t steps_ = 0;
    int next_fixture_ = 0;
    std::map<const b2Body*, Seen> seen_;
    std::vector<const b2Body*> by_id_;  // live bodies by id (nullptr once gone)
    std::vector<std::pair<int, std::pair<b2Vec2, float>>> moving_before_;  // non-static poses at the last step
    std::size_t pending_ops_ = 0;  // ops not yet given to a step
};

/// A bare b2World built from a recording, replayed step by step.
class Replay {
public:
    explicit Replay(const Recording& rec);
    /// Runs every recorded step; returns the wall time in seconds.
    double run(int velocity_iterations, int position_iterations);
    /// Of the last run, the wall time of the Box2D work an engine step does around the same
    /// b2World: every b2World::Step and every teleport (SetTransform), s. Bodies made and
    /// removed and the velocities set by the replay are outside it, as they are outside the
    /// engine's step.
    double step_seconds() const { return step_s_; }
    /// Steered bodies put back on their twin's path (they fell too far off it).
    std::uint64_t put_backs() const { return put_backs_; }
    /// Box2D's own profile of the steps run, ms.
    double b2_ms() const { return b2_ms_; }
    int body_count() const { return world_.GetBodyCount(); }

private:
    b2Body* make(int id);
    void apply(const Op& op);

    const Recording& rec_;
    b2World world_;
    std::vector<b2Body*> bodies_;
    std::map<std::pair<int, int>, b2Fixture*> fixtures_;  // (body, fixture id)
    std::uint64_t put_backs_ = 0;
    double b2_ms_ = 0.0;
    double step_s_ = 0.0;
};

}  // namespace rawmirror
