/*
 * Downloads one address into a file: the worker checks the answer and writes the body, then queues
 * the outcome for the main thread.
 */
#include "services/house_ads/file_download.h"

#include "services/hub/main_thread.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace game {

namespace {

// Runs on the worker thread.
bool write_whole(const std::string& path, const std::string& body, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temp = target;
    // Written beside the target and renamed at the end, so a failed write leaves an existing file
    // as it was.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The flush brings out write errors while they can still be reported, not in the
        // destructor.
        if (!out || !out.write(body.data(), static_cast<std::streamsize>(body.size())) || !out.flush()) {
            why = "cannot write " + temp.string();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The stream was closed by the end of its block; some systems refuse to rename an open file.
    fs::rename(temp, target, ec);
    if (ec) {
        why = "cannot rename into " + path + ": " + ec.message();
        // Reuses ec, so the message above must be built first.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<net::WebRequest> download_file(engine::World& world, const std::string& url, const std::string& path,
                                               const net::WebOptions& options,
                                               std::function<void(bool ok, const std::string& why)> done) {
    std::shared_ptr<MainThread::Queues> queues = MainThread::ensure(world).queues();
    return std::make_unique<net::WebRequest>(url, options, [queues, path, url, done = std::move(done)](net::WebResult r) {
        bool ok = false;
        std::string why;
        if (r.network_error) {
            why = "no answer from " + url + " (" + r.error + ")";
        } else if (!r.ok()) {
            why = "status " + std::to_string(r.status) + " from " + url;
        } else if (r.body.empty()) {
            // Counts as a failure, so an empty body never replaces an existing file.
            why = "an empty answer from " + url;
        } else {
            ok = write_whole(path, r.body, why);
        }
        // Nothing here withholds done once it is queued, even if the caller drops the request, so
        // what it captures must still be alive.
        queues->Call([done, ok, why] {
            if (done) done(ok, why);
        });
    });
}

}  // namespace game
