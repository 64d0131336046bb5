/*
 * Finds the sign-in SDK among the services provided to the world.
 */
#include "services/facebook/facebook_sdk.h"

#include "engine/core/world.h"

namespace game {

FacebookSdk* FacebookSdk::get(const engine::World& world) { return world.service<FacebookSdk>(); }

}  // namespace game
