/*
 * Plays a scene headless, one fixed frame at a time, turning taps given by position into taps
 * given by frame. Each pass of the loop reads the cat's state, decides whether to press or lift,
 * steps the game once with that input, then checks for death. Each press is recorded in the
 * outcome's script, which script_text later writes out as tap and release lines.
 */
#include "simulate.h"

#include "app/game.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "gameplay/gameplay.h"
#include "level_objects/level_objects.h"

#include <algorithm>
#include <cstdio>

namespace levelgen {

// Ends with at most one of finished, died or stuck set; running out of frames leaves all three
// false. A scene that fails to boot, or has no cat, counts as died with zero frames.
RunOutcome run_with_taps(const std::string& assets_dir, const std::string& scene, const std::vector<Tap>& taps,
                         float finish_x, const RunLimits& limits) {
    RunOutcome out;
    app::GameConfig cfg;
    cfg.assets_dir = assets_dir;
    cfg.frame_time = limits.frame_time;
    app::Game game(std::move(cfg));
    if (!game.boot(scene) || game::CatMovement::Instance(game.world()) == nullptr) {
        std::fprintf(stderr, "level_gen: %s does not boot: %s\n", scene.c_str(), game.scenes().last_error().c_str());
        out.died = true;
        return out;
    }
    // Taps are consumed strictly in order through `next`, so they must be sorted by x; the stable
    // sort keeps the caller's order for taps at the same x.
    std::vector<Tap> order = taps;
    std::stable_sort(order.begin(), order.end(), [](const Tap& a, const Tap& b) { return a.x < b.x; });
    std::size_t next = 0;
    int release_at = -1;  // frames left until the held tap is released
    float best_x = -1e9f;
    std::uint64_t best_frame = 0;
    const auto cat_x = [&game] { return game::CatMovement::Instance(game.world())->game_object().position().x; };
    for (std::uint64_t f = 0; f < limits.max_frames; ++f) {
        game::CatMovement& cat = *game::CatMovement::Instance(game.world());
        const float x = cat_x();
        if (x >= finish_x) {
            out.finished = true;
            break;
        }
        if (x > best_x + 0.5f) {
            best_x = x;
            best_frame = f;
        } else if (f - best_frame > limits.stuck_frames) {
            // Progress is measured from the last best x, so creeping forward by less than 0.5 m in
            // total, or running back, does not restart the count.
            out.stuck = true;
            out.fail_x = x;
            break;
        }
        if (x >= limits.trace_from && x <= limits.trace_to) {
            const engine::Vec2 v = cat.body()->velocity();
            std::fprintf(stderr, "trace f%llu x=%.2f y=%.2f vx=%.2f vy=%.2f grounded=%d\n",
                         static_cast<unsigned long long>(f), x, cat.game_object().position().y, v.x, v.y,
                         cat.IsGrounded ? 1 : 0);
        }
        bool press = false;
        bool lift = false;
        const game::Tutorial* page = game::Tutorial::Open(game.world());
        if (release_at == 0) {
            lift = true;
            release_at = -1;
        } else if (release_at < 0 && page != nullptr) {
            // A tutorial page freezes the game until a press. On a jump page that press is
            // the jump, so it takes the place (and the hold) of the tap due just ahead.
            int hold = 1;
            // A page that needs no jump gets a one-frame press and leaves the planned tap in place
            // for later.
            if (page->IsJumpNeed && next < order.size() && order[next].x < x + 2.0f) hold = order[next++].hold;
            press = true;
            release_at = std::max(1, hold);
            out.script.push_back({f, release_at});
        } else if (release_at < 0 && next < order.size() && x >= order[next].x &&
                   (!order[next].grounded || cat.IsGrounded)) {
            press = true;
            release_at = std::max(1, order[next].hold);
            out.script.push_back({f, release_at});
            ++next;
        }
        // The countdown starts on the press frame itself. With hold 6 pressed on frame 100 it
        // drops to 5 at once, reaches 0 on frame 105, and the lift goes out on frame 106, which is
        // the frame script_text computes.
        if (release_at > 0) --release_at;
        game.step_with([&](engine::Input& in) {
            if (press) in.touch_began(0, engine::Input::kDefaultTapPoint);
            if (lift) in.touch_ended(0, engine::Input::kDefaultTapPoint);
        });
        out.frames = f + 1;
        if (game::CatMovement::Instance(game.world()) == nullptr) break;
        if (game::CatMovement::Instance(game.world())->deaths() > 0 ||
            game::CatMovement::Instance(game.world())->game_object().position().y < limits.fall_y) {
            out.died = true;
            out.fail_x = cat_x();
            break;
        }
    }
    return out;
}

// A tap on frame 120 held for 6 gives "120 tap" and "126 release". Lines come out in frame order
// because the run starts no press until the previous one is lifted.
std::string script_text(const std::vector<ScriptTap>& script) {
    std::string s;
    for (const ScriptTap& t : script) {
        s += std::to_string(t.frame) + " tap\n";
        s += std::to_string(t.frame + static_cast<std::uint64_t>(t.hold)) + " release\n";
    }
    return s;
}

}  // namespace levelgen
