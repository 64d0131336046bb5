#pragma once
// The physics system over Box2D. It owns the Box2D world, keeps bodies and objects in step
// and dispatches the contacts and triggers Box2D reported during a step once it is over, to
// the components of both objects.
//
// Transform sync: before each step a body whose object was moved (by code or by a parent)
// since the last sync is put at the object's pose, keeping its velocity (the world notes
// the moves of watched objects, so the sync visits only those); after the step the
// bodies that moved write their pose back (world x, y and angle; the object's z is kept).
// A parent's motion carries the bodies below it whatever moved the parent, its own body
// included: they ride along from the next step on, their own motion added.
//
// Dispatch rules:
//  - Each event goes to every live component of the receiver's object in component order
//    (disabled components too, so they can enable themselves in response), first to the
//    side Box2D calls A, then to B. A collider attached to a body on an ancestor object
//    also notifies the body's object.
//  - Order per step: enter/exit events as Box2D reported them, then one stay for each
//    touching pair that did not begin this step (pairs with a sleeping side skip it, and
//    so do pairs where no receiver has a component that overrides on_collision_stay).
//  - Contact points are world manifold points; normals point from the other collider
//    towards the receiver. Collision::other is the other side's body object when it has a
//    Rigidbody2D, else its collider's object; relative_velocity is the other side's linear
//    velocity minus the receiver's.
//  - Disabling or destroying a collider or body ends its contacts at once: exit events are
//    delivered right then (a destroyed or hidden receiver is skipped).
//  - Box2D creates contacts only when a dynamic body takes part, so kinematic or static
//    colliders never touch each other; trigger pairs where both are triggers and one is
//    static are ignored.
//
// Colliders without a Rigidbody2D on their object or an ancestor are fixtures of one
// shared static ground body (Box2D visits every body each step, so level ground stays one
// body). Such a collider that moves is placed anew on its first move; on its second it gets
// a static body of its own that follows its object from then on. Colliders on children of
// a body are fixtures of the nearest ancestor's body at their pose relative to it, fixed
// when the fixture is made (re-enable the collider to refresh it).
#include "engine/base/math.h"
#include "engine/core/collision.h"
#include "engine/core/system.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace engine {

class World;
class GameObject;
class Rigidbody2D;
class Collider2D;
class HingeJoint2D;

inline constexpr int kPhysicsLayers = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

struct RaycastHit {
    GameObject* object = nullptr;  ///< the hit collider's object
    Vec2 point;                    ///< where the ray enters the collider, world units
    Vec2 normal;                   ///< unit surface normal at point
    float distance = 0.0f;         ///< from the origin along the ray, units
    Collider2D* collider = nullptr;
};

class PhysicsWorld : public System {
public:
    /// Solver velocity iterations per step. Default 8.
    int velocityIterations = 8;
    /// Solver position iterations per step. Default 3.
    int positionIterations = 3;

    /// Add it before creating objects with physics components: they find it at awake.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World gravity, units/s². Default (0, -9.81).
    Vec2 gravity() const;
    void set_gravity(Vec2 g);

    /// Whether objects on layers a and b collide (symmetric; default all pairs collide).
    /// Layers outside [0, 31] are ignored with a warning.
    void set_layer_collision(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    /// Bit mask of the layers that collide with layer a.
    std::uint32_t layer_mask(int a) const;
    /// Re-runs filtering for the fixtures of obj's subtree (call after changing the layer of
    /// an object that is not a body's own object; body objects are checked every step).
    void refilter(GameObject& obj);

    /// Nearest collider hit by the ray, whose object's layer is in layer_mask. Triggers are
    /// skipped unless hit_triggers. A ray that starts inside a collider does not hit it.
    std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float distance,
                                      std::uint32_t layer_mask = kAllLayers, bool hit_triggers = false) const;
    /// A collider containing the point (the first found), or nullptr.
    Collider2D* overlap_point(Vec2 point, std::uint32_t layer_mask = kAllLayers, bool hit_triggers = false) const;

    /// Steps Box2D by the clock's fixed step and dispatches what the step reported.
    void fixed_step() override;

    // --- inspection ------------------------------------------------------------------------
    b2World& native() { return *b2_; }
    const b2World& native() const { return *b2_; }
    /// The shared static body holding colliders that have no Rigidbody2D.
    b2Body* ground_body() const { return ground_; }
    /// Steps taken so far.
    std::uint64_t step_count() const { return step_; }
    /// Off by default: when on, fixed_step adds its wall time (the sync, the Box2D step, the
    /// write-back and the contact dispatch) to step_seconds(), and the part of it spent in
    /// the components' contact and trigger hooks to hook_seconds(), for benchmarks.
    void set_step_timing(bool on) { timing_ = on; }
    double step_seconds() const { return step_seconds_; }
    double hook_seconds() const { return hook_seconds_; }
    /// Touching non-trigger collider pairs (the ones that get stay events).
    std::size_t touching_pairs() const;
    World& world() const { return world_; }

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class HingeJoint2D;
    struct Callbacks;

    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    struct ContactEvent {
        bool begin = false;
        bool sensor = false;
        bool from_step = false;  // reported by the step, not by a disable/destroy outside it
        std::uint8_t point_count = 0;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        std::array<Vec2, 2> points{};
        Vec2 normal;  // from a towards b
        Vec2 velocity_a;
        Vec2 velocity_b;
    };
    struct TouchingPair {
        b2Contact* contact = nullptr;  // nullptr once ended
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        std::uint64_t begun_step = 0;
    };

    // Used by the components.
    void create_body(Rigidbody2D& rb);
    void destroy_body(Rigidbody2D& rb);
    void attach(Collider2D& c);
    void detach(Collider2D& c);
    void destroy_own_body(Collider2D& c);
    void queue_move(Rigidbody2D& rb);
    /// Delivers at once the events a change outside the step produced (ended contacts).
    void after_change();

    // Step parts.
    void sync_before_step(float dt);
    /// Queues what follows obj's placement in its subtree: bodies, ground and loose colliders.
    void queue_moved(GameObject& obj);
    void relocate_ground_collider(Collider2D& c);
    /// b2Fixture::Refilter, left out where the fixture already waits for the next step's
    /// pair search.
    void refilter_fixture(b2Fixture* f);
    void refilter_body(b2Body* b);
    void write_back();
    void record(b2Contact* contact, bool begin);
    bool should_collide(b2Fixture* a, b2Fixture* b) const;
    void flush(bool with_stays);
    void deliver(const ContactEvent& e, Phase phase);
    void deliver_side(const ContactEvent& e, Phase phase, bool side_b);

    World& world_;
    std::unique_ptr<Callbacks> callbacks_;
    std::unique_ptr<b2World> b2_;
    b2Body* ground_ = nullptr;
    std::array<std::uint32_t, kPhysicsLayers> masks_{};
    std::vector<Rigidbody2D*> bodies_;           // descendants before ancestors
    // The sync visits only what moved: objects the world noted as moved (their transform or
    // an ancestor's changed), and the bodies and colliders found at or below them.
    std::vector<GameObject*> moved_objects_;
    std::vector<Collider2D*> moved_loose_;     // static colliders with a body of their own
    std::vector<Collider2D*> moved_scratch_;   // fixtures of the shared ground
    std::vector<Rigidbody2D*> pending_moves_;
    std::vector<ContactEvent> events_;
    std::vector<TouchingPair> pairs_;
    Collision collision_;  // reused for every delivery
    std::uint64_t step_ = 0;
    std::uint64_t attach_seq_ = 0;  // counts fixtures made
    bool stepping_ = false;
    bool dispatching_ = false;
    bool timing_ = false;
    bool timing_step_ = false;  // inside a timed fixed_step
    double step_seconds_ = 0.0;
    double hook_seconds_ = 0.0;
};

}  // namespace engine
