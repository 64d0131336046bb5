#pragma once
// A revolute joint from the object's Rigidbody2D to another body (or to the world), about
// an anchor point given in the object's local space. The joint angle is this body's turn
// relative to the connected one since the joint was made; limits and the motor act on it.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

class b2RevoluteJoint;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class HingeJoint2D : public Component {
public:
    ENGINE_COMPONENT(HingeJoint2D)

    Ref<Rigidbody2D> connectedBody;   ///< the other body; empty joins the object to the world
    Vec2 anchor;                      ///< pivot in the object's local space, units
    bool useLimits = false;           ///< keep the angle within [lowerAngle, upperAngle]
    float lowerAngle = 0.0f;          ///< degrees
    float upperAngle = 0.0f;          ///< degrees
    bool useMotor = false;            ///< drive the joint at motorSpeed
    float motorSpeed = 0.0f;          ///< degrees per second
    float maxMotorTorque = 10000.0f;  ///< N·m, >= 0. Default 10000

    static void declare(FieldTable<HingeJoint2D>& t);
    void awake() override;
    void on_enable() override;
    void on_disable() override;

    /// Degrees, 0 when there is no joint.
    float joint_angle() const;
    /// Degrees per second.
    float joint_speed() const;
    void set_motor(bool use, float speed_degrees_per_second);
    void set_limits(bool use, float lower_degrees, float upper_degrees);
    b2RevoluteJoint* native() const { return joint_; }

private:
    friend class PhysicsWorld;
    void create_joint();
    void destroy_joint();

    PhysicsWorld* physics_ = nullptr;
    b2RevoluteJoint* joint_ = nullptr;
    bool warned_ = false;
};

}  // namespace engine
