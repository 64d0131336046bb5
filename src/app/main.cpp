// catrun: opens the game window, or runs headless on a virtual clock (tests, replays, demo).
#include "app/cli.h"
#include "app/game.h"
#include "app/window_loop.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/render/sdl_renderer.h"
#include "content/content.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {


int run_headless(const app::Options& o) {
    app::GameConfig cfg;
    cfg.data_dir = o.data_dir;
    cfg.frame_time = o.frame_time;
    cfg.ads_behaviour = o.ads;
    if (o.offline) cfg.online = false;
    if (!o.screenshot.empty()) {
        // Pictures need real drawing: an off-screen renderer with the game's art.
        auto offscreen = std::make_unique<engine::SdlRenderer>(engine::kReferenceWidth, engine::kReferenceHeight);
        if (offscreen->ok()) {
            game::register_art(*offscreen);
            cfg.renderer = std::move(offscreen);
        } else {
            std::fprintf(stderr, "catrun: no off-screen renderer; --screenshot is ignored\n");
        }
    }
    app::Game game(std::move(cfg));
    std::string err;
    if (!o.input.empty()) {
        auto script = engine::InputScript::load(o.input, err);
        if (!script) {
            std::fprintf(stderr, "catrun: %s\n", err.c_str());
            return 2;
        }
        game.set_input_script(std::move(*script));
    } else if (o.demo) {
        auto script = engine::InputScript::load(game.assets_dir() + "/scenes/" + app::kFirstLevel + ".solution.txt", err);
        if (!script) {
            std::fprintf(stderr, "catrun: %s\n", err.c_str());
            return 2;
        }
        game.set_input_script(std::move(*script));
    }
    const std::string scene =
        !o.scene.empty() ? o.scene : std::string(o.demo ? app::kFirstLevel : app::kStartScene);
    if (!game.boot(scene)) {
        std::fprintf(stderr, "catrun: %s\n", game.scenes().last_error().c_str());
        return 3;
    }
    const std::int64_t frames = o.frames >= 0 ? o.frames : (o.demo ? 3960 : 600);
    if (!o.screenshot.empty() && frames > 0) {
        // Software drawing costs far more than a simulated frame and only the last one is
        // kept: draw nothing until then (drawing changes no game state).
        game.world().set_rendering(false);
        game.run_frames(static_cast<std::uint64_t>(frames - 1));
        game.world().set_rendering(true);
        game.run_frames(1);
    } else {
        game.run_frames(static_cast<std::uint64_t>(frames));
    }
    if (!o.report.empty()) {
        std::ofstream out(o.report, std::ios::binary);
        if (!out) {
            std::fprintf(stderr, "catrun: cannot write report '%s'\n", o.report.c_str());
            return 4;
        }
        out << game.report().dump(2) << "\n";
    }
    if (!o.screenshot.empty()) app::save_headless_screenshot(game, o.screenshot);
    if (o.demo) std::cout << game.summary() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    engine::log::init(opts->data_dir.empty() ? std::string() : opts->data_dir + "/catrun.log", opts->headless);
    if (opts->headless) return run_headless(*opts);
    return app::run_window(*opts);
}
