#pragma once
// What contact and trigger hooks receive. Filled by the physics layer after each step.
#include "engine/base/math.h"

#include <vector>

namespace engine {

class GameObject;
class Component;

struct ContactPoint {
    Vec2 point;   ///< world position of the contact, units
    Vec2 normal;  ///< unit normal pointing from the other collider towards the receiver
};

struct Collision {
    GameObject* other = nullptr;       ///< the object whose collider we touch
    Component* other_collider = nullptr;
    Component* collider = nullptr;     ///< the receiver's own collider
    std::vector<ContactPoint> contacts;
    Vec2 relative_velocity;
};

}  // namespace engine
