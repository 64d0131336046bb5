/*
 * Loads the two configuration records at launch, each from the server, else from a packed file,
 * else from built-in defaults. LoadServerData starts it: online, the common request leads to
 * take_common, which starts the per-game request, whose answer leads to take_base and final_step;
 * offline, the same steps run at once with no answer. Answers come back through the main thread's
 * queue. configure has to run before a load, because the addresses, limits and packed file names
 * come from it. isInitilized is set only after both records are in place, just before the caller's
 * callback runs.
 */
#include "services/server/server_data_handler.h"

#include "services/native/native_bridge.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/hub/main_thread.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {

namespace {

// A packed file's name comes from a setting: a bare name only, so it can never point out of
// the assets' config folder.
bool plain_file_name(const std::string& name) {
    // Tested before read_packed adds ".txt". A name such as "../base" is refused for its slash.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

}  // namespace

const char* source_name(ServerDataHandler::Source s) {
    switch (s) {
        case ServerDataHandler::Source::None: return "none";
        case ServerDataHandler::Source::Server: return "server";
        case ServerDataHandler::Source::Packed: return "packed";
        case ServerDataHandler::Source::Defaults: return "defaults";
    }
    return "none";
}

ServerDataHandler* ServerDataHandler::Instance(const engine::World& world) {
    return world.instance<ServerDataHandler>();
}

void ServerDataHandler::configure(const ServerSettings& s, std::string packed_folder) {
    settings = s;
    packed_dir = std::move(packed_folder);
    const ServerSettings defaults;
    // The checked names live in these two members, which are what the packed reads use; `settings`
    // keeps the names as given. Each name is checked by itself, so one bad name does not replace
    // the other.
    CommomDataFileName = s.CommomDataFileName;
    BaseDataFileName = s.BaseDataFileName;
    if (!plain_file_name(CommomDataFileName)) {
        engine::log::warn("server data: packed file name '{}' is not a plain name; using '{}'", CommomDataFileName,
                          defaults.CommomDataFileName);
        CommomDataFileName = defaults.CommomDataFileName;
    }
    if (!plain_file_name(BaseDataFileName)) {
        engine::log::warn("server data: packed file name '{}' is not a plain name; using '{}'", BaseDataFileName,
                          defaults.BaseDataFileName);
        BaseDataFileName = defaults.BaseDataFileName;
    }
}

void ServerDataHandler::awake() {
    // Loaded once per launch: a second handler never replaces the first.
    ServerDataHandler* live = Instance(world());
    if (live == nullptr) {
        world().set_instance(this);
    } else if (live != this) {
        world().destroy(game_object());
    }
}

void ServerDataHandler::on_destroy() {
    request_.reset();  // a request still running is cut; its answer is never delivered
    world().drop_instance(this);
}

void ServerDataHandler::LoadServerData(bool online, std::function<void()> on_loaded) {
    // Stored before anything else because an offline load calls it before this function returns.
    // An online load calls it later, from the queue.
    on_loaded_ = std::move(on_loaded);
    // Both the caller and the settings must allow the network. The take functions read this flag
    // to decide whether they start the next step themselves.
    online_ = online && settings.use_network;
    if (online_) {
        fetch(settings.CommonDataURL, &ServerDataHandler::take_common);
        return;
    }
    // A null answer skips the server step. Offline, the take functions do not chain, so the order
    // and the final step are set out here.
    take_common(nullptr);
    take_base(nullptr);
    final_step(false);
}

// `then` is the member that takes the answer. The result belongs to the queued call, so the
// pointer handed to `then` is good only during that call and must not be kept.
void ServerDataHandler::fetch(const std::string& url, void (ServerDataHandler::*then)(const net::WebResult*)) {
    std::shared_ptr<MainThread::Queues> queue = MainThread::ensure(world()).queues();
    engine::Ref<ServerDataHandler> self = ref<ServerDataHandler>();
    request_ = std::make_unique<net::WebRequest>(
        url, net::WebOptions{settings.request_timeout, settings.max_body_bytes},
        [queue, self, then](net::WebResult r) {
            queue->Call([self, then, r = std::move(r)] {
                if (ServerDataHandler* h = self.get()) (h->*then)(&r);
            });
        });
}

std::optional<std::string> ServerDataHandler::read_packed(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(packed_dir) / (name + ".txt");
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        engine::log::error("server data: packed file {} cannot be read ({})", path.string(), ec.message());
        return std::nullopt;
    }
    // Packed files obey the same size limit as server answers, and the size is checked before any
    // of the file is read.
    if (size > settings.max_body_bytes) {
        engine::log::error("server data: packed file {} is larger than {} bytes; not read", path.string(),
                           settings.max_body_bytes);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes and gives empty text, which
    // the parser then refuses, so the load falls to the defaults.
    if (!in) {
        engine::log::error("server data: packed file {} cannot be read", path.string());
        return std::nullopt;
    }
    return text.str();
}

namespace {

// The server's answer when it is usable as the record's text, else why not (then the
// packed file is read instead).
std::optional<std::string> usable_body(const net::WebResult& r, std::string& why) {
    // Judges only the transport and the status. A good status with an empty or broken body passes
    // here and is refused by the parser in load_record.
    if (r.network_error) {
        why = "no answer (" + r.error + ")";
        return std::nullopt;
    }
    if (!r.ok()) {
        // An error page is no configuration, even when the server sends one.
        why = "the server answered status " + std::to_string(r.status);
        return std::nullopt;
    }
    return r.body;
}

// One record's whole chain: the answer, else the packed file, else the defaults; one log
// line for each step that failed.
template <typename Record, typename Parse>
Record load_record(const char* label, const net::WebResult* answer, const std::string& url,
                   const std::function<std::optional<std::string>()>& read_packed, Parse parse,
                   ServerDataHandler::Source& source,
                   const std::function<void(const std::string&, const std::string&)>& on_fallback) {
    std::string why;
    if (answer != nullptr) {
        if (std::optional<std::string> body = usable_body(*answer, why)) {
            if (std::optional<Record> rec = parse(*body, &why)) {
                // After a successful parse, a non-empty `why` lists values of the wrong type. The
                // record is still used and still counts as coming from the server.
                if (!why.empty()) engine::log::warn("server data: {} from {}: {}", label, url, why);
                source = ServerDataHandler::Source::Server;
                return *rec;
            }
            // Completes the parser's phrase, as in "the answer is a JSON array, not an object".
            why = "the answer is " + why;
        }
        // The hook stands in for the warning, so whoever sets it has to report the failure. Either
        // way the packed file is tried next.
        if (on_fallback) {
            on_fallback(label, why);
        } else {
            engine::log::warn("server data: {} from {}: {}; reading the packed file", label, url, why);
        }
    }
    if (std::optional<std::string> text = read_packed()) {
        // `why` may still hold the server's failure, but a successful parse clears it, so the
        // warning below speaks only of the packed file.
        if (std::optional<Record> rec = parse(*text, &why)) {
            if (!why.empty()) engine::log::warn("server data: packed {}: {}", label, why);
            source = ServerDataHandler::Source::Packed;
            return *rec;
        }
        engine::log::error("server data: packed {} is {}; using the built-in defaults", label, why);
    } else {
        engine::log::error("server data: no packed {}; using the built-in defaults", label);
    }
    source = ServerDataHandler::Source::Defaults;
    // These are the struct's own initial values, not the template of default_base_data: lists and
    // texts are empty, and the promo and rate switches are off.
    return Record{};
}

}  // namespace

void ServerDataHandler::take_common(const net::WebResult* answer) {
    CommonData = load_record<game::CommonData>(
        "common configuration", answer, settings.CommonDataURL, [this] { return read_packed(CommomDataFileName); },
        [](const std::string& t, std::string* why) { return parse_common_data(t, why); }, common_source,
        on_fallback);
    // Runs whichever source the common record came from, so a failed first request does not stop
    // the second.
    if (online_) {
        request_.reset();  // released before the next request starts
        fetch(settings.BaseDataURL, &ServerDataHandler::take_base);
    }
}

void ServerDataHandler::take_base(const net::WebResult* answer) {
    BaseData = load_record<game::BaseData>(
        "per-game configuration", answer, settings.BaseDataURL, [this] { return read_packed(BaseDataFileName); },
        [](const std::string& t, std::string* why) { return parse_base_data(t, why); }, base_source,
        on_fallback);
    // Offline, LoadServerData calls the final step itself; without this test it would run twice.
    if (online_) final_step(true);
}

void ServerDataHandler::final_step(bool online) {
    if (online) {
        // An online load prepares the exit web page (hidden until the back key asks for it).
        if (LoadWebView) {
            // A hook that is set replaces the bridge. With neither, the page is not prepared and
            // the load goes on.
            LoadWebView();
        } else if (NativeBridge* bridge = NativeBridge::Instance(world())) {
            bridge->LoadWebView();
        }
    }
    // Applied to the record whatever its source. take_base must have filled BaseData by now, since
    // it is dereferenced here.
    rewrite_rotation_networks(*BaseData);
    isInitilized = true;
    engine::log::info("server data: common configuration from {}, per-game configuration from {}",
                      source_name(common_source), source_name(base_source));
    // Moved out and cleared before the call, so that the callback may start another load: clearing
    // afterwards would wipe the callback that load had just stored.
    std::function<void()> done = std::move(on_loaded_);
    on_loaded_ = nullptr;
    if (done) done();
}

}  // namespace game
