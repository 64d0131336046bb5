#include "levels.h"

#include "game_core/game_core.h"
#include "gameplay/bot/bot_controller.h"

#include "decor_kit.h"
#include "hazard_kit.h"
#include "hud_kit.h"
#include "pickup_kit.h"
#include "segments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace levelgen {

namespace {

constexpr const char* kThemes[] = {"Forest", "Cave", "Snow", "Lava"};

// One kind of segment a theme may pick, how often, and how to lay it out at the course's
// difficulty.
struct Pick {
    const char* name;
    float weight;
    std::function<void(Course&)> place;
};

float jitter(Course& c, float spread) { return c.rng.range(-spread, spread); }

Pick gap_pick(float weight) {
    return {"gap", weight, [](Course& c) {
                const float w = std::clamp(c.by_difficulty(3.5f, 8.5f) + jitter(c, 1.0f), 3.0f, 9.5f);
                const float rise = c.d > 0.3f ? c.rng.range(-1.0f, 1.0f) : 0.0f;
                gap(c, w, c.y + rise < 0.0f ? 0.0f : rise);
            }};
}
Pick stairs_pick(float weight) {
    return {"stairs", weight, [](Course& c) {
                const int n = c.rng.pick(1, 2 + static_cast<int>(c.d * 2.0f));
                float total = 0.0f;
                for (int i = 0; i < n && c.y + total < 5.0f; ++i) {
                    const float r = std::clamp(c.by_difficulty(1.5f, 3.0f) + jitter(c, 0.4f), 1.0f, 3.2f);
                    step(c, r);
                    total += r;
                }
                flat(c, c.by_difficulty(10.0f, 5.0f));
                step(c, -(c.y > 0.0f ? c.y : 0.0f));
            }};
}
Pick hops_pick(float weight) {
    return {"hops", weight, [](Course& c) {
                const int n = c.rng.pick(1, 2 + static_cast<int>(c.d * 2.0f));
                hops(c, n, std::max(4.0f, c.by_difficulty(8.0f, 4.5f)), std::clamp(c.by_difficulty(4.0f, 7.5f) + jitter(c, 0.8f), 3.0f, 8.5f));
            }};
}
Pick stone_hops_pick(float weight) {
    return {"stone hops", weight, [](Course& c) {
                const int n = c.rng.pick(2, 3 + static_cast<int>(c.d * 2.0f));
                stone_hops(c, n, std::max(3.5f, c.by_difficulty(6.0f, 4.0f)), std::clamp(c.by_difficulty(4.0f, 7.0f) + jitter(c, 0.8f), 3.0f, 8.0f));
            }};
}
Pick spikes_pick(float weight) {
    return {"spike wheels", weight, [](Course& c) {
                spike_wheels(c, c.rng.pick(1, 1 + static_cast<int>(c.d * 3.0f)), c.by_difficulty(26.0f, 17.0f),
                             c.by_difficulty(0.4f, 1.2f));
            }};
}
Pick creeper_pick(float weight) {
    return {"creeper ball", weight, [](Course& c) { creeper_ball(c, c.rng.range(0.9f, 1.3f)); }};
}
Pick rocks_pick(float weight) {
    return {"rock fall", weight, [](Course& c) { rock_fall(c); }};
}
Pick lava_pick(float weight) {
    return {"lava balls", weight, [](Course& c) { lava_balls(c, c.rng.pick(1, 1 + static_cast<int>(c.d * 3.0f))); }};
}
Pick spinner_pick(float weight) {
    return {"spinner", weight, [](Course& c) { spinner(c, c.rng.range(1.0f, 1.5f), c.by_difficulty(60.0f, 180.0f)); }};
}
Pick flyer_pick(float weight) {
    return {"flying enemy", weight, [](Course& c) { flying_enemy(c, c.by_difficulty(3.0f, 6.0f)); }};
}
Pick shuttle_pick(float weight) {
    return {"shuttle", weight, [](Course& c) {
                // Drawn one by one, in the order the committed levels were made with.
                const bool vertical = c.rng.chance(0.4f);
                const float pit = std::clamp(c.by_difficulty(14.0f, 20.0f) + jitter(c, 1.5f), 12.0f, 21.0f);
                shuttle_crossing(c, pit, vertical, c.by_difficulty(4.0f, 2.5f));
            }};
}
Pick lift_pick(float weight) {
    return {"lift", weight, [](Course& c) {
                lift(c, c.rng.range(2.0f, 3.0f));
                flat(c, 8.0f);
                step(c, -c.y);
            }};
}
Pick balance_pick(float weight) {
    return {"balance stick", weight, [](Course& c) { balance_crossing(c, c.rng.range(12.0f, 15.0f)); }};
}
Pick breakable_pick(float weight) {
    return {"breakable", weight, [](Course& c) { breakable_bridge(c, c.rng.pick(2, 3)); }};
}
Pick wheel_pick(float weight) {
    return {"wooden wheel", weight, [](Course& c) { wooden_wheel(c); }};
}
Pick spawner_pick(float weight) {
    return {"stone spawner", weight, [](Course& c) { stone_spawner(c); }};
}

std::vector<Pick> theme_pool(const std::string& theme) {
    if (theme == "Cave") {
        return {gap_pick(2), stairs_pick(2), rocks_pick(2), stone_hops_pick(2), spinner_pick(1.5f), lift_pick(1),
                creeper_pick(1), spawner_pick(0.6f), hops_pick(1)};
    }
    if (theme == "Snow") {
        return {gap_pick(2), breakable_pick(2), stone_hops_pick(1.5f), hops_pick(2), flyer_pick(1), spikes_pick(1),
                shuttle_pick(1.5f), balance_pick(1), stairs_pick(1)};
    }
    if (theme == "Lava") {
        return {gap_pick(3), lava_pick(2.5f), shuttle_pick(2), stone_hops_pick(1.5f), spikes_pick(1.5f),
                breakable_pick(1), hops_pick(1.5f), spinner_pick(1)};
    }
    return {gap_pick(3), stairs_pick(2), hops_pick(1.5f), spikes_pick(2), creeper_pick(1), balance_pick(1),
            shuttle_pick(1), wheel_pick(0.7f)};
}

const Pick& choose(Course& c, const std::vector<Pick>& pool, const std::string& last) {
    float total = 0.0f;
    for (const Pick& p : pool) total += p.name == last ? 0.0f : p.weight;
    float r = c.rng.range(0.0f, total);
    for (const Pick& p : pool) {
        if (p.name == last) continue;
        if ((r -= p.weight) <= 0.0f) return p;
    }
    return pool.front();
}

// The bot starts a little behind the cat so the two bodies never begin inside each other;
// its jump marks sit one body radius past the cat's tap, where the bot's front meets them.
constexpr float kBotStartX = 2.0f;
constexpr float kBotRadiusAhead = 0.95f;
// The cat's hold whose reach the bot's full jump has (see bot_gravity_scale).
constexpr int kBotLikeHold = 6;

// The common start: the cat, camera, backgrounds, HUD, and the floor of every gap.
LevelKit start_kit(const std::string& theme) {
    LevelKit k(theme_by_name(theme));
    k.add_background();
    k.add_cat(4.0f, 0.0f);
    k.add_camera(4.0f, 1.0f);
    return k;
}

// Souls at about a quarter, half and three quarters of the way and a card egg at two fifths:
// each at the cat's height over ground that goes on a while and away from the solution's
// jumps, so running on takes it. Placed after everything else, so no other object's name
// or random draw changes with them.
void add_collectibles(LevelKit& k, const Course& c, float end) {
    // On a plain run only: over a ceiling run's floor, say, the cat is upside down above it,
    // and a checkpoint's flag would stand in front of it.
    const auto on_plain_run = [&](float x) {
        for (const PlacedSegment& s : c.segments()) {
            if (x - 4.0f < s.x1 && x + 4.0f > s.x0 && s.name != "flat") return false;
        }
        return true;
    };
    const auto clear_of_jumps = [&](float x) {
        for (const Tap& t : c.taps()) {
            if (t.x > x - Course::reach(15) - 1.0f && t.x < x + 1.5f) return false;
        }
        return on_plain_run(x);
    };
    const auto place = [&](float from, auto add) {
        float top = 0.0f;
        for (float x = from; x < end - 20.0f; x += 1.0f) {
            if (c.ground_under(x - 4.0f, x + 4.0f, top) && clear_of_jumps(x)) {
                add(x, top);
                return;
            }
        }
    };
    for (const float share : {0.25f, 0.5f, 0.75f}) {
        place(end * share, [&](float x, float top) { add_soul(k, x, top + 1.9f); });
    }
    place(end * 0.4f, [&](float x, float top) { add_card_egg(k, x, top + 1.9f); });
}

// The race bot beside the cat, faster the harder the level, and a jump mark wherever the
// solution jumps from the ground. Inside ceiling runs a tap is a flip: the marks there turn
// the bot up to the ceiling and back down, unless the player's taps have done it already.
int add_race_bot(LevelKit& k, const Course& c, std::vector<BotMark>& marks) {
    const int level = std::clamp(static_cast<int>(c.d * 6.0f), 0, 5);
    const game::BotSpeed row = game::bot_speed_row(level);
    k.add_bot(kBotStartX, 0.0f, level, row.jump, row.max);
    const auto ceiling_run = [&](float x) -> const PlacedSegment* {
        for (const PlacedSegment& s : c.segments()) {
            if (s.name == "ceiling run" && x >= s.x0 && x <= s.x1) return &s;
        }
        return nullptr;
    };
    // The bot's jump is always the full one, as long as the cat's usual (hold 6); the mark
    // moves by half the difference in reach, so both jumps land around the same middle.
    const float bot_reach = Course::reach(kBotLikeHold);
    const PlacedSegment* last_run = nullptr;
    bool up = false;
    for (const Tap& tap : c.taps()) {
        if (!tap.grounded) continue;
        if (const PlacedSegment* run = ceiling_run(tap.x)) {
            up = run != last_run || !up;
            last_run = run;
            marks.push_back(BotMark{tap.x + kBotRadiusAhead, 10, up ? 1 : -1});
            continue;
        }
        marks.push_back(BotMark{tap.x + kBotRadiusAhead + 0.5f * (bot_reach - Course::reach(tap.hold)), 10, 0});
    }
    return level;
}

BuiltLevel finish_kit(LevelKit& k, Course& c, const std::string& name, float end) {
    const float last = c.x;
    k.add_pit_shade(-20.0f, last + 20.0f);
    add_destroyer(k, -40.0f, last + 40.0f, -10.0f);
    add_hud(k);
    c.add_pit_floors();  // last: the other objects keep their numbered names
    add_collectibles(k, c, end);
    BuiltLevel out;
    out.bot_speed = add_race_bot(k, c, out.bot_marks);
    out.scene = k.scene(name);
    set_bot_marks(out.scene, out.bot_marks);
    add_bot_floors(out.scene);
    add_level_decor(out.scene);
    out.taps = c.taps();
    out.segments = c.segments();
    out.finish_x = end;
    return out;
}

// "f1" teaches: long flat runs, single gaps, one of each thing, and one ceiling run with room
// to learn the flip.
BuiltLevel build_teaching(const LevelPlan& plan) {
    LevelKit k = start_kit(plan.theme);
    Course c(k, plan.seed, 0.0f);
    c.open_ground(-20.0f, 0.0f);
    flat(c, 60.0f);
    treadmill(c, 30.0f);
    flat(c, 20.0f);
    gap(c, 5.0f);
    checkpoint(c);
    flat(c, 25.0f);
    spike_wheels(c, 1, 24.0f, 0.5f);
    flat(c, 16.0f);
    gap(c, 7.0f);
    jump_pad_ledge(c, 5.0f);
    step(c, 2.5f);
    creeper_ball(c, 1.0f);
    step(c, -2.5f);
    flat(c, 12.0f);
    door_wall(c);
    checkpoint(c);
    flat(c, 30.0f);
    hops(c, 1, 8.0f, 5.0f);
    flat(c, 20.0f);
    checkpoint(c);
    flat(c, 10.0f);
    ceiling_run(c, 30.0f);
    step(c, 2.0f);
    flat(c, 12.0f);
    step(c, -2.0f);
    checkpoint(c);
    lift(c, 3.0f);
    flat(c, 30.0f);
    step(c, -3.0f);
    flat(c, 10.0f);
    shuttle_crossing(c, 14.0f, false, 4.0f);
    flat(c, 20.0f);
    const float end = finish(c, false);
    BuiltLevel out = finish_kit(k, c, plan.name, end);
    // Last, so every other object keeps its id (the card egg draws its piece by it).
    add_tutorials(k, c);
    out.scene = k.scene(plan.name);
    add_level_decor(out.scene);
    return out;
}

}  // namespace

std::vector<LevelPlan> level_plans() {
    std::vector<LevelPlan> plans;
    for (int t = 0; t < 4; ++t) {
        for (int n = 1; n <= 10; ++n) {
            LevelPlan p;
            p.name = game::run_rules::scene_of(t + 1, n);
            p.theme = kThemes[t];
            p.number = n;
            p.difficulty = static_cast<float>(t * 10 + n - 1) / 39.0f;
            p.seed = 1000u + static_cast<std::uint64_t>(t * 100 + n);
            plans.push_back(p);
        }
    }
    return plans;
}

BuiltLevel build_level(const LevelPlan& plan) {
    if (plan.name == "f1") return build_teaching(plan);
    LevelKit k = start_kit(plan.theme);
    Course c(k, plan.seed, plan.difficulty);
    const std::vector<Pick> pool = theme_pool(plan.theme);
    const float length = 620.0f + 14.0f * static_cast<float>(plan.number) + 120.0f * plan.difficulty;
    c.open_ground(-20.0f, 0.0f);
    flat(c, 50.0f);
    // The specials each scene may carry, at fixed places along the way so they spread out.
    const bool ceiling = plan.number % 3 != 2;
    const bool door = plan.number % 4 == 1;
    const bool fairy = plan.number % 4 == 3;
    const bool tread = plan.number % 3 == 0;
    const bool key = plan.number % 5 == 0;
    float next_checkpoint = 130.0f;
    bool pad_done = false, ceiling_done = false, door_done = false, fairy_done = false, tread_done = false;
    std::string last;
    while (c.x < length) {
        const float progress = c.x / length;
        flat(c, std::max(5.0f, c.by_difficulty(16.0f, 5.0f) + c.rng.range(0.0f, 5.0f)));
        if (c.x >= next_checkpoint) {
            checkpoint(c);
            next_checkpoint = c.x + c.by_difficulty(140.0f, 190.0f);
            continue;
        }
        if (!pad_done && progress > 0.15f) {
            jump_pad_ledge(c, c.rng.range(4.5f, 5.5f));
            pad_done = true;
        } else if (tread && !tread_done && progress > 0.25f) {
            treadmill(c, c.rng.range(20.0f, 30.0f));
            tread_done = true;
        } else if (ceiling && !ceiling_done && progress > 0.4f) {
            flat(c, 8.0f);
            ceiling_run(c, c.by_difficulty(24.0f, 45.0f));
            ceiling_done = true;
        } else if (door && !door_done && progress > 0.55f) {
            door_wall(c);
            door_done = true;
        } else if (fairy && !fairy_done && progress > 0.65f) {
            fairy_ride(c, c.rng.range(30.0f, 40.0f));
            fairy_done = true;
        } else {
            const Pick& p = choose(c, pool, last);
            p.place(c);
            last = p.name;
        }
    }
    flat(c, 12.0f);
    const float end = finish(c, key);
    if (plan.number % 4 == 0) {
        // Dash targets hanging over the way, about one every 150 m from the first fifth on,
        // each over ground that goes on a while, so a dash never ends over a pit.
        std::vector<std::pair<float, float>> targets;
        float top = 0.0f;
        for (float tx = length * 0.2f; tx < end - 60.0f; tx += 2.0f) {
            if (!c.ground_under(tx - 4.0f, tx + 20.0f, top)) continue;
            targets.emplace_back(tx, top + 4.0f);
            tx += 150.0f;
        }
        if (!targets.empty()) add_speedster_targets(k, targets);
    }
    return finish_kit(k, c, plan.name, end);
}

namespace {

// The segment a place belongs to.
int segment_at(const std::vector<PlacedSegment>& segs, float x) {
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (x >= segs[i].x0 && x < segs[i].x1) return static_cast<int>(i);
    }
    return static_cast<int>(segs.size()) - 1;
}

float reached(const RunOutcome& r) { return r.finished ? 1e9f : r.fail_x; }

}  // namespace

RunOutcome solve_level(const std::string& assets_dir, const std::string& scene, BuiltLevel& level) {
    RunOutcome out = run_with_taps(assets_dir, scene, level.taps, level.finish_x + 1.0f);
    for (int round = 0; round < 80 && !out.finished; ++round) {
        const float fail = out.fail_x;
        const int seg = segment_at(level.segments, fail);
        std::fprintf(stderr, "level_gen: %s: %s at x=%.1f in '%s'; trying other taps\n", scene.c_str(),
                     out.died ? "dies" : "sticks", fail, seg >= 0 ? level.segments[seg].name.c_str() : "?");
        // Only the taps near the failure, the nearest first; the run stops soon after it.
        std::vector<std::size_t> near;
        for (std::size_t i = 0; i < level.taps.size(); ++i) {
            if (level.taps[i].x < fail + 1.0f && level.taps[i].x > fail - 45.0f) near.push_back(i);
        }
        std::sort(near.begin(), near.end(), [&](std::size_t a, std::size_t b) { return level.taps[a].x > level.taps[b].x; });
        const float check_to = std::min(level.finish_x + 1.0f, fail + 50.0f);
        // Takes the trial taps when they carry the cat clearly further.
        const auto helps = [&](const std::vector<Tap>& trial) {
            if (reached(run_with_taps(assets_dir, scene, trial, check_to)) <= fail + 3.0f) return false;
            level.taps = trial;
            return true;
        };
        bool improved = false;
        static const float kShifts[] = {-0.5f, 0.5f, -1.0f, 1.0f, -1.5f, 1.5f, -2.0f, 2.0f, -3.0f, 3.0f, -4.0f};
        static const int kHolds[] = {0, 1, 3, 6, 10, 15};
        for (std::size_t n = 0; n < near.size() && !improved; ++n) {
            const std::size_t i = near[n];
            for (int hold : kHolds) {
                if (hold == level.taps[i].hold) continue;
                for (float dx : kShifts) {
                    std::vector<Tap> trial = level.taps;
                    trial[i].x += hold == 0 ? dx : dx * 0.5f;
                    if (hold != 0) trial[i].hold = hold;
                    if ((improved = helps(trial))) break;
                }
                if (improved) break;
            }
        }
        // No change to an existing tap helps: an extra jump shortly before the trouble.
        for (float back : {3.0f, 5.0f, 7.0f, 9.0f, 12.0f}) {
            for (int hold : {1, 3, 6, 10}) {
                if (improved) break;
                std::vector<Tap> trial = level.taps;
                trial.push_back(Tap{fail - back, hold, true});
                improved = helps(trial);
            }
        }
        if (!improved) {
            std::fprintf(stderr, "level_gen: %s: no tap gets past x=%.1f\n", scene.c_str(), fail);
            return out;
        }
        out = run_with_taps(assets_dir, scene, level.taps, level.finish_x + 1.0f);
    }
    return out;
}

}  // namespace levelgen
