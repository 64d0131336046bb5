#pragma once
// The physics layer: a PhysicsWorld system over Box2D, Rigidbody2D bodies, circle and box
// colliders (solid or trigger), hinge joints, layers with a collision matrix and ray casts.
// Units are metres, angles degrees. Add the system first:
//
//   world.add_system(std::make_unique<engine::PhysicsWorld>(world));
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class ComponentRegistry;

/// Registers Rigidbody2D, CircleCollider2D, BoxCollider2D and HingeJoint2D for scene files.
void register_physics_components(ComponentRegistry& registry);

}  // namespace engine
