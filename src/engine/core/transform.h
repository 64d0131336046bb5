#pragma once
// Local placement of an object relative to its parent. Rotation is Euler degrees; only z
// turns a 2D picture, x and y are kept for data that carries them.
#include "engine/base/math.h"

namespace engine {

struct Transform {
    Vec3 position;                  ///< local position, units
    Vec3 rotation;                  ///< local Euler rotation, degrees
    Vec3 scale{1.0f, 1.0f, 1.0f};   ///< local scale
};

/// rotate(v, degrees) with the same result bit for bit, without sine and cosine for the
/// unturned objects that most levels are made of (sin(+-0) = +-0, cos(+-0) = 1).
inline Vec2 rotate_pose(Vec2 v, float degrees) {
    if (degrees != 0.0f) return rotate(v, degrees);
    const float s = deg_to_rad(degrees);  // +-0, as sin(r); cos(r) = 1
    return {v.x - v.y * s, v.x * s + v.y};
}

/// World placement composed down the parent chain (2D: rotation about z, scale per axis).
struct WorldPose {
    Vec3 position;
    float rotation_z = 0.0f;
    Vec3 scale{1.0f, 1.0f, 1.0f};

    /// Maps a point given in the local space of this pose to world space.
    Vec3 apply(Vec3 local) const {
        const Vec2 scaled{local.x * scale.x, local.y * scale.y};
        const Vec2 r = rotate_pose(scaled, rotation_z);
        return {position.x + r.x, position.y + r.y, position.z + local.z * scale.z};
    }
    /// Inverse of apply.
    Vec3 inverse_apply(Vec3 world) const {
        const Vec2 d = rotate_pose(Vec2{world.x - position.x, world.y - position.y}, -rotation_z);
        auto safe = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
        return {safe(d.x, scale.x), safe(d.y, scale.y), safe(world.z - position.z, scale.z)};
    }
};

}  // namespace engine
