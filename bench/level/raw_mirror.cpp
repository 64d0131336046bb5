/*
 * Turns the difference between successive looks at a b2World into a flat recording and plays it
 * back in a second b2World. Recorder::after_frame first stores the motion of the steps just taken,
 * then diff() appends structural changes, which wait in the op list for the next step. Ops, moves
 * and drives sit in shared vectors, and each StepDrive holds index ranges into them. A body's id
 * is its index in the recorded bodies, in the recorder's pointer table and in the replay's, so ids
 * are not reused. Replay rebuilds the starting world, then for each step applies ops, sets
 * velocities, steers dynamic bodies and calls Step.
 */
#include "raw_mirror.h"

#include <chrono>
#include <climits>
#include <cmath>

namespace rawmirror {

namespace {

// Copies the shape by value into the variant, so the copy stays usable after the fixture is
// destroyed. A shape type the variant cannot hold gives nullopt, and the callers count it as
// skipped.
std::optional<FixtureCopy> copy_fixture(const b2Fixture& f) {
    FixtureCopy c;
    const b2Shape* s = f.GetShape();
    switch (f.GetType()) {
        case b2Shape::e_circle:
            c.shape = *static_cast<const b2CircleShape*>(s);
            break;
        case b2Shape::e_polygon:
            c.shape = *static_cast<const b2PolygonShape*>(s);
            break;
        case b2Shape::e_edge:
            c.shape = *static_cast<const b2EdgeShape*>(s);
            break;
        default:
            return std::nullopt;
    }
    c.friction = f.GetFriction();
    c.restitution = f.GetRestitution();
    c.restitution_threshold = f.GetRestitutionThreshold();
    c.density = f.GetDensity();
    c.sensor = f.IsSensor();
    c.filter = f.GetFilterData();
    return c;
}

// The definition points at the shape held inside `c`, not at a temporary, so the pointer stays
// valid through the CreateFixture call. Used for a body's first fixtures as well as for those
// added later.
b2Fixture* make_fixture(b2Body& body, const FixtureCopy& c) {
    b2FixtureDef fd;
    std::visit([&fd](const auto& shape) { fd.shape = &shape; }, c.shape);  // CreateFixture copies it
    fd.friction = c.friction;
    fd.restitution = c.restitution;
    fd.restitutionThreshold = c.restitution_threshold;
    fd.density = c.density;
    fd.isSensor = c.sensor;
    fd.filter = c.filter;
    return body.CreateFixture(&fd);
}

/// Where a fixture's shape lies in its body: enough to tell a fixture made anew elsewhere.
std::array<float, 6> shape_key(const b2Fixture& f) {
    // The first slot tags the shape type, so two types cannot compare equal even when their
    // coordinates match. A circle of radius 0.5 at (1, 2) gives {0, 1, 2, 0.5, 0, 0}, while an
    // edge starts with 2. Floats are compared exactly, which works because an untouched fixture
    // keeps the same bits between looks.
    const b2Shape* s = f.GetShape();
    switch (f.GetType()) {
        case b2Shape::e_circle: {
            const auto* c = static_cast<const b2CircleShape*>(s);
            return {0.0f, c->m_p.x, c->m_p.y, c->m_radius, 0.0f, 0.0f};
        }
        case b2Shape::e_polygon: {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            return {1.0f, p->m_centroid.x, p->m_centroid.y, p->m_vertices[0].x, p->m_vertices[0].y, static_cast<float>(p->m_count)};
        }
        case b2Shape::e_edge: {
            const auto* e = static_cast<const b2EdgeShape*>(s);
            return {2.0f, e->m_vertex1.x, e->m_vertex1.y, e->m_vertex2.x, e->m_vertex2.y, 0.0f};
        }
        default:
            return {3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// Box2D 2.4 reads these through non-const accessors only.
std::uintptr_t user_of(const b2Body* b) { return const_cast<b2Body*>(b)->GetUserData().pointer; }
std::uintptr_t user_of(const b2Fixture* f) { return const_cast<b2Fixture*>(f)->GetUserData().pointer; }

constexpr float kPutBack = 0.25f;  // units a steered body may be off its twin's path

}  // namespace

// The user pointer is left at its default, so a replayed body carries no link to the engine's
// objects. Identity is tracked apart from this, in Seen::user.
b2BodyDef body_def_of(const b2Body* b) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    return def;
}

// Gives a body its id and stores it in three places: the full copy for the replay, the pointer by
// id, and the Seen entry that diff() compares against. Both vectors must grow together here, as
// the id indexes each of them.
int Recorder::note_body(const b2Body* b) {
    const int id = static_cast<int>(rec_.bodies.size());
    BodyCopy copy;
    copy.def = body_def_of(b);
    const b2BodyDef& def = copy.def;
    b->GetMassData(&copy.mass);
    Seen seen;
    seen.id = id;
    seen.user = user_of(b);
    seen.type = def.type;
    seen.enabled = def.enabled;
    seen.gravity_scale = def.gravityScale;
    seen.position = def.position;
    seen.angle = def.angle;
    // diff() also calls this halfway through its walk, after the alive flags were cleared. Without
    // the flag set here, its closing sweep would record the new body as destroyed at once.
    seen.alive = true;
    for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        // Fixture ids run across the whole recording, not per body. A skipped shape uses one up
        // too, so it is still tracked and its later removal names an id the replay has no fixture
        // for.
        const int fid = next_fixture_++;
        seen.fixtures[f] = {fid, user_of(f), shape_key(*f)};
        if (auto c = copy_fixture(*f)) {
            copy.fixtures.emplace_back(fid, *c);
        } else {
            ++rec_.skipped_shapes;
        }
    }
    rec_.bodies.push_back(std::move(copy));
    by_id_.push_back(b);
    seen_[b] = std::move(seen);
    return id;
}

// Clears what an earlier recording left, so a Recorder can be started again. The step counter goes
// back to 0, so the count later given to after_frame must also run from 0 at this point: were it
// already 5, the first frame would be recorded as 5 extra steps.
void Recorder::start(const b2World& world, float dt) {
    rec_ = Recording{};
    seen_.clear();
    by_id_.clear();
    moving_before_.clear();
    dt_ = dt;
    steps_ = 0;
    next_fixture_ = 0;
    pending_ops_ = 0;
    rec_.dt = dt;
    rec_.gravity = world.GetGravity();
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
        const int id = note_body(b);
        rec_.initial_bodies.push_back(id);
        // Saves the pose before the first step; after_frame needs it to work out the first
        // velocities and paths. Static bodies are left out because their moves are recorded as
        // teleports.
        if (b->GetType() != b2_staticBody) moving_before_.push_back({id, {b->GetPosition(), b->GetAngle()}});
    }
    // Must come after the body walk: the joint's ends are looked up in seen_, and at() throws for
    // a body that was not noted. Joints other than revolute ones are passed over.
    for (const b2Joint* j = world.GetJointList(); j != nullptr; j = j->GetNext()) {
        if (j->GetType() != e_revoluteJoint) continue;
        const auto* r = static_cast<const b2RevoluteJoint*>(j);
        JointCopy jc;
        jc.body_a = seen_.at(const_cast<b2RevoluteJoint*>(r)->GetBodyA()).id;
        jc.body_b = seen_.at(const_cast<b2RevoluteJoint*>(r)->GetBodyB()).id;
        jc.def.localAnchorA = r->GetLocalAnchorA();
        jc.def.localAnchorB = r->GetLocalAnchorB();
        jc.def.referenceAngle = r->GetReferenceAngle();
        jc.def.enableLimit = r->IsLimitEnabled();
        jc.def.lowerAngle = r->GetLowerLimit();
        jc.def.upperAngle = r->GetUpperLimit();
        jc.def.enableMotor = r->IsMotorEnabled();
        jc.def.motorSpeed = r->GetMotorSpeed();
        jc.def.maxMotorTorque = r->GetMaxMotorTorque();
        jc.def.collideConnected = r->GetCollideConnected();
        rec_.joints.push_back(jc);
    }
}

// Works by mark and sweep: flags are cleared, each body found in the world is marked, and entries
// left unmarked become DestroyBody ops. Positions are not compared here, since after_frame handles
// motion. The ops go out in the order the replay will apply them.
void Recorder::diff(const b2World& world) {
    for (auto& [body, seen] : seen_) seen.alive = false;
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
        auto it = seen_.find(b);
        if (it != seen_.end() && it->second.user != user_of(b)) {
            // The address was reused by a new body: the old one is gone.
            Op op;
            op.kind = Op::Kind::DestroyBody;
            op.body = it->second.id;
            rec_.ops.push_back(op);
            ++rec_.bodies_destroyed;
            // Clearing the slot makes after_frame drop the saved pose of this id at the next step,
            // instead of following a pointer that now belongs to another body.
            by_id_[static_cast<std::size_t>(op.body)] = nullptr;
            seen_.erase(it);
            // Sends the new body at this address into the branch below, so the destroy op is
            // followed by a make op with a fresh id.
            it = seen_.end();
        }
        if (it == seen_.end()) {
            Op op;
            op.kind = Op::Kind::MakeBody;
            op.body = note_body(b);
            rec_.ops.push_back(op);
            ++rec_.bodies_made;
            if (b->GetType() != b2_staticBody) moving_before_.push_back({op.body, {b->GetPosition(), b->GetAngle()}});
            // note_body has just copied the current state and fixtures, so there is nothing to
            // compare yet.
            continue;
        }
        Seen& s = it->second;
        s.alive = true;
        if (b->IsEnabled() != s.enabled) {
            s.enabled = b->IsEnabled();
            Op op;
            op.kind = Op::Kind::Enable;
            op.body = s.id;
            op.flag = s.enabled;
            rec_.ops.push_back(op);
        }
        if (b->GetType() != s.type) {
            s.type = b->GetType();
            Op op;
            op.kind = Op::Kind::SetType;
            op.body = s.id;
            op.type = s.type;
            rec_.ops.push_back(op);
            if (s.type != b2_staticBody) moving_before_.push_back({s.id, {b->GetPosition(), b->GetAngle()}});
        }
        if (b->GetGravityScale() != s.gravity_scale) {
            s.gravity_scale = b->GetGravityScale();
            Op op;
            op.kind = Op::Kind::GravityScale;
            op.body = s.id;
            // The scale travels in the op's `angle` field; Replay::apply reads it back from there
            // for this kind.
            op.angle = s.gravity_scale;
            rec_.ops.push_back(op);
        }
        // Fixtures: removed ones first, then the new ones (oldest first, as they were made:
        // Box2D lists them newest first), as a collider placed anew is taken off and put back.
        std::map<const b2Fixture*, SeenFixture> now;
        std::vector<const b2Fixture*> added;
        for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            auto old = s.fixtures.find(f);
            // Address, user pointer and shape key must all agree for a fixture to count as
            // unchanged. One rebuilt at the same address with its circle moved from (1, 0) to (2,
            // 0) fails on the key, so it gets a RemoveFixture with its old id and an AddFixture
            // with a new one.
            if (old != s.fixtures.end() && old->second.user == user_of(f) && old->second.shape == shape_key(*f)) {
                now.insert(*old);
                s.fixtures.erase(old);
                continue;
            }
            added.push_back(f);
        }
        // Matched fixtures were moved out to `now`, so what is left in the old map is gone from
        // the body or was replaced. The pointer keys may be stale and are not followed; the stored
        // id is enough.
        for (const auto& [f, gone] : s.fixtures) {
            Op op;
            op.kind = Op::Kind::RemoveFixture;
            op.body = s.id;
            op.fixture = gone.id;
            rec_.ops.push_back(op);
            ++rec_.fixture_changes;
        }
        for (auto f = added.rbegin(); f != added.rend(); ++f) {
            const int fid = next_fixture_++;
            now[*f] = {fid, user_of(*f), shape_key(**f)};
            if (auto c = copy_fixture(**f)) {
                Op op;
                op.kind = Op::Kind::AddFixture;
                op.body = s.id;
                op.fixture = fid;
                // Taken before the push_back, so it is the index the copy is about to get.
                op.payload = rec_.fixtures.size();
                rec_.fixtures.push_back(*c);
                rec_.ops.push_back(op);
                ++rec_.fixture_changes;
            } else {
                ++rec_.skipped_shapes;
            }
        }
        s.fixtures = std::move(now);
    }
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (it->second.alive) {
            ++it;
            continue;
        }
        // The body behind this key may already be freed, so the op is built from the saved id
        // alone.
        Op op;
        op.kind = Op::Kind::DestroyBody;
        op.body = it->second.id;
        rec_.ops.push_back(op);
        ++rec_.bodies_destroyed;
        by_id_[static_cast<std::size_t>(op.body)] = nullptr;
        it = seen_.erase(it);
    }
    if (world.GetGravity() != rec_.gravity && (rec_.ops.empty() || rec_.ops.back().kind != Op::Kind::Gravity ||
                                               rec_.ops.back().vec != world.GetGravity())) {
        Op op;
        op.kind = Op::Kind::Gravity;
        op.vec = world.GetGravity();
        rec_.ops.push_back(op);
    }
}

// `steps` is a running total, so a frame may cover no step, one or several. With none, only diff()
// runs and its ops pile up for a later step. Motion is recorded before diff() because the changes
// diff() finds are handed to the next step, not to the ones just taken.
void Recorder::after_frame(const b2World& world, std::uint64_t steps) {
    if (steps > steps_) {
        const std::uint64_t k = steps - steps_;
        steps_ = steps;
        // Static bodies put elsewhere were put there before the step.
        for (auto& [b, s] : seen_) {
            if (s.type != b2_staticBody || !s.alive) continue;
            if (b->GetPosition() == s.position && b->GetAngle() == s.angle) continue;
            s.position = b->GetPosition();
            s.angle = b->GetAngle();
            Op op;
            op.kind = Op::Kind::Teleport;
            op.body = s.id;
            op.vec = s.position;
            op.angle = s.angle;
            rec_.ops.push_back(op);
            ++rec_.static_moves;
        }
        // Poses are seen once per frame, so a velocity is the average over the steps in it. With
        // dt 0.02 and k = 2 the span is 0.04 s, and a mover going from x = 1.0 to 1.1 is recorded
        // at 2.5 units per second for both steps.
        const float span = dt_ * static_cast<float>(k);
        const std::size_t moves_begin = rec_.moves.size();
        const std::size_t drives_begin = rec_.drives.size();
        std::vector<std::pair<int, std::pair<b2Vec2, float>>> still;
        for (auto& [id, pose] : moving_before_) {
            const b2Body* body = by_id_[static_cast<std::size_t>(id)];
            // Skipping also keeps the body out of `still`, which ends its tracking. If a static
            // body is later given another type, diff() adds it again with its pose at that time.
            if (body == nullptr || body->GetType() == b2_staticBody) continue;  // gone
            if (body->GetType() == b2_kinematicBody) {
                KinematicMove m;
                m.body = id;
                m.velocity = (1.0f / span) * (body->GetPosition() - pose.first);
                m.angular_velocity = (body->GetAngle() - pose.second) / span;
                rec_.moves.push_back(m);
            } else if (body->IsAwake() || body->GetPosition() != pose.first || body->GetAngle() != pose.second) {
                // A body the engine let sleep is left to sleep in the replay too.
                DynamicDrive d;
                d.body = id;
                d.from = pose.first;
                d.from_angle = pose.second;
                d.to = body->GetPosition();
                d.to_angle = body->GetAngle();
                // Stored per drive because both the body's scale and the world's gravity can
                // change during a level; the replay needs the value to cancel its effect.
                d.gravity = body->GetGravityScale() * world.GetGravity();
                rec_.drives.push_back(d);
            }
            still.push_back({id, {body->GetPosition(), body->GetAngle()}});
        }
        moving_before_ = std::move(still);
        for (std::uint64_t j = 0; j < k; ++j) {
            StepDrive d;
            if (j == 0) {
                d.ops_begin = pending_ops_;
                // The first step takes the ops left by earlier diff() calls plus the teleports
                // pushed above. For example, with 3 ops already assigned, 2 from diff() and 1
                // teleport, the range is 3 to 6.
                d.ops_end = rec_.ops.size();
            } else {
                // An empty range, so that further steps of the same frame do not apply the ops a
                // second time.
                d.ops_begin = d.ops_end = rec_.ops.size();
            }
            d.moves_begin = moves_begin;
            d.moves_end = rec_.moves.size();
            d.drives_begin = drives_begin;
            d.drives_end = rec_.drives.size();
            rec_.steps.push_back(d);
        }
        // Set before diff() runs, so the ops it appends start the next step's range. Those
        // appended after the last recorded step fall in no range, and run() does not reach them.
        pending_ops_ = rec_.ops.size();
    }
    diff(world);
}

// --- replay ------------------------------------------------------------------------------------

Replay::Replay(const Recording& rec) : rec_(rec), world_(rec.gravity) {
    // One slot for each id in the recording, including bodies made later; a slot stays null until
    // its body is made. The recording is held by reference and must outlive the Replay.
    bodies_.assign(rec.bodies.size(), nullptr);
    for (int id : rec.initial_bodies) make(id);
    for (const JointCopy& j : rec.joints) {
        // Works on a copy because the recording is const and its definitions hold no body
        // pointers. The initial bodies must exist by now, as the ids are turned into this world's
        // pointers.
        b2RevoluteJointDef def = j.def;
        def.bodyA = bodies_[static_cast<std::size_t>(j.body_a)];
        def.bodyB = bodies_[static_cast<std::size_t>(j.body_b)];
        world_.CreateJoint(&def);
    }
}

b2Body* Replay::make(int id) {
    const BodyCopy& c = rec_.bodies[static_cast<std::size_t>(id)];
    b2Body* b = world_.CreateBody(&c.def);
    for (const auto& [fid, f] : c.fixtures) fixtures_[{id, fid}] = make_fixture(*b, f);
    // Has to follow the fixtures: CreateFixture recomputes the mass from density and would
    // overwrite a mass set earlier. Box2D ignores mass data on bodies that are not dynamic.
    if (c.def.type == b2_dynamicBody) b->SetMassData(&c.mass);
    bodies_[static_cast<std::size_t>(id)] = b;
    return b;
}

void Replay::apply(const Op& op) {
    // Gravity ops carry body -1, which must not be used as an index. MakeBody finds a null slot
    // here, so both kinds are dealt with before the null check below.
    b2Body* b = op.body >= 0 ? bodies_[static_cast<std::size_t>(op.body)] : nullptr;
    switch (op.kind) {
        case Op::Kind::MakeBody:
            make(op.body);
            return;
        case Op::Kind::Gravity:
            world_.SetGravity(op.vec);
            return;
        default:
            break;
    }
    if (b == nullptr) return;
    switch (op.kind) {
        case Op::Kind::DestroyBody: {
            world_.DestroyBody(b);
            bodies_[static_cast<std::size_t>(op.body)] = nullptr;
            // DestroyBody frees the fixtures too, so their pointers must leave the map. Keys sort
            // by body first, so this range covers one body: for body 4 it removes {4, 7} and {4,
            // 9} but keeps {5, 8}.
            fixtures_.erase(fixtures_.lower_bound({op.body, INT_MIN}), fixtures_.upper_bound({op.body, INT_MAX}));
            break;
        }
        case Op::Kind::AddFixture:
            fixtures_[{op.body, op.fixture}] = make_fixture(*b, rec_.fixtures[op.payload]);
            break;
        case Op::Kind::RemoveFixture:
            // An id may have no entry, as with a shape that was skipped while recording; the
            // removal then does nothing.
            if (auto it = fixtures_.find({op.body, op.fixture}); it != fixtures_.end()) {
                b->DestroyFixture(it->second);
                fixtures_.erase(it);
            }
            break;
        case Op::Kind::Enable:
            b->SetEnabled(op.flag);
            break;
        case Op::Kind::SetType:
            b->SetType(op.type);
            break;
        case Op::Kind::Teleport:
            b->SetTransform(op.vec, op.angle);
            break;
        case Op::Kind::GravityScale:
            b->SetGravityScale(op.angle);
            break;
        default:
            break;
    }
}

// The order within a step matters: ops first, so that new bodies exist and teleports are done,
// then velocities, then Step. step_s_ starts over on each call, while put_backs_ and b2_ms_ keep
// adding up.
double Replay::run(int velocity_iterations, int position_iterations) {
    using Clock = std::chrono::steady_clock;
    step_s_ = 0.0;
    const auto t0 = Clock::now();
    for (const StepDrive& d : rec_.steps) {
        for (std::size_t i = d.ops_begin; i < d.ops_end; ++i) {
            if (rec_.ops[i].kind == Op::Kind::Teleport) {
                const auto ts = Clock::now();
                apply(rec_.ops[i]);
                step_s_ += std::chrono::duration<double>(Clock::now() - ts).count();
            } else {
                apply(rec_.ops[i]);
            }
        }
        for (std::size_t i = d.moves_begin; i < d.moves_end; ++i) {
            const KinematicMove& m = rec_.moves[i];
            if (b2Body* k = bodies_[static_cast<std::size_t>(m.body)]) {
                // Box2D applies neither gravity nor damping to kinematic bodies, so the velocity
                // alone carries the body: 2.5 units per second for 0.02 s moves it 0.05. No
                // correction is needed as for the dynamic ones below.
                k->SetLinearVelocity(m.velocity);
                k->SetAngularVelocity(m.angular_velocity);
            }
        }
        for (std::size_t i = d.drives_begin; i < d.drives_end; ++i) {
            const DynamicDrive& m = rec_.drives[i];
            b2Body* b = bodies_[static_cast<std::size_t>(m.body)];
            if (b == nullptr) continue;
            // Steered by velocity towards where its twin ended the step, so it meets the
            // same contacts without a teleport; put back only when it fell far behind.
            const b2Vec2 off = b->GetPosition() - m.from;
            // Each axis is tested on its own: an offset of (0.3, 0) is put back, while (0.2, 0.2)
            // is not, though it is about 0.28 long. The angle limit is in radians.
            if (std::fabs(off.x) > kPutBack || std::fabs(off.y) > kPutBack || std::fabs(b->GetAngle() - m.from_angle) > 0.5f) {
                b->SetTransform(m.from, m.from_angle);
                ++put_backs_;
            }
            // Box2D adds the step's gravity before it moves the body: take it off again.
            const float h = rec_.dt;
            // Aims from where the body is now, not from `from`, so a small lag is made up within
            // the step. With h = 0.02, gravity (0, -10) and the target 0.1 to the right, this
            // gives (5, 0.2); the step's gravity takes the 0.2 away and the body moves 0.1
            // sideways.
            b->SetLinearVelocity((1.0f / h) * (m.to - b->GetPosition()) - h * m.gravity);
            const float turn = m.to_angle - b->GetAngle();
            if (turn != 0.0f) b->SetAngularVelocity(turn / h);
            // Setting a velocity wakes a body only when it is not zero, so one that was awake but
            // resting in the engine has to be woken here to cost the same solver work.
            b->SetAwake(true);
        }
        const auto ts = Clock::now();
        world_.Step(rec_.dt, velocity_iterations, position_iterations);
        step_s_ += std::chrono::duration<double>(Clock::now() - ts).count();
        // Box2D's profile covers just the latest step, so it must be added up after each one.
        b2_ms_ += world_.GetProfile().step;
    }
    // Covers the whole loop, including the making and removing of bodies and the steering, so it
    // is larger than step_s_, which counts only Step calls and teleports.
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace rawmirror
