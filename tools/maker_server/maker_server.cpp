/*
 * Runs an HTTP server on a thread of its own whose answers can be spoilt on demand, to try a
 * client against slow, failing or broken replies. start() registers the routes, binds the port and
 * launches the thread. Each route defined here except /control first calls misbehave, which counts
 * the request and either lets the handler go on or has already dealt with the answer; Trickle and
 * Reset act later, in the post-routing handler. One mutex guards the maps and the stopping flag
 * that request threads share with the public methods, while the mode, fail status and port are
 * atomics. stop() must wake the held requests before it joins the thread.
 */
#include "maker_server.h"

#include "graph_routes.h"

#include <httplib.h>

#include <sys/socket.h>
#include <netinet/in.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <algorithm>
#include <set>
#include <sstream>

namespace maker {

namespace {

// A 1x1 PNG: the picture served when no folder is given.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff,
    0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The last resort of the configuration route, used when no body was set and the file is absent,
// unreadable or empty.
const char* kCommonBody =
    R"({"MenuAd":{"excludeMenuAds":[],"TamVoreAd":{"Landscape_Link":"/pictures/house_ad.png",)"
    R"("Portrait_Link":"/pictures/house_ad.png","PackageName":"com.tamvore.skyhopper"}},)"
    R"("ExitPage":{"Landscape_Link":"/exit.html","Portrait_Link":"/exit.html"},"MoreGames":"TamVore Games",)"
    R"("MiniMoreGames":{"isEnabled":false,"folderLocation":"/pictures/","miniGamesPkg":[],"version":0}})";
const char* kBaseBody =
    R"({"InterstitialAdsShowingType":1,"RewardedAdsShowingType":1,"MenuAds":[2,0],)"
    R"("RewardVideoAds":[3,1,2],"InterstitialAds":[3,1,2],"AdsDelay":{"AdToAdDelay":30,)"
    R"("LevelCompletedDelay":1,"LevelFailedDelay":1},"version":{"armv7":"0.1.0"},"exitPageAdType":0})";

// ok tells only whether the file could be opened: an empty file gives true and an empty string, so
// callers that care must check both. Binary mode keeps picture bytes unchanged.
std::string read_file(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Local time as day-month-year#time, where only the time is padded: 5 March 2024, 09:07:02 gives
// "5-3-2024#09:07:02". tm counts months from 0 and years from 1900, hence the two additions.
std::string clock_text() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%d-%d#%02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return buf;
}

// Only names of the folder itself: a request can never reach outside it.
bool plain_name(const std::string& name) {
    // The two dot names contain no separator, so the search below would let them through.
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// Resets the accepted connection from remote_port to our port at once (the fault of a peer
// that crashed or a middle box that cut the line). httplib keeps its sockets to itself, so
// ours is looked up; disconnecting it (connect to AF_UNSPEC) sends the reset and leaves the
// descriptor to httplib, whose own shutdown and close then do nothing more.
void reset_connection(int local_port, int remote_port) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        // A descriptor that is closed or is not a socket fails here and is skipped, so the scan
        // needs no list of open ones.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0 || local.ss_family != AF_INET) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        const auto* l = reinterpret_cast<const sockaddr_in*>(&local);
        const auto* p = reinterpret_cast<const sockaddr_in*>(&peer);
        // The stored ports are in network byte order. Both must match: the local port is shared by
        // all connections accepted here, and the remote one tells them apart. If the client lives
        // in this same process, its end of the connection has the two ports swapped and is not
        // taken.
        if (ntohs(l->sin_port) != local_port || ntohs(p->sin_port) != remote_port) continue;
        sockaddr none{};
        none.sa_family = AF_UNSPEC;
        connect(fd, &none, sizeof none);
        return;
    }
}

}  // namespace

// Words are matched exactly, case included. out is written only on a match, so a caller's current
// mode survives a wrong word.
bool parse_mode(const std::string& word, Mode& out) {
    static const std::map<std::string, Mode> kModes{{"normal", Mode::Normal}, {"slow", Mode::Slow},
                                                    {"fail", Mode::Fail},     {"hang", Mode::Hang},
                                                    {"garbage", Mode::Garbage}, {"huge", Mode::Huge},
                                                    {"trickle", Mode::Trickle}, {"reset", Mode::Reset}};
    auto it = kModes.find(word);
    if (it == kModes.end()) return false;
    out = it->second;
    return true;
}

// Gives the same words parse_mode accepts, so a name can be parsed back; keep the two lists in
// step when adding a mode.
const char* mode_name(Mode m) {
    switch (m) {
        case Mode::Normal: return "normal";
        case Mode::Slow: return "slow";
        case Mode::Fail: return "fail";
        case Mode::Hang: return "hang";
        case Mode::Garbage: return "garbage";
        case Mode::Huge: return "huge";
        case Mode::Trickle: return "trickle";
        case Mode::Reset: return "reset";
    }
    return "normal";
}

// Keeps httplib out of the header. The mutex guards the maps, the sets and stopping, and released
// is waited on with that same mutex.
struct MakerServer::Impl {
    httplib::Server http;
    mutable std::mutex mutex;
    std::map<std::string, std::string> bodies;
    std::set<std::string> missing;
    std::set<std::string> fault_paths;  ///< empty: every path misbehaves
    std::map<std::string, int> hits;
    std::map<std::string, int> installs;
    std::condition_variable released;
    bool stopping = false;
};

// Binds nothing yet. mode_ and fail_status_ read options_, not the moved-from parameter, which
// works because options_ is declared before them in the class.
MakerServer::MakerServer(ServerOptions options)
    : impl_(std::make_unique<Impl>()), graph_(std::make_unique<GraphState>()), options_(std::move(options)),
      mode_(options_.mode), fail_status_(options_.fail_status) {
    graph_->token = options_.graph_token;
}

// The thread uses impl_, and destroying a joinable std::thread terminates the program, so it is
// joined before any member goes.
MakerServer::~MakerServer() { stop(); }

// Until start() has bound a port this ends in ":0".
std::string MakerServer::base_url() const { return "http://" + options_.host + ":" + std::to_string(port_.load()); }

// Counts for requests that check the mode afterwards. One already held by Hang stays held until
// stop(), whatever the mode becomes.
void MakerServer::set_mode(Mode m) { mode_.store(m); }

void MakerServer::set_fail_status(int status) { fail_status_.store(status); }

void MakerServer::set_fault_paths(std::set<std::string> paths) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->fault_paths = std::move(paths);
}

// The path is the whole request path, such as "/time.php". For the configuration files and the
// time an empty body counts as none and the usual source is used; a picture is served empty.
void MakerServer::set_body(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->bodies[path] = std::move(body);
}

// Read by the picture route alone, where it wins over a body set for the same path. No method
// takes a path off the list again.
void MakerServer::set_missing(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->missing.insert(path);
}

// Requests are counted before any fault is applied, so failed and hanging ones are included.
// /control is not counted.
int MakerServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}

// Returns a copy made under the lock, so the caller can walk it while requests go on adding
// entries.
std::vector<std::string> MakerServer::graph_sent() const {
    std::lock_guard<std::mutex> lock(graph_->mutex);
    return graph_->sent;
}

std::vector<std::string> MakerServer::graph_deleted() const {
    std::lock_guard<std::mutex> lock(graph_->mutex);
    return graph_->deleted;
}

int MakerServer::graph_refused() const {
    std::lock_guard<std::mutex> lock(graph_->mutex);
    return graph_->refused;
}

int MakerServer::installs(const std::string& game_id) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->installs.find(game_id);
    return it == impl_->installs.end() ? 0 : it->second;
}

bool MakerServer::start() {
    Impl& im = *impl_;
    httplib::Server& http = im.http;
    // One request per connection: each new request has to connect again.
    http.set_keep_alive_max_count(1);

    // Every answer but the control endpoint's goes through the mode first. A false return
    // means the mode already answered (or the server is stopping).
    auto faulted = [&im](const std::string& path) {
        // Takes the mutex itself, and std::mutex is not recursive, so no caller may hold it.
        std::lock_guard<std::mutex> lock(im.mutex);
        return im.fault_paths.empty() || im.fault_paths.count(path) > 0;
    };
    auto misbehave = [this, &im, faulted](const httplib::Request& req, httplib::Response& res) {
        {
            // Held for the count alone: faulted and the waits below lock the same mutex.
            std::lock_guard<std::mutex> lock(im.mutex);
            ++im.hits[req.path];
        }
        if (!faulted(req.path)) return true;
        switch (mode_.load()) {
            case Mode::Normal: return true;
            // These two answer as normal; the answer's bytes are spoilt on the way out.
            case Mode::Trickle: return true;
            case Mode::Reset: return true;
            case Mode::Slow: {
                std::unique_lock<std::mutex> lock(im.mutex);
                // The wait gives up the mutex, so other requests go on meanwhile. stop() cuts it
                // short, and the request is then answered as normal.
                im.released.wait_for(lock, std::chrono::milliseconds(options_.slow_ms), [&] { return im.stopping; });
                return true;
            }
            case Mode::Fail:
                res.status = fail_status_.load();
                res.set_content("<html><body>Error " + std::to_string(res.status) + "</body></html>", "text/html");
                return false;
            case Mode::Hang: {
                // Holds the request until the server stops: the client sees no answer at all.
                std::unique_lock<std::mutex> lock(im.mutex);
                // If the server is already stopping this returns at once. The flag in the
                // condition also keeps a spurious wake-up from letting the request go.
                im.released.wait(lock, [&] { return im.stopping; });
                res.status = 503;
                return false;
            }
            case Mode::Garbage:
                // The status is not set to an error, so the client learns of the trouble only when
                // it reads the body.
                res.set_content("\x7f{not json at all]]#--::", "text/plain");
                return false;
            case Mode::Huge:
                // The whole body is built in memory for each request: 8u << 20, the default, is
                // 8,388,608 characters.
                res.set_content(std::string(options_.huge_bytes, '{'), "text/plain");
                return false;
        }
        return true;
    };

    // Makes the handler for one configuration file. The body is the one set by set_body, else the
    // file in config_dir, else the built-in text. The file is read at each request, so an edit
    // shows without a restart. Keeping builtin as a bare pointer relies on it being a string
    // literal, which lives as long as the program.
    auto serve_config = [this, &im, misbehave](const std::string& name, const char* builtin) {
        return [this, &im, misbehave, name, builtin](const httplib::Request& req, httplib::Response& res) {
            if (!misbehave(req, res)) return;
            std::string body;
            {
                std::lock_guard<std::mutex> lock(im.mutex);
                auto it = im.bodies.find(req.path);
                if (it != im.bodies.end()) body = it->second;
            }
            if (body.empty() && !options_.config_dir.empty()) {
                bool ok = false;
                body = read_file(options_.config_dir + "/" + name, ok);
                if (!ok) body.clear();
            }
            if (body.empty()) body = builtin;
            res.set_content(body, "text/plain");
        };
    };
    http.Get("/config/CommonData.txt", serve_config("CommonData.txt", kCommonBody));
    http.Get("/config/BaseData.txt", serve_config("BaseData.txt", kBaseBody));

    http.Get("/time.php", [this, &im, misbehave](const httplib::Request& req, httplib::Response& res) {
        if (!misbehave(req, res)) return;
        std::string body;
        {
            std::lock_guard<std::mutex> lock(im.mutex);
            auto it = im.bodies.find(req.path);
            if (it != im.bodies.end()) body = it->second;
        }
        // A body from set_body comes first, then the fixed text from the options, then the clock,
        // read anew for each request.
        if (body.empty()) body = options_.time_text.empty() ? clock_text() : options_.time_text;
        res.set_content(body, "text/plain");
    });

    http.Get("/gamedownload/installcount.php", [&im, misbehave](const httplib::Request& req, httplib::Response& res) {
        if (!misbehave(req, res)) return;
        const std::string id = req.get_param_value("gamesid");
        if (id.empty()) {
            res.status = 400;
            res.set_content("no gamesid", "text/plain");
            return;
        }
        int count = 0;
        {
            std::lock_guard<std::mutex> lock(im.mutex);
            // A new id starts at 0 in the map, so its first request is answered "1". The number is
            // copied out under the lock, so two simultaneous requests get different counts.
            count = ++im.installs[id];
        }
        res.set_content(std::to_string(count), "text/plain");
    });

    // Sources are tried in order: the missing list, a body set for the path, the built-in picture
    // when there is no folder, then the file. The pattern takes a single path segment, so
    // subfolders are not served.
    http.Get(R"(/pictures/([^/]+))", [this, &im, misbehave](const httplib::Request& req, httplib::Response& res) {
        if (!misbehave(req, res)) return;
        const std::string name = req.matches[1];
        if (!plain_name(name)) {
            res.status = 404;
            return;
        }
        // The type comes from the name, not the bytes, and case matters: "a.png" is a PNG, while
        // "a.PNG" and a bare ".png" are sent as JPEG.
        const bool png_name = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        {
            // The block ends before the file is read, so a slow disk does not hold up other
            // requests.
            std::lock_guard<std::mutex> lock(im.mutex);
            if (im.missing.count(req.path) > 0) {
                res.status = 404;
                return;
            }
            if (auto it = im.bodies.find(req.path); it != im.bodies.end()) {
                res.set_content(it->second, png_name ? "image/png" : "image/jpeg");
                return;
            }
        }
        if (options_.pictures_dir.empty()) {
            // Sent for whatever name was asked, even one ending in .jpg. The length is passed
            // because the picture contains zero bytes, where a C string would end.
            res.set_content(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng, "image/png");
            return;
        }
        bool ok = false;
        std::string body = read_file(options_.pictures_dir + "/" + name, ok);
        if (!ok) {
            res.status = 404;
            return;
        }
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        res.set_content(body, png ? "image/png" : "image/jpeg");
    });

    // The Graph routes get the same gate as the others but keep their record in graph_, under its
    // own mutex. The lookup returns a copy, so nothing refers into the map after the lock is
    // released.
    add_graph_routes(http, *graph_, misbehave, [&im](const std::string& path) {
        std::lock_guard<std::mutex> lock(im.mutex);
        auto it = im.bodies.find(path);
        return it == im.bodies.end() ? std::string() : it->second;
    });

    // The probe's page.
    http.Get("/", [misbehave](const httplib::Request& req, httplib::Response& res) {
        if (!misbehave(req, res)) return;
        res.set_content("<html><body>maker server</body></html>", "text/html");
    });

    // Trickle and reset spoil whatever answer the route made: its bytes leave one at a time,
    // or half of them do and the connection is reset.
    http.set_post_routing_handler([this, &im, faulted](const httplib::Request& req, httplib::Response& res) {
        // The mode is read once, so a change during the call cannot mix the two faults. /control
        // is left out so that its answer arrives whole in either mode.
        const Mode m = mode_.load();
        if ((m != Mode::Trickle && m != Mode::Reset) || req.path == "/control" || !faulted(req.path)) return;
        // The provider runs after this handler has returned, so the bytes move to shared storage
        // that its copies keep alive. res.body is emptied because the provider now supplies the
        // answer.
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        if (body->size() < 2) body->append(2 - body->size(), ' ');  // a half to send before the reset
        std::string type = res.get_header_value("Content-Type");
        // Removed so that the type handed over with the provider is the only one in the answer.
        res.headers.erase("Content-Type");
        if (type.empty()) type = "text/plain";
        if (m == Mode::Trickle) {
            const int wait_ms = options_.trickle_ms;
            res.set_content_provider(body->size(), type,
                                     [&im, body, wait_ms](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // Called again and again with offset moved on by what was
                                         // written, so each call sends one byte and then waits: 50
                                         // bytes at 1000 ms take about 50 seconds. The write comes
                                         // before the lock, so a slow peer does not hold the
                                         // mutex.
                                         if (!sink.write(body->data() + offset, 1)) return false;
                                         std::unique_lock<std::mutex> lock(im.mutex);
                                         // wait_for gives true when the server is stopping; the
                                         // negation turns that into false, which ends the answer
                                         // early.
                                         return !im.released.wait_for(lock, std::chrono::milliseconds(wait_ms),
                                                                      [&] { return im.stopping; });
                                     });
            return;
        }
        // The ports are copied now because the provider runs later and cannot count on req.
        // Together they identify the connection for reset_connection.
        const int local = port_.load();
        const int remote = req.remote_port;
        res.set_content_provider(body->size(), type,
                                 [body, local, remote](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // With 101 bytes half is 50: the first calls send bytes 0 to
                                     // 49, and the call at offset 50 goes on to the reset.
                                     const std::size_t half = std::max<std::size_t>(1, body->size() / 2);
                                     if (offset < half) return sink.write(body->data() + offset, half - offset);
                                     // Let the half arrive first: the reset comes mid-answer.
                                     std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                     reset_connection(local, remote);
                                     // Tells httplib to give up on the answer, as the rest can no
                                     // longer be sent.
                                     return false;
                                 });
    });

    // GET as well as POST: a POST needs a (possibly empty) body for this server to take it.
    auto control = [this](const httplib::Request& req, httplib::Response& res) {
        // Does not go through misbehave, so the mode in force cannot hold or spoil the request
        // that changes it. A wrong word gets 400 and leaves the mode as it was.
        Mode m;
        if (!parse_mode(req.get_param_value("mode"), m)) {
            res.status = 400;
            res.set_content("mode: normal, slow, fail, hang, garbage, huge, trickle or reset\n", "text/plain");
            return;
        }
        set_mode(m);
        res.set_content(std::string("mode ") + mode_name(m) + "\n", "text/plain");
    };
    http.Post("/control", control);
    http.Get("/control", control);

    // The two calls report differently: bind_to_any_port returns the port it chose, or a negative
    // number on failure, while bind_to_port returns only success, which is turned into the port or
    // -1 here.
    const int bound = options_.port == 0 ? http.bind_to_any_port(options_.host.c_str())
                                         : (http.bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1);
    if (bound <= 0) return false;
    // Stored before the thread starts, since a request may need the port for a reset as soon as it
    // is served.
    port_ = bound;
    // Binding was done on the caller's thread so that start() can report its failure; this call
    // blocks until the server is stopped.
    thread_ = std::thread([this] { impl_->http.listen_after_bind(); });
    // Stopping before the accept loop runs would leave it running: wait for it.
    while (!impl_->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters. The flag is set under the mutex, so a request about to wait cannot miss the
// wake-up. Held requests are then released, because the listening thread finishes only after its
// workers, and the join would otherwise wait for ever on a hanging one. A second call, as from the
// destructor after an explicit stop(), finds nothing left to join.
void MakerServer::stop() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    impl_->http.stop();
    if (thread_.joinable()) thread_.join();
}

// Does not ask the server to stop. Returns at once when no thread was started or it has already
// been joined.
void MakerServer::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace maker
