#pragma once
// Delayed calls and routines. Both run on scaled game time unless they say otherwise and
// die with their owner. Calls due in the same frame run in due-time order, then in the
// order they were scheduled.
#include "engine/core/ref.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// owner: life token of the component; the call is dropped once it is gone.
    void invoke(std::weak_ptr<LifeToken> owner, float delay, std::function<void()> fn);
    void invoke_repeating(std::weak_ptr<LifeToken> owner, float first, float every, std::function<void()> fn);
    /// owner_key groups routines of one component for stop_all / deactivation.
    std::uint64_t start(std::weak_ptr<LifeToken> owner, const void* owner_key, Routine routine);
    void stop(std::uint64_t id);
    void stop_all(const void* owner_key);

    /// Runs the delayed calls that are due. Called once per frame after the frame update.
    void run_due_calls();
    /// Resumes routines whose wait is over. Called once per frame after the delayed calls.
    void resume_routines();

    std::size_t pending_calls() const { return calls_.size(); }
    std::size_t running_routines() const { return routines_.size(); }

    /// The clock of the scheduler currently resuming a routine (used by the awaitables).
    static const Clock* current_clock();

private:
    struct Call {
        std::weak_ptr<LifeToken> owner;
        double due = 0.0;
        float every = -1.0f;  // < 0: once
        std::uint64_t seq = 0;
        std::function<void()> fn;
    };
    struct Running {
        std::uint64_t id = 0;
        std::weak_ptr<LifeToken> owner;
        const void* owner_key = nullptr;
        Routine::Handle root;
        bool stopped = false;
    };
    bool ready(const Routine::promise_type& p) const;
    void drive(Routine::Handle root);

    const Clock& clock_;
    std::vector<Call> calls_;
    std::vector<std::unique_ptr<Running>> routines_;
    std::uint64_t next_seq_ = 0;
    std::uint64_t next_routine_ = 0;
};

}  // namespace engine
