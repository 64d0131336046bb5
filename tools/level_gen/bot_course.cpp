#include "bot_course.h"

#include "persistence/pref_keys.h"

#include "app/game.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game_core/run_state.h"
#include "gameplay/bot/bot_controller.h"

#include <cmath>
#include "gameplay/gameplay.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

namespace levelgen {

namespace {

Json* root_named(Json& scene, const std::string& name) {
    for (Json& o : scene["objects"]) {
        if (o.value("name", std::string()) == name) return &o;
    }
    return nullptr;
}

bool write_scene(const std::string& file, const Json& scene) {
    std::ofstream out(file, std::ios::binary);
    out << scene.dump(1) << "\n";
    return static_cast<bool>(out);
}

constexpr std::uint64_t kStuckFrames = 240;
// A bot that has died this often in one race is in a loop of rewinds to the same trouble: it
// will not arrive in a time that makes a contest.
constexpr int kDeathLoop = 4;
constexpr std::uint64_t kRaceFrames = 60 * 150;

}  // namespace

void set_bot_marks(Json& scene, const std::vector<BotMark>& marks) {
    Json* group = root_named(scene, "BotJumps");
    if (group == nullptr) {
        scene["objects"].push_back(Json{{"name", "BotJumps"}, {"children", Json::array()}});
        group = &scene["objects"].back();
    }
    std::vector<BotMark> sorted = marks;
    std::stable_sort(sorted.begin(), sorted.end(), [](const BotMark& a, const BotMark& b) { return a.x < b.x; });
    Json children = Json::array();
    int n = 0;
    for (const BotMark& m : sorted) {
        // Tall enough to meet the bot on any floor, ledge or ceiling it runs on at that place.
        Json j = object("JumpCollider" + std::to_string(++n), m.x, 6.0f);
        j["tag"] = "JumpColliders";
        Json comps = Json::array({box(0.5f, 40.0f, true)});
        if (m.hold != 10 || m.flip != 0) comps.push_back(Json{{"type", "BotJumpMark"}, {"hold", m.hold}, {"flip", m.flip}});
        j["components"] = comps;
        children.push_back(j);
    }
    (*group)["children"] = children;
}

void set_bot_speed(Json& scene, int speed_level) {
    Json* bot = root_named(scene, "Bot");
    if (bot == nullptr) return;
    const game::BotSpeed row = game::bot_speed_row(speed_level);
    for (Json& c : (*bot)["components"]) {
        if (c["type"] == "BotController") c["_speedController"] = speed_level;
        if (c["type"] == "Rigidbody2D") c["gravityScale"] = bot_gravity_scale(row.jump, row.max);
    }
}

void add_bot_floors(Json& scene) {
    const auto has = [](const Json& o, const char* type) {
        for (const Json& c : o.value("components", Json::array())) {
            if (c.value("type", std::string()) == type) return true;
        }
        return false;
    };
    const auto box_size = [](const Json& o, float& w, float& h) {
        for (const Json& c : o.value("components", Json::array())) {
            if (c.value("type", std::string()) != "BoxCollider2D" || c.value("isTrigger", false)) continue;
            w = c["size"][0].get<float>();
            h = c["size"][1].get<float>();
            return true;
        }
        return false;
    };
    Json floors = Json::array();
    const auto floor = [&](float x, float y, float w, float h) {
        Json f = object("BotFloor" + std::to_string(floors.size() + 1), x, y);
        f["layer"] = game::BotController::kBotFloorLayer;
        f["components"] = Json::array({box(w, h)});
        floors.push_back(f);
    };
    for (const Json& group : scene["objects"]) {
        for (const Json& o : group.value("children", Json::array())) {
            const float x = o["position"][0].get<float>(), y = o["position"][1].get<float>();
            float w = 0.0f, h = 0.0f;
            if (has(o, "FallingStones") && box_size(o, w, h)) floor(x, y, w, h);
            if (!has(o, "BreakableStick")) continue;
            // Under the pieces, from the first one's left end to the last one's right end.
            float lo = 1e9f, hi = -1e9f;
            for (const Json& piece : o.value("children", Json::array())) {
                if (!box_size(piece, w, h)) continue;
                const float px = piece["position"][0].get<float>();
                lo = std::min(lo, px - w * 0.5f);
                hi = std::max(hi, px + w * 0.5f);
            }
            if (hi > lo) floor(x + (lo + hi) * 0.5f, y, hi - lo, h);
        }
    }
    if (floors.empty()) return;
    scene["objects"].push_back(Json{{"name", "BotFloors"}, {"children", floors}});
}

BotRun run_bot(const std::string& assets_dir, const std::string& scene, const std::vector<ScriptTap>* player,
               bool stop_at_failure, float until_x, std::uint64_t max_frames, int rewind_after) {
    BotRun out;
    app::GameConfig cfg;
    cfg.assets_dir = assets_dir;
    cfg.frame_time = 1.0 / 60.0;
    app::Game game(std::move(cfg));
    game.run_state().multiPlayerSelected = true;
    // Alone, nobody would close a tutorial page: the run is a player who has seen them.
    if (player == nullptr) game.prefs().set_int(game::keys::TUTOR, 5);
    if (!game.boot(scene)) {
        std::fprintf(stderr, "level_gen: %s does not boot: %s\n", scene.c_str(), game.scenes().last_error().c_str());
        return out;
    }
    game.run_state().multiPlayerSelected = true;
    std::size_t next_tap = 0;
    std::vector<std::uint64_t> releases;
    float best_x = -1e9f;
    std::uint64_t best_frame = 0;
    bool was_rewinding = false;
    bool failed = false;
    float prev_x = 0.0f;
    const engine::GameObject* last_checkpoint = nullptr;
    float checkpoint_x = 0.0f;
    bool rewound = false;
    for (std::uint64_t f = 0; f < max_frames; ++f) {
        bool press = false, lift = false;
        if (player != nullptr) {
            if (next_tap < player->size() && (*player)[next_tap].frame == f) {
                press = true;
                releases.push_back(f + static_cast<std::uint64_t>((*player)[next_tap].hold));
                ++next_tap;
            }
            lift = std::find(releases.begin(), releases.end(), f) != releases.end();
        }
        game.step_with([&](engine::Input& in) {
            if (lift) in.touch_ended(0, engine::Input::kDefaultTapPoint);
            if (press) in.touch_began(0, engine::Input::kDefaultTapPoint);
        });
        game::BotController* bot = game::BotController::Instance(game.world());
        if (bot != nullptr && !bot->finished() && bot->ActiveCheckpoint.get() != last_checkpoint) {
            last_checkpoint = bot->ActiveCheckpoint.get();
            if (last_checkpoint != nullptr) {
                ++out.checkpoints;
                checkpoint_x = last_checkpoint->position().x;
            }
        }
        // A death of its own a little past the checkpoint: the rewind there is what is tried.
        if (bot != nullptr && !rewound && out.checkpoints == rewind_after && rewind_after > 0 && !bot->finished() &&
            !bot->IsRewind && !bot->riding() && bot->game_object().position().x > checkpoint_x + 3.0f) {
            rewound = true;
            bot->NinjaDies();
        }
        if (player != nullptr && out.cat_frames == 0) {
            const game::CatMovement* cat = game::CatMovement::Instance(game.world());
            if (cat != nullptr && cat->finished()) out.cat_frames = f + 1;
        }
        if (bot == nullptr && !out.finished) break;
        if (out.finished || bot->finished()) {
            if (out.frames == 0) out.frames = f + 1;
            out.finished = true;
            if (player == nullptr || out.cat_frames > 0) break;
            continue;
        }
        const engine::Vec3 p = bot->game_object().position();
        if (p.x >= until_x && !bot->IsRewind) {
            out.fail_x = p.x;
            out.stuck_x = p.x;
            return out;  // far enough for the try at hand
        }
        const bool died = bot->IsRewind && !was_rewinding;
        was_rewinding = bot->IsRewind;
        if (died) ++out.deaths;
        if (!failed && died) {
            failed = true;
            out.fail_x = prev_x;  // the rewind may have moved it back already
            if (stop_at_failure) return out;
        }
        if (died && out.deaths >= kDeathLoop) {
            out.stuck_x = std::max(out.stuck_x, prev_x);
            return out;
        }
        if (!bot->IsRewind) out.stuck_x = std::max(out.stuck_x, p.x);
        prev_x = p.x;
        if (bot->IsRewind || bot->riding()) {
            // Carried back or along: progress counts again from where it lands.
            best_x = p.x;
            best_frame = f;
        } else if (p.x > best_x + 0.5f) {
            best_x = p.x;
            best_frame = f;
        } else if (f - best_frame > kStuckFrames) {
            if (!failed) out.fail_x = p.x;
            out.stuck_x = p.x;
            return out;
        }
    }
    return out;
}

namespace {

// How far a try got: past the finish counts as everywhere.
float reached(const BotRun& r) { return r.finished && r.deaths == 0 ? 1e9f : r.fail_x; }

using TryRun = std::function<BotRun(const std::vector<BotMark>&, float until)>;
using Keep = std::function<bool(const std::vector<BotMark>&)>;

// The repair search: near the place a try first fails, a mark moved or made shorter, a jump
// of the bot's own added, or a mark taken away, until a try gets past; each change that
// gets further must also pass `keep`. False when no nearby change gets it past a place.
bool repair(const std::string& scene, const char* what, const TryRun& try_marks, const Keep& keep,
            std::vector<BotMark>& marks, float finish_x) {
    BotRun out = try_marks(marks, 1e9f);
    for (int round = 0; round < 80 && reached(out) < 1e9f; ++round) {
        const float fail = out.fail_x;
        std::fprintf(stderr, "level_gen: %s: the bot %s fails at x=%.1f; trying other marks\n", scene.c_str(), what, fail);
        std::vector<std::size_t> near;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (marks[i].x < fail + 2.0f && marks[i].x > fail - 30.0f) near.push_back(i);
        }
        std::sort(near.begin(), near.end(), [&](std::size_t a, std::size_t b) { return marks[a].x > marks[b].x; });
        const float check_to = std::min(finish_x + 1.0f, fail + 40.0f);
        bool improved = false;
        const auto helps = [&](const std::vector<BotMark>& trial) {
            if (reached(try_marks(trial, check_to)) <= fail + 3.0f) return false;
            if (!keep(trial)) return false;
            marks = trial;
            return true;
        };
        static const float kShifts[] = {-0.5f, 0.5f, -1.0f, 1.0f, -1.5f, 1.5f, -2.0f, 2.0f, -3.0f, 3.0f, -4.0f, -5.0f};
        static const int kHolds[] = {10, 6, 3, 1, 0};
        for (std::size_t n = 0; n < near.size() && n < 3 && !improved; ++n) {
            const std::size_t i = near[n];
            for (int hold : kHolds) {
                for (float dx : kShifts) {
                    if (hold == marks[i].hold && dx == 0.0f) continue;
                    std::vector<BotMark> trial = marks;
                    trial[i].x += dx;
                    if (trial[i].flip == 0) trial[i].hold = hold;
                    if ((improved = helps(trial))) break;
                }
                if (improved || marks[i].flip != 0) break;
            }
        }
        // A jump of its own shortly before the trouble.
        for (float back : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 7.0f, 9.0f, 12.0f}) {
            for (int hold : {10, 6, 3, 1}) {
                if (improved) break;
                std::vector<BotMark> trial = marks;
                trial.push_back(BotMark{fail - back, hold, 0});
                improved = helps(trial);
            }
        }
        // Or one jump fewer.
        for (std::size_t n = 0; n < near.size() && !improved; ++n) {
            std::vector<BotMark> trial = marks;
            trial.erase(trial.begin() + static_cast<std::ptrdiff_t>(near[n]));
            improved = helps(trial);
        }
        if (!improved) {
            std::fprintf(stderr, "level_gen: %s: no mark gets the bot %s past x=%.1f\n", scene.c_str(), what, fail);
            try_marks(marks, 1e9f);
            return false;
        }
        out = try_marks(marks, 1e9f);
    }
    return reached(out) >= 1e9f;
}

}  // namespace

bool solve_bot(const std::string& assets_dir, const std::string& scene, const std::string& scene_file, Json& level_scene,
               std::vector<BotMark>& marks, float finish_x) {
    const TryRun alone = [&](const std::vector<BotMark>& m, float until) {
        set_bot_marks(level_scene, m);
        write_scene(scene_file, level_scene);
        return run_bot(assets_dir, scene, nullptr, true, until);
    };
    return repair(scene, "alone", alone, [](const std::vector<BotMark>&) { return true; }, marks, finish_x);
}

bool solve_race(const std::string& assets_dir, const std::string& scene, const std::string& scene_file, Json& level_scene,
                std::vector<BotMark>& marks, float finish_x, const std::vector<ScriptTap>& player) {
    const auto write_marks = [&](const std::vector<BotMark>& m) {
        set_bot_marks(level_scene, m);
        write_scene(scene_file, level_scene);
    };
    const auto arrives = [&](const std::vector<BotMark>& m, int rewind_after) {
        write_marks(m);
        return run_bot(assets_dir, scene, &player, false, 1e9f, kRaceFrames, rewind_after).finished;
    };
    // A change for the race must not cost the bot its way alone.
    const Keep alone_still = [&](const std::vector<BotMark>& m) {
        write_marks(m);
        return reached(run_bot(assets_dir, scene, nullptr, true)) >= 1e9f;
    };
    const TryRun clean = [&](const std::vector<BotMark>& m, float until) {
        write_marks(m);
        return run_bot(assets_dir, scene, &player, true, until);
    };
    // Deaths allowed: a try counts by where the bot stops getting on.
    const auto arriving = [&](int rewind_after) -> TryRun {
        return [&, rewind_after](const std::vector<BotMark>& m, float until) {
            write_marks(m);
            BotRun r = run_bot(assets_dir, scene, &player, false, until, kRaceFrames, rewind_after);
            r.deaths = 0;  // counted against it only by the time it costs
            if (!r.finished) r.fail_x = r.stuck_x;
            return r;
        };
    };
    // Each change kept passes alone as well, so a repair that gets only part of the way is
    // still the better start for the next one. Where no marks keep the bot alive beside the
    // player (a flip of the player's at the wrong moment, say), a death is allowed as long
    // as the rewind brings it on to the finish.
    bool ok = repair(scene, "in the race", clean, alone_still, marks, finish_x) ||
              repair(scene, "in the race, rewinds allowed,", arriving(0), alone_still, marks, finish_x);
    if (!ok) {
        write_marks(marks);
        return false;
    }
    // A player who plays otherwise can make the bot die anywhere: from each checkpoint it
    // can be rewound to, its way on must still lead to the finish.
    write_marks(marks);
    const int checkpoints = run_bot(assets_dir, scene, &player, false).checkpoints;
    for (int n = 1; n <= checkpoints; ++n) {
        const Keep still = [&](const std::vector<BotMark>& m) {
            if (!alone_still(m) || !arrives(m, 0)) return false;
            for (int before = 1; before < n; ++before) {
                if (!arrives(m, before)) return false;
            }
            return true;
        };
        const std::string what = "rewound to checkpoint " + std::to_string(n);
        if (!repair(scene, what.c_str(), arriving(n), still, marks, finish_x)) ok = false;
    }
    write_marks(marks);
    return ok;
}

bool race_rewinds_arrive(const std::string& assets_dir, const std::string& scene, const std::vector<ScriptTap>& player,
                         int checkpoints) {
    for (int n = 1; n <= checkpoints; ++n) {
        if (!run_bot(assets_dir, scene, &player, false, 1e9f, kRaceFrames, n).finished) return false;
    }
    return true;
}

bool read_bot_course(const Json& scene, std::vector<BotMark>& marks, int& speed_level) {
    marks.clear();
    bool has_speed = false;
    for (const Json& o : scene.value("objects", Json::array())) {
        const std::string name = o.value("name", std::string());
        if (name == "Bot") {
            for (const Json& c : o.value("components", Json::array())) {
                if (c.value("type", std::string()) != "BotController" || !c.contains("_speedController")) continue;
                speed_level = c["_speedController"].get<int>();
                has_speed = true;
            }
        }
        if (name != "BotJumps") continue;
        for (const Json& j : o.value("children", Json::array())) {
            BotMark m;
            m.x = j["position"][0].get<float>();
            for (const Json& c : j.value("components", Json::array())) {
                if (c.value("type", std::string()) != "BotJumpMark") continue;
                m.hold = c.value("hold", m.hold);
                m.flip = c.value("flip", m.flip);
            }
            marks.push_back(m);
        }
    }
    return has_speed;
}

}  // namespace levelgen
