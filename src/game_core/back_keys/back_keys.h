#pragma once
// The back key (Escape on the desktop, the phone's back button later): a stack of back
// actions, one per page or screen that is open and knows what "back" means for it. A page
// pushes its action when it opens and pops it when it closes; the key runs the top one.
// One per world, as a system, so two games in one process keep their own stacks.
#include "engine/core/component.h"
#include "engine/core/system.h"

#include <functional>
#include <vector>

namespace engine {
class Input;
class World;
}  // namespace engine

namespace game {

class BackKeys : public engine::System {
public:
    /// input: where the desktop key is read each frame (null: only back() presses it, as a
    /// native bridge will).
    explicit BackKeys(const engine::Input* input = nullptr) : input_(input) {}

    /// Puts owner's action on top; an owner already on the stack is moved up with the new
    /// action (a page shown again is the one in view).
    void push(const void* owner, std::function<void()> action);
    /// Takes owner's action off the stack, wherever it is; nothing when it is not there.
    void pop(const void* owner);
    /// The back key was pressed: runs the top action. False (nothing run) when empty.
    bool back();
    std::size_t size() const { return stack_.size(); }
    bool holds(const void* owner) const;

    void frame_update() override;

private:
    struct Entry {
        const void* owner;
        std::function<void()> action;
    };
    const engine::Input* input_;
    std::vector<Entry> stack_;
};

/// The world's back-key stack, or null in a world built without one.
BackKeys* back_keys(const engine::World& world);

/// A page's component puts its back operation on the stack (on_enable) and takes it off
/// (on_disable). The entry holds a reference, so a page gone meanwhile runs nothing.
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
