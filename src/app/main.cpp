// catrun: opens the game window, or runs headless on a virtual clock (tests, replays, demo).
#include "app/cli.h"
#include "app/headless.h"
#include "app/window_loop.h"
#include "engine/base/log.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "tool") {
        return app::run_tool(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    }
    std::string err;
    auto opts = app::parse_command_line(argc, argv, err);
    if (!opts) {
        std::fprintf(stderr, "catrun: %s\n%s", err.c_str(), app::usage());
        return 2;
    }
    if (opts->help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    std::string log_file;
    if (!opts->data_dir.empty()) {
        // A folder that cannot be made gets no log file; the game says once why it plays on
        // without the folder.
        std::error_code ec;
        std::filesystem::create_directories(opts->data_dir, ec);
        if (!ec) log_file = (std::filesystem::path(opts->data_dir) / "catrun.log").string();
    }
    engine::log::init(log_file, opts->headless);
    if (opts->headless) return app::run_headless(*opts);
    return app::run_window(*opts);
}
