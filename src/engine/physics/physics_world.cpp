#include "engine/physics/physics_world.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

Rigidbody2D* find_rigidbody(GameObject& obj) {
    for (GameObject* o = &obj; o != nullptr; o = o->parent()) {
        if (auto* rb = o->get_component<Rigidbody2D>()) return rb;
    }
    return nullptr;
}

int depth_of(const GameObject& obj) {
    int depth = 0;
    for (const GameObject* p = obj.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
}

/// Every fixture a circle around the body's origin: its angle changes no contact.
bool turns_freely(const b2Body& b) {
    for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_circle) return false;
        const b2Vec2 c = static_cast<const b2CircleShape*>(f->GetShape())->m_p;
        if (c.x != 0.0f || c.y != 0.0f) return false;
    }
    return true;
}

int valid_layer(int layer) {
    return (layer < 0 || layer >= kPhysicsLayers) ? 0 : layer;
}

/// Whether a stay event of this collider reaches a component that listens for it: the
/// receivers are as in deliver_side.
bool hears_stays(const Collider2D& c) {
    if ((c.game_object().component_hooks() & kCollisionStayHook) != 0) return true;
    const Rigidbody2D* rb = c.attached_rigidbody();
    return rb != nullptr && c.notifyBody && (rb->game_object().component_hooks() & kCollisionStayHook) != 0;
}

/// A teleported body must not stay asleep, nor may what rests on a moved static one.
void wake_after_teleport(b2Body* b) {
    if (b->GetType() != b2_staticBody) {
        b->SetAwake(true);
        return;
    }
    for (b2ContactEdge* ce = b->GetContactList(); ce != nullptr; ce = ce->next) ce->other->SetAwake(true);
}

/// Adds the wall time of its scope to *sink, when there is one: what the components' own
/// contact hooks take is the game's work, told apart from the dispatch around it.
class HookTimer {
public:
    explicit HookTimer(double* sink) : sink_(sink) {
        if (sink_ != nullptr) t0_ = std::chrono::steady_clock::now();
    }
    ~HookTimer() {
        if (sink_ != nullptr) *sink_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
    }
    HookTimer(const HookTimer&) = delete;
    HookTimer& operator=(const HookTimer&) = delete;

private:
    double* sink_;
    std::chrono::steady_clock::time_point t0_;
};

}  // namespace

// Box2D's hooks. Nothing here touches the world: events are only recorded.
struct PhysicsWorld::Callbacks final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Callbacks(PhysicsWorld& p) : pw(p) {}
    PhysicsWorld& pw;

    void BeginContact(b2Contact* c) override { pw.record(c, true); }
    void EndContact(b2Contact* c) override { pw.record(c, false); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return pw.should_collide(a, b); }
    void SayGoodbye(b2Joint* joint) override {
        if (auto* h = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer)) h->joint_ = nullptr;
    }
    void SayGoodbye(b2Fixture* fixture) override {
        if (Collider2D* c = detail::collider_of(fixture)) {
            c->fixture_ = nullptr;
            c->rigidbody_ = nullptr;
        }
    }
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      callbacks_(std::make_unique<Callbacks>(*this)),
      b2_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
    b2_->SetContactListener(callbacks_.get());
    b2_->SetContactFilter(callbacks_.get());
    b2_->SetDestructionListener(callbacks_.get());
    masks_.fill(kAllLayers);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = b2_->CreateBody(&def);
    events_.reserve(64);
    pairs_.reserve(64);
    moved_scratch_.reserve(16);
    collision_.contacts.reserve(b2_maxManifoldPoints);
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive us during teardown; Box2D must not call back into them.
    b2_->SetContactListener(nullptr);
    b2_->SetDestructionListener(nullptr);
}

Vec2 PhysicsWorld::gravity() const {
    return detail::from_b2(b2_->GetGravity());
}

void PhysicsWorld::set_gravity(Vec2 g) {
    b2_->SetGravity(detail::to_b2(g));
    // Sleeping bodies would otherwise ignore the new gravity.
    for (b2Body* b = b2_->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    }
}

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
    if (a < 0 || a >= kPhysicsLayers || b < 0 || b >= kPhysicsLayers) {
        log::warn("PhysicsWorld: layer pair ({}, {}) is outside 0..{}; ignored", a, b, kPhysicsLayers - 1);
        return;
    }
    const std::uint32_t bit_a = 1u << a;
    const std::uint32_t bit_b = 1u << b;
    const std::uint32_t before = masks_[a];
    if (collide) {
        masks_[a] |= bit_b;
        masks_[b] |= bit_a;
    } else {
        masks_[a] &= ~bit_b;
        masks_[b] &= ~bit_a;
    }
    if (before == masks_[a]) return;
    for (b2Body* body = b2_->GetBodyList(); body != nullptr; body = body->GetNext()) refilter_body(body);
}

void PhysicsWorld::refilter_fixture(b2Fixture* f) {
    // Refilter puts the fixture's proxies in Box2D's move buffer, which keeps repeats, and the
    // next step runs a pair search over the whole tree for every entry. A fixture already in
    // it since the last step (just made, or refiltered) gains nothing from a second entry: its
    // contacts are flagged already, or it has none yet.
    Collider2D* c = detail::collider_of(f);
    if (c != nullptr && c->fixture_ == f && c->pair_search_step_ == step_ + 1) return;
    f->Refilter();
    if (c != nullptr && c->fixture_ == f) c->pair_search_step_ = step_ + 1;
}

void PhysicsWorld::refilter_body(b2Body* b) {
    // Filtering runs again for the body's contacts at the next step; a sleeping body would
    // not notice a contact it lost.
    for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) refilter_fixture(f);
    b->SetAwake(true);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return (masks_[valid_layer(a)] & (1u << valid_layer(b))) != 0;
}

std::uint32_t PhysicsWorld::layer_mask(int a) const {
    return masks_[valid_layer(a)];
}

void PhysicsWorld::refilter(GameObject& obj) {
    std::vector<Collider2D*> cs;
    obj.get_components_in_children(cs, true);
    for (Collider2D* c : cs) {
        if (c->fixture_ == nullptr) continue;
        refilter_fixture(c->fixture_);
        c->fixture_->GetBody()->SetAwake(true);
    }
}

std::size_t PhysicsWorld::touching_pairs() const {
    return static_cast<std::size_t>(
        std::count_if(pairs_.begin(), pairs_.end(), [](const TouchingPair& p) { return p.contact != nullptr; }));
}

// --- queries -------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layer_mask,
                                                bool hit_triggers) const {
    const float len = direction.length();
    if (!(len > 0.0f) || !std::isfinite(len) || !(distance > 0.0f)) return std::nullopt;
    if (!std::isfinite(distance)) distance = 1.0e6f;
    const Vec2 dir = direction / len;

    struct Callback final : b2RayCastCallback {
        std::uint32_t mask = kAllLayers;
        bool triggers = false;
        b2Fixture* hit = nullptr;
        b2Vec2 point;
        b2Vec2 normal;
        float fraction = 1.0f;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            if (f->IsSensor() && !triggers) return -1.0f;
            Collider2D* c = detail::collider_of(f);
            if (c == nullptr) return -1.0f;
            if ((mask & (1u << valid_layer(c->game_object().layer()))) == 0) return -1.0f;
            hit = f;
            point = p;
            normal = n;
            fraction = frac;
            return frac;  // clip: only nearer hits are reported from now on
        }
    } cb;
    cb.mask = layer_mask;
    cb.triggers = hit_triggers;
    const Vec2 end = origin + dir * distance;
    b2_->RayCast(&cb, detail::to_b2(origin), detail::to_b2(end));
    if (cb.hit == nullptr) return std::nullopt;
    RaycastHit h;
    h.collider = detail::collider_of(cb.hit);
    h.object = &h.collider->game_object();
    h.point = detail::from_b2(cb.point);
    h.normal = detail::from_b2(cb.normal);
    h.distance = cb.fraction * distance;
    return h;
}

Collider2D* PhysicsWorld::overlap_point(Vec2 point, std::uint32_t layer_mask, bool hit_triggers) const {
    struct Callback final : b2QueryCallback {
        b2Vec2 p;
        std::uint32_t mask = kAllLayers;
        bool triggers = false;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (f->IsSensor() && !triggers) return true;
            Collider2D* c = detail::collider_of(f);
            if (c == nullptr || (mask & (1u << valid_layer(c->game_object().layer()))) == 0) return true;
            if (!f->TestPoint(p)) return true;
            found = c;
            return false;
        }
    } cb;
    cb.p = detail::to_b2(point);
    cb.mask = layer_mask;
    cb.triggers = hit_triggers;
    b2AABB box;
    box.lowerBound = cb.p - b2Vec2(1.0e-4f, 1.0e-4f);
    box.upperBound = cb.p + b2Vec2(1.0e-4f, 1.0e-4f);
    b2_->QueryAABB(&cb, box);
    return cb.found;
}

// --- bodies and fixtures ---------------------------------------------------------------------

void PhysicsWorld::create_body(Rigidbody2D& rb) {
    rb.read_fields();
    GameObject& obj = rb.game_object();
    const WorldPose pose = obj.world_pose();
    b2BodyDef def;
    def.type = detail::to_b2(rb.type_);
    def.position.Set(pose.position.x, pose.position.y);
    def.angle = deg_to_rad(pose.rotation_z);
    def.linearDamping = rb.linearDrag;
    def.angularDamping = rb.angularDrag;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    def.bullet = rb.isBullet;
    def.enabled = rb.should_be_enabled();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    rb.body_ = b2_->CreateBody(&def);

    const int depth = depth_of(obj);
    rb.depth_ = depth;
    // Write-back goes deepest first: a child's pose lands relative to its parent's old pose,
    // so the parent's write then carries it (its body follows at the next sync).
    auto at = std::upper_bound(bodies_.begin(), bodies_.end(), depth,
                               [](int d, const Rigidbody2D* other) { return d > other->depth_; });
    bodies_.insert(at, &rb);
    obj.watch_transform(true);
    rb.synced_version_ = obj.transform_version();
    rb.synced_layer_ = obj.layer();
    rb.last_x_ = def.position.x;
    rb.last_y_ = def.position.y;
    rb.last_angle_ = def.angle;
    rb.apply_mass();

    // A body added after its colliders: they move over from the ground or an outer body.
    std::vector<Collider2D*> cs;
    obj.get_components_in_children(cs, false);
    for (Collider2D* c : cs) {
        if (c->fixture_ != nullptr && c->rigidbody_ != &rb && find_rigidbody(c->game_object()) == &rb) {
            detach(*c);
            attach(*c);
        }
    }
}

void PhysicsWorld::destroy_body(Rigidbody2D& rb) {
    if (rb.body_ == nullptr) return;
    std::erase(bodies_, &rb);
    std::erase(pending_moves_, &rb);
    rb.sync_queued_ = false;
    rb.game_object().watch_transform(false);
    rb.move_pending_ = false;
    b2Body* body = rb.body_;
    rb.body_ = nullptr;
    b2_->DestroyBody(body);  // ends its contacts; SayGoodbye clears its fixtures and joints
    after_change();
}

void PhysicsWorld::attach(Collider2D& c) {
    if (c.fixture_ != nullptr || c.destroyed()) return;
    GameObject& obj = c.game_object();
    Rigidbody2D* rb = find_rigidbody(obj);
    const WorldPose pose = obj.world_pose();
    b2Body* body = ground_;
    Vec2 frame_pos;
    float frame_rot = 0.0f;  // degrees
    if (rb != nullptr) {
        body = rb->ensure_body();
        // Making the body may run hooks (ended contacts of colliders moving over to it).
        if (body == nullptr || c.fixture_ != nullptr || !c.is_active_and_enabled()) return;
        if (c.own_body_ != nullptr) destroy_own_body(c);
        // The body object's pose is the truth: the body follows it before the next step.
        const WorldPose bp = rb->game_object().world_pose();
        frame_pos = bp.position.xy();
        frame_rot = bp.rotation_z;
    } else if (c.own_body_ != nullptr) {
        body = c.own_body_;
        body->SetTransform(b2Vec2(pose.position.x, pose.position.y), deg_to_rad(pose.rotation_z));
        c.seen_valid_ = false;  // the body is where the object is now, whatever the sync saw
        frame_pos = pose.position.xy();
        frame_rot = pose.rotation_z;
    }

    Collider2D::ShapeFrame frame;
    const Vec3 center = pose.apply(Vec3(c.offset));
    frame.center = rotate(center.xy() - frame_pos, -frame_rot);
    frame.angle = deg_to_rad(pose.rotation_z - frame_rot);
    frame.scale = {std::fabs(pose.scale.x), std::fabs(pose.scale.y)};

    auto non_negative = [&c](float v, float fallback, const char* what) {
        if (std::isfinite(v) && v >= 0.0f) return v;
        c.warn_once(what);
        return fallback;
    };
    b2FixtureDef def;
    def.friction = non_negative(c.friction, 0.4f, "friction must be a number >= 0; using 0.4");
    def.restitution = non_negative(c.bounciness, 0.0f, "bounciness must be a number >= 0; using 0");
    def.density = c.isTrigger ? 0.0f : non_negative(c.density, 1.0f, "density must be a number >= 0; using 1");
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    if (obj.layer() < 0 || obj.layer() >= kPhysicsLayers) c.warn_once("layer outside 0..31 counts as layer 0");

    c.fixture_ = c.create_fixture(*body, def, frame);
    if (c.fixture_ == nullptr) return;
    c.attach_seq_ = ++attach_seq_;
    if (c.fixture_->GetBody()->IsEnabled()) c.pair_search_step_ = step_ + 1;  // made proxies wait for it
    c.rigidbody_ = rb;
    c.synced_version_ = obj.transform_version();
    if (rb != nullptr) {
        rb->apply_mass();
    } else if (!c.watching_) {
        c.watching_ = true;
        obj.watch_transform(true);
    }
}

void PhysicsWorld::detach(Collider2D& c) {
    if (c.fixture_ != nullptr) {
        b2Fixture* f = c.fixture_;
        f->GetBody()->DestroyFixture(f);  // ends the fixture's contacts first
        c.fixture_ = nullptr;
        if (c.rigidbody_ != nullptr) c.rigidbody_->apply_mass();
    }
    c.rigidbody_ = nullptr;
    if (c.watching_) {
        c.watching_ = false;
        c.game_object().watch_transform(false);
    }
    after_change();
}

void PhysicsWorld::destroy_own_body(Collider2D& c) {
    if (c.own_body_ == nullptr) return;
    if (c.fixture_ != nullptr && c.fixture_->GetBody() == c.own_body_) detach(c);
    b2_->DestroyBody(c.own_body_);
    c.own_body_ = nullptr;
}

void PhysicsWorld::queue_move(Rigidbody2D& rb) {
    pending_moves_.push_back(&rb);
}

void PhysicsWorld::after_change() {
    if (!stepping_ && !dispatching_ && !events_.empty()) flush(false);
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::fixed_step() {
    const float dt = world_.clock().fixed_delta;
    if (!(dt > 0.0f)) return;
    timing_step_ = timing_;
    const auto t0 = timing_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    sync_before_step(dt);
    ++step_;
    stepping_ = true;
    b2_->Step(dt, velocityIterations, positionIterations);
    stepping_ = false;
    write_back();
    flush(true);
    if (timing_step_) step_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    timing_step_ = false;
}

void PhysicsWorld::queue_moved(GameObject& obj) {
    std::uint32_t own_watches = 0;  // of obj's own components; the rest are below it
    for (const auto& comp : obj.components()) {
        Component* c = comp.get();
        const unsigned roles = c->roles();
        if ((roles & (physics_role::kBody | physics_role::kCollider)) == 0 || c->destroyed()) continue;
        if ((roles & physics_role::kBody) != 0) {
            auto* rb = static_cast<Rigidbody2D*>(c);
            if (rb->body_ != nullptr) ++own_watches;
            rb->sync_queued_ = true;  // found by the pass over bodies_
            continue;
        }
        auto* col = static_cast<Collider2D*>(c);
        if (col->watching_) ++own_watches;
        if (!col->watching_ || col->sync_queued_ || col->fixture_ == nullptr) continue;
        col->sync_queued_ = true;
        if (col->own_body_ != nullptr && col->fixture_->GetBody() == col->own_body_) {
            moved_loose_.push_back(col);
        } else {
            moved_scratch_.push_back(col);
        }
    }
    if (obj.watched_below() <= own_watches) return;  // nothing watched below it
    for (GameObject* child : obj.children()) {
        if (child->watched_below() != 0) queue_moved(*child);
    }
}

void PhysicsWorld::sync_before_step(float dt) {
    moved_loose_.clear();
    moved_scratch_.clear();
    world_.take_watched_moves(moved_objects_);
    for (GameObject* o : moved_objects_) queue_moved(*o);
    // Everything goes in the order of the lists it would be found in by a pass over all:
    // the order of teleports and re-made fixtures decides the order of Box2D's new contacts.
    auto by_attach = [](const Collider2D* x, const Collider2D* y) { return x->attach_seq_ < y->attach_seq_; };
    std::sort(moved_loose_.begin(), moved_loose_.end(), by_attach);
    std::sort(moved_scratch_.begin(), moved_scratch_.end(), by_attach);

    bool resort = false;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b->IsEnabled()) continue;  // a move while disabled waits until it is enabled
        GameObject& o = rb->game_object();
        if (rb->sync_queued_) {
            rb->sync_queued_ = false;
            const std::uint64_t v = o.transform_version();
            if (v != rb->synced_version_) {  // else its own write-back
                rb->synced_version_ = v;
                const WorldPose p = o.world_pose();
                const b2Vec2 pos(p.position.x, p.position.y);
                const float angle = deg_to_rad(p.rotation_z);
                // A pose that only differs by rounding (the body's own pose read back through a
                // parent's transform) is not a move; teleporting for it would make Box2D redo
                // its contact bookkeeping every step.
                const b2Vec2 d = pos - b->GetPosition();
                constexpr float kSameSpot = 1e-5f;
                if (std::fabs(d.x) > kSameSpot || std::fabs(d.y) > kSameSpot || std::fabs(angle - b->GetAngle()) > 1e-6f) {
                    b->SetTransform(pos, angle);  // keeps the velocity
                    wake_after_teleport(b);
                }
                const int depth = depth_of(o);  // re-parented bodies keep the deepest-first order
                if (depth != rb->depth_) {
                    rb->depth_ = depth;
                    resort = true;
                }
            }
        }
        if (o.layer() != rb->synced_layer_) {
            rb->synced_layer_ = o.layer();
            refilter_body(b);
        }
        const b2Vec2& now = b->GetPosition();
        rb->last_x_ = now.x;
        rb->last_y_ = now.y;
        rb->last_angle_ = b->GetAngle();
        rb->was_awake_ = b->IsAwake();
    }
    if (resort) {
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const Rigidbody2D* x, const Rigidbody2D* y) { return x->depth_ > y->depth_; });
    }
    for (Rigidbody2D* rb : pending_moves_) {
        b2Body* b = rb->body_;
        rb->saved_velocity_ = detail::from_b2(b->GetLinearVelocity());
        b->SetLinearVelocity(detail::to_b2((rb->move_target_ - detail::from_b2(b->GetPosition())) / dt));
        b->SetAwake(true);
    }

    for (Collider2D* c : moved_loose_) {
        c->sync_queued_ = false;
        if (c->own_body_ == nullptr) continue;
        GameObject& o = c->game_object();
        const std::uint64_t v = o.transform_version();
        if (v == c->synced_version_) continue;
        c->synced_version_ = v;
        b2Body* b = c->own_body_;
        // A spinning pickup turns its object every frame: while its parent and its local
        // position stay, its world position does too, and a shape any angle fits needs nothing.
        const GameObject* parent = o.parent();
        const std::uint64_t parent_version = parent != nullptr ? parent->transform_version() : 0;
        const Vec3 local = o.local_position();
        if (c->seen_valid_ && c->seen_parent_ == parent && c->seen_parent_version_ == parent_version &&
            c->seen_local_.x == local.x && c->seen_local_.y == local.y && turns_freely(*b)) {
            continue;
        }
        c->seen_valid_ = true;
        c->seen_parent_ = parent;
        c->seen_parent_version_ = parent_version;
        c->seen_local_ = local;
        const WorldPose p = o.world_pose();
        const b2Vec2 pos(p.position.x, p.position.y);
        const float angle = deg_to_rad(p.rotation_z);
        const b2Vec2 d = pos - b->GetPosition();
        constexpr float kSameSpot = 1e-5f;
        const bool moved = std::fabs(d.x) > kSameSpot || std::fabs(d.y) > kSameSpot;
        // A spinning circle (a rolling ball, a wheel) is the same shape at any angle: turning
        // it is no move, and a teleport would make Box2D redo its contacts every frame.
        if (!moved && (std::fabs(angle - b->GetAngle()) <= 1e-6f || turns_freely(*b))) continue;
        b->SetTransform(pos, angle);
        wake_after_teleport(b);
    }
    // Relocation may deliver exit events whose hooks change colliders; go by a copy.
    for (Collider2D* c : moved_scratch_) c->sync_queued_ = false;
    for (Collider2D* c : moved_scratch_) relocate_ground_collider(*c);
}

void PhysicsWorld::relocate_ground_collider(Collider2D& c) {
    if (c.fixture_ == nullptr || c.fixture_->GetBody() != ground_) return;
    detach(c);
    if (++c.moves_ >= 2) {
        // It keeps moving: a body of its own keeps its contacts alive from now on.
        b2BodyDef def;
        def.type = b2_staticBody;
        c.own_body_ = b2_->CreateBody(&def);
    }
    attach(c);
}

void PhysicsWorld::write_back() {
    for (Rigidbody2D* rb : pending_moves_) {
        if (rb->body_ != nullptr) rb->body_->SetLinearVelocity(detail::to_b2(rb->saved_velocity_));
        rb->move_pending_ = false;
    }
    pending_moves_.clear();

    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        // Box2D moves only awake bodies, and a body it wakes stays awake through the step.
        if (!rb->was_awake_ && !b->IsAwake()) continue;
        const b2Vec2& p = b->GetPosition();
        const float angle = b->GetAngle();
        const bool turned = angle != rb->last_angle_;
        if (p.x == rb->last_x_ && p.y == rb->last_y_ && !turned) continue;
        GameObject& o = rb->game_object();
        if (o.parent() == nullptr) {
            o.set_local_position({p.x, p.y, o.local_position().z});
            if (turned) {
                Vec3 r = o.local().rotation;
                r.z = rad_to_deg(angle);
                o.set_local_rotation(r);
            }
        } else {
            // set_position and set_rotation_z with the parent's pose worked out once: the
            // same sums as theirs (keeping the world z), without walking the parents thrice.
            const WorldPose parent = o.parent()->world_pose();
            const Transform& local = o.local();
            const float world_z = parent.position.z + local.position.z * parent.scale.z;
            o.set_local_position(parent.inverse_apply({p.x, p.y, world_z}));
            if (turned) {
                Vec3 r = local.rotation;
                r.z = rad_to_deg(angle) - parent.rotation_z;
                o.set_local_rotation(r);
            }
        }
        rb->synced_version_ = o.transform_version();
    }
}

// --- contacts --------------------------------------------------------------------------------

bool PhysicsWorld::should_collide(b2Fixture* fa, b2Fixture* fb) const {
    const Collider2D* a = detail::collider_of(fa);
    const Collider2D* b = detail::collider_of(fb);
    if (a == nullptr || b == nullptr) return true;
    if (!layers_collide(a->game_object().layer(), b->game_object().layer())) return false;
    // Two triggers meet like any pair with a moving body among them (an area that a body
    // carries, such as a pickup range, must notice the pickups' own triggers).
    return true;
}

void PhysicsWorld::record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ContactEvent e;
    e.a = detail::collider_of(fa);
    e.b = detail::collider_of(fb);
    if (e.a == nullptr || e.b == nullptr) return;
    e.begin = begin;
    e.sensor = fa->IsSensor() || fb->IsSensor();
    e.from_step = stepping_;
    e.velocity_a = detail::from_b2(fa->GetBody()->GetLinearVelocity());
    e.velocity_b = detail::from_b2(fb->GetBody()->GetLinearVelocity());
    if (!e.sensor) {
        if (begin) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            e.point_count = static_cast<std::uint8_t>(contact->GetManifold()->pointCount);
            for (int i = 0; i < e.point_count; ++i)
                e.points[static_cast<std::size_t>(i)] = detail::from_b2(wm.points[i]);
            e.normal = detail::from_b2(wm.normal);
            pairs_.push_back({contact, e.a, e.b, step_});
        } else {
            for (TouchingPair& p : pairs_) {
                if (p.contact == contact) p.contact = nullptr;  // compacted after the dispatch
            }
        }
    }
    events_.push_back(e);
}

void PhysicsWorld::flush(bool with_stays) {
    dispatching_ = true;
    std::size_t next = 0;
    auto drain = [&] {
        // Hooks may append events (a collider disabled in a hook); they are delivered in turn.
        for (; next < events_.size(); ++next) {
            const ContactEvent e = events_[next];
            deliver(e, e.begin ? Phase::Enter : Phase::Exit);
        }
    };
    drain();
    if (with_stays) {
        const std::size_t n = pairs_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const TouchingPair p = pairs_[i];
            if (p.contact == nullptr || p.begun_step == step_) continue;
            // Building the event costs a world manifold: only for pairs someone listens to.
            if (!hears_stays(*p.a) && !hears_stays(*p.b)) continue;
            if (!p.contact->IsTouching()) continue;
            b2Fixture* fa = p.contact->GetFixtureA();
            b2Fixture* fb = p.contact->GetFixtureB();
            if (!fa->GetBody()->IsAwake() && !fb->GetBody()->IsAwake()) continue;
            ContactEvent e;
            e.a = p.a;
            e.b = p.b;
            e.from_step = true;
            e.velocity_a = detail::from_b2(fa->GetBody()->GetLinearVelocity());
            e.velocity_b = detail::from_b2(fb->GetBody()->GetLinearVelocity());
            b2WorldManifold wm;
            p.contact->GetWorldManifold(&wm);
            e.point_count = static_cast<std::uint8_t>(p.contact->GetManifold()->pointCount);
            for (int k = 0; k < e.point_count; ++k)
                e.points[static_cast<std::size_t>(k)] = detail::from_b2(wm.points[k]);
            e.normal = detail::from_b2(wm.normal);
            deliver(e, Phase::Stay);
            drain();
        }
    }
    events_.clear();
    std::erase_if(pairs_, [](const TouchingPair& p) { return p.contact == nullptr; });
    dispatching_ = false;
}

void PhysicsWorld::deliver(const ContactEvent& e, Phase phase) {
    deliver_side(e, phase, false);
    deliver_side(e, phase, true);
}

void PhysicsWorld::deliver_side(const ContactEvent& e, Phase phase, bool side_b) {
    Collider2D* self = side_b ? e.b : e.a;
    Collider2D* other = side_b ? e.a : e.b;
    GameObject* receivers[2] = {&self->game_object(), nullptr};
    if (self->rigidbody_ != nullptr && self->notifyBody && &self->rigidbody_->game_object() != receivers[0]) {
        receivers[1] = &self->rigidbody_->game_object();
    }
    if (phase == Phase::Stay) {
        // Most sides of a touching pair (the ground under the cat) have no stay hook at all.
        for (GameObject*& r : receivers) {
            if (r != nullptr && (r->component_hooks() & kCollisionStayHook) == 0) r = nullptr;
        }
        if (receivers[0] == nullptr && receivers[1] == nullptr) return;
    }
    if (!e.sensor) {
        collision_.other = other->rigidbody_ != nullptr ? &other->rigidbody_->game_object() : &other->game_object();
        collision_.other_collider = other;
        collision_.collider = self;
        collision_.contacts.clear();
        const Vec2 normal = side_b ? e.normal : -e.normal;
        for (std::size_t i = 0; i < e.point_count; ++i) collision_.contacts.push_back({e.points[i], normal});
        collision_.relative_velocity = side_b ? e.velocity_a - e.velocity_b : e.velocity_b - e.velocity_a;
    }
    GameObject& other_obj = other->game_object();
    for (GameObject* r : receivers) {
        if (r == nullptr || !r->active_in_hierarchy()) continue;
        // Outside a step (a disable or destroy) an object on its way out hears nothing.
        if (!e.from_step && r->destroyed()) continue;
        const auto& comps = r->components();
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->destroyed()) continue;
            // Stays reach every component; only those overriding the hook do the game's work.
            const bool timed = timing_step_ && (phase != Phase::Stay || (c->frame_hooks() & kCollisionStayHook) != 0);
            const HookTimer hook_timer(timed ? &hook_seconds_ : nullptr);
            if (e.sensor) {
                if (phase == Phase::Enter) {
                    c->on_trigger_enter(other_obj);
                } else if (phase == Phase::Exit) {
                    c->on_trigger_exit(other_obj);
                }
            } else if (phase == Phase::Enter) {
                c->on_collision_enter(collision_);
            } else if (phase == Phase::Stay) {
                c->on_collision_stay(collision_);
            } else {
                c->on_collision_exit(collision_);
            }
        }
    }
}

}  // namespace engine
