#pragma once
// Collider components: one Box2D fixture each while enabled. Disabling removes the fixture
// (its contacts end with exit events), enabling adds it back at the object's current pose.
// Sizes follow the object's lossy scale when the fixture is made, by absolute value, so a
// mirrored picture (negative scale) keeps a valid shape.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/physics/roles.h"
#include "engine/scene/fields.h"

#include <cstdint>

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    Collider2D() { add_role(physics_role::kCollider); }

    bool isTrigger = false;   ///< a sensor: reports trigger enter/exit, never pushes
    float friction = 0.4f;    ///< Coulomb friction, >= 0. Default 0.4
    float bounciness = 0.0f;  ///< restitution, 0..1. Default 0
    float density = 1.0f;     ///< share of the body's mass, relative to its other colliders, >= 0. Default 1
    Vec2 offset;              ///< shape centre in the object's local space, units
    bool notifyBody = true;   ///< on a child of a body: its contacts also reach the body's object. Default true

    template <typename C>
    static void declare_shared(FieldTable<C>& t) {
        t.field("isTrigger", &Collider2D::isTrigger)
            .field("friction", &Collider2D::friction).range(0, 100)
            .field("bounciness", &Collider2D::bounciness).range(0, 1)
            .field("density", &Collider2D::density).range(0, 10000)
            .field("offset", &Collider2D::offset).unit("units").range(-100000, 100000)
            .field("notifyBody", &Collider2D::notifyBody);
    }

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    /// The body this collider's fixture belongs to, or nullptr for static colliders.
    Rigidbody2D* attached_rigidbody() const { return rigidbody_; }
    void set_trigger(bool trigger);
    /// Makes the fixture anew from the current fields and transform (ends its contacts).
    void refresh();
    /// Whether the world point lies inside the fixture (false without one).
    bool overlap_point(Vec2 p) const;
    /// Whether this collider currently touches the other one.
    bool is_touching(const Collider2D& other) const;
    b2Fixture* native() const { return fixture_; }

protected:
    /// The shape's placement in its body's frame.
    struct ShapeFrame {
        Vec2 center;      ///< offset point, in the body's frame
        float angle = 0;  ///< radians, relative to the body
        Vec2 scale;       ///< absolute lossy scale of the object
    };
    /// Makes the fixture from def (material already filled) on body.
    virtual b2Fixture* create_fixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) = 0;
    /// Logs once per collider (scene data mistakes).
    void warn_once(const char* what);

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    PhysicsWorld* physics_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    Rigidbody2D* rigidbody_ = nullptr;  // set while attached to a Rigidbody2D's body
    b2Body* own_body_ = nullptr;        // a static collider that moves gets one
    std::uint64_t synced_version_ = 0;
    std::uint64_t attach_seq_ = 0;  // when its fixture was made (the sync's order)
    std::uint64_t pair_search_step_ = 0;  // its proxies wait for this step's pair search (0: none)
    int moves_ = 0;
    // What the sync last placed an own body from: its object's parent, that parent's
    // transform version and the object's local position (seen_valid_ once set).
    const GameObject* seen_parent_ = nullptr;
    std::uint64_t seen_parent_version_ = 0;
    Vec3 seen_local_;
    bool seen_valid_ = false;
    bool watching_ = false;     // its object's moves are watched (a fixture of the ground or its own body)
    bool sync_queued_ = false;  // its object moved: the next sync places it anew
    bool warned_ = false;
};

class CircleCollider2D : public Collider2D {
public:
    ENGINE_COMPONENT(CircleCollider2D)

    float radius = 0.5f;  ///< units before scaling (by the larger of |x| and |y| scale), > 0. Default 0.5

    static void declare(FieldTable<CircleCollider2D>& t);
    void set_radius(float r);

protected:
    b2Fixture* create_fixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) override;
};

class BoxCollider2D : public Collider2D {
public:
    ENGINE_COMPONENT(BoxCollider2D)

    Vec2 size{1.0f, 1.0f};  ///< full width and height before scaling, units, > 0. Default (1, 1)

    static void declare(FieldTable<BoxCollider2D>& t);
    void set_size(Vec2 s);

protected:
    b2Fixture* create_fixture(b2Body& body, b2FixtureDef& def, const ShapeFrame& frame) override;
};

}  // namespace engine
