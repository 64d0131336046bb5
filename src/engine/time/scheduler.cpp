/*
 * Runs delayed calls and coroutine routines against one clock, dropping those whose owner's life
 * token has expired or is no longer alive. drive() walks from a root routine to its innermost
 * awaited child, resumes it if its wait is met, and hands control back up as children finish. A
 * routine that suspends on an awaitable gets the wait written into its promise, with the time read
 * from a thread-local clock that drive() sets around each resume. Stopping only marks a routine;
 * the next resume_routines() destroys it.
 */
#include "engine/time/scheduler.h"

#include "engine/base/log.h"

#include <algorithm>

namespace engine {
namespace {
thread_local const Clock* g_resuming_clock = nullptr;
}

const Clock* Scheduler::current_clock() { return g_resuming_clock; }

// The deadline counts from the moment of suspension, not from the call to seconds(): suspending at
// time 3.0 with an amount of 2 waits until 5.0. The condition is copied, so a named awaitable can
// be awaited again.
void WaitAwaitable::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    WaitCondition c = condition;
    if (const Clock* clk = Scheduler::current_clock()) {
        if (c.kind == WaitCondition::Kind::ScaledTime) c.until_time = clk->time() + amount;
        if (c.kind == WaitCondition::Kind::RealTime) c.until_time = clk->realtime() + amount;
    }
    h.promise().wait = std::move(c);
}

WaitAwaitable seconds(double t) { return {{WaitCondition::Kind::ScaledTime, 0.0, {}}, t}; }
WaitAwaitable real_seconds(double t) { return {{WaitCondition::Kind::RealTime, 0.0, {}}, t}; }
WaitAwaitable next_frame() { return {{WaitCondition::Kind::NextFrame, 0.0, {}}, 0.0}; }
WaitAwaitable until(std::function<bool()> predicate) {
    return {{WaitCondition::Kind::Predicate, 0.0, std::move(predicate)}, 0.0};
}

namespace {
// Awaiting moved each child's handle out of its Routine object, so the children must be destroyed
// here by hand. The innermost goes first, since a child may hold references to its parent's
// locals.
void destroy_chain(Routine::Handle root) {
    std::vector<Routine::Handle> chain;
    for (Routine::Handle h = root; h; h = h.done() ? Routine::Handle{} : h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}
}  // namespace

Scheduler::~Scheduler() {
    for (auto& r : routines_) destroy_chain(r->root);
}

void Scheduler::invoke(std::weak_ptr<LifeToken> owner, float delay, std::function<void()> fn) {
    // The interval of -1 marks a one-shot call, as run_due_calls() re-arms only positive ones. A
    // negative delay counts as zero.
    calls_.push_back({std::move(owner), clock_.time() + std::max(0.0f, delay), -1.0f, next_seq_++, std::move(fn)});
}

void Scheduler::invoke_repeating(std::weak_ptr<LifeToken> owner, float first, float every,
                                 std::function<void()> fn) {
    // The lower bound keeps the interval positive; at zero the call would be taken for a one-shot.
    calls_.push_back({std::move(owner), clock_.time() + std::max(0.0f, first), std::max(every, 0.0001f),
                      next_seq_++, std::move(fn)});
}

void Scheduler::run_due_calls() {
    const double now = clock_.time();
    // Take out what is due first: calls scheduled by these calls wait for a later frame.
    std::vector<Call> due;
    // Calls still in the future stay in front and keep their order; the small tolerance lets a
    // call fire on time despite rounding.
    auto split = std::stable_partition(calls_.begin(), calls_.end(), [&](const Call& c) { return c.due > now + 1e-9; });
    std::move(split, calls_.end(), std::back_inserter(due));
    calls_.erase(split, calls_.end());
    std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Call& c : due) {
        auto t = c.owner.lock();
        if (!t || !t->alive) continue;
        c.fn();
        if (c.every > 0.0f) {
            // The owner is checked again because the call itself may have ended it.
            t = c.owner.lock();
            if (!t || !t->alive) continue;
            // Adding to the old due time keeps the beat: due 1.0, every 0.5, run at 1.1 gives 1.5.
            // Run at 2.7 instead, 1.5 is already past, so the next is 3.2 and the missed beats are
            // dropped.
            c.due += c.every;
            if (c.due <= now) c.due = now + c.every;  // never more than once per frame
            calls_.push_back(std::move(c));
        }
    }
}

std::uint64_t Scheduler::start(std::weak_ptr<LifeToken> owner, const void* owner_key, Routine routine) {
    if (!routine.valid()) return 0;
    auto r = std::make_unique<Running>();
    r->id = ++next_routine_;
    r->owner = std::move(owner);
    r->owner_key = owner_key;
    r->root = routine.release();
    // Copied out because r is moved into the list, and the routine must be listed before its body
    // runs and possibly starts or stops others.
    const std::uint64_t id = r->id;
    Routine::Handle root = r->root;
    routines_.push_back(std::move(r));
    drive(root);  // a routine runs up to its first wait at once, like a call
    return id;
}

// Only marks, because a routine may stop itself and a running coroutine must not be destroyed. It
// then carries on until its next wait.
void Scheduler::stop(std::uint64_t id) {
    for (auto& r : routines_) {
        if (r->id == id) r->stopped = true;
    }
}

void Scheduler::stop_all(const void* owner_key) {
    for (auto& r : routines_) {
        if (r->owner_key == owner_key) r->stopped = true;
    }
}

bool Scheduler::ready(const Routine::promise_type& p) const {
    switch (p.wait.kind) {
        case WaitCondition::Kind::NextFrame: return true;
        case WaitCondition::Kind::ScaledTime: return clock_.time() >= p.wait.until_time - 1e-9;
        case WaitCondition::Kind::RealTime: return clock_.realtime() >= p.wait.until_time - 1e-9;
        case WaitCondition::Kind::Predicate: return !p.wait.predicate || p.wait.predicate();
        // A parent isn't polled: drive() resumes it directly when its child ends.
        case WaitCondition::Kind::Child: return false;
    }
    return true;
}

void Scheduler::drive(Routine::Handle root) {
    Routine::Handle h = root;
    while (!h.done() && h.promise().wait.kind == WaitCondition::Kind::Child && h.promise().child) {
        h = h.promise().child;
    }
    if (h.done()) return;
    const bool first = h.promise().scheduled_start;
    if (!first && !ready(h.promise())) return;
    // Saved and restored because a resumed routine may call start(), which enters drive() again
    // inside this one.
    const Clock* prev = g_resuming_clock;
    g_resuming_clock = &clock_;
    h.promise().scheduled_start = false;
    h.resume();
    // Follows control until something really waits. If A awaits B and B awaits C, and none waits
    // otherwise, C starts, ends and is destroyed, then B and A resume, all in this one call.
    for (;;) {
        // The exception ends only the routine that threw; a parent awaiting it resumes as after a
        // normal finish.
        if (h.done() && h.promise().error) {
            log::error("a routine stopped with an exception");
            h.promise().error = nullptr;
        }
        if (h.done() && h != root) {
            // A finished child hands control back to its parent in the same frame.
            auto parent = Routine::Handle::from_address(h.promise().parent.address());
            // The parent handle lives in the child's promise, so it is read before this.
            h.destroy();
            // Drops the handle to the freed frame, which later walks down the chain would
            // otherwise follow.
            parent.promise().child = {};
            parent.promise().wait.kind = WaitCondition::Kind::NextFrame;
            h = parent;
            h.resume();
            continue;
        }
        if (!h.done() && h.promise().wait.kind == WaitCondition::Kind::Child && h.promise().child &&
            h.promise().child.promise().scheduled_start) {
            h = h.promise().child;  // a freshly awaited child starts at once
            h.promise().scheduled_start = false;
            h.resume();
            continue;
        }
        break;
    }
    g_resuming_clock = prev;
}

void Scheduler::resume_routines() {
    // Routines started while resuming are appended and wait for the next frame.
    const std::size_t n = routines_.size();
    // Goes by index because start() may grow the vector and move its storage; each Running stays
    // put behind its pointer.
    for (std::size_t i = 0; i < n; ++i) {
        Running* r = routines_[i].get();
        auto t = r->owner.lock();
        if (r->stopped || !t || !t->alive || r->root.done()) continue;
        drive(r->root);
    }
    // Removal waits until the loop is over, so no entry shifts under it. This also collects
    // routines that finished or were stopped during the pass.
    std::erase_if(routines_, [](const std::unique_ptr<Running>& r) {
        auto t = r->owner.lock();
        const bool dead = r->stopped || !t || !t->alive || r->root.done();
        if (dead) destroy_chain(r->root);
        return dead;
    });
}

}  // namespace engine
