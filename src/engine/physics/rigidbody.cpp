/*
 * Turns scene fields and script calls into settings on a Box2D body. The physics world makes and
 * destroys that body, while this component holds the pointer and the field values. Calls that need
 * a body go through ensure_body, so they also work before awake; the plain settings store their
 * value and touch the body only if it exists. Changes that can end contacts finish with
 * after_change, so exit events arrive at once rather than after the next step.
 */
#include "engine/physics/rigidbody.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kMinMass = 1.0e-4f;  // kg; lighter bodies make the solver unstable
}

const char* to_string(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return "Kinematic";
        case BodyType::Static:
            return "Static";
        case BodyType::Dynamic:
            break;
    }
    return "Dynamic";
}

void Rigidbody2D::declare(FieldTable<Rigidbody2D>& t) {
    t.field("bodyType", &Rigidbody2D::bodyType)
        .field("mass", &Rigidbody2D::massKg).unit("kg").range(0.0001, 10000)
        .field("gravityScale", &Rigidbody2D::gravityScale).range(-100, 100)
        .field("linearDrag", &Rigidbody2D::linearDrag).unit("1/s").range(0, 1000)
        .field("angularDrag", &Rigidbody2D::angularDrag).unit("1/s").range(0, 1000)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("isBullet", &Rigidbody2D::isBullet);
}

// Runs its parsing once, so a later direct write to bodyType is not picked up here. An unknown
// name also rewrites the string, keeping it in agreement with type_.
void Rigidbody2D::read_fields() {
    if (fields_read_) return;
    fields_read_ = true;
    const std::string path = game_object().path();
    if (bodyType == "Dynamic") {
        type_ = BodyType::Dynamic;
    } else if (bodyType == "Kinematic") {
        type_ = BodyType::Kinematic;
    } else if (bodyType == "Static") {
        type_ = BodyType::Static;
    } else {
        log::warn("Rigidbody2D on '{}': unknown bodyType '{}'; using Dynamic", path, bodyType);
        type_ = BodyType::Dynamic;
        bodyType = "Dynamic";
    }
}

bool Rigidbody2D::should_be_enabled() const {
    return simulated_ && is_active_and_enabled();
}

b2Body* Rigidbody2D::ensure_body() {
    if (body_ != nullptr) return body_;
    if (destroyed()) return nullptr;
    if (physics_ == nullptr) physics_ = world().system<PhysicsWorld>();
    if (physics_ == nullptr) {
        // Callers may retry every frame, so the error is logged once per component.
        if (!warned_) {
            warned_ = true;
            log::error("Rigidbody2D on '{}': the world has no PhysicsWorld; the body does nothing",
                       game_object().path());
        }
        return nullptr;
    }
    physics_->create_body(*this);
    return body_;
}

void Rigidbody2D::awake() {
    ensure_body();
}

void Rigidbody2D::on_enable() {
    // Enabling the component does not revive a body switched off through set_simulated(false).
    if (body_ != nullptr) body_->SetEnabled(should_be_enabled());
}

void Rigidbody2D::on_disable() {
    if (body_ == nullptr || !body_->IsEnabled()) return;
    body_->SetEnabled(false);  // ends its contacts
    physics_->after_change();
}

void Rigidbody2D::on_destroy() {
    if (physics_ != nullptr) physics_->destroy_body(*this);
}

// Scales the densities so the fixtures' masses sum to massKg. With massKg 6 and solid shapes
// weighing 1 and 2, total is 3 and k is 2, giving 2 and 4.
void Rigidbody2D::apply_mass() {
    if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
    float total = 0.0f;
    for (b2Fixture* f = body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const Collider2D* c = detail::collider_of(f);
        const bool weighs = c != nullptr && !f->IsSensor() && std::isfinite(c->density) && c->density > 0.0f;
        // Starts from the collider's own density because an earlier call left the fixture's
        // scaled. Sensors and unusable densities weigh nothing.
        f->SetDensity(weighs ? c->density : 0.0f);
        b2MassData md;
        f->GetMassData(&md);
        total += md.mass;
    }
    if (total > 0.0f) {
        // Scaled densities keep the mass right through Box2D's own ResetMassData calls.
        const float k = massKg / total;
        for (b2Fixture* f = body_->GetFixtureList(); f != nullptr; f = f->GetNext()) f->SetDensity(f->GetDensity() * k);
        body_->ResetMassData();
        return;
    }
    // No solid shape to spread it over: a point mass at the origin.
    body_->ResetMassData();
    b2MassData md;
    md.mass = massKg;
    md.center.SetZero();
    // Zero inertia means torque cannot turn such a body.
    md.I = 0.0f;
    body_->SetMassData(&md);
}

// --- motion ------------------------------------------------------------------------------------

Vec2 Rigidbody2D::velocity() const {
    return body_ ? detail::from_b2(body_->GetLinearVelocity()) : Vec2{};
}

void Rigidbody2D::set_velocity(Vec2 v) {
    if (b2Body* b = ensure_body()) b->SetLinearVelocity(detail::to_b2(v));
}

float Rigidbody2D::angular_velocity() const {
    return body_ ? rad_to_deg(body_->GetAngularVelocity()) : 0.0f;
}

void Rigidbody2D::set_angular_velocity(float degrees_per_second) {
    if (b2Body* b = ensure_body()) b->SetAngularVelocity(deg_to_rad(degrees_per_second));
}

void Rigidbody2D::add_force(Vec2 force, ForceMode mode) {
    b2Body* b = ensure_body();
    if (b == nullptr) return;
    // An impulse changes velocity at once by impulse / mass: 6 N·s on 2 kg adds 3 units/s. Either
    // mode wakes a sleeping body.
    if (mode == ForceMode::Impulse) {
        b->ApplyLinearImpulseToCenter(detail::to_b2(force), true);
    } else {
        b->ApplyForceToCenter(detail::to_b2(force), true);
    }
}

void Rigidbody2D::add_torque(float torque, ForceMode mode) {
    b2Body* b = ensure_body();
    if (b == nullptr) return;
    if (mode == ForceMode::Impulse) {
        b->ApplyAngularImpulse(torque, true);
    } else {
        b->ApplyTorque(torque, true);
    }
}

Vec2 Rigidbody2D::position() const {
    return body_ ? detail::from_b2(body_->GetPosition()) : game_object().position().xy();
}

float Rigidbody2D::rotation() const {
    return body_ ? rad_to_deg(body_->GetAngle()) : game_object().rotation_z();
}

void Rigidbody2D::move_position(Vec2 p) {
    if (ensure_body() == nullptr) return;
    // Repeated calls before the step overwrite the target, so the last one wins, while the pending
    // flag keeps the body queued once.
    move_target_ = p;
    if (!move_pending_) {
        move_pending_ = true;
        physics_->queue_move(*this);
    }
}

// --- settings ----------------------------------------------------------------------------------

void Rigidbody2D::set_body_type(BodyType t) {
    type_ = t;
    // Kept in step with type_ because read_fields, if it has yet to run, takes the type from this
    // string.
    bodyType = to_string(t);
    if (body_ == nullptr || body_->GetType() == detail::to_b2(t)) return;
    body_->SetType(detail::to_b2(t));  // ends its contacts
    // Box2D recomputes mass on a type change, so the mass field is applied again before any exit
    // hooks run.
    apply_mass();
    physics_->after_change();
}

void Rigidbody2D::set_gravity_scale(float s) {
    gravityScale = s;
    if (body_ == nullptr) return;
    body_->SetGravityScale(s);
    // Box2D does not wake a body for a new gravity scale; a sleeping one would stay hanging.
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
}

void Rigidbody2D::set_mass(float m) {
    if (!std::isfinite(m) || m <= 0.0f) {
        log::warn("Rigidbody2D on '{}': mass {} is not positive; kept {}", game_object().path(), m, massKg);
        return;
    }
    // Tiny positive values are raised, not refused: 0.00001 becomes 0.0001.
    massKg = std::max(m, kMinMass);
    apply_mass();
}

void Rigidbody2D::set_linear_drag(float d) {
    // Negative, NaN and infinite drag all become 0.
    linearDrag = std::isfinite(d) && d >= 0.0f ? d : 0.0f;
    if (body_ != nullptr) body_->SetLinearDamping(linearDrag);
}

void Rigidbody2D::set_freeze_rotation(bool f) {
    freezeRotation = f;
    if (body_ == nullptr) return;
    body_->SetFixedRotation(f);
    // SetFixedRotation resets the mass data from the fixtures, which would lose the point mass of
    // a body without solid shapes.
    apply_mass();
}

void Rigidbody2D::set_simulated(bool s) {
    simulated_ = s;
    // While the component is disabled only the flag changes; on_enable reads it later.
    if (body_ == nullptr || body_->IsEnabled() == should_be_enabled()) return;
    body_->SetEnabled(should_be_enabled());
    physics_->after_change();
}

void Rigidbody2D::sleep() {
    // Putting a Box2D body to sleep also zeroes its velocity and pending forces.
    if (body_ != nullptr) body_->SetAwake(false);
}

void Rigidbody2D::wake() {
    if (body_ != nullptr) body_->SetAwake(true);
}

bool Rigidbody2D::is_awake() const {
    return body_ != nullptr && body_->IsAwake();
}

}  // namespace engine
