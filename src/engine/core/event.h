#pragma once
// Multicast event with subscription handles. A listener subscribes while enabled and drops
// its Subscription when disabled; a destroyed listener is never called because the
// Subscription unsubscribes in its destructor. Safe to subscribe/unsubscribe while firing.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (cancel_) std::exchange(cancel_, {})();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Subscription subscribe(Listener fn) {
        const std::uint64_t id = ++state_->next_id;
        state_->listeners.push_back({id, std::move(fn)});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->remove(id);
        });
    }

    void operator()(Args... args) const {
        // Copy the ids first: listeners may unsubscribe (themselves or others) while firing.
        auto state = state_;
        std::vector<std::uint64_t> ids;
        ids.reserve(state->listeners.size());
        for (const auto& l : state->listeners) ids.push_back(l.id);
        for (std::uint64_t id : ids) {
            for (const auto& l : state->listeners) {
                if (l.id == id) {
                    auto fn = l.fn;
                    fn(args...);
                    break;
                }
            }
        }
    }

    std::size_t listener_count() const { return state_->listeners.size(); }

private:
    struct Entry {
        std::uint64_t id;
        Listener fn;
    };
    struct State {
        std::uint64_t next_id = 0;
        std::vector<Entry> listeners;
        void remove(std::uint64_t id) {
            std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
