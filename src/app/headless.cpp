/*
 * Carries one run from command-line options to a process exit code. run_headless() builds the
 * config, loads an input script if one applies, boots the scene, runs the frames, and then writes
 * the report and screenshot from the state they left. A script or boot failure ends the run at
 * once, while a failed output only sets the code, so later outputs are still tried.
 */
#include "app/headless.h"

#include "app/game.h"
#include "app/report.h"
#include "content/content.h"
#include "engine/base/file_io.h"
#include "engine/core/world.h"
#include "engine/render/sdl_renderer.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace app {

bool write_output(const std::string& path, std::string_view bytes, const char* what) {
    std::string err;
    if (engine::write_file(path, bytes, err)) return true;
    std::fprintf(stderr, "catrun: cannot write %s '%s' (%s)\n", what, path.c_str(), err.c_str());
    return false;
}

void run_headless_frames(Game& game, std::uint64_t frames, bool picture_wanted) {
    // Software drawing costs far more than a simulated frame and only the last one is kept;
    // with no picture asked for, nothing is shown at all.
    game.world().set_rendering(false);
    // Zero frames must take this path: the count is unsigned, so frames - 1 below would wrap to a
    // huge number.
    if (!picture_wanted || frames == 0) {
        game.run_frames(frames);
        return;
    }
    // With 600 frames, 599 run undrawn and the last one is drawn for the capture.
    game.run_frames(frames - 1);
    game.world().set_rendering(true);
    game.run_frames(1);
}

int run_headless(const Options& o) {
    GameConfig cfg;
    cfg.data_dir = o.data_dir;
    cfg.frame_time = o.frame_time;
    cfg.ads_behaviour = o.ads;
    // Set only when asked for; left empty, the optional lets the game's settings decide.
    if (o.offline) cfg.online = false;
    if (o.show_fps) cfg.show_fps = true;
    cfg.language = o.language;
    bool screenshot_possible = true;
    if (!o.screenshot.empty()) {
        // Pictures need real drawing: an off-screen renderer with the game's art.
        auto offscreen = std::make_unique<engine::SdlRenderer>(engine::kReferenceWidth, engine::kReferenceHeight);
        if (offscreen->ok()) {
            game::provide_art_on_demand(*offscreen);
            cfg.renderer = std::move(offscreen);
        } else {
            std::fprintf(stderr, "catrun: no off-screen renderer; no screenshot will be written\n");
            // The run goes on without a picture, so the report is still written; the missing
            // screenshot turns into exit code 5 at the end.
            screenshot_possible = false;
        }
    }
    Game game(std::move(cfg));
    std::string err;
    // A named script wins over the demo's own, though --demo still picks the default scene and
    // frame count below.
    if (!o.input.empty()) {
        auto script = engine::InputScript::load(o.input, err);
        if (!script) {
            std::fprintf(stderr, "catrun: %s\n", err.c_str());
            return 2;
        }
        game.set_input_script(std::move(*script));
    } else if (o.demo) {
        // The path comes from the game because no assets folder is set in the config here, which
        // is why the game is built before the script is loaded.
        auto script = engine::InputScript::load(game.assets_dir() + "/scenes/" + kFirstLevel + ".solution.txt", err);
        if (!script) {
            std::fprintf(stderr, "catrun: %s\n", err.c_str());
            return 2;
        }
        game.set_input_script(std::move(*script));
    }
    const std::string scene = !o.scene.empty() ? o.scene : std::string(o.demo ? kFirstLevel : kStartScene);
    if (!game.boot(scene)) {
        std::fprintf(stderr, "catrun: %s\n", game.scenes().last_error().c_str());
        return 3;
    }
    // A negative count means the default: at 1/60 s a frame, 3960 frames are 66 seconds of demo
    // and 600 are 10 seconds. An explicit 0 is kept and runs nothing.
    const std::int64_t frames = o.frames >= 0 ? o.frames : (o.demo ? 3960 : 600);
    run_headless_frames(game, static_cast<std::uint64_t>(std::max<std::int64_t>(frames, 0)), !o.screenshot.empty());
    int code = 0;
    if (!o.report.empty() && !write_output(o.report, report_text(game.report()), "report")) code = 4;
    if (!o.screenshot.empty()) {
        if (!screenshot_possible) {
            // The first failure keeps its code: with the report already failed, 4 stays and 5 is
            // not reported.
            code = code != 0 ? code : 5;
        } else {
            const auto png = game.renderer().capture().encode_png();
            if (!png) {
                std::fprintf(stderr, "catrun: no frame to write as screenshot '%s'\n", o.screenshot.c_str());
                code = code != 0 ? code : 5;
            } else if (!write_output(o.screenshot, {reinterpret_cast<const char*>(png->data()), png->size()},
                                     "screenshot")) {
                code = code != 0 ? code : 5;
            }
        }
    }
    if (o.demo) std::cout << game.summary() << "\n";
    return code;
}

}  // namespace app
