/*
 * Carries work from other threads to the main thread and runs it in the update of the one
 * registered queue object. Producers share the Queues handle, where each list has its own lock. A
 * pass empties the calls, then the functions, and on_destroy closes the handle so that later work
 * is dropped.
 */
#include "services/hub/main_thread.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game {

void MainThread::Queues::Call(Func func) {
    std::lock_guard<std::mutex> lock(functionsLock);
    if (!closed) functions.push_back(std::move(func));
}

void MainThread::Queues::Call(Function func, std::any parameter) {
    std::lock_guard<std::mutex> lock(callsLock);
    if (!closed) calls.push_back(CallInfo{std::move(func), std::move(parameter)});
}

void MainThread::Queues::run_pass() {
    // Each test, read and removal takes the list's lock; the work itself runs outside it,
    // so queued work may queue more without a deadlock.
    for (;;) {
        CallInfo next;
        {
            std::lock_guard<std::mutex> lock(callsLock);
            if (calls.empty()) break;
            next = std::move(calls.front());
            calls.pop_front();
        }
        next.Execute();
    }
    // The calls loop has ended by now, so a call queued by one of these functions waits for the
    // next pass, while a function queued here still runs in this one.
    for (;;) {
        Func next;
        {
            std::lock_guard<std::mutex> lock(functionsLock);
            if (functions.empty()) break;
            next = std::move(functions.front());
            functions.pop_front();
        }
        if (next) next();
    }
}

MainThread* MainThread::Instance(const engine::World& world) { return world.instance<MainThread>(); }

MainThread& MainThread::ensure(engine::World& world) {
    if (MainThread* live = Instance(world)) return *live;
    engine::GameObject* obj = world.create_object("MainThread");
    obj->set_persistent(true);
    return *obj->add_component<MainThread>();
}

void MainThread::awake() {
    MainThread* live = Instance(world());
    if (live == nullptr) {
        world().set_instance(this);
        game_object().set_persistent(true);
    } else if (live != this) {
        world().destroy(game_object());
    }
}

void MainThread::update() {
    if (Instance(world()) == this) queues_->run_pass();
}

void MainThread::on_destroy() {
    {
        // Each Call reads closed under its own list's lock only, so the flag is written under
        // both; scoped_lock takes the pair without risk of deadlock.
        std::scoped_lock lock(queues_->callsLock, queues_->functionsLock);
        queues_->closed = true;
        queues_->calls.clear();
        queues_->functions.clear();
    }
    world().drop_instance(this);
}

}  // namespace game
