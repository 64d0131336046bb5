// maker_server: the maker's web server for development, on loopback.
//   maker_server [--port N] [--config DIR] [--pictures DIR] [--time TEXT]
//                [--mode normal|slow|fail|hang|garbage|huge|trickle|reset] [--slow-ms N] [--huge-bytes N]
//                [--status N] [--trickle-ms N]
// The mode can be changed while it runs: POST /control?mode=fail
#include "maker_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: maker_server [--port N] [--config DIR] [--pictures DIR] [--time TEXT]\n"
                 "                    [--mode normal|slow|fail|hang|garbage|huge|trickle|reset] [--slow-ms N]\n"
                 "                    [--huge-bytes N] [--status N] [--trickle-ms N]\n");
}

// Takes only text that is a decimal number to its last character: "80x" stops at the x and is
// refused, and empty text is refused because strtoll consumes nothing. An overflowing number comes
// back clamped to the limit of long long, outside every range used below, so the range check
// refuses it too. On failure out keeps its old value.
bool number(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    maker::ServerOptions o;
    o.port = 8642;
    o.config_dir = std::string(CATRUN_SOURCE_DIR) + "/assets/config";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        }
        // Every option but help takes a value, so a last word without one ends the program with
        // status 2.
        if (v == nullptr) {
            usage();
            return 2;
        }
        // Steps over the value, so the loop's own increment lands on the next option.
        ++i;
        // The range check is part of the condition: "--port 70000" matches no branch and ends in
        // the final else as a bad option.
        if (a == "--port" && number(v, 0, 65535, n)) {
            o.port = static_cast<int>(n);
        } else if (a == "--config") {
            o.config_dir = v;
        } else if (a == "--pictures") {
            o.pictures_dir = v;
        } else if (a == "--time") {
            // parse_mode stores the mode itself, which is why the branch is empty.
            o.time_text = v;
        } else if (a == "--mode" && maker::parse_mode(v, o.mode)) {
        } else if (a == "--slow-ms" && number(v, 0, 600000, n)) {
            o.slow_ms = static_cast<int>(n);
        } else if (a == "--huge-bytes" && number(v, 0, 1LL << 32, n)) {
            o.huge_bytes = static_cast<std::size_t>(n);
        } else if (a == "--status" && number(v, 400, 599, n)) {
            o.fail_status = static_cast<int>(n);
        } else if (a == "--trickle-ms" && number(v, 1, 600000, n)) {
            o.trickle_ms = static_cast<int>(n);
        } else {
            std::fprintf(stderr, "maker_server: bad option %s %s\n", a.c_str(), v);
            usage();
            return 2;
        }
    }
    maker::MakerServer server(o);
    if (!server.start()) {
        std::fprintf(stderr, "maker_server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    // The address comes from the server, not from the options, so with --port 0 it shows the port
    // really bound. The flush below makes it visible at once even when the output is a pipe, as
    // the process then waits.
    std::printf("maker_server: %s (mode %s)\n", server.base_url().c_str(), maker::mode_name(o.mode));
    std::fflush(stdout);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    int sig = 0;
    sigwait(&set, &sig);
    server.stop();
    return 0;
}
