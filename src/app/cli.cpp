/*
 * Turns argv into an Options value in one pass from left to right, and holds the help text. Each
 * option either sets a flag or takes the argument after it; numbers and the ads mode are checked
 * on the spot, while names and paths are kept as given. The first bad argument ends the parse with
 * nullopt and a message in error, so a caller gets a full set of options or none.
 */
#include "app/cli.h"

#include <charconv>
#include <cstring>

namespace app {

const char* usage() {
    return "usage: catrun [options]\n"
           "  (no options)          open the game window\n"
           "  --scene NAME          start in this scene (e.g. f1, Settings)\n"
           "  --fullscreen          start fullscreen (F11 toggles)\n"
           "  --headless            run without window or audio device on a virtual clock\n"
           "  --frames N            stop after N frames (headless default 600)\n"
           "  --input FILE          replay an input script (frame, then tap/release/key-down K/key-up K/click PATH),\n"
           "                        headless or in the window\n"
           "  --report FILE         write a JSON report of the final state\n"
           "  --data-dir DIR        persistent data folder (default: $XDG_DATA_HOME/catrun)\n"
           "  --frame-time SECONDS  virtual frame length of headless runs (default 1/60)\n"
           "  --screenshot FILE     save the last frame as PNG\n"
           "  --frame-times FILE    window runs: write each frame's time (ms, pacing wait left out), one a line\n"
           "  --ads MODE            stand-in ads: fill (you close them), watch (play through by\n"
           "                        themselves), close_early (videos end before the reward), fail\n"
           "  --offline             run as if there were no connection (revives need one)\n"
           "  --show-fps            show the frames-per-second readout in levels\n"
           "  --demo                headless scripted run of the first level, with a summary\n"
           "  --help                this text\n";
}

// Fields whose option is absent keep their defaults from Options, and a repeated option overwrites
// its earlier value. error is written only on failure and is not cleared on success, so the
// returned optional is what tells the two apart.
std::optional<Options> parse_command_line(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index: for "--frames 5" at i = 1 this reads argv[2], and the
            // loop goes on at 3.
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still fails the whole
            // parse.
            o.help = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--report") {
            if (!value(o.report)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.data_dir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--frame-times") {
            if (!value(o.frame_times)) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(o.ads)) return std::nullopt;
            if (o.ads != "fill" && o.ads != "watch" && o.ads != "close_early" && o.ads != "fail") {
                error = "--ads needs fill, watch, close_early or fail, not '" + o.ads + "'";
                return std::nullopt;
            }
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--show-fps") {
            o.show_fps = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            std::int64_t n = -1;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The end pointer must reach the end of the text, which refuses "10x"; empty or
            // overflowing input fails through ec. Refusing negatives keeps the default of -1
            // distinct from any given count, 0 included.
            if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
                error = "--frames needs a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const double t = std::strtod(v.c_str(), &end);
            // Empty text leaves end at the start, where *end is already NUL, hence the first test.
            // The range is written negated so that "nan", which fails every comparison, is refused
            // too.
            if (end == v.c_str() || *end != '\0' || !(t > 0.0 && t <= 1.0)) {
                error = "--frame-time needs seconds in (0, 1], not '" + v + "'";
                return std::nullopt;
            }
            o.frame_time = t;
        } else {
            // Arguments without dashes land here as well, since there are no positional ones.
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
