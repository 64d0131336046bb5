/*
 * Keeps the close actions of the open pages in a vector whose last element is the page in view,
 * and runs that one when back is pressed. frame_update turns the Escape key into back(), which
 * hands over to the world's BackButtonHandler when there is one and otherwise calls RunTop itself.
 * Running an entry does not remove it: the action has to take it off through pop or pop_last, or
 * the next press runs it again.
 */
#include "services/native/stack_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

#include <algorithm>

namespace game {

void StackManager::push(CallMethod entry) {
    // Pushing A, B and then A again leaves B, A. Without the null test, one anonymous push would
    // erase the other anonymous entries.
    if (entry.owner != nullptr) pop(entry.owner);
    pages.push_back(std::move(entry));
}

void StackManager::pop_last() {
    if (!pages.empty()) pages.pop_back();
}

void StackManager::push(const void* owner, std::function<void()> action) {
    CallMethod entry;
    entry.MethodType = MethodType::NONPARAMETERIZED;
    entry.fun = std::move(action);
    entry.owner = owner;
    push(std::move(entry));
}

void StackManager::pop(const void* owner) {
    std::erase_if(pages, [owner](const CallMethod& e) { return e.owner == owner; });
}

bool StackManager::holds(const void* owner) const {
    return std::any_of(pages.begin(), pages.end(), [owner](const CallMethod& e) { return e.owner == owner; });
}

bool StackManager::RunTop() {
    if (pages.empty()) return false;
    // A copy: the action closes its page, which pops (and may push) entries.
    const CallMethod top = pages.back();
    switch (top.MethodType) {
        case MethodType::PARAMETERIZED:
            if (top.function) top.function(top.parameter);
            break;
        case MethodType::NONPARAMETERIZED:
            if (top.fun) top.fun();
            break;
        case MethodType::GAMEOBJECTPARAM: {
            engine::GameObject* button = world_.create_object(BACKBUTONCODE);
            if (top.functionGameObject && button != nullptr) top.functionGameObject(*button);
            // Only a token for the call: it must not pile up one object a press.
            if (button != nullptr) world_.destroy(*button);
            break;
        }
    }
    return true;
}

bool StackManager::back() {
    if (auto* handler = world_.instance<BackButtonHandler>()) {
        // Read before the handler runs, because the action may pop the last page and the stack
        // would then look empty.
        const bool had_pages = !pages.empty();
        handler->OnBackButton();
        return had_pages;
    }
    if (pages.empty()) {
        engine::log::info("back key: nothing open to go back from");
        return false;
    }
    return RunTop();
}

void StackManager::frame_update() {
    if (input_ != nullptr && input_->key_down(engine::Key::Escape)) back();
}

StackManager* StackManager::Instance(const engine::World& world) { return world.system<StackManager>(); }

}  // namespace game
