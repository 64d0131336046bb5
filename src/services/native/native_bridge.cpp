/*
 * Looks up the native bridge registered with the world, creating none.
 */
#include "services/native/native_bridge.h"

#include "engine/core/world.h"

namespace game {

NativeBridge* NativeBridge::Instance(const engine::World& world) { return world.instance<NativeBridge>(); }

}  // namespace game
