// The game's levels as the game runs them, in one binary so the ratios come from one run.
//
// The goal's figure is the engine's physics step against raw Box2D doing the same Box2D work:
//  - engine side: PhysicsWorld::fixed_step alone, timed inside the engine run
//    (PhysicsWorld::set_step_timing): the sync of moved transforms to bodies, b2World::Step,
//    the write-back of poses to transforms, and building and dispatching the contact events
//    (calling the components' hooks; the time inside the hooks is the game's own work, taken
//    off and shown as `hooks_us`). Components' fixed_update, update and late_update, the
//    other systems, the scene manager and the frame loop are outside it.
//  - raw side: a bare b2World's Step, plus the teleports (SetTransform) the replay makes
//    where the engine's sync teleported (rawmirror::Replay::step_seconds).
// Both sides read the same clock around each step; whole-frame figures are separate counters.
//
//  - BM_EngineStep_f1: one whole game frame of f1 (a headless Game on a 0.02 s frame, so
//    each frame is exactly one step: components' fixed_update, the physics step, then the
//    frame's update / late_update and the systems). Drawing is switched off
//    (World::set_rendering(false)). The cat runs on the first ground strip; before it
//    reaches the end it is put back to its start (outside the timed region), so every step
//    is normal running.
//  - BM_RawBox2D_f1: the same bodies and fixtures, copied from the b2World the engine built
//    for f1, in a bare b2World stepped with the same step length and iterations; the cat
//    body gets the same running force each step and the same put-backs. Its movers only
//    turn round every 2 s (the engine's ease in and out): a close copy, not the same work;
//    the whole-level comparison below replays what the engine's world did.
//  - BM_EngineOverRaw_f1: the two above taking turns, 50 steps each; `ratio` is the physics
//    step's median turn (hooks taken off) over the raw step's, `frame_ratio` the whole frame's.
//  - BM_Headless10000Frames_f1: 10,000 frames of f1 at 1/60 s on the real headless path
//    (app::run_headless_frames: null renderer, nothing drawn, no input), timed as a whole;
//    booting is not timed (boot_ms). frames_per_s / 60 is the × real time figure (goal 2000).
//  - BM_Headless10000FramesDrawn_f1: the same with every frame drawn into the null renderer
//    (drawn_frames_per_s), for the drawing bookkeeping's share.
//  - BM_DrawFrame_f1: one frame of f1 drawn through the render system and the null
//    renderer, the world not stepped (the drawing side of a headless frame).
//  - BM_LevelEngineOverRaw/<level>, for every level with a solution: the whole level from
//    start to finish by its solution's taps, every level object awake (pickups, checkpoints,
//    pad, door, hazards, platforms, HUD), drawing off, against a bare b2World that replays
//    what the level's b2World did in an untimed first run (raw_mirror.h): the same bodies,
//    joints, bodies made and removed, movers and spinners moving by velocity, the cat's body
//    every awake dynamic body (the cat, wheels turned by gameplay torque) steered along its
//    engine twin's path. Whole runs take turns. `ratio` is the median run's physics step
//    over the median run's raw step, per step (the goal's figure); `frame_us` and
//    `frame_ratio` are the engine's whole frame, against the raw replay's whole loop.
// The last lines give engine / raw for f1, the table of every level against the goal (1.2)
// and the 10,000-frame time against its target.
#include "app/game.h"
#include "app/headless.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/graphics/render_system.h"
#include "engine/input/input_script.h"
#include "engine/physics/physics.h"
#include "gameplay/gameplay.h"
#include "level_objects/level_objects.h"
#include "persistence/persistence.h"
#include "raw_mirror.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kStep = 0.02;          // s: the clock's fixed step, one per frame
constexpr int kWarmupFrames = 100;      // the cat lands and reaches its top running force
constexpr float kRestartX = 100.0f;     // units; the first ground strip ends at x = 110
constexpr int kMoverFlipSteps = 100;    // the level's shuttle turns every 2 s (period 4 s)
constexpr std::uint64_t kLongRunFrames = 10000;
constexpr double kHeadlessGoal = 2000.0;  // × real time, in-process

/// A headless game on f1, or nullptr (with the loader's error printed) when it fails.
std::unique_ptr<app::Game> boot_f1(double frame_time) {
    app::GameConfig cfg;
    cfg.frame_time = frame_time;
    auto g = std::make_unique<app::Game>(std::move(cfg));
    if (!g->boot("f1") || game::CatMovement::Instance(g->world()) == nullptr ||
        game::CatMovement::Instance(g->world())->body() == nullptr) {
        std::fprintf(stderr, "level_bench: f1 did not boot with a cat: %s\n", g->scenes().last_error().c_str());
        return nullptr;
    }
    // A player who has seen the tutorial pages: with no input, a page would freeze the run
    // and the figures would time a game standing still.
    g->prefs().set_int(game::keys::TUTOR, game::Tutorial::kMaxPages);
    return g;
}

/// f1 on a one-step frame with drawing off, warmed up until the cat runs.
struct EngineLevel {
    std::unique_ptr<app::Game> game;
    game::CatMovement* cat = nullptr;
    float start_x = 0.0f;

    bool boot() {
        game.reset();
        game = boot_f1(kStep);
        if (!game) return false;
        game->world().set_rendering(false);
        cat = game::CatMovement::Instance(game->world());
        start_x = cat->game_object().position().x;
        game->run_frames(kWarmupFrames);
        return alive();
    }
    bool alive() const {
        return game::CatMovement::Instance(game->world()) == cat && cat->enabled() && !cat->IsRewind && cat->deaths() == 0 &&
               cat->game_object().position().y > -1.0f;
    }
    bool needs_put_back() const { return cat->game_object().position().x > kRestartX; }
    void put_back() {
        engine::GameObject& o = cat->game_object();
        const engine::Vec3 p = o.position();
        o.set_position({start_x, p.y, p.z});
    }
};

/// A bare b2World holding copies of every body and fixture of another one.
struct RawLevel {
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* cat = nullptr;
    std::vector<b2Body*> kinematic;
    float run_factor = 0.0f;  // the cat's PlayerStartSpeed: force = factor * dt
    float max_factor = 0.0f;
    float start_x = 0.0f;
    int bodies = 0;
    int fixtures = 0;

    void copy_from(const b2World& src, const b2Body* src_cat) {
        world.SetGravity(src.GetGravity());
        for (const b2Body* b = src.GetBodyList(); b != nullptr; b = b->GetNext()) {
            const b2BodyDef def = rawmirror::body_def_of(b);
            b2Body* copy = world.CreateBody(&def);
            ++bodies;
            for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();  // CreateFixture copies it
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.density = f->GetDensity();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                copy->CreateFixture(&fd);
                ++fixtures;
            }
            if (def.type == b2_dynamicBody) {
                b2MassData md;
                b->GetMassData(&md);
                copy->SetMassData(&md);
            }
            if (b == src_cat) cat = copy;
            if (def.type == b2_kinematicBody) kinematic.push_back(copy);
        }
    }

    void step(int n) {
        // As CatMovement: the running force factor grows by 1500/s up to its limit.
        const float dt = static_cast<float>(kStep);
        if (run_factor <= max_factor) run_factor += 1500.0f * dt;
        cat->ApplyForceToCenter(b2Vec2(run_factor * dt, 0.0f), true);
        if (n % kMoverFlipSteps == 0) {
            for (b2Body* k : kinematic) k->SetLinearVelocity(-k->GetLinearVelocity());
        }
        world.Step(dt, 8, 3);
    }
    bool needs_put_back() const { return cat->GetPosition().x > kRestartX; }
    void put_back() {
        // As the engine's transform sync does for a moved object: pose set, velocity kept.
        cat->SetTransform(b2Vec2(start_x, cat->GetPosition().y), cat->GetAngle());
        cat->SetAwake(true);
    }
};

/// Copies the engine level's b2World into raw, with the cat's running force factor.
bool copy_level(const EngineLevel& level, RawLevel& raw, std::string& why) {
    engine::PhysicsWorld* physics = level.game->world().system<engine::PhysicsWorld>();
    if (physics == nullptr) {
        why = "the game has no PhysicsWorld";
        return false;
    }
    if (physics->native().GetJointCount() != 0) {
        why = "f1 has joints; the copy does not make them";
        return false;
    }
    raw.copy_from(physics->native(), level.cat->body()->native());
    raw.run_factor = level.cat->PlayerStartSpeed;
    raw.max_factor = level.cat->PlayerMaxSpeed;
    raw.start_x = level.start_x;
    if (raw.cat == nullptr) {
        why = "the cat's body was not found in the copy";
        return false;
    }
    return true;
}

/// One engine step with the keep-running checks in front; false when f1 cannot boot again.
/// `pause` and `resume` bracket the untimed put-backs and re-boots.
template <typename Pause, typename Resume>
bool engine_step(EngineLevel& level, std::int64_t& put_backs, std::int64_t& reboots, Pause&& pause, Resume&& resume) {
    if (level.needs_put_back() || !level.alive()) {
        pause();
        if (!level.alive()) {
            ++reboots;
            if (!level.boot()) return false;
        } else {
            ++put_backs;
            level.put_back();
        }
        resume();
    }
    level.game->run_frames(1);
    return true;
}

template <typename Pause, typename Resume>
void raw_step(RawLevel& raw, int n, std::int64_t& put_backs, Pause&& pause, Resume&& resume) {
    if (raw.needs_put_back()) {
        pause();
        ++put_backs;
        raw.put_back();
        resume();
    }
    raw.step(n);
}

void BM_EngineStep_f1(benchmark::State& state) {
    EngineLevel level;
    if (!level.boot()) {
        state.SkipWithError("f1 did not boot, or the cat died while warming up");
        return;
    }
    std::int64_t put_backs = 0;
    std::int64_t reboots = 0;
    for (auto _ : state) {
        if (!engine_step(level, put_backs, reboots, [&] { state.PauseTiming(); }, [&] { state.ResumeTiming(); })) {
            state.SkipWithError("f1 did not boot again");
            break;
        }
    }
    engine::PhysicsWorld* physics = level.game->world().system<engine::PhysicsWorld>();
    state.counters["put_backs"] = static_cast<double>(put_backs);
    state.counters["reboots"] = static_cast<double>(reboots);
    state.counters["cat_speed"] = level.cat->body()->velocity().x;
    state.counters["objects"] = static_cast<double>(level.game->world().object_count());
    state.counters["b2_bodies"] = physics ? physics->native().GetBodyCount() : 0;
}

// Boots f1 and copies its bodies into a raw world; skips the benchmark when either fails.
bool prepare(benchmark::State& state, EngineLevel& level, RawLevel& raw) {
    std::string why;
    if (!level.boot()) {
        state.SkipWithError("f1 did not boot, or the cat died while warming up");
        return false;
    }
    if (!copy_level(level, raw, why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

void BM_RawBox2D_f1(benchmark::State& state) {
    RawLevel raw;
    {
        EngineLevel level;
        if (!prepare(state, level, raw)) return;
    }
    int n = 0;
    std::int64_t put_backs = 0;
    for (auto _ : state) raw_step(raw, ++n, put_backs, [&] { state.PauseTiming(); }, [&] { state.ResumeTiming(); });
    state.counters["put_backs"] = static_cast<double>(put_backs);
    state.counters["cat_speed"] = raw.cat->GetLinearVelocity().x;
    state.counters["b2_bodies"] = raw.bodies;
    state.counters["b2_fixtures"] = raw.fixtures;
}

/// Both of the above taking turns in batches, so a busy machine slows both alike.
void BM_EngineOverRaw_f1(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 50;  // steps per turn
    EngineLevel level;
    RawLevel raw;
    if (!prepare(state, level, raw)) return;
    // Per-turn times: their medians shrug off the bursts of other work on a shared machine.
    std::vector<double> engine_turns;
    std::vector<double> raw_turns;
    double engine_total = 0.0;
    double raw_total = 0.0;
    Clock::time_point t0;
    double turn = 0.0;  // seconds measured in the current turn
    auto pause = [&] { turn += std::chrono::duration<double>(Clock::now() - t0).count(); };
    auto resume = [&] { t0 = Clock::now(); };
    std::int64_t put_backs = 0;
    std::int64_t reboots = 0;
    int n = 0;
    std::vector<double> step_turns;  // the physics step's share of the engine turns
    for (auto _ : state) {
        engine::PhysicsWorld* physics = level.game->world().system<engine::PhysicsWorld>();
        physics->set_step_timing(true);
        const double step_before = physics->step_seconds() - physics->hook_seconds();
        const std::int64_t reboots_before = reboots;
        turn = 0.0;
        t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            if (!engine_step(level, put_backs, reboots, pause, resume)) {
                state.SkipWithError("f1 did not boot again");
                return;
            }
        }
        pause();
        const double engine_turn = turn;
        if (reboots == reboots_before) step_turns.push_back(physics->step_seconds() - physics->hook_seconds() - step_before);
        turn = 0.0;
        t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) raw_step(raw, ++n, put_backs, pause, resume);
        pause();
        engine_turns.push_back(engine_turn);
        raw_turns.push_back(turn);
        engine_total += engine_turn;
        raw_total += turn;
        state.SetIterationTime(engine_turn + turn);
    }
    if (engine_turns.empty()) return;
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double per_step = 1e6 / kBatch;  // seconds per turn -> microseconds per step
    const double engine_us = median(engine_turns) * per_step;
    const double raw_us = median(raw_turns) * per_step;
    state.counters["frame_us"] = engine_us;
    state.counters["raw_us"] = raw_us;
    state.counters["frame_ratio"] = raw_us > 0.0 ? engine_us / raw_us : 0.0;
    if (!step_turns.empty()) {
        const double step_us = median(step_turns) * per_step;
        state.counters["engine_us"] = step_us;
        state.counters["ratio"] = raw_us > 0.0 ? step_us / raw_us : 0.0;
    }
    state.counters["ratio_of_means"] = raw_total > 0.0 ? engine_total / raw_total : 0.0;
    state.counters["reboots"] = static_cast<double>(reboots);
}

// `drawn` false is the headless run as catrun makes it (app::run_headless_frames: nothing
// drawn without a screenshot); true keeps drawing into the null renderer every frame.
void headless_long_run(benchmark::State& state, bool drawn) {
    std::uint64_t frames = 0;
    double boot_s = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto boot_start = std::chrono::steady_clock::now();
        std::unique_ptr<app::Game> g = boot_f1(1.0 / 60.0);
        boot_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - boot_start).count();
        if (!g) {
            state.SkipWithError("f1 did not boot");
            break;
        }
        state.ResumeTiming();
        if (drawn) {
            g->run_frames(kLongRunFrames);
        } else {
            app::run_headless_frames(*g, kLongRunFrames, false);
        }
        state.PauseTiming();
        frames = g->frames_run();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["boot_ms"] = state.iterations() > 0 ? boot_s * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
    // scripts/bench reads every frames_per_s as an in-process headless figure: the drawn run,
    // which no headless process makes, names its rate apart.
    state.counters[drawn ? "drawn_frames_per_s" : "frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Headless10000Frames_f1(benchmark::State& state) { headless_long_run(state, false); }
void BM_Headless10000FramesDrawn_f1(benchmark::State& state) { headless_long_run(state, true); }

// One drawn frame of f1 a second into the run (sky, parallax layers, ground, pickups, the
// cat, the HUD under it): the render system's pass over its sprites and particles and the
// null renderer's sort, without stepping the world.
void BM_DrawFrame_f1(benchmark::State& state) {
    std::unique_ptr<app::Game> g = boot_f1(1.0 / 60.0);
    engine::RenderSystem* rs = g ? g->world().system<engine::RenderSystem>() : nullptr;
    if (rs == nullptr) {
        state.SkipWithError("f1 did not boot with a render system");
        return;
    }
    g->run_frames(60);
    for (auto _ : state) {
        rs->render();
        g->renderer().end_frame();
    }
    state.counters["sprites"] = static_cast<double>(g->renderer().last_frame().size());
}

/// Every level with a committed solution, in name order.
std::vector<std::string> solved_levels() {
    std::vector<std::string> names;
    const std::filesystem::path dir = app::Game::default_assets_dir() + "/scenes";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = e.path().filename().string();
        const std::string suffix = ".solution.txt";
        if (file.size() > suffix.size() && file.ends_with(suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// A level's solution as an input script, or nullopt (with the reason printed).
std::optional<engine::InputScript> solution_of(const std::string& level) {
    std::string error;
    const std::string file = app::Game::default_assets_dir() + "/scenes/" + level + ".solution.txt";
    auto script = engine::InputScript::load(file, error);
    if (!script) std::fprintf(stderr, "level_bench: %s: %s\n", file.c_str(), error.c_str());
    return script;
}

/// A headless game on `level` at the game's own frame (the solutions' frame), drawing off,
/// replaying the level's solution.
std::unique_ptr<app::Game> boot_solved(const std::string& level, const engine::InputScript& script) {
    app::GameConfig cfg;
    auto g = std::make_unique<app::Game>(std::move(cfg));
    if (!g->boot(level) || game::CatMovement::Instance(g->world()) == nullptr ||
        game::CatMovement::Instance(g->world())->body() == nullptr ||
        g->world().system<engine::PhysicsWorld>() == nullptr) {
        std::fprintf(stderr, "level_bench: %s did not boot with a cat: %s\n", level.c_str(), g->scenes().last_error().c_str());
        return nullptr;
    }
    g->world().set_rendering(false);
    g->set_input_script(script);
    return g;
}

/// Where the run ends: the cat touches the finish (LC) or is past it.
struct FinishLine {
    engine::Collider2D* collider = nullptr;
    float right = 0.0f;
    explicit FinishLine(engine::World& world) {
        if (engine::GameObject* lc = world.find_with_tag("LC")) {
            collider = lc->get_component<engine::Collider2D>();
            right = lc->position().x;
            if (const auto* box = lc->get_component<engine::BoxCollider2D>()) right += box->offset.x + box->size.x * 0.5f;
        }
    }
    bool reached(const game::CatMovement& cat) const {
        if (collider == nullptr) return true;
        return (cat.circle() != nullptr && cat.circle()->is_touching(*collider)) || cat.game_object().position().x > right + 1.0f;
    }
};

constexpr std::uint64_t kLevelFrameCap = 150 * 60;
// The engine's solver iterations (PhysicsWorld's defaults, which the game keeps).
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;  // no level takes longer than 150 s

/// The recorded untimed run of a level: how many frames it takes and what its b2World did.
struct LevelRecording {
    std::uint64_t frames = 0;
    std::uint64_t steps = 0;
    rawmirror::Recording raw;
};

std::optional<LevelRecording> record_level(const std::string& level, const engine::InputScript& script) {
    std::unique_ptr<app::Game> g = boot_solved(level, script);
    if (!g) return std::nullopt;
    engine::PhysicsWorld* physics = g->world().system<engine::PhysicsWorld>();
    game::CatMovement* cat = game::CatMovement::Instance(g->world());
    rawmirror::Recorder rec;
    rec.start(physics->native(), g->world().clock().fixed_delta);
    const FinishLine finish(g->world());
    LevelRecording out;
    while (out.frames < kLevelFrameCap) {
        g->step();
        ++out.frames;
        rec.after_frame(physics->native(), physics->step_count());
        cat = game::CatMovement::Instance(g->world());
        if (cat == nullptr || finish.reached(*cat)) break;
    }
    if (cat == nullptr || out.frames >= kLevelFrameCap) {
        std::fprintf(stderr, "level_bench: the solution of %s does not reach the finish\n", level.c_str());
        return std::nullopt;
    }
    out.steps = physics->step_count();
    out.raw = rec.take();
    return out;
}

/// What one engine run of a level took: the physics system's fixed steps alone and the
/// whole frames around them, s; b2_ms is the time Box2D's own profile gives its steps.
struct EngineRun {
    double step_s = 0.0;  // the hooks' share taken off
    double hook_s = 0.0;  // in the components' contact and trigger hooks
    double frame_s = 0.0;
    double b2_ms = 0.0;
};

/// One timed engine run of the recorded number of frames (the boot is not timed).
std::optional<EngineRun> engine_level_run(const std::string& level, const engine::InputScript& script, std::uint64_t frames) {
    std::unique_ptr<app::Game> g = boot_solved(level, script);
    if (!g) return std::nullopt;
    engine::PhysicsWorld* physics = g->world().system<engine::PhysicsWorld>();
    physics->set_step_timing(true);
    std::uint64_t steps = physics->step_count();
    EngineRun out;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::uint64_t f = 0; f < frames; ++f) {
        g->step();
        if (physics->step_count() != steps) {
            steps = physics->step_count();
            out.b2_ms += physics->native().GetProfile().step;
        }
    }
    out.frame_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.hook_s = physics->hook_seconds();
    out.step_s = physics->step_seconds() - out.hook_s;
    return out;
}

/// A whole level from the start to the finish by its solution, every level object awake
/// (pickups, checkpoints, pad, door, hazards, platforms, HUD), drawing off, against a bare
/// b2World replaying what the level's b2World did (see raw_mirror.h). The two take turns,
/// whole runs each. `ratio` (the goal's figure) is the engine's physics step over the raw
/// world's step, median run against median run, per step; `frame_ratio` is the engine's
/// whole frame over the raw replay's whole loop.
void BM_LevelEngineOverRaw(benchmark::State& state, const std::string& level) {
    const auto script = solution_of(level);
    if (!script) {
        state.SkipWithError("no solution");
        return;
    }
    const auto rec = record_level(level, *script);
    if (!rec) {
        state.SkipWithError("the solution does not finish the level");
        return;
    }
    std::vector<double> engine_steps;
    std::vector<double> engine_frames;
    std::vector<double> engine_hooks;
    std::vector<double> raw_steps;
    std::vector<double> raw_runs;
    std::vector<double> engine_b2_ms;  // Box2D's own step profile: is the Box2D work the same?
    std::vector<double> raw_b2_ms;
    std::uint64_t put_backs = 0;
    int raw_bodies = 0;
    for (auto _ : state) {
        const auto engine = engine_level_run(level, *script, rec->frames);
        if (!engine) {
            state.SkipWithError("the level did not boot again");
            return;
        }
        engine_b2_ms.push_back(engine->b2_ms);
        rawmirror::Replay raw(rec->raw);
        raw_bodies = raw.body_count();
        const double raw_s = raw.run(kVelocityIterations, kPositionIterations);
        raw_b2_ms.push_back(raw.b2_ms());
        put_backs = raw.put_backs();
        engine_steps.push_back(engine->step_s);
        engine_frames.push_back(engine->frame_s);
        engine_hooks.push_back(engine->hook_s);
        raw_steps.push_back(raw.step_seconds());
        raw_runs.push_back(raw_s);
        state.SetIterationTime(engine->step_s + raw.step_seconds());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double steps = static_cast<double>(std::max<std::uint64_t>(rec->steps, 1));
    const double raw_step_count = static_cast<double>(std::max<std::size_t>(rec->raw.steps.size(), 1));
    const double engine_us = median(engine_steps) * 1e6 / steps;
    const double raw_us = median(raw_steps) * 1e6 / raw_step_count;
    const double frame_us = median(engine_frames) * 1e6 / steps;
    const double raw_run_us = median(raw_runs) * 1e6 / raw_step_count;
    state.counters["steps"] = static_cast<double>(rec->steps);
    state.counters["engine_us"] = engine_us;
    state.counters["raw_us"] = raw_us;
    state.counters["ratio"] = raw_us > 0.0 ? engine_us / raw_us : 0.0;
    state.counters["hooks_us"] = median(engine_hooks) * 1e6 / steps;
    state.counters["frame_us"] = frame_us;
    state.counters["frame_ratio"] = raw_run_us > 0.0 ? frame_us / raw_run_us : 0.0;
    state.counters["b2_bodies"] = raw_bodies;
    state.counters["engine_b2_us"] = median(engine_b2_ms) * 1e3 / steps;
    state.counters["raw_b2_us"] = median(raw_b2_ms) * 1e3 / raw_step_count;
    state.counters["made"] = static_cast<double>(rec->raw.bodies_made);
    state.counters["moved_static"] = static_cast<double>(rec->raw.static_moves);
    state.counters["put_backs"] = static_cast<double>(put_backs);
}

// A level played headless by its solution, on the real headless path (nothing drawn), from
// its first frame to the frame its cat reaches the finish (found in an untimed run first):
// the game's own frame while it is played, where the 10,000-frame run of f1 without input
// spends most of its frames on the screen after the cat's fall. Booting is not timed.
void BM_HeadlessSolution(benchmark::State& state, const std::string& level) {
    const std::optional<engine::InputScript> script = solution_of(level);
    if (!script) {
        state.SkipWithError("no solution");
        return;
    }
    const std::optional<LevelRecording> rec = record_level(level, *script);
    if (!rec) {
        state.SkipWithError("the solution does not reach the finish");
        return;
    }
    if (rec->frames < 60) {
        state.SkipWithError("no finish line to run to");  // endless: its run never ends
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<app::Game> g = boot_solved(level, *script);
        if (!g) {
            state.SkipWithError("the level did not boot");
            break;
        }
        state.ResumeTiming();
        app::run_headless_frames(*g, rec->frames, false);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(rec->frames);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(rec->frames), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_EngineStep_f1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBox2D_f1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineOverRaw_f1)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_DrawFrame_f1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Headless10000Frames_f1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Headless10000FramesDrawn_f1)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Console output plus the ratios against the targets at the end.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark, else its one run.
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && medians_.count(name) == 0) {
                times_[name] = r.GetAdjustedRealTime();
                counters_[name] = r.counters;
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[name] = r.GetAdjustedRealTime();
                counters_[name] = r.counters;
                medians_.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto eng = times_.find("BM_EngineStep_f1");
        const auto raw = times_.find("BM_RawBox2D_f1");
        if (eng != times_.end() && raw != times_.end() && raw->second > 0.0) {
            std::printf("f1 whole frame / raw step = %.2f: engine %.2f us, raw %.2f us per step\n",
                        eng->second / raw->second, eng->second, raw->second);
        }
        if (const auto turns = counters_.find("BM_EngineOverRaw_f1"); turns != counters_.end()) {
            const auto& c = turns->second;
            if (c.count("frame_ratio") != 0 && c.count("frame_us") != 0 && c.count("raw_us") != 0) {
                std::printf("f1 whole frame / raw step, taking turns = %.2f: engine %.2f us, raw %.2f us per step\n",
                            c.at("frame_ratio").value, c.at("frame_us").value, c.at("raw_us").value);
            }
            if (c.count("ratio") != 0 && c.count("engine_us") != 0) {
                std::printf("f1 physics step / raw step, taking turns = %.2f (goal <= 1.20): engine %.2f us, raw %.2f us per step\n",
                            c.at("ratio").value, c.at("engine_us").value, c.at("raw_us").value);
            }
        }
        print_levels();
        if (const auto run = counters_.find("BM_Headless10000Frames_f1"); run != counters_.end()) {
            if (const auto fps = run->second.find("frames_per_s"); fps != run->second.end()) {
                std::printf("f1 headless, 10000 frames: %.0fx real time (goal >= %.0fx)\n", fps->second.value / 60.0,
                            kHeadlessGoal);
            }
        }
    }

private:
    /// The whole-level table: every level's ratio, then the median and the worst.
    void print_levels() const {
        std::vector<std::pair<double, std::string>> ratios;
        std::printf("whole level by its solution, engine physics step / raw b2World step (goal <= %.2f on every level):\n", kGoal);
        for (const auto& [name, c] : counters_) {
            const std::string prefix = "BM_LevelEngineOverRaw/";
            if (!name.starts_with(prefix) || c.count("ratio") == 0) continue;
            const double r = c.at("ratio").value;
            if (!(r > 0.0)) continue;
            ratios.push_back({r, name.substr(prefix.size())});
            std::printf("  %-4s %5.2f  engine step %6.2f us, raw step %6.2f us, %5.0f steps; hooks %5.2f us; whole frame %6.2f us (%.2fx the raw loop)%s\n",
                        ratios.back().second.c_str(), r, c.at("engine_us").value, c.at("raw_us").value, c.at("steps").value,
                        c.at("hooks_us").value, c.at("frame_us").value, c.at("frame_ratio").value, r > kGoal ? "  over the goal" : "");
        }
        if (ratios.empty()) return;
        std::sort(ratios.begin(), ratios.end());
        const auto& worst = ratios.back();
        std::printf("levels %zu: median %.2f, best %.2f (%s), worst %.2f (%s); %zu over the goal; goal <= %.2f\n", ratios.size(),
                    ratios[ratios.size() / 2].first, ratios.front().first, ratios.front().second.c_str(), worst.first,
                    worst.second.c_str(),
                    static_cast<std::size_t>(std::count_if(ratios.begin(), ratios.end(),
                                                           [](const auto& r) { return r.first > kGoal; })),
                    kGoal);
    }

    static constexpr double kGoal = 1.2;  // engine step over raw Box2D
    std::map<std::string, double> times_;
    std::map<std::string, benchmark::UserCounters> counters_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::log::init({}, true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const std::string& level : solved_levels()) {
        benchmark::RegisterBenchmark(("BM_LevelEngineOverRaw/" + level).c_str(), BM_LevelEngineOverRaw, level)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
    for (const std::string& level : solved_levels()) {
        benchmark::RegisterBenchmark(("BM_HeadlessSolution/" + level).c_str(), BM_HeadlessSolution, level)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
