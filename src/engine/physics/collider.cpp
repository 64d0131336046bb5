/*
 * Ties a collider component's life to a Box2D fixture and turns its size fields into shapes. awake
 * looks up the PhysicsWorld, and enabling, disabling and destroying then attach to it or detach
 * from it; with no world these calls do nothing. Setters that change the shape or the trigger flag
 * go through refresh, which replaces the fixture.
 */
#include "engine/physics/collider.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/physics_world.h"

#include <cmath>

namespace engine {

namespace {
// Smallest half extent or radius handed to Box2D, units: degenerate shapes break it.
constexpr float kMinExtent = 0.005f;

float at_least_min(float v) {
    // Zero, negative, infinite and NaN values all become the minimum; a radius of 0.001 turns into
    // 0.005.
    return std::isfinite(v) && v >= kMinExtent ? v : kMinExtent;
}
}  // namespace

void Collider2D::warn_once(const char* what) {
    if (warned_) return;
    warned_ = true;
    log::warn("{} on '{}': {}", type_name(), game_object().path(), what);
}

void Collider2D::awake() {
    physics_ = world().system<PhysicsWorld>();
    if (physics_ == nullptr) warn_once("the world has no PhysicsWorld; the collider does nothing");
}

void Collider2D::on_enable() {
    if (physics_ != nullptr) physics_->attach(*this);
}

void Collider2D::on_disable() {
    if (physics_ != nullptr) physics_->detach(*this);
}

void Collider2D::on_destroy() {
    if (physics_ == nullptr) return;
    // Box2D destroys a body's fixtures along with it, so the fixture is detached before the own
    // body goes.
    physics_->detach(*this);
    physics_->destroy_own_body(*this);
}

void Collider2D::set_trigger(bool trigger) {
    // An unchanged flag returns early because refresh would end the current contacts.
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    refresh();
}

void Collider2D::refresh() {
    // Without a fixture there is nothing to replace; the changed fields are used when one is next
    // made.
    if (physics_ == nullptr || fixture_ == nullptr) return;
    physics_->detach(*this);
    physics_->attach(*this);
}

bool Collider2D::overlap_point(Vec2 p) const {
    return fixture_ != nullptr && fixture_->TestPoint(detail::to_b2(p));
}

bool Collider2D::is_touching(const Collider2D& other) const {
    if (fixture_ == nullptr || other.fixture_ == nullptr) return false;
    for (b2ContactEdge* ce = fixture_->GetBody()->GetContactList(); ce != nullptr; ce = ce->next) {
        const b2Contact* c = ce->contact;
        // Box2D lists a contact as soon as the bounding boxes overlap, so the shapes may still be
        // apart.
        if (!c->IsTouching()) continue;
        const b2Fixture* a = c->GetFixtureA();
        const b2Fixture* b = c->GetFixtureB();
        // Box2D decides which fixture is A and which is B, so both orders are tested.
        if ((a == fixture_ && b == other.fixture_) || (a == other.fixture_ && b == fixture_)) return true;
    }
    return false;
}

// --- shapes --------------------------------------------------------------------------------------

void CircleCollider2D::declare(FieldTable<CircleCollider2D>& t) {
    t.field("radius", &CircleCollider2D::radius).unit("units").positive(10000);
    declare_shared(t);
}

void CircleCollider2D::set_radius(float r) {
    radius = r;
    refresh();
}

b2Fixture* CircleCollider2D::create_fixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) {
    b2CircleShape shape;
    shape.m_p = detail::to_b2(frame.center);
    // A circle cannot stretch into an ellipse, so the larger scale wins: radius 0.5 at scale (2,
    // 3) gives 1.5.
    shape.m_radius = at_least_min(radius * std::max(frame.scale.x, frame.scale.y));
    // Pointing at a local is enough, since CreateFixture clones the shape.
    def.shape = &shape;
    return body.CreateFixture(&def);
}

void BoxCollider2D::declare(FieldTable<BoxCollider2D>& t) {
    t.field("size", &BoxCollider2D::size).unit("units").positive(100000);
    declare_shared(t);
}

void BoxCollider2D::set_size(Vec2 s) {
    size = s;
    refresh();
}

b2Fixture* BoxCollider2D::create_fixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) {
    b2PolygonShape shape;
    // SetAsBox takes half extents: a width of 2 at scale 3 passes 3.
    shape.SetAsBox(at_least_min(0.5f * size.x * frame.scale.x), at_least_min(0.5f * size.y * frame.scale.y),
                   detail::to_b2(frame.center), frame.angle);
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace engine
