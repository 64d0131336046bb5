#pragma once
// A plain GET over libcurl, run on a worker thread. It never waits longer than its time-out,
// never keeps more than its body limit, and can be cancelled from any thread (a request
// still running when its owner goes is cut at once).
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace game::net {

struct WebOptions {
    double timeout = 10.0;                       ///< seconds for the whole request, > 0
    std::size_t max_body_bytes = 1u << 20;       ///< a longer body is refused (1 MiB)
};

struct WebResult {
    /// The request did not reach the server or did not come back whole: no answer, a
    /// time-out, a refused body, a cancel. An error status is not a network error.
    bool network_error = false;
    long status = 0;          ///< the HTTP status when an answer came
    std::string body;
    std::string error;        ///< why, when network_error

    /// An answer with a success status.
    bool ok() const { return !network_error && status >= 200 && status < 300; }
};

/// Runs the request on the calling thread. `cancel` (may be null) aborts it when set.
WebResult get(const std::string& url, const WebOptions& options, const std::atomic<bool>* cancel = nullptr);

/// One request on its own thread; the result goes to `done` on that thread (the caller moves
/// it to the main thread). Destroying the request cancels it and waits for the thread, which
/// then never calls `done`.
class WebRequest {
public:
    WebRequest(std::string url, WebOptions options, std::function<void(WebResult)> done);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    void cancel() { cancel_->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::thread thread_;
};

}  // namespace game::net
