#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the engine on the main
// thread, after the frame update. Awaitables say which clock they wait on:
//   co_await seconds(t);       // scaled game time (stands still at time scale 0)
//   co_await real_seconds(t);  // real time
//   co_await next_frame();
//   co_await until([&]{ return done; });
//   (a condition that owns something, e.g. captures a shared_ptr by value, must be a named
//   awaitable: `auto w = until(...); co_await w;` — GCC 12 destroys the temporaries of a
//   co_await expression twice once the routine has finished)
//   co_await other_routine();  // runs a nested routine to its end
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine waits for; the scheduler checks it once per frame.
struct WaitCondition {
    enum class Kind { NextFrame, ScaledTime, RealTime, Predicate, Child };
    Kind kind = Kind::NextFrame;
    double until_time = 0.0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        std::coroutine_handle<promise_type> child;   // nested routine being awaited
        std::coroutine_handle<> parent;              // set on a nested routine
        std::exception_ptr error;
        bool scheduled_start = true;  // the scheduler sets the first wait

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from another routine runs it as a child.
    bool await_ready() const noexcept { return done(); }
    // The scheduler takes the child over: it resumes and destroys it.
    template <typename P>
    void await_suspend(std::coroutine_handle<P> parent) noexcept {
        Handle child = std::exchange(handle_, {});
        parent.promise().wait.kind = WaitCondition::Kind::Child;
        parent.promise().child = child;
        child.promise().parent = parent;
    }
    void await_resume() const noexcept {}

private:
    void destroy() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }
    Handle handle_;
};

/// Awaitable filled in by the scheduler's clock: the time source is read when resumed.
struct WaitAwaitable {
    WaitCondition condition;
    double amount = 0.0;  // seconds for the timed kinds

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

WaitAwaitable seconds(double t);
WaitAwaitable real_seconds(double t);
WaitAwaitable next_frame();
WaitAwaitable until(std::function<bool()> predicate);

}  // namespace engine
