/*
 * Counts an installation with one web request and records success in the preferences. Initialize()
 * finishes at once if the preference exists; otherwise the request's answer is queued to the main
 * thread, which writes the preference and calls finish(). A failed answer also reaches finish(),
 * so isInitialized means the attempt is over, not that the install was counted.
 */
#include "services/analytics/track_installs.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "persistence/persistence.h"
#include "services/hub/main_thread.h"

namespace game {

TrackInstallsHandler* TrackInstallsHandler::Instance(const engine::World& world) {
    return world.instance<TrackInstallsHandler>();
}

void TrackInstallsHandler::awake() {
    if (Instance(world()) == nullptr) world().set_instance(this);
}

void TrackInstallsHandler::on_destroy() {
    request_.reset();  // cancelled, its thread joined; the answer is dropped
    world().drop_instance(this);
}

void TrackInstallsHandler::Initialize() {
    engine::PreferenceStore* prefs = world().service<engine::PreferenceStore>();
    // Without a preference store an earlier count cannot be seen, so the request is sent.
    if (prefs != nullptr && prefs->has(GameConstants_TamVore::INSTALLCOUNT_INCREASE)) {
        finish();
        return;
    }
    // request_ stays set after the answer, so further calls send nothing until on_destroy() clears
    // it.
    if (request_) return;  // one request at a time
    const std::string url = TrackServer + kInstallCountPath + application_id;
    std::shared_ptr<MainThread::Queues> queue = MainThread::ensure(world()).queues();
    engine::Ref<TrackInstallsHandler> self = ref<TrackInstallsHandler>();
    request_ = std::make_unique<net::WebRequest>(
        url, net::WebOptions{timeout > 0.0 ? timeout : 10.0, 64u << 10}, [queue, self](net::WebResult r) {
            // The ref is resolved only inside the queued call, on the main thread; a component
            // destroyed meanwhile gives null and the answer is dropped.
            queue->Call([self, r = std::move(r)] {
                TrackInstallsHandler* h = self.get();
                if (h == nullptr) return;
                if (!r.ok()) {
                    engine::log::info("Download count couldn't be increased");
                    engine::log::info("install counter: {}",
                                      r.network_error ? r.error : "status " + std::to_string(r.status));
                } else {
                    engine::log::info("Download count increased Successfully");
                    if (auto* p = h->world().service<engine::PreferenceStore>()) {
                        p->set_string(GameConstants_TamVore::INSTALLCOUNT_INCREASE, "Increased");
                    }
                }
                h->finish();
            });
        });
}

void TrackInstallsHandler::finish() {
    isInitialized = true;
    // The already-counted path gets here within Initialize() itself, so the callback must be set
    // before that call.
    if (on_initialized) on_initialized();
}

}  // namespace game
