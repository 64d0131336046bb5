/*
 * Runs an HTTP GET through libcurl, either on the calling thread or on a worker thread owned by a
 * WebRequest. get() sets up the curl handle and perform() drives it, while the two callbacks
 * collect the body and watch the cancel flag through a shared Transfer. Whatever curl reports is
 * then turned into a WebResult. A WebRequest shares one atomic flag with its thread; its
 * destructor sets that flag and joins.
 */
#include "services/net/web_request.h"

#include <curl/curl.h>

namespace game::net {

namespace {

// Lives on the stack of get(), and curl holds a plain pointer to it, so it must outlast perform().
struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool too_big = false;
    const std::atomic<bool>* cancel = nullptr;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A body of exactly the limit is kept. With a limit of 10 and 8 bytes held, a chunk of 2 fits
    // and a chunk of 3 is refused.
    if (t->body.size() + n > t->limit) {
        // Curl reports the short return only as a write error; this flag lets get() name the real
        // reason.
        t->too_big = true;
        return 0;  // stops the transfer: a huge body is refused, not kept
    }
    t->body.append(data, n);
    return n;
}

// A nonzero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel != nullptr && t->cancel->load() ? 1 : 0;
}

// How long the transfer waits on its socket before it looks at the cancel flag again.
// curl's own loop looks only at its once-a-second progress call, so a request cancelled
// while the server is silent held its owner (the main thread, at a time-out) that long.
constexpr int kCancelCheckMs = 5;

CURLcode perform(CURL* curl, const std::atomic<bool>* cancel) {
    CURLM* multi = curl_multi_init();
    if (multi == nullptr || curl_multi_add_handle(multi, curl) != CURLM_OK) {
        if (multi != nullptr) curl_multi_cleanup(multi);
        // Without a multi handle the request still runs, and on_progress() alone watches the
        // cancel flag.
        return curl_easy_perform(curl);
    }
    CURLcode code = CURLE_OK;
    bool done = false;
    int running = 1;
    while (!done) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg == CURLMSG_DONE) {
                code = m->data.result;
                done = true;
            }
        }
        if (done || running == 0) break;
        if (cancel != nullptr && cancel->load()) {
            // The same code an abort from on_progress() gives, so get() reports "cancelled" for
            // both.
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early when the socket has something to do, so the short wait does not slow an
        // active transfer.
        curl_multi_poll(multi, nullptr, 0, kCancelCheckMs, nullptr);
    }
    // Detached before the multi handle goes; the easy handle stays with get(), which still reads
    // the status from it.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

}  // namespace

WebResult get(const std::string& url, const WebOptions& options, const std::atomic<bool>* cancel) {
    WebResult r;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        r.network_error = true;
        r.error = "the web library could not start a request";
        return r;
    }
    Transfer t;
    t.limit = options.max_body_bytes;
    t.cancel = cancel;
    char errbuf[CURL_ERROR_SIZE] = {};
    // Curl takes a time-out of 0 as no limit, so zero or less falls back to 10 seconds.
    const double timeout = options.timeout > 0.0 ? options.timeout : 10.0;
    const long timeout_ms = static_cast<long>(timeout * 1000.0);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Plain web requests only: no other scheme (a file path in a setting reads no local file).
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    // Refuses a body whose announced length is too large; on_data() catches one that comes without
    // a length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Curl calls on_progress() only when this is switched to 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode code = perform(curl, cancel);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        r.network_error = true;
        // Tested first, because a body stopped by on_data() arrives here as a general write error.
        if (t.too_big || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "the answer is larger than " + std::to_string(options.max_body_bytes) + " bytes";
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            r.error = "cancelled";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = "no answer within " + std::to_string(timeout_ms) + " ms";
        } else {
            r.error = errbuf[0] != '\0' ? std::string(errbuf) : std::string(curl_easy_strerror(code));
        }
        r.body.clear();
        return r;
    }
    r.body = std::move(t.body);
    return r;
}

WebRequest::WebRequest(std::string url, WebOptions options, std::function<void(WebResult)> done) {
    // The thread owns copies of everything it uses, including a share of the flag, and never
    // touches the WebRequest itself.
    thread_ = std::thread([cancel = cancel_, url = std::move(url), options, done = std::move(done)] {
        WebResult r = get(url, options, cancel.get());
        // Checked again after get(), so a cancel that comes just after a finished answer still
        // drops it. done must not destroy its own request, as the destructor would then join the
        // thread it runs on.
        if (!cancel->load() && done) done(std::move(r));
    });
}

WebRequest::~WebRequest() {
    // The flag goes first; otherwise the join could last for the whole time-out.
    cancel_->store(true);
    if (thread_.joinable()) thread_.join();
}

}  // namespace game::net
