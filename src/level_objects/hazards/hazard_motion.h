#pragma once
// Small lookup helpers shared by the hazards (motion helpers are engine::move_towards
// and engine::slerp).
#include "engine/base/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game::hazards {

/// The live object tagged "Player", or nullptr.
engine::GameObject* find_player(engine::World& world);

/// Whether the object is the cat (tagged "Player").
bool is_player(const engine::GameObject& other);

}  // namespace game::hazards
