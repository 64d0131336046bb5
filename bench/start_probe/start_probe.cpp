// Runs one program and measures it from outside, the same way for catrun, the minimal SDL2
// program and the peer games, none of which needs to cooperate:
//  - first_frame_ms: from just before exec to the first draw after which a mapped window of
//    the X display shows a pixel that is not black (the display must start black: Xvfb -br).
//    The server reports each draw (DAMAGE); the window is then read whole.
//  - max_rss_kb: the kernel's high-water mark of resident memory (VmHWM, as wait4 reports it).
//  - wall_ms: exec to exit.
//   start_probe [--first-frame] [--after-ms N] [--timeout-ms N] [--quiet] -- PROGRAM ARGS...
// With --first-frame the program is stopped (SIGTERM, then SIGKILL) --after-ms after its first
// frame; otherwise it runs to its own end, or is stopped at --timeout-ms. One "key value" a line.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A window can vanish between listing and reading it; Xlib's default handler would exit.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

/// True when the window shows a pixel that is not black. The whole window is read: a first
/// frame may be a small logo fading in on black.
bool image_lit(Display* d, Window w, int width, int height) {
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (img == nullptr) return false;
    const unsigned long rgb = img->red_mask | img->green_mask | img->blue_mask;
    bool lit = false;
    if (img->bits_per_pixel == 32 && rgb != 0 && rgb <= 0xFFFFFFFFu) {
        // The common 24-bit visual: test the words directly, the pad byte masked off.
        const auto mask = static_cast<std::uint32_t>(rgb);
        for (int y = 0; y < height && !lit; ++y) {
            const char* row = img->data + static_cast<std::ptrdiff_t>(y) * img->bytes_per_line;
            for (int x = 0; x < width && !lit; ++x) {
                std::uint32_t px = 0;
                std::memcpy(&px, row + 4 * x, sizeof px);
                lit = (px & mask) != 0;
            }
        }
    } else {
        for (int y = 0; y < height && !lit; ++y) {
            for (int x = 0; x < width && !lit; ++x) lit = XGetPixel(img, x, y) != 0;
        }
    }
    XDestroyImage(img);
    return lit;
}

/// Watches the display for the first window content that is not black. The X server says when
/// a window is mapped and when something is drawn into it (the DAMAGE extension), so a window
/// is read only after a draw and the watcher adds no load of its own while the program starts.
class FrameWatch {
public:
    explicit FrameWatch(Display* d) : d_(d) {}

    bool start() {
        int error_base = 0;
        if (!XDamageQueryExtension(d_, &damage_event_, &error_base)) return false;
        XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
        XSync(d_, False);
        return true;
    }
    int fd() const { return ConnectionNumber(d_); }

    /// Handles the events that arrived; the time of the first draw that lit a window, if any.
    std::optional<Clock::time_point> poll() {
        std::optional<Clock::time_point> lit;
        while (!lit && XPending(d_) > 0) {
            XEvent ev;
            XNextEvent(d_, &ev);
            const auto at = Clock::now();
            if (ev.type == MapNotify && ev.xmap.event == DefaultRootWindow(d_)) {
                XWindowAttributes a;
                if (XGetWindowAttributes(d_, ev.xmap.window, &a) == 0 || a.c_class != InputOutput) continue;
                XDamageCreate(d_, ev.xmap.window, XDamageReportNonEmpty);
                if (window_lit(ev.xmap.window)) lit = at;
            } else if (ev.type == damage_event_ + XDamageNotify) {
                const auto* de = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
                XDamageSubtract(d_, de->damage, None, None);  // report the next draw too
                if (window_lit(de->drawable)) lit = at;
            }
        }
        return lit;
    }

private:
    bool window_lit(Window w) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d_, w, &a) == 0 || a.map_state != IsViewable) return false;
        if (a.width < 16 || a.height < 16) return false;
        return image_lit(d_, w, a.width, a.height);
    }

    Display* d_;
    int damage_event_ = 0;
};

struct Options {
    bool first_frame = false;
    bool quiet = false;
    double after_ms = 0.0;
    double timeout_ms = 600000.0;
    std::vector<char*> command;
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--first-frame") {
            o.first_frame = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if ((a == "--after-ms" || a == "--timeout-ms") && i + 1 < argc) {
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(v >= 0.0)) return std::nullopt;
            (a == "--after-ms" ? o.after_ms : o.timeout_ms) = v;
        } else {
            return std::nullopt;
        }
    }
    for (; i < argc; ++i) o.command.push_back(argv[i]);
    if (o.command.empty()) return std::nullopt;
    o.command.push_back(nullptr);
    return o;
}

/// True once the program has ended; it is left to be reaped by wait4 for its rusage.
bool ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

/// Stops the program's whole process group: politely, then for good.
void stop(pid_t pid) {
    kill(-pid, SIGTERM);
    const auto t0 = Clock::now();
    while (ms_since(t0) < 3000.0) {
        if (ended(pid)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-pid, SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> o = parse(argc, argv);
    if (!o) {
        std::fputs("usage: start_probe [--first-frame] [--after-ms N] [--timeout-ms N] [--quiet] -- PROGRAM ARGS...\n",
                   stderr);
        return 2;
    }
    Display* d = nullptr;
    if (o->first_frame) {
        d = XOpenDisplay(nullptr);
        if (d == nullptr) {
            std::fputs("start_probe: cannot open the X display (is DISPLAY set?)\n", stderr);
            return 1;
        }
        XSetErrorHandler(ignore_x_error);
    }
    FrameWatch watch(d);
    if (d != nullptr && !watch.start()) {
        std::fputs("start_probe: the X display has no DAMAGE extension\n", stderr);
        return 1;
    }
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("start_probe: fork");
        return 1;
    }
    if (pid == 0) {
        setpgid(0, 0);  // its own group, so a launcher script and the game stop together
        if (o->quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
        }
        execvp(o->command[0], o->command.data());
        std::fprintf(stderr, "start_probe: cannot run %s: %s\n", o->command[0], std::strerror(errno));
        _exit(127);
    }
    setpgid(pid, pid);
    std::optional<double> first_frame;
    bool stopped = false;
    bool exited = false;
    while (!exited) {
        exited = ended(pid);
        if (exited) break;
        if (o->first_frame && !first_frame) {
            if (const auto lit = watch.poll()) first_frame = std::chrono::duration<double, std::milli>(*lit - t0).count();
        }
        const double now = ms_since(t0);
        const bool done_watching = first_frame && now - *first_frame >= o->after_ms;
        if (!stopped && (done_watching || now >= o->timeout_ms)) {
            stop(pid);
            stopped = true;
        }
        if (o->first_frame && !first_frame) {
            pollfd p{watch.fd(), POLLIN, 0};
            ::poll(&p, 1, 1);  // wakes at an X event, or after 1 ms to look at the program
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    const double wall = ms_since(t0);
    if (d != nullptr) XCloseDisplay(d);
    if (o->first_frame) {
        if (first_frame) std::printf("first_frame_ms %.1f\n", *first_frame);
        else std::printf("first_frame_ms none\n");
    }
    std::printf("max_rss_kb %ld\n", ru.ru_maxrss);
    std::printf("wall_ms %.1f\n", wall);
    if (WIFEXITED(status)) std::printf("exit %d\n", WEXITSTATUS(status));
    else std::printf("exit signal%d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::printf("stopped %s\n", stopped ? "yes" : "no");
    return 0;
}
