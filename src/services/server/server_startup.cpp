/*
 * Runs the service layer's start-up as one chain of callbacks. An optional probe settles whether
 * the run is online; that answer starts the time request and the configuration load, whose
 * callbacks each set a flag on a shared Chain and then try to finish. Whichever comes second gets
 * through, logs one warning for what the server failed at and hands the result to `done`. Failures
 * reach the chain through the handlers' on_fallback hooks, so these are set before anything is
 * requested.
 */
#include "services/server/server_startup.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/hub/internet_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/service_hub.h"
#include "services/server/server_data_handler.h"
#include "services/server/server_time.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace {

// State shared by the callbacks of one start; their shared pointers keep it alive. The two flags
// only ever go from false to true.
struct Chain {
    bool online = false;
    bool time_in = false;
    bool data_in = false;
    /// The server's answers that could not be used: what, and why.
    std::vector<std::pair<std::string, std::string>> failed;
    std::function<void(const StartupResult&)> done;
};

// Puts commas between the items and "and" before the last: a, b, c gives "a, b and c", two items
// give "a and b", one stands alone and an empty list gives an empty string.
std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

// One line for everything the server failed at: a dead or broken server spoils every
// request alike, and a line per request would only repeat it.
void log_failures(const Chain& chain) {
    if (chain.failed.empty()) return;
    // The requests run side by side and answer in any order; the line names them in one.
    auto failed = chain.failed;
    // These names must match word for word what the on_fallback hooks in start_server_chain store;
    // any other name ranks 2 and comes last. The clock flag below depends on the same text.
    auto rank = [](const std::string& what) {
        return what == "the server time" ? 0 : what == "the common configuration" ? 1 : 2;
    };
    std::stable_sort(failed.begin(), failed.end(),
                     [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    std::vector<std::pair<std::string, std::vector<std::string>>> by_reason;
    bool clock = false;
    bool packed = false;
    for (const auto& [what, why] : failed) {
        (what == "the server time" ? clock : packed) = true;
        // A linear search keeps the reasons in the order they were first met, which follows the
        // ranking above. If the time and the common configuration both failed with "X", they share
        // one entry and read "the server time and the common configuration: X".
        auto it = by_reason.begin();
        while (it != by_reason.end() && it->first != why) ++it;
        if (it == by_reason.end()) {
            by_reason.push_back({why, {what}});
        } else {
            it->second.push_back(what);
        }
    }
    std::string reasons;
    for (const auto& [why, whats] : by_reason) {
        if (!reasons.empty()) reasons += "; ";
        reasons += listed(whats) + ": " + why;
    }
    std::vector<std::string> instead;
    if (clock) instead.emplace_back("the device clock");
    if (packed) instead.emplace_back("the packed configuration");
    engine::log::warn("start-up: the maker's server gave no usable answer ({}); playing on with {}", reasons,
                      listed(instead));
}

// Without a handler, a per-game record or a server answer, update_available stays false and `done`
// still runs.
void finish_if_ready(engine::World& world, const std::shared_ptr<Chain>& chain, const ServerSettings& settings) {
    if (!chain->time_in || !chain->data_in) return;
    log_failures(*chain);
    StartupResult r;
    r.online = chain->online;
    ServerDataHandler* data = ServerDataHandler::Instance(world);
    // Only a record the server sent tells of a newer version; the packed one is this build's.
    if (r.online && data != nullptr && data->BaseData && data->base_source == ServerDataHandler::Source::Server) {
        r.update_available = needs_update(*data->BaseData, settings.version);
    }
    if (r.update_available) {
        // The flag is true only if the test above found both the handler and its record, so they
        // are read here without another check.
        engine::log::info("version check: the server publishes '{}', this is '{}': the update dialog is due",
                          data->BaseData->version.armv7, settings.version);
    }
    if (chain->done) chain->done(r);
}

}  // namespace

void start_server_chain(engine::World& world, ServiceHub& hub, const ServerSettings& settings,
                        const std::string& assets_dir, bool probe, bool online,
                        std::function<void(const StartupResult&)> done, std::function<void(bool)> probed) {
    MainThread::ensure(world);
    engine::GameObject* obj = world.create_object("ServerDataHandler");
    obj->set_persistent(true);
    auto* data = obj->add_component<ServerDataHandler>();
    data->configure(settings, assets_dir + "/config");
    auto* time = obj->add_component<ServerTime>();
    time->settings = settings;
    auto* probe_handler = obj->add_component<InternetHandler>();
    probe_handler->timeOut = settings.probe_timeout;
    probe_handler->url = settings.probe_url;
    probe_handler->max_body_bytes = settings.max_body_bytes;

    auto chain = std::make_shared<Chain>();
    chain->done = std::move(done);
    std::weak_ptr<Chain> weak = chain;  // the handlers outlive the chain: no cycle through them
    time->on_fallback = [weak](const std::string& why) {
        if (auto c = weak.lock()) {
            c->failed.emplace_back("the server time", why);
        } else {
            // Reached when a failure is reported after the chain has been released, for instance
            // by a later HitServer.
            engine::log::warn("server time: {}; using the device clock", why);
        }
    };
    data->on_fallback = [weak](const std::string& record, const std::string& why) {
        if (auto c = weak.lock()) {
            c->failed.emplace_back("the " + record, why);
        } else {
            engine::log::warn("server data: {}: {}; reading the packed file", record, why);
        }
    };
    // The probe may answer much later, so the components are held through references that are
    // checked before use. If one is gone by then, its half is not started, its flag stays false
    // and `done` is not called.
    engine::Ref<ServerDataHandler> data_ref = data->ref<ServerDataHandler>();
    engine::Ref<ServerTime> time_ref = time->ref<ServerTime>();
    engine::World* w = &world;
    ServiceHub* h = &hub;
    // Captures the settings by value, because the caller's reference may have ended when this
    // runs. The world and the hub are plain pointers and must outlive the callbacks.
    auto connected = [w, h, chain, data_ref, time_ref, settings, probed](bool is_online) {
        // Stored before the requests start: offline, HitServer calls back before it returns, and
        // finish_if_ready reads this flag.
        chain->online = is_online;
        h->isInternetAvailable = is_online;
        if (probed) probed(is_online);
        // The time and the configuration run side by side; neither waits for the other.
        if (ServerTime* t = time_ref.get()) {
            t->HitServer(is_online, [w, chain, settings] {
                chain->time_in = true;
                finish_if_ready(*w, chain, settings);
            });
        }
        if (ServerDataHandler* d = data_ref.get()) {
            d->LoadServerData(is_online, [w, chain, settings] {
                chain->data_in = true;
                finish_if_ready(*w, chain, settings);
            });
        }
    };
    // All three conditions are needed for a probe. With `probe` true but an empty address, the
    // `online` argument is used and a log line says so; with `probe` false it is used silently.
    if (probe && settings.use_network && !settings.probe_url.empty()) {
        probe_handler->CheckInternetConnection(connected);
    } else {
        if (probe && settings.use_network) {
            engine::log::info("connectivity probe: no probe address set; the 'online' setting decides");
        }
        connected(online);
    }
}

}  // namespace game
