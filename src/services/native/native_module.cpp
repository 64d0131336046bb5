/*
 * Passes messages from the posting threads to the thread that takes them: post appends under the
 * lock, take empties the queue under it, oldest first.
 */
#include "services/native/native_module.h"

namespace game {

void NativeMessages::post(std::string method, std::string argument) {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back({std::move(method), std::move(argument)});
}

std::vector<NativeMessage> NativeMessages::take() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<NativeMessage> out(queue_.begin(), queue_.end());
    queue_.clear();
    return out;
}

}  // namespace game
