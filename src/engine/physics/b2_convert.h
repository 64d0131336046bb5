#pragma once
// Conversions between engine and Box2D types, for the physics sources only.
#include "engine/base/math.h"
#include "engine/physics/rigidbody.h"

#include <box2d/box2d.h>

namespace engine {

class Collider2D;

namespace detail {

inline b2Vec2 to_b2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 from_b2(const b2Vec2& v) {
    return {v.x, v.y};
}

inline b2BodyType to_b2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

/// The collider a fixture was made for (every fixture we create carries one).
inline Collider2D* collider_of(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

}  // namespace detail
}  // namespace engine
