/*
 * Boots a level in a headless game and plays it frame by frame, by script, by a fixed tap beat or
 * as a race against the bot. A Session owns the game and the log capture, and the run functions
 * drive it through step() and read the cat or bot from the world after each frame. Each run first
 * looks up the finish trigger, then loops until its own end condition or the frame cap. Runs count
 * frames from zero at their first step, so they expect a Session that has not been stepped yet.
 */
#include "replay.h"

#include "persistence/pref_keys.h"

#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game_core/run_state.h"
#include "gameplay/bot/bot_controller.h"
#include "gameplay/gameplay.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace levelcheck {

using engine::GameObject;
using engine::Vec2;

// An empty `from` makes the other constructor boot the scene directly.
Session::Session(const std::string& assets_dir, const std::string& scene, std::vector<std::string> extra_scene_dirs)
    : Session(assets_dir, scene, {}, 0, std::move(extra_scene_dirs)) {}

Session::Session(const std::string& assets_dir, const std::string& scene, const std::string& from, int from_frames,
                 std::vector<std::string> extra_scene_dirs) {
    // Only warnings and errors reach the capture: every captured line is a complaint.
    spdlog::default_logger()->set_level(spdlog::level::warn);
    // Created before the game, so that complaints logged while it is built and booted are captured
    // too.
    capture_ = std::make_unique<engine::log::Capture>();
    app::GameConfig cfg;
    cfg.assets_dir = assets_dir;
    cfg.extra_scene_dirs = std::move(extra_scene_dirs);
    cfg.frame_time = kFrameTime;
    game_ = std::make_unique<app::Game>(std::move(cfg));
    // The naive player never taps the revive button: the gameplay's own screen defaults
    // (a revive 1 s after each death) keep it going through the whole level.
    game_->links().screens = &standalone_screens_;
    if (from.empty()) {
        ok_ = game_->boot(scene);
    } else {
        ok_ = enter(scene, from, from_frames);
    }
    if (!ok_) {
        error_ = game_->scenes().last_error();
        // The fallback text keeps error() non-empty whenever ok() is false, even if the scene
        // loader left no message.
        if (error_.empty()) error_ = "the scene does not load";
    }
}

bool Session::enter(const std::string& scene, const std::string& from, int from_frames) {
    if (!game_->boot(from)) return false;
    // A negative count is raised to 0 first; cast directly, -1 would become an enormous unsigned
    // number of frames.
    game_->run_frames(static_cast<std::uint64_t>(std::max(from_frames, 0)));
    // Played as booting the level directly plays it: as that level's theme.
    if (const int theme = game::run_rules::theme_of_scene(scene); theme > 0) game_->run_state().started_theme = theme;
    if (!game_->scenes().load_now(scene)) return false;
    // Taken after the earlier scene's frames and before any of this one's; set_script adds it to
    // script frames. After a direct boot it stays 0.
    scene_start_ = game_->frames_run();
    return true;
}

Session::~Session() {
    // The game goes first, so what it logs while shutting down still meets a live capture and the
    // warning level; only then is the level put back to info.
    game_.reset();
    capture_.reset();
    spdlog::default_logger()->set_level(spdlog::level::info);
}

std::vector<std::string> Session::log_lines() const { return capture_->lines(); }

void Session::set_script(engine::InputScript script) {
    if (scene_start_ > 0) {
        // The game counts script frames from its own first frame.
        engine::InputScript shifted;
        for (engine::ScriptEvent e : script.events()) {
            // With 120 frames already run, a tap scripted for frame 30 is moved to game frame 150.
            e.frame += scene_start_;
            shifted.append(std::move(e));
        }
        script = std::move(shifted);
    }
    game_->set_input_script(std::move(script));
    // From here on step() ignores its `feed`, and nothing in the Session switches that back.
    scripted_ = true;
}

void Session::step(const std::function<void(engine::Input&)>& feed) {
    if (scripted_) {
        game_->step();
    } else {
        game_->step_with(feed);
    }
    // The first call closes the load's share of the log. enter() runs the earlier scene's frames
    // on the game directly, so they do not trip this flag, but complaints from that scene are in
    // the captured lines as well.
    if (!load_done_) {
        load_done_ = true;
        load_lines_ = capture_->lines();
    }
}

void Session::finish_load() {
    // This plays a real frame, so a script run started afterwards would count one frame behind the
    // script's own numbers.
    if (!load_done_) step();
}

namespace {

std::string fixed1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

/// The finish trigger and how the level tells that it was reached.
class Finish {
public:
    // Finds the object tagged LC and works out the x of its right edge: at x=100 with a box offset
    // of 1 and width 4, that is 100 + 1 + 2 = 103. Without a box the object's own x serves. The
    // collider pointer is borrowed from the world, so a Finish must not outlive the loaded scene.
    explicit Finish(engine::World& world) {
        if (GameObject* lc = world.find_with_tag("LC")) {
            collider_ = lc->get_component<engine::Collider2D>();
            right_ = lc->position().x;
            if (const auto* box = lc->get_component<engine::BoxCollider2D>()) {
                right_ += box->offset.x + box->size.x * 0.5f;
            }
        }
    }
    // Minus infinity is the mark for "no LC found"; an LC without a collider still exists but can
    // never be touched.
    bool exists() const { return right_ > -std::numeric_limits<float>::infinity(); }
    float right() const { return right_; }

    bool touched(const game::CatMovement& cat) const {
        return collider_ != nullptr && cat.circle() != nullptr && cat.circle()->is_touching(*collider_);
    }
    /// Without a HUD there is no screen to wait for: the touch is the finish.
    static bool screen_opened(const engine::World& world, bool& has_screen) {
        const game::InGameUIManager* hud = game::InGameUIManager::Instamce(world);
        // False both when there is no HUD and when the HUD has no Lc, so the caller can tell "no
        // screen" from "not open yet".
        has_screen = hud != nullptr && hud->Lc;
        return has_screen && hud->Lc->active_in_hierarchy();
    }
    static bool failed_screen_opened(const engine::World& world) {
        const game::InGameUIManager* hud = game::InGameUIManager::Instamce(world);
        return hud != nullptr && hud->Lf && hud->Lf->active_in_hierarchy();
    }

private:
    engine::Collider2D* collider_ = nullptr;
    float right_ = -std::numeric_limits<float>::infinity();
};

}  // namespace

RunResult run_solution(Session& s, engine::InputScript script, std::uint64_t max_frames) {
    RunResult r;
    for (const engine::ScriptEvent& e : script.events()) {
        // Read before the script is moved away and shifted, so these frames count from the scene's
        // first and match the indices of r.path.
        if (e.kind == engine::ScriptEvent::Kind::Tap) r.tap_frames.push_back(e.frame);
    }
    s.set_script(std::move(script));
    const Finish finish(s.game().world());
    if (!finish.exists()) {
        r.failure = "there is no finish (LC) to run to";
        return r;
    }
    float best_x = -std::numeric_limits<float>::infinity();
    std::uint64_t best_frame = 0;
    // Starts at minus infinity, unlike r.furthest_x, which starts at 0, so a cat at negative x is
    // still recorded.
    float furthest = best_x;
    r.path.reserve(static_cast<std::size_t>(max_frames));
    for (std::uint64_t f = 0; f < max_frames; ++f) {
        s.step();
        r.frames = f + 1;
        const game::CatMovement* cat = game::CatMovement::Instance(s.game().world());
        if (cat == nullptr) {
            r.failure = "the cat is gone (frame " + std::to_string(f) + ")";
            break;
        }
        const Vec2 p = cat->game_object().position().xy();
        r.path.push_back(p);
        if (p.x > furthest) {
            furthest = p.x;
            r.furthest_x = p.x;
            r.furthest = p;
        }
        // Tested before the finish, so dying on the frame of the touch, or while waiting for the
        // screen, fails the run.
        if (cat->deaths() > r.deaths) {
            r.deaths = cat->deaths();
            r.death_points.push_back(p);
            r.failure = "the solution dies at x=" + fixed1(p.x) + " (frame " + std::to_string(f) + ")";
            break;
        }
        // Latched on the first touch: the cat may leave the trigger again before the screen opens.
        if (!r.reached && finish.touched(*cat)) {
            r.reached = true;
            r.reach_frames = f + 1;
        }
        if (r.reached) {
            bool has_screen = false;
            if (Finish::screen_opened(s.game().world(), has_screen) || !has_screen) {
                r.completed = true;
                break;
            }
            if (Finish::failed_screen_opened(s.game().world())) {
                r.failure = "the level-failed screen opens at the finish";
                break;
            }
            // A touch at frame count 1000 allows the screen until 1180; at 1181 the run fails.
            if (r.frames - r.reach_frames > kScreenWaitFrames) {
                r.failure = "the cat touches LC but the level-complete screen never opens";
                break;
            }
            // Skips the checks below, since after the touch a cat may rightly stand still or run
            // on past LC.
            continue;
        }
        // One unit of slack past the right edge; with the edge at 103 the run fails once x exceeds
        // 104.
        if (p.x > finish.right() + 1.0f) {
            r.failure = "the cat passes LC at y=" + fixed1(p.y) + " without touching it (frame " + std::to_string(f) + ")";
            break;
        }
        // The mark moves only on a gain of more than half a unit, so jitter does not count as
        // progress. With the mark at x=40 on frame 600, a cat still at or below 40.5 on frame 1801
        // has stalled.
        if (p.x > best_x + 0.5f) {
            best_x = p.x;
            best_frame = f;
        } else if (f - best_frame > kStallFrames) {
            r.failure = "the solution stalls at x=" + fixed1(p.x) + " (frame " + std::to_string(f) + ")";
            break;
        }
    }
    if (!r.completed && r.failure.empty()) {
        r.failure = "the solution does not reach LC in " + std::to_string(max_frames / 60) + " s (furthest x=" +
                    fixed1(furthest) + ")";
    }
    return r;
}

RunResult run_naive(Session& s, std::uint64_t max_frames) {
    return run_pattern(s, TapPattern{kNaiveTapEvery, kNaiveHold}, max_frames);
}

std::string TapPattern::name() const {
    if (every == 0) return "no taps";
    return "a tap every " + std::to_string(every) + " frames held " + std::to_string(hold);
}

std::vector<TapPattern> held_still_patterns() {
    // Each hold is shorter than its interval: run_pattern lifts where f % every equals hold, which
    // a longer hold would never meet.
    return {{0, 0}, {30, 8}, {60, 8}, {60, 40}};  // the naive beat (45, 8) is run on its own
}

RunResult run_pattern(Session& s, const TapPattern& pattern, std::uint64_t max_frames) {
    RunResult r;
    const Finish finish(s.game().world());
    // The held-still watch: where the cat was when its current stretch in play began.
    std::uint64_t watch_from = 0;
    float watch_x = 0.0f;
    bool watching = false;
    for (std::uint64_t f = 0; f < max_frames; ++f) {
        // Also guards the modulo below against every = 0. Nothing happens in the first interval:
        // for 45/8 the presses fall on frames 45 and 90, the lifts on 53 and 98. Without this test
        // frame 8 would lift a finger that was never put down.
        const bool beat = pattern.every > 0 && f >= pattern.every;
        const bool press = beat && f % pattern.every == 0;
        const bool lift = beat && f > pattern.every && f % pattern.every == pattern.hold;
        if (press) r.tap_frames.push_back(f);
        // The session must have no script set, or step() would drop this input.
        s.step([&](engine::Input& in) {
            if (press) in.touch_began(0, engine::Input::kDefaultTapPoint);
            if (lift) in.touch_ended(0, engine::Input::kDefaultTapPoint);
        });
        r.frames = f + 1;
        const game::CatMovement* cat = game::CatMovement::Instance(s.game().world());
        if (cat == nullptr) break;
        const Vec2 p = cat->game_object().position().xy();
        // Frame 0 seeds the maximum, so a level starting at negative x is not measured against 0.
        if (f == 0 || p.x > r.furthest_x) {
            r.furthest_x = p.x;
            r.furthest = p;
        }
        if (cat->deaths() > r.deaths) {
            r.deaths = cat->deaths();
            r.death_points.push_back(cat->game_object().position().xy());
        }
        // The touch alone completes this run; no level-complete screen is awaited.
        if (finish.touched(*cat)) {
            r.reached = true;
            r.completed = true;
            r.reach_frames = f + 1;
            break;
        }
        // Dead, rewinding or carried (a door, a dash's wait) is not the level holding it, nor
        // is a tutorial page waiting for its press with the game frozen.
        const bool in_play = cat->enabled() && !cat->IsRewind && cat->body() != nullptr &&
                             cat->body()->body_type() == engine::BodyType::Dynamic &&
                             s.game().world().clock().time_scale() > 0.0f;
        // Restarts the watch when the cat leaves play, comes back into it, or gains enough ground.
        // Moving to and fro does not restart it: in play at x=20 from frame 300, a cat that has
        // not passed 20.5 by frame 420 is reported as held.
        if (!in_play || !watching || p.x > watch_x + kHeldGain) {
            watching = in_play;
            watch_from = f;
            watch_x = p.x;
        } else if (f - watch_from >= kHeldFrames && r.held.empty()) {
            r.held = pattern.name() + ": the cat is held still at x=" + fixed1(p.x) + ", y=" + fixed1(p.y) + " (frame " +
                     std::to_string(watch_from) + " on)";
            break;
        }
    }
    return r;
}

RaceResult run_race(Session& s, std::optional<engine::InputScript> script, std::uint64_t max_frames, int rewind_after) {
    RaceResult r;
    s.game().run_state().multiPlayerSelected = true;  // before the first frame's start-ups
    const bool player = script.has_value();
    if (player) s.set_script(std::move(*script));
    // Alone, nobody would close a tutorial page: the run is a player who has seen them.
    if (!player) s.game().prefs().set_int(game::keys::TUTOR, 5);
    const Finish finish(s.game().world());
    // Without a finish the result stays all zero, bot_present included, though no frame was run to
    // look for a bot.
    if (!finish.exists()) return r;
    bool was_rewinding = false;
    const engine::GameObject* checkpoint = nullptr;
    float checkpoint_x = 0.0f;
    bool rewound = false;
    for (std::uint64_t f = 0; f < max_frames; ++f) {
        s.step();
        game::BotController* bot = game::BotController::Instance(s.game().world());
        if (f == 0) r.bot_present = bot != nullptr;
        // Presence is decided on frame 0 alone; a bot that vanishes later does not end the race.
        if (!r.bot_present) break;
        // Once the bot has finished, its figures are frozen while the cat may still be running.
        if (bot != nullptr && r.bot_frames == 0) {
            const float x = bot->game_object().position().x;
            r.bot_furthest_x = std::max(r.bot_furthest_x, x);
            // Counts the start of a rewind, not each frame it lasts.
            if (bot->IsRewind && !was_rewinding) ++r.bot_deaths;
            was_rewinding = bot->IsRewind;
            if (bot->finished()) r.bot_frames = f + 1;
            // Compares with the last checkpoint seen, so one that stays active over many frames
            // counts once.
            if (!bot->finished() && bot->ActiveCheckpoint.get() != checkpoint) {
                checkpoint = bot->ActiveCheckpoint.get();
                if (checkpoint != nullptr) {
                    ++r.bot_checkpoints;
                    checkpoint_x = checkpoint->position().x;
                }
            }
            // Clear of the checkpoint's trigger, so the rewind comes back to this one.
            if (!rewound && rewind_after > 0 && r.bot_checkpoints == rewind_after && !bot->finished() &&
                !bot->IsRewind && !bot->riding() && x > checkpoint_x + 3.0f) {
                // After the rewind the bot passes this same spot with the same checkpoint count;
                // without the flag it would be made to die again and again.
                rewound = true;
                bot->NinjaDies();
            }
        }
        // Here the bot's arrival settles the run, even if a scripted cat is still on its way.
        if (rewind_after > 0 && r.bot_frames > 0) break;
        const game::CatMovement* cat = game::CatMovement::Instance(s.game().world());
        if (player && r.cat_frames == 0 && cat != nullptr && cat->finished()) r.cat_frames = f + 1;
        if (r.bot_frames > 0 && (!player || r.cat_frames > 0)) break;
    }
    return r;
}

}  // namespace levelcheck
