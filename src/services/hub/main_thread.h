#pragma once
// The main-thread queue: callbacks that arrive on other threads (SDK events, downloads, web
// answers) are queued under a lock and run on the engine's main thread, in the order they
// were queued, calls before functions within one pass. The queue object drains both lists
// once a frame; the lists belong to the world's queue object (no process-wide lists).
#include "engine/core/component.h"

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {
class World;
}

namespace game {

class MainThread : public engine::Component {
public:
    ENGINE_COMPONENT(MainThread)

    using Func = std::function<void()>;
    using Function = std::function<void(std::any)>;

    struct CallInfo {
        Function func;
        std::any parameter;
        void Execute() const {
            if (func) func(parameter);
        }
    };

    /// The two locked lists. Producers on any thread keep a shared handle, so a callback
    /// that arrives after the queue object has gone is taken and dropped, never a crash.
    struct Queues {
        std::mutex callsLock;
        std::deque<CallInfo> calls;
        std::mutex functionsLock;
        std::deque<Func> functions;
        bool closed = false;  ///< under both locks once the queue object is gone

        void Call(Func func);
        void Call(Function func, std::any parameter);
        /// One executor pass: what the lists hold now and whatever that work queues meanwhile.
        void run_pass();
    };

    /// The world's queue object; null when none is awake.
    static MainThread* Instance(const engine::World& world);
    /// The world's queue, making a persistent "MainThread" object on first use.
    static MainThread& ensure(engine::World& world);

    void Call(Func func) { queues_->Call(std::move(func)); }
    void Call(Function func, std::any parameter) { queues_->Call(std::move(func), std::move(parameter)); }
    /// A handle for producers on other threads.
    std::shared_ptr<Queues> queues() const { return queues_; }

    void awake() override;
    void update() override;  // the executor: one pass a frame
    void on_destroy() override;

private:
    std::shared_ptr<Queues> queues_ = std::make_shared<Queues>();
};

}  // namespace game
