#pragma once
// Small motion and lookup helpers shared by the hazards.
#include "engine/base/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game::hazards {

/// Moves `from` straight towards `to` by at most max_step (never past it).
engine::Vec3 move_towards(engine::Vec3 from, engine::Vec3 to, float max_step);

/// Spherical interpolation of two vectors taken from the origin: the direction turns from
/// a's towards b's by the fraction t of the angle between them, and the length goes from
/// |a| to |b| linearly. t is clamped to [0, 1]. Near-zero or parallel vectors interpolate
/// linearly.
engine::Vec3 slerp(engine::Vec3 a, engine::Vec3 b, float t);

/// The live object tagged "Player", or nullptr.
engine::GameObject* find_player(engine::World& world);

/// Whether the object is the cat (tagged "Player").
bool is_player(const engine::GameObject& other);

}  // namespace game::hazards
