// Proves level scenes sound and shows what they look like. For each scene: it must load
// without a complaint in the log, hold one cat, one End and one LC inside the level's
// bounds, and its solution script must carry the cat to LC without a death, booted directly
// and entered after each of 1..5 frames of the menu (every phase of the physics step against
// the frame). A naive player tries it too, and no player (no taps, steady beats, long holds)
// may be held still by the level. Prints a Markdown table of the figures, writes
// summary.json, an overview picture per scene and difficulty.png, and exits 0 only when
// every scene passed.
//
//   level_check [--assets DIR] [--out DIR] [--jobs N] [--levels] [scene ...]
//   level_check --fields      (the field table of every component type, then exit)
//
// Each scene is checked in a child process of its own: the game's statics are global, so
// one process holds one game at a time, and a scene that brings the game down only fails
// itself.
#include "canvas_text.h"
#include "chart.h"
#include "check_scene.h"
#include "field_tables.h"
#include "report.h"

#include "app/game.h"
#include "engine/base/log.h"

#include <spdlog/sinks/sink.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using levelcheck::SceneResult;

// Beyond this many children the machine's other work (builds, other tools) starts to suffer.
constexpr int kMaxJobs = 8;

struct Options {
    levelcheck::CheckOptions check;
    std::vector<std::string> scenes;
    int jobs = 0;  // 0: pick from the machine
    bool fork = true;
    bool verbose = false;
    bool fields = false;
};

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: level_check [--assets DIR] [--out DIR] [--jobs N] [--entry SCENE] [--no-fork] [--verbose] [--levels] [scene ...]\n"
                 "       level_check --fields\n"
                 "  --assets DIR  folder with scenes/ and prefabs/ (default: the game's assets)\n"
                 "  --out DIR     where summary.json, difficulty.png and <scene>.png go (default: level_check_out)\n"
                 "  --levels      the forty levels f1..f10, c1..c10, s1..s10, l1..l10, in order\n"
                 "  --jobs N      scenes checked at once, each in its own process (default: half the cores, both of two, up to %d)\n"
                 "  --entry SCENE the scene each solution is also entered from, after 1..5 of its frames\n"
                 "                (default: MainMenu; \"\" replays from boot only)\n"
                 "  --no-fork     check in this process, one scene after another (for debuggers)\n"
                 "  --verbose     show the game's warnings on stderr as they happen\n"
                 "  --fields      list every component type's fields (kind, unit, range, default, required)\n",
                 kMaxJobs);
}

/// False (after a message) when the arguments make no sense.
bool parse(int argc, char** argv, Options& o, bool& help) {
    o.check.out_dir = "level_check_out";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "level_check: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        } else if (a == "--assets") {
            if (!value(o.check.assets_dir)) return false;
        } else if (a == "--out") {
            if (!value(o.check.out_dir)) return false;
        } else if (a == "--jobs" || a == "-j") {
            std::string n;
            if (!value(n)) return false;
            char* end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            if (end == n.c_str() || *end != '\0' || v < 1) {
                std::fprintf(stderr, "level_check: --jobs needs a whole number of at least 1, not '%s'\n", n.c_str());
                return false;
            }
            o.jobs = static_cast<int>(std::min<long>(v, 64));
        } else if (a == "--levels") {
            for (std::string& s : levelcheck::level_names()) o.scenes.push_back(std::move(s));
        } else if (a == "--entry") {
            if (!value(o.check.entry_scene)) return false;
        } else if (a == "--no-fork") {
            o.fork = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--fields") {
            o.fields = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "level_check: unknown option '%s'\n", a.c_str());
            return false;
        } else {
            o.scenes.push_back(a);
        }
    }
    if (o.scenes.empty() && !o.fields) {
        std::fprintf(stderr, "level_check: name scenes or give --levels\n");
        return false;
    }
    if (o.check.assets_dir.empty()) o.check.assets_dir = app::Game::default_assets_dir();
    if (o.jobs == 0) {
        // Half the machine leaves room for other work; a two-core machine (a CI runner) has
        // no other work to leave room for.
        const int hw = static_cast<int>(std::thread::hardware_concurrency());
        o.jobs = std::clamp(std::max(hw / 2, std::min(hw, 2)), 1, kMaxJobs);
    }
    return true;
}

SceneResult crashed(const std::string& scene, const std::string& cause) {
    SceneResult r;
    r.scene = scene;
    r.failures.push_back(cause);
    return r;
}

bool write_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t index = 0;
    std::string data;
};

/// The result a finished child sent, or a failure saying how it ended.
SceneResult collect(const Child& c, const std::string& scene) {
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return crashed(scene, "the check crashed (" + std::string(strsignal(WTERMSIG(status))) + ")");
    }
    const nlohmann::json j = nlohmann::json::parse(c.data, nullptr, false);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || j.is_discarded()) {
        return crashed(scene, "the check ended without a result (exit status " +
                                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
    }
    SceneResult r = levelcheck::result_from_json(j);
    r.scene = scene;
    return r;
}

std::vector<SceneResult> check_in_children(const Options& o) {
    std::vector<SceneResult> results(o.scenes.size());
    std::vector<Child> running;
    std::size_t next = 0;
    std::fflush(nullptr);  // a child must not repeat what the parent has buffered
    while (next < o.scenes.size() || !running.empty()) {
        while (next < o.scenes.size() && static_cast<int>(running.size()) < o.jobs) {
            const std::size_t i = next++;
            int fds[2];
            if (::pipe(fds) != 0) {
                results[i] = crashed(o.scenes[i], std::string("no pipe for the check: ") + std::strerror(errno));
                continue;
            }
            const pid_t pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
                results[i] = crashed(o.scenes[i], std::string("no process for the check: ") + std::strerror(errno));
                continue;
            }
            if (pid == 0) {
                ::close(fds[0]);
                for (const Child& c : running) ::close(c.fd);
                const SceneResult r = levelcheck::check_scene(o.check, o.scenes[i]);
                const bool sent = write_all(fds[1], levelcheck::to_json(r).dump());
                ::close(fds[1]);
                // No static tear-down in the child: the parent still owns everything shared.
                std::fflush(nullptr);
                ::_exit(sent ? 0 : 3);
            }
            ::close(fds[1]);
            running.push_back({pid, fds[0], i, {}});
        }
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("level_check: poll");
            break;
        }
        for (std::size_t k = polls.size(); k-- > 0;) {
            if (polls[k].revents == 0) continue;
            Child& c = running[k];
            char buf[65536];
            const ssize_t n = ::read(c.fd, buf, sizeof buf);
            if (n > 0) {
                c.data.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            ::close(c.fd);
            results[c.index] = collect(c, o.scenes[c.index]);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return results;
}

std::vector<SceneResult> check_here(const Options& o) {
    std::vector<SceneResult> results;
    for (const std::string& s : o.scenes) results.push_back(levelcheck::check_scene(o.check, s));
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool help = false;
    if (!parse(argc, argv, o, help)) {
        usage(stderr);
        return 2;
    }
    if (help) {
        usage(stdout);
        return 0;
    }
    engine::log::init({}, true);
    // The game's own complaints are gathered per scene and reported in the results.
    if (!o.verbose) {
        for (auto& sink : spdlog::default_logger()->sinks()) sink->set_level(spdlog::level::off);
    }
    if (o.fields) {
        app::GameConfig cfg;
        cfg.assets_dir = o.check.assets_dir;
        app::Game game(std::move(cfg));
        std::cout << levelcheck::field_tables_text(game.registry());
        return 0;
    }
    std::error_code ec;
    fs::create_directories(o.check.out_dir, ec);
    if (ec) {
        std::fprintf(stderr, "level_check: cannot make the output folder '%s': %s\n", o.check.out_dir.c_str(),
                     ec.message().c_str());
        return 2;
    }

    const std::vector<SceneResult> results = o.fork ? check_in_children(o) : check_here(o);

    std::cout << levelcheck::markdown_table(results) << "\n";
    const std::vector<std::string> failures = levelcheck::failure_lines(results);
    for (const std::string& f : failures) std::cout << f << "\n";
    for (const std::string& n : levelcheck::note_lines(results)) std::cout << n << "\n";

    int passed = 0;
    for (const SceneResult& r : results) passed += r.passed ? 1 : 0;
    bool written = true;
    {
        const fs::path file = fs::path(o.check.out_dir) / "summary.json";
        std::ofstream out(file);
        out << levelcheck::summary_json(results).dump(2) << "\n";
        if (!out) {
            std::cout << "level_check: cannot write " << file.string() << "\n";
            written = false;
        }
    }
    {
        std::vector<levelcheck::ChartEntry> entries;
        for (const SceneResult& r : results) entries.push_back(levelcheck::chart_entry(r));
        levelcheck::CanvasText text;
        const fs::path file = fs::path(o.check.out_dir) / "difficulty.png";
        if (!levelcheck::draw_chart(entries, text).save_png(file.string())) {
            std::cout << "level_check: cannot write " << file.string() << "\n";
            written = false;
        }
    }
    std::cout << "level_check: " << passed << " of " << results.size() << " scenes passed; pictures and summary.json in "
              << o.check.out_dir << "\n";
    return passed == static_cast<int>(results.size()) && written ? 0 : 1;
}
