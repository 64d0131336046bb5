#pragma once
// The connectivity probe: one web request at start-up that decides whether this launch
// counts as online. The request runs on a worker thread; a frame timer on real time ends the
// wait after timeOut seconds, so a server that never answers counts as offline.
#include "engine/core/component.h"
#include "services/net/web_request.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace game {

class InternetHandler : public engine::Component {
public:
    ENGINE_COMPONENT(InternetHandler)

    float timeOut = 10.0f;  ///< seconds before the probe gives up, > 0 (default 10)
    float timer = 0.0f;     ///< real seconds waited so far
    bool failed = false;    ///< the probe timed out
    std::string url;        ///< the probe's page (a setting)
    std::size_t max_body_bytes = 1u << 20;

    static InternetHandler* Instance(const engine::World& world);

    void awake() override;
    void update() override;
    void on_destroy() override;

    /// Runs the probe and calls action once, on the main thread: true when the page came
    /// back with a success status in time.
    void CheckInternetConnection(std::function<void(bool)> action);

private:
    void answer(bool connected);

    std::unique_ptr<net::WebRequest> request_;
    std::function<void(bool)> action_;
    std::optional<net::WebResult> result_;  // set on the main thread when the answer arrives
    bool waiting_ = false;
};

}  // namespace game
