#pragma once
// A Box2D body bound to its object. The body is made at awake (or earlier, when a collider
// or another component's awake needs it), at the object's world pose; colliders on the
// object and on children without a body of their own become its fixtures. The mass is
// always the `mass` field: collider densities only spread it over the shapes. The fields
// are read when the body is made; change them later through the setters.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/physics/roles.h"
#include "engine/scene/fields.h"

#include <cstdint>
#include <string>

class b2Body;

namespace engine {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode {
    Force,    ///< continuous: applied over the next step (N)
    Impulse,  ///< instant change of momentum (N·s)
};

const char* to_string(BodyType t);

class Rigidbody2D : public Component {
public:
    ENGINE_COMPONENT(Rigidbody2D)
    Rigidbody2D() { add_role(physics_role::kBody); }

    std::string bodyType = "Dynamic";  ///< "Dynamic", "Kinematic" or "Static"
    float massKg = 1.0f;               ///< scene field "mass": kg, 0.0001..10000. Default 1
    float gravityScale = 1.0f;         ///< multiplier of world gravity. Default 1
    float linearDrag = 0.0f;           ///< linear damping, 1/s, >= 0. Default 0
    float angularDrag = 0.05f;         ///< angular damping, 1/s, >= 0. Default 0.05
    bool freezeRotation = false;       ///< the body never turns
    bool isBullet = false;             ///< continuous collision against other moving bodies

    static void declare(FieldTable<Rigidbody2D>& t);
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // --- motion ----------------------------------------------------------------------------
    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    /// Degrees per second, counter-clockwise.
    float angular_velocity() const;
    void set_angular_velocity(float degrees_per_second);
    /// Force: added for the next step only (as the step clears forces). Impulse: at once.
    /// Only dynamic bodies respond.
    void add_force(Vec2 force, ForceMode mode = ForceMode::Force);
    void add_torque(float torque, ForceMode mode = ForceMode::Force);
    /// The body's position (as of the last step or transform sync), units.
    Vec2 position() const;
    /// The body's angle, degrees.
    float rotation() const;
    /// Moves the body to p during the next step, by velocity, so it pushes what it meets
    /// (meant for kinematic bodies); its own velocity is restored after that step.
    void move_position(Vec2 p);

    // --- settings --------------------------------------------------------------------------
    BodyType body_type() const { return type_; }
    void set_body_type(BodyType t);
    float gravity_scale() const { return gravityScale; }
    void set_gravity_scale(float s);
    float mass() const { return massKg; }
    void set_mass(float m);
    void set_linear_drag(float d);
    void set_freeze_rotation(bool f);
    /// A body that is not simulated takes no part in the world (its contacts end).
    void set_simulated(bool s);
    bool simulated() const { return simulated_; }
    void sleep();
    void wake();
    bool is_awake() const;

    /// The Box2D body, created on first use; nullptr without a PhysicsWorld.
    b2Body* ensure_body();
    b2Body* native() const { return body_; }

private:
    friend class PhysicsWorld;
    void read_fields();
    /// Spreads `mass` over the fixtures by their colliders' densities.
    void apply_mass();
    bool should_be_enabled() const;

    PhysicsWorld* physics_ = nullptr;
    b2Body* body_ = nullptr;
    BodyType type_ = BodyType::Dynamic;
    bool simulated_ = true;
    bool fields_read_ = false;
    bool warned_ = false;
    bool move_pending_ = false;
    bool sync_queued_ = false;  // its object moved: the next sync puts the body there
    int depth_ = 0;  // ancestors of the object when the body was made
    int synced_layer_ = 0;
    std::uint64_t synced_version_ = 0;
    float last_x_ = 0.0f;  // body pose right before the step
    float last_y_ = 0.0f;
    float last_angle_ = 0.0f;
    bool was_awake_ = true;  // awake right before the step
    Vec2 move_target_;
    Vec2 saved_velocity_;
};

}  // namespace engine
