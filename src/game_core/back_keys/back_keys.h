#pragma once
// The back key for the game's pages: the world's StackManager (services), with the helpers a
// page component uses to put its back operation on the stack (on_enable) and take it off
// (on_disable).
#include "engine/core/component.h"
#include "services/services.h"

namespace game {

/// The owner-keyed face of the stack, as the pages and the HUD use it.
using BackKeys = StackManager;

/// The world's back-key stack, or null in a world built without one.
inline BackKeys* back_keys(const engine::World& world) { return StackManager::Instance(world); }

/// The entry holds a reference, so a page gone meanwhile runs nothing.
template <typename T>
void push_back_key(T& page, void (T::*action)()) {
    if (BackKeys* keys = back_keys(page.world())) {
        keys->push(&page, [self = page.template ref<T>(), action] {
            if (T* p = self.get()) (p->*action)();
        });
    }
}
inline void pop_back_key(const engine::Component& page) {
    if (BackKeys* keys = back_keys(page.world())) keys->pop(&page);
}

}  // namespace game
