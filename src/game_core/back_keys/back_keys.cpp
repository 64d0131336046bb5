/*
 * Keeps a stack of back actions keyed by owner and runs the newest when Escape goes down.
 */
#include "game_core/back_keys/back_keys.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

#include <algorithm>

namespace game {

void BackKeys::push(const void* owner, std::function<void()> action) {
    // Dropping the owner's old entry first keeps one entry per owner and moves a repeated push to
    // the top.
    pop(owner);
    stack_.push_back({owner, std::move(action)});
}

void BackKeys::pop(const void* owner) {
    std::erase_if(stack_, [owner](const Entry& e) { return e.owner == owner; });
}

bool BackKeys::holds(const void* owner) const {
    return std::any_of(stack_.begin(), stack_.end(), [owner](const Entry& e) { return e.owner == owner; });
}

bool BackKeys::back() {
    if (stack_.empty()) {
        engine::log::info("back key: nothing open to go back from");
        return false;
    }
    // A copy: the action closes its page, which pops (and may push) entries.
    const std::function<void()> action = stack_.back().action;
    // The entry is not popped here; it stays on top until its owner pops it. An empty action still
    // counts as handled.
    if (action) action();
    return true;
}

void BackKeys::frame_update() {
    if (input_ != nullptr && input_->key_down(engine::Key::Escape)) back();
}

BackKeys* back_keys(const engine::World& world) { return world.system<BackKeys>(); }

}  // namespace game
