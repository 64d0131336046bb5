/*
 * Builds a Box2D revolute joint from the component's fields on enable and destroys it on disable.
 * The fields hold degrees and Box2D takes radians, so values are converted on the way in and out.
 * The setters store into the fields first, then update the live joint if there is one; otherwise
 * the next create_joint picks the values up. A null joint_ stands for "no joint" throughout.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

void HingeJoint2D::declare(FieldTable<HingeJoint2D>& t) {
    t.field("connectedBody", &HingeJoint2D::connectedBody)
        .field("anchor", &HingeJoint2D::anchor).unit("units").range(-100000, 100000)
        .field("useLimits", &HingeJoint2D::useLimits)
        .field("lowerAngle", &HingeJoint2D::lowerAngle).unit("deg").range(-360, 360)
        .field("upperAngle", &HingeJoint2D::upperAngle).unit("deg").range(-360, 360)
        .field("useMotor", &HingeJoint2D::useMotor)
        .field("motorSpeed", &HingeJoint2D::motorSpeed).unit("deg/s").range(-100000, 100000)
        .field("maxMotorTorque", &HingeJoint2D::maxMotorTorque).unit("N*m").range(0, 1e9);
}

void HingeJoint2D::awake() {
    physics_ = world().system<PhysicsWorld>();
}

void HingeJoint2D::on_enable() {
    create_joint();
}

void HingeJoint2D::on_disable() {
    destroy_joint();
}

void HingeJoint2D::create_joint() {
    // An existing joint is kept, so a repeated call cannot leak one. physics_ is null until awake
    // has run.
    if (joint_ != nullptr || physics_ == nullptr) return;
    auto fail = [this](const char* what) {
        if (warned_) return;
        warned_ = true;
        log::warn("HingeJoint2D on '{}': {}; no joint", game_object().path(), what);
    };
    Rigidbody2D* own = game_object().get_component<Rigidbody2D>();
    if (own == nullptr) return fail("the object has no Rigidbody2D");
    b2Body* body_b = own->ensure_body();
    if (body_b == nullptr) return;
    b2Body* body_a = physics_->ground_body();
    WorldPose frame_a;  // the ground's frame is the world's
    // An unset reference means the world, but one that was set and no longer resolves is a
    // failure: falling through would pin the object to the world instead.
    if (connectedBody.raw_unchecked() != nullptr) {
        Rigidbody2D* other = connectedBody.get();
        if (other == nullptr) return fail("the connected body is gone");
        if (other == own) return fail("the connected body is its own");
        body_a = other->ensure_body();
        if (body_a == nullptr) return;
        frame_a = other->game_object().world_pose();
    }
    // Anchors from the objects' poses: the bodies follow those before the next step.
    const WorldPose frame_b = game_object().world_pose();
    const Vec2 pivot = frame_b.apply(Vec3(anchor)).xy();
    b2RevoluteJointDef def;
    def.bodyA = body_a;
    def.bodyB = body_b;
    // Box2D wants the pivot in each body's own frame. An unscaled object at (2, 0) turned 90
    // degrees with anchor (1, 0) has its pivot at (2, 1): (2, 1) for the ground, (1, 0) for
    // itself.
    def.localAnchorA = detail::to_b2(rotate(pivot - frame_a.position.xy(), -frame_a.rotation_z));
    def.localAnchorB = detail::to_b2(rotate(pivot - frame_b.position.xy(), -frame_b.rotation_z));
    // Makes the current pose angle 0: with bodies at 30 and 10 degrees the reference is 20, so
    // turning the first to 50 reads as 20.
    def.referenceAngle = deg_to_rad(frame_b.rotation_z - frame_a.rotation_z);
    def.enableLimit = useLimits;
    // Box2D needs lower <= upper, so limits entered as 30 and -30 become -30 to 30.
    def.lowerAngle = deg_to_rad(std::min(lowerAngle, upperAngle));
    def.upperAngle = deg_to_rad(std::max(lowerAngle, upperAngle));
    def.enableMotor = useMotor;
    def.motorSpeed = deg_to_rad(motorSpeed);
    def.maxMotorTorque = maxMotorTorque;
    // Lets SayGoodbye find this component and clear joint_ when Box2D destroys the joint along
    // with a body.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    joint_ = static_cast<b2RevoluteJoint*>(physics_->native().CreateJoint(&def));
}

void HingeJoint2D::destroy_joint() {
    if (joint_ == nullptr) return;
    // Box2D makes no SayGoodbye call for an explicit destroy, so joint_ is cleared by hand.
    physics_->native().DestroyJoint(joint_);
    joint_ = nullptr;
}

float HingeJoint2D::joint_angle() const {
    return joint_ ? rad_to_deg(joint_->GetJointAngle()) : 0.0f;
}

float HingeJoint2D::joint_speed() const {
    return joint_ ? rad_to_deg(joint_->GetJointSpeed()) : 0.0f;
}

void HingeJoint2D::set_motor(bool use, float speed_degrees_per_second) {
    useMotor = use;
    motorSpeed = speed_degrees_per_second;
    if (joint_ == nullptr) return;
    joint_->EnableMotor(use);
    joint_->SetMotorSpeed(deg_to_rad(speed_degrees_per_second));
}

void HingeJoint2D::set_limits(bool use, float lower_degrees, float upper_degrees) {
    useLimits = use;
    lowerAngle = lower_degrees;
    upperAngle = upper_degrees;
    if (joint_ == nullptr) return;
    joint_->EnableLimit(use);
    joint_->SetLimits(deg_to_rad(std::min(lower_degrees, upper_degrees)),
                      deg_to_rad(std::max(lower_degrees, upper_degrees)));
}

}  // namespace engine
