#pragma once
// The maker's web server as the game meets it, for development and tests, on loopback only:
// the two configuration files, the server-time answer, the install counter, pictures and
// a Graph-style sign-in endpoint (graph_routes.h).
// It can be told (by its switches or POST /control?mode=...) to misbehave: answer slowly,
// with an error status, never, with garbage, with a huge body, one byte at a time, or by
// resetting the connection half-way through the answer.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace maker {

enum class Mode { Normal, Slow, Fail, Hang, Garbage, Huge, Trickle, Reset };

/// "normal", "slow", "fail", "hang", "garbage", "huge", "trickle", "reset"; false for another word.
bool parse_mode(const std::string& word, Mode& out);
const char* mode_name(Mode m);

struct ServerOptions {
    std::string host = "127.0.0.1";     ///< loopback only
    int port = 0;                       ///< 0: any free port (tests)
    std::string config_dir;             ///< where CommonData.txt and BaseData.txt are; empty = built-in bodies
    std::string pictures_dir;           ///< files served under /pictures/; empty = a built-in tiny PNG
    std::string time_text;              ///< the fixed server-time answer; empty = this machine's clock
    Mode mode = Mode::Normal;
    int slow_ms = 3000;                 ///< the wait of Mode::Slow
    std::size_t huge_bytes = 8u << 20;  ///< the body size of Mode::Huge
    int fail_status = 500;              ///< the status of Mode::Fail
    int trickle_ms = 1000;              ///< Mode::Trickle's wait between two bytes
    std::string graph_token;            ///< the access token /graph accepts; empty = any non-empty one
};

struct GraphState;

class MakerServer {
public:
    explicit MakerServer(ServerOptions options);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    /// Binds and serves on a thread of its own; false when the address cannot be bound.
    bool start();
    /// Stops, releasing any request it is holding (hang mode).
    void stop();
    /// The port bound (after start).
    int port() const { return port_; }
    /// "http://127.0.0.1:PORT".
    std::string base_url() const;

    void set_mode(Mode m);
    Mode mode() const { return mode_.load(); }
    /// The status Mode::Fail answers with (404, 500, 503, ...).
    void set_fail_status(int status);
    /// Only these paths misbehave from now on, the others answer normally (a server whose
    /// page is up while its records fail); empty: every path.
    void set_fault_paths(std::set<std::string> paths);
    /// Replaces the body served at a path (tests): the configuration files, the time and
    /// any picture under /pictures/ (house-ad pictures, the more-games pictures and icons).
    void set_body(const std::string& path, std::string body);
    /// Answers 404 at that path from now on (a picture that is not on the server).
    void set_missing(const std::string& path);
    /// Requests seen per path.
    int hits(const std::string& path) const;
    /// The install counter's count per game id.
    int installs(const std::string& game_id) const;

    /// The Graph endpoint's record: requests sent ("to|data|message"), ids deleted, and how
    /// many requests it refused for their token.
    std::vector<std::string> graph_sent() const;
    std::vector<std::string> graph_deleted() const;
    int graph_refused() const;

    /// Blocks until stop() (the command-line server's main loop).
    void wait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<GraphState> graph_;
    ServerOptions options_;
    std::atomic<Mode> mode_;
    std::atomic<int> fail_status_;
    std::atomic<int> port_{0};
    std::thread thread_;
};

}  // namespace maker
