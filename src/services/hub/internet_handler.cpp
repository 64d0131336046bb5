/*
 * Probes one address to decide whether this run is online, and gives the answer through a
 * callback. CheckInternetConnection starts the request, its result is queued to the main thread,
 * and update hands out either that result or a timeout, whichever it sees first.
 */
#include "services/hub/internet_handler.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/hub/main_thread.h"

namespace game {

InternetHandler* InternetHandler::Instance(const engine::World& world) { return world.instance<InternetHandler>(); }

void InternetHandler::awake() {
    if (Instance(world()) == nullptr) world().set_instance(this);
}

void InternetHandler::on_destroy() {
    request_.reset();
    world().drop_instance(this);
}

void InternetHandler::CheckInternetConnection(std::function<void(bool)> action) {
    action_ = std::move(action);
    waiting_ = true;
    result_.reset();
    // Written as a negation so that NaN is replaced too, along with zero and negative values.
    if (!(timeOut > 0.0f)) timeOut = 10.0f;
    // The queue is fetched here and shared with the callback, so the request's thread need not
    // touch the world.
    std::shared_ptr<MainThread::Queues> queue = MainThread::ensure(world()).queues();
    engine::Ref<InternetHandler> self = ref<InternetHandler>();
    // The request's own limit is a little longer than the frame timer's: the timer decides.
    request_ = std::make_unique<net::WebRequest>(url, net::WebOptions{timeOut + 1.0, max_body_bytes},
                                                 [queue, self](net::WebResult r) {
                                                     queue->Call([self, r = std::move(r)] {
                                                         if (InternetHandler* h = self.get()) h->result_ = r;
                                                     });
                                                 });
}

void InternetHandler::update() {
    if (!waiting_) return;
    // The result is looked at before the timer, so an answer that arrives in the frame of the
    // timeout still counts.
    if (result_) {
        const bool connected = result_->ok();
        if (!connected) {
            engine::log::info("connectivity probe: {}; this run is offline",
                              result_->network_error ? result_->error : "status " + std::to_string(result_->status));
        }
        answer(connected);
        return;
    }
    if (timer > timeOut) {
        failed = true;
        engine::log::info("connectivity probe: no answer within {} s; this run is offline", timeOut);
        request_.reset();  // disposed of: cancelled and its thread joined
        answer(false);
        return;
    }
    // Unscaled time keeps the timeout running while game time is slowed or stopped.
    timer += clock().unscaled_delta();
}

void InternetHandler::answer(bool connected) {
    waiting_ = false;
    // The action is moved out before it runs, so it can start a new probe without its new action
    // being cleared here.
    std::function<void(bool)> action = std::move(action_);
    action_ = nullptr;
    if (action) action(connected);
}

}  // namespace game
