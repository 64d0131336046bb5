// Load time of the largest level scene (the biggest assets/scenes/<f|c|s|l><number>.json by
// bytes, picked when the binary starts), with what the bare libraries cost for the same data,
// in one run so the figures compare:
//  - BM_SceneLoad_<level>: one load as the game does it, headless. A headless Game is booted
//    on the level once; each iteration then loads the level again with SceneManager::load_now,
//    which runs the very apply() a queued load runs at a frame end: find the file, read it,
//    parse it, build every object and component (physics bodies, sprites, UI), tear down
//    the running copy and awaken the new one (awake / on_enable of everything). The
//    teardown is timed too because every load in the game replaces a scene and the player
//    waits for both. The frame after it (every start() plus one physics step) is timed
//    apart as first_frame_ms: it belongs to playing, and it is what a reader asks about
//    next. Loads here are warm (file in the page cache, templates already read); boot_ms
//    is the first, cold load of a fresh game, sound service included.
//  - BM_RawJsonParse_<level>: nlohmann::json::parse of the same bytes (the templates the
//    scene shares are read once per run, as in the game, so their bytes are not counted).
//  - BM_RawBox2dBuild_<level>: a b2World with one b2Body and one fixture per active,
//    enabled collider of the scene's data with its templates filled in (placed and sized as
//    the data says), made and destroyed.
// The last line sets the load against its 20 ms target and shows what the engine adds on top
// of the two bare costs.
#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "gameplay/gameplay.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr double kTargetMs = 20.0;  // ms: the longest a level load may take
constexpr double kStep = 0.02;      // s: frame length, one physics step a frame
constexpr float kMinHalfExtent = 0.005f;  // units: the smallest half size or radius made

struct LevelFile {
    std::string name;  // file stem, as the scene manager names it
    std::string path;
    std::string prefabs_dir;  // where its templates ("prefab": "Level/Cat") are
    std::uintmax_t bytes = 0;
};

/// A level is one theme letter and a number: f1, c12, s3, l40.
bool is_level_name(const std::string& stem) {
    if (stem.size() < 2 || std::string("fcsl").find(stem[0]) == std::string::npos) return false;
    return std::all_of(stem.begin() + 1, stem.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::optional<LevelFile> largest_level(const std::string& scenes_dir) {
    std::optional<LevelFile> best;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scenes_dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string stem = e.path().stem().string();
        if (!is_level_name(stem)) continue;
        const std::uintmax_t bytes = e.file_size(ec);
        if (ec) continue;
        // Ties go to the lower name, so two runs on the same files pick the same level.
        if (!best || bytes > best->bytes || (bytes == best->bytes && stem < best->name)) {
            best = LevelFile{stem, e.path().string(), (e.path().parent_path().parent_path() / "prefabs").string(), bytes};
        }
    }
    return best;
}

std::optional<std::string> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// --- the engine's load ------------------------------------------------------------------------

void scene_load(benchmark::State& state, const LevelFile& level) {
    app::GameConfig cfg;
    cfg.frame_time = kStep;
    auto g = std::make_unique<app::Game>(std::move(cfg));
    const auto boot_start = Clock::now();
    const bool booted = g->boot(level.name);
    const double boot_s = seconds_since(boot_start);
    if (!booted) {
        const std::string why = "'" + level.name + "' did not load: " + g->scenes().last_error();
        state.SkipWithError(why.c_str());
        return;
    }
    // Drawing is not loading: the frames after a load only run the simulation.
    g->world().set_rendering(false);
    g->run_frames(1);
    engine::SceneManager& scenes = g->scenes();
    std::vector<double> loads;
    std::vector<double> first_frames;
    std::size_t objects_after_first = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool ok = scenes.load_now(level.name);
        const double load_s = seconds_since(t0);
        const auto t1 = Clock::now();
        g->run_frames(1);
        const double frame_s = seconds_since(t1);
        if (!ok) {
            const std::string why = "'" + level.name + "' did not load again: " + scenes.last_error();
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(load_s);
        loads.push_back(load_s);
        first_frames.push_back(frame_s);
        objects = g->world().object_count();
        if (objects_after_first == 0) objects_after_first = objects;
    }
    engine::PhysicsWorld* physics = g->world().system<engine::PhysicsWorld>();
    int fixtures = 0;
    if (physics != nullptr) {
        for (const b2Body* b = physics->native().GetBodyList(); b != nullptr; b = b->GetNext()) {
            for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) ++fixtures;
        }
    }
    state.counters["ms_per_load"] = median(loads) * 1000.0;
    state.counters["first_frame_ms"] = median(first_frames) * 1000.0;
    state.counters["boot_ms"] = boot_s * 1000.0;
    state.counters["objects"] = static_cast<double>(objects);
    // Anything a load leaves behind would show here as growth from load to load.
    state.counters["objects_growth"] = static_cast<double>(objects) - static_cast<double>(objects_after_first);
    state.counters["b2_bodies"] = physics ? physics->native().GetBodyCount() : 0;
    state.counters["b2_fixtures"] = fixtures;
    state.counters["kbytes"] = static_cast<double>(level.bytes) / 1024.0;
}

// --- bare nlohmann-json ------------------------------------------------------------------------

void raw_json_parse(benchmark::State& state, const LevelFile& level) {
    const std::optional<std::string> bytes = read_bytes(level.path);
    if (!bytes) {
        state.SkipWithError("the scene file could not be read");
        return;
    }
    std::vector<double> parses;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        json j = json::parse(*bytes, nullptr, false);
        benchmark::DoNotOptimize(j);
        if (j.is_discarded()) {
            state.SkipWithError("the scene file is not valid JSON");
            return;
        }
        // Freeing the tree is part of what a parse costs a load (the engine drops it too).
        j = json();
        const double s = seconds_since(t0);
        state.SetIterationTime(s);
        parses.push_back(s);
    }
    state.counters["ms_per_parse"] = median(parses) * 1000.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes->size()));
}

// --- bare Box2D ------------------------------------------------------------------------------------

/// One collider of the scene data, in world terms.
struct RawCollider {
    b2BodyType type = b2_staticBody;
    b2Vec2 position;
    float angle = 0.0f;   // radians
    bool circle = false;
    b2Vec2 half;          // box half extents, or (radius, radius)
    b2Vec2 center;        // shape centre in the body's frame
    float friction = 0.4f;
    float restitution = 0.0f;
    float density = 1.0f;
    bool sensor = false;
};

/// Pose of an object in the world: translation, z rotation and lossy scale.
struct Pose {
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;  // radians
    b2Vec2 scale{1.0f, 1.0f};
};

float number_at(const json& arr, std::size_t i, float fallback) {
    return arr.is_array() && arr.size() > i && arr[i].is_number() ? arr[i].get<float>() : fallback;
}

Pose child_pose(const Pose& parent, const json& obj) {
    const json none;
    const json& p = obj.contains("position") ? obj["position"] : none;
    const json& s = obj.contains("scale") ? obj["scale"] : none;
    float rot_deg = 0.0f;
    if (obj.contains("rotation")) {
        const json& r = obj["rotation"];
        rot_deg = r.is_number() ? r.get<float>() : number_at(r, 2, 0.0f);
    }
    const b2Vec2 local(number_at(p, 0, 0.0f) * parent.scale.x, number_at(p, 1, 0.0f) * parent.scale.y);
    const b2Rot q(parent.angle);
    Pose out;
    out.position = parent.position + b2Mul(q, local);
    out.angle = parent.angle + rot_deg * b2_pi / 180.0f;
    out.scale = b2Vec2(parent.scale.x * number_at(s, 0, 1.0f), parent.scale.y * number_at(s, 1, 1.0f));
    return out;
}

b2BodyType body_type_of(const json& rigidbody) {
    const std::string t = rigidbody.value("bodyType", std::string("Dynamic"));
    if (t == "Static") return b2_staticBody;
    if (t == "Kinematic") return b2_kinematicBody;
    return b2_dynamicBody;
}

/// An object entry with its templates filled in as the loader does it: the entry's object
/// fields win, its n-th component of a type merges into the template's n-th, its children follow.
/// Template files are read once (the game's warm loads have them cached too).
json expand_templates(const json& entry, const std::string& prefabs_dir, std::map<std::string, json>& cache, int depth = 0) {
    if (!entry.is_object()) return entry;
    json out = entry;
    if (depth < 16 && entry.contains("prefab") && entry["prefab"].is_string()) {
        const std::string name = entry["prefab"].get<std::string>();
        auto it = cache.find(name);
        if (it == cache.end()) {
            const std::optional<std::string> bytes = read_bytes(prefabs_dir + "/" + name + ".json");
            it = cache.emplace(name, bytes ? json::parse(*bytes, nullptr, false) : json::object()).first;
        }
        out = expand_templates(it->second, prefabs_dir, cache, depth + 1);
        for (auto f = entry.begin(); f != entry.end(); ++f) {
            if (f.key() != "components" && f.key() != "children" && f.key() != "prefab") out[f.key()] = f.value();
        }
        if (entry.contains("components") && entry["components"].is_array()) {
            json& comps = out["components"];
            if (!comps.is_array()) comps = json::array();
            const std::size_t below = comps.size();
            std::vector<bool> merged(below, false);
            for (const json& c : entry["components"]) {
                bool done = false;
                for (std::size_t i = 0; i < below && !done; ++i) {
                    if (!merged[i] && comps[i].value("type", std::string()) == c.value("type", std::string())) {
                        merged[i] = done = true;
                        comps[i].update(c);
                    }
                }
                if (!done) comps.push_back(c);
            }
        }
        if (entry.contains("children") && entry["children"].is_array()) {
            json& children = out["children"];
            if (!children.is_array()) children = json::array();
            for (const json& ch : entry["children"]) children.push_back(ch);
        }
    }
    if (out.contains("children") && out["children"].is_array()) {
        for (json& ch : out["children"]) ch = expand_templates(ch, prefabs_dir, cache, depth + 1);
    }
    return out;
}

void collect_colliders(const json& obj, const Pose& parent, std::optional<b2BodyType> body,
                       std::vector<RawCollider>& out) {
    if (!obj.is_object() || !obj.value("active", true)) return;
    const Pose pose = child_pose(parent, obj);
    const json& comps = obj.contains("components") ? obj["components"] : json::array();
    if (comps.is_array()) {
        for (const json& c : comps) {
            if (c.is_object() && c.value("type", std::string()) == "Rigidbody2D") body = body_type_of(c);
        }
        for (const json& c : comps) {
            if (!c.is_object() || !c.value("enabled", true)) continue;
            const std::string type = c.value("type", std::string());
            if (type != "BoxCollider2D" && type != "CircleCollider2D") continue;
            RawCollider rc;
            rc.type = body.value_or(b2_staticBody);
            rc.position = pose.position;
            rc.angle = pose.angle;
            const b2Vec2 scale(std::abs(pose.scale.x), std::abs(pose.scale.y));
            const json none;
            const json& off = c.contains("offset") ? c["offset"] : none;
            rc.center = b2Vec2(number_at(off, 0, 0.0f) * pose.scale.x, number_at(off, 1, 0.0f) * pose.scale.y);
            rc.circle = type == "CircleCollider2D";
            if (rc.circle) {
                const float r = c.value("radius", 0.5f) * std::max(scale.x, scale.y);
                rc.half = b2Vec2(r, r);
            } else {
                const json& size = c.contains("size") ? c["size"] : none;
                rc.half = b2Vec2(0.5f * number_at(size, 0, 1.0f) * scale.x, 0.5f * number_at(size, 1, 1.0f) * scale.y);
            }
            rc.friction = c.value("friction", 0.4f);
            rc.restitution = c.value("bounciness", 0.0f);
            rc.density = c.value("density", 1.0f);
            rc.sensor = c.value("isTrigger", false);
            // As the engine: a shape without area becomes the smallest one Box2D takes.
            const auto at_least_min = [](float v) { return std::isfinite(v) && v >= kMinHalfExtent ? v : kMinHalfExtent; };
            rc.half = b2Vec2(at_least_min(rc.half.x), at_least_min(rc.half.y));
            out.push_back(rc);
        }
    }
    if (obj.contains("children") && obj["children"].is_array()) {
        for (const json& ch : obj["children"]) collect_colliders(ch, pose, body, out);
    }
}

void raw_box2d_build(benchmark::State& state, const LevelFile& level) {
    const std::optional<std::string> bytes = read_bytes(level.path);
    const json scene = bytes ? json::parse(*bytes, nullptr, false) : json(nullptr);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        state.SkipWithError("the scene file could not be read as a scene");
        return;
    }
    std::vector<RawCollider> colliders;
    std::map<std::string, json> templates;
    for (const json& o : scene["objects"]) {
        collect_colliders(expand_templates(o, level.prefabs_dir, templates), Pose{}, std::nullopt, colliders);
    }
    std::vector<double> builds;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            b2World world(b2Vec2(0.0f, -9.81f));
            for (const RawCollider& c : colliders) {
                b2BodyDef def;
                def.type = c.type;
                def.position = c.position;
                def.angle = c.angle;
                b2Body* body = world.CreateBody(&def);
                b2FixtureDef fd;
                b2CircleShape circle;
                b2PolygonShape box;
                if (c.circle) {
                    circle.m_radius = c.half.x;
                    circle.m_p = c.center;
                    fd.shape = &circle;
                } else {
                    box.SetAsBox(c.half.x, c.half.y, c.center, 0.0f);
                    fd.shape = &box;
                }
                fd.friction = c.friction;
                fd.restitution = c.restitution;
                fd.density = c.density;
                fd.isSensor = c.sensor;
                body->CreateFixture(&fd);
            }
            benchmark::DoNotOptimize(world.GetBodyCount());
        }
        const double s = seconds_since(t0);
        state.SetIterationTime(s);
        builds.push_back(s);
    }
    state.counters["ms_per_build"] = median(builds) * 1000.0;
    state.counters["b2_bodies"] = static_cast<double>(colliders.size());
}

/// Console output plus the load against its target and the two bare costs at the end.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    explicit TargetReporter(std::string level) : level_(std::move(level)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions the median aggregate stands for the benchmark.
            const bool median_run = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median_run) counters_[r.run_name.function_name] = r.counters;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double load = counter("BM_SceneLoad_", "ms_per_load");
        const double parse = counter("BM_RawJsonParse_", "ms_per_parse");
        const double build = counter("BM_RawBox2dBuild_", "ms_per_build");
        if (load < 0.0) return;
        std::printf("%s load: %.2f ms per load (target < %.0f ms)", level_.c_str(), load, kTargetMs);
        if (parse >= 0.0 && build >= 0.0) {
            std::printf("; bare JSON parse %.2f ms + bare Box2D build %.2f ms = %.2f ms; the engine adds %.2f ms",
                        parse, build, parse + build, load - parse - build);
        }
        std::printf("\n");
    }

private:
    double counter(const std::string& prefix, const std::string& name) const {
        const auto it = counters_.find(prefix + level_);
        if (it == counters_.end()) return -1.0;
        const auto c = it->second.find(name);
        return c == it->second.end() ? -1.0 : c->second.value;
    }

    std::string level_;
    std::map<std::string, benchmark::UserCounters> counters_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::log::init({}, true);
    const std::string scenes_dir = app::Game::default_assets_dir() + "/scenes";
    const std::optional<LevelFile> level = largest_level(scenes_dir);
    if (!level) {
        std::fprintf(stderr, "scene_load_bench: no level scene (f1, c2, ...) in %s\n", scenes_dir.c_str());
        return 1;
    }
    std::printf("largest level: %s (%s, %.1f KiB)\n", level->name.c_str(), level->path.c_str(),
                static_cast<double>(level->bytes) / 1024.0);
    const LevelFile l = *level;
    benchmark::RegisterBenchmark(("BM_SceneLoad_" + l.name).c_str(), [l](benchmark::State& s) { scene_load(s, l); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark(("BM_RawJsonParse_" + l.name).c_str(),
                                 [l](benchmark::State& s) { raw_json_parse(s, l); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark(("BM_RawBox2dBuild_" + l.name).c_str(),
                                 [l](benchmark::State& s) { raw_box2d_build(s, l); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter(l.name);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
