#pragma once
// Component::roles() bits of the physics components, so the transform sync can tell them
// apart from the other components of a moved object without a cast (the UI's bits are the
// low ones, see ui_types.h).
namespace engine::physics_role {
inline constexpr unsigned kBody = 1u << 8;
inline constexpr unsigned kCollider = 1u << 9;
}  // namespace engine::physics_role
