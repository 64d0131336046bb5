/*
 * Fills the caller's component registry with the physics types, keeping no state of its own.
 */
#include "engine/physics/physics.h"

#include "engine/scene/registry.h"

namespace engine {

void register_physics_components(ComponentRegistry& registry) {
    registry.add<Rigidbody2D>();
    registry.add<CircleCollider2D>();
    registry.add<BoxCollider2D>();
    registry.add<HingeJoint2D>();
}

}  // namespace engine
