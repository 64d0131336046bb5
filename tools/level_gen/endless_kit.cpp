// The endless run: its path pieces (templates "Level/Endless<Kind><n>", laid out from the
// level segments so they look and play like the themes' levels), the "Endless" scene with its
// track generator, world change and end screen, and the solution that runs it a long way.
#include "endless_kit.h"

#include "decor_kit.h"
#include "hazard_kit.h"
#include "hud_kit.h"
#include "segments.h"
#include "ui_kit.h"

#include "level_objects/endless/endless_runner_game_manager.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace levelgen {

namespace {

constexpr float kLength = game::EndlessRunnerGameManager::kPieceLength;
// The pieces' own difficulty: jumps of the themes' early levels, with no extra hazards on
// the runs (flat() adds those above 0.3).
constexpr float kPieceDifficulty = 0.25f;
constexpr std::uint64_t kPieceSeed = 5000;
// The scene's track seed: the pieces drawn follow from it, so a script replays one track.
// This one draws each of the nine pieces once, so a round of the track (and its script)
// holds every piece.
constexpr int kTrackSeed = 1338;
constexpr float kCatStartX = 4.0f;
// Metres between two world changes of a run.
constexpr float kWorldChangeEvery = 380.0f;
// Straight pieces start giving way to jumps and obstacles after the first round of ten
// pieces, and do so most often three rounds later.
constexpr float kHardenFrom = 950.0f;
constexpr float kHardenTo = 2850.0f;
const std::string kPrefix = "Level/Endless";

struct PiecePlan {
    std::string kind;  // "Straight", "Jump", "Obstacle"
    int number;        // 1..3
    std::function<void(Course&)> lay;
};

// Every piece starts and ends on open ground at height 0 with a run-up long enough for a
// jump, so any piece may follow any other.
std::vector<PiecePlan> piece_plans() {
    return {
        {"Straight", 1, [](Course& c) { flat(c, 40.0f); flat(c, 30.0f); }},
        {"Straight", 2, [](Course& c) { flat(c, 18.0f); step(c, 2.0f); flat(c, 16.0f); step(c, -2.0f); }},
        {"Straight", 3, [](Course& c) { flat(c, 14.0f); treadmill(c, 24.0f); flat(c, 16.0f); }},
        {"Jump", 1, [](Course& c) { flat(c, 14.0f); gap(c, 5.0f); flat(c, 10.0f); gap(c, 6.5f); }},
        {"Jump", 2, [](Course& c) { flat(c, 14.0f); hops(c, 2, 7.0f, 5.0f); }},
        {"Jump", 3, [](Course& c) { flat(c, 14.0f); gap(c, 5.0f, 1.0f); flat(c, 8.0f); step(c, -1.0f); gap(c, 6.0f); }},
        {"Obstacle", 1, [](Course& c) { flat(c, 14.0f); spike_wheels(c, 2, 22.0f, 0.6f); }},
        {"Obstacle", 2, [](Course& c) { flat(c, 14.0f); spinner(c, 1.2f, 90.0f); flat(c, 8.0f); spike_wheels(c, 1, 20.0f, 0.8f); }},
        {"Obstacle", 3, [](Course& c) { flat(c, 14.0f); spinner(c, 1.3f, 120.0f); flat(c, 10.0f); spinner(c, 1.0f, 150.0f); }},
    };
}

std::string piece_name(const PiecePlan& p) { return kPrefix + p.kind + std::to_string(p.number); }

struct BuiltPiece {
    Json spec;
    std::vector<Tap> taps;
};

// Drops the decorations that cannot follow a world change: falls tile and slide, and the
// other worlds' decorations in their place would not.
void drop_falls(Json& objects) {
    for (Json& o : objects) {
        if (o.value("name", "") != "Decoration") continue;
        Json kept = Json::array();
        for (Json& d : o["children"]) {
            bool falls = false;
            for (const Json& c : d["components"]) falls = falls || c.value("type", "") == "TextureScroll";
            if (!falls) kept.push_back(d);
        }
        o["children"] = kept;
    }
}

BuiltPiece build_piece(const PiecePlan& plan, std::uint64_t seed) {
    LevelKit k(theme_by_name("Forest"));
    Course c(k, seed, kPieceDifficulty);
    c.open_ground(0.0f, 0.0f);
    plan.lay(c);
    if (c.y != 0.0f || c.x > kLength - 6.0f) {
        throw std::runtime_error(piece_name(plan) + " does not fit a piece: it ends at x=" + std::to_string(c.x) +
                                 " y=" + std::to_string(c.y));
    }
    flat(c, kLength - c.x);
    c.close_ground();
    c.add_pit_floors();
    k.add_pit_shade(0.0f, kLength);
    add_destroyer(k, 0.0f, kLength, -10.0f);
    Json objects = k.scene("piece")["objects"];
    drop_falls(objects);
    BuiltPiece out;
    out.spec = Json{{"name", piece_name(plan).substr(6)}, {"position", vec(0, 0)}, {"children", objects}};
    out.taps = c.taps();
    return out;
}

// The same plans and seeds always give the same pieces: the templates and the solution
// each build them afresh.
std::vector<BuiltPiece> built_pieces() {
    std::vector<BuiltPiece> out;
    std::uint64_t seed = kPieceSeed;
    for (const PiecePlan& p : piece_plans()) out.push_back(build_piece(p, ++seed));
    return out;
}

// The pieces that need no tap, where a world change may start: the veil covers the way.
Json calm_pieces() {
    const std::vector<BuiltPiece> built = built_pieces();
    const std::vector<PiecePlan> plans = piece_plans();
    Json list = Json::array();
    if (built.front().taps.empty()) list.push_back("path0");  // the starting piece is the first plan's
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (built[i].taps.empty()) list.push_back(piece_name(plans[i]));
    }
    return list;
}

Json piece_list(const std::string& kind) {
    Json list = Json::array();
    for (const PiecePlan& p : piece_plans()) {
        if (p.kind == kind) list.push_back(piece_name(p));
    }
    return list;
}

// The screen the run ends on: the distance, the best, and the way on.
Json run_over_page() {
    const std::string ink = "#2d3a5a", soft = "#6a6088";
    Json page = ui_object("EndlessOver", kStretch, 0, 0, 0, 0);
    page["active"] = false;
    page["components"].push_back(image("", "#0b1a30b0"));
    Json panel = ui_object("Panel", kCenter, 0, 24, 560, 540);
    panel["components"].push_back(image("ui_panel", "#ffffff"));
    Json ribbon = picture("Ribbon", kTop, 0, 2, 440, 88, "hud_ribbon", "#36b8a8");
    Json caption = label("Title", kStretch, 0, -10, -120, 0, "Run Over", 40);
    caption["components"][1]["wrap"] = false;
    add_child(ribbon, caption);
    add_child(panel, ribbon);
    const auto row = [&](const std::string& name, float y, const std::string& icon, const std::string& icon_colour,
                         const std::string& words) {
        Json r = ui_object(name, kTop, 0, y, 460, 64);
        r["components"].push_back(image("hud_inset", "#ffffff", false));
        add_child(r, picture("Icon", kLeftMiddle, 38, 0, 46, 46, icon, icon_colour));
        add_child(r, label("Caption", kStretch, 40, 0, -120, 0, words, 26, soft, "middleLeft", false));
        add_child(r, label("Value", kStretch, -24, 0, -48, 0, "0 m", 34, ink, "middleRight", false));
        return r;
    };
    add_child(panel, row("Distance", 130, "icon_distance", "#4a8fe0", "Distance"));
    add_child(panel, row("Best", 202, "icon_trophy", "#f0a030", "Best"));
    Json coins = row("Coins", 274, "icon_coin", "#ffffff", "Coins");
    coins["children"][2]["components"][1]["text"] = "0";
    add_child(panel, coins);
    Json badge = label("NewBest", kTop, 0, 340, 400, 44, "New best!", 30, "#f0a030");
    badge["active"] = false;
    add_child(panel, badge);
    Json home = icon_button("Home", kTop, -150, 446, 96, "icon_home", "#4a8fe0");
    add_child(panel, on_click(home, "HUDCanvas:InGameUIManager.Home"));
    Json retry = button("Retry", kTop, 70, 446, 240, 96, "Retry", "#43c24a", 34);
    add_child(retry, picture("Icon", kLeftMiddle, 44, -3, 48, 48, "icon_retry"));
    retry["children"][0]["components"][0]["anchoredPosition"] = Json::array({30, -3});
    retry["children"][0]["components"][0]["sizeDelta"] = Json::array({-80, 0});
    add_child(panel, on_click(retry, "HUDCanvas:InGameUIManager.Restart"));
    add_child(page, panel);
    page["components"].push_back(Json{{"type", "EndlessResult"},
                                      {"DistanceText", "HUDCanvas/EndlessOver/Panel/Distance/Value"},
                                      {"BestText", "HUDCanvas/EndlessOver/Panel/Best/Value"},
                                      {"NewBest", "HUDCanvas/EndlessOver/Panel/NewBest"},
                                      {"CoinsText", "HUDCanvas/EndlessOver/Panel/Coins/Value"}});
    return page;
}

Json endless_scene() {
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_cat(kCatStartX, 0.0f);
    k.add_camera(kCatStartX, 1.0f);
    // The overlay of the world change rides with the camera, in front of the whole world.
    Json fade = object("Fade", 0.0f, 0.0f, 10.0f);
    Json fs = sprite("fade_white", 40.0f, 24.0f, 50);
    fs["color"] = "#ffffff00";
    fade["components"] = Json::array({fs});
    (*k.find_root("Main Camera"))["children"] = Json::array({fade});

    // Everything drawn in the ground's look sits under "World": the run-up before the track
    // and the track's pieces, the first of which is there from the start.
    Json world = object("World", 0.0f, 0.0f);
    {
        LevelKit run_up(theme_by_name("Forest"));
        run_up.add_ground(-60.0f, 0.0f);
        run_up.add_pit_shade(-60.0f, 0.0f);
        world["children"] = run_up.scene("run-up")["objects"];
    }
    Json path = object("Path", 0.0f, 0.0f);
    path["children"] = Json::array({Json{{"name", "path0"}, {"prefab", piece_name(piece_plans().front())}, {"position", vec(0, 0)}}});
    world["children"].push_back(path);
    k.add_root(world);

    Json worlds = Json::array();
    // The ground decorations of each theme in one row order (their texture indices), so a
    // world change puts a tree's counterpart where the tree stood.
    const std::pair<const char*, std::vector<int>> looks[] = {
        {"forest", {0, 1, 2, 3}}, {"snow", {0, 3, 2, 0}}, {"cave", {0, 3, 3, 0}}, {"lava", {2, 0, 1, 0}}};
    for (const auto& [key, decos] : looks) {
        worlds.push_back(Json{{"foreGroundMaterial", key}, {"backGroundMaterial", key}, {"decorations", decos}});
    }
    Json manager = object("GameManager", 0.0f, 0.0f);
    manager["components"] = Json::array({Json{
        {"type", "EndlessRunnerGameManager"},
        {"FadeImage", "Main Camera/Fade"},
        {"game_ForeGroundMat", "World"},
        {"game_BackGroundMat", "Background"},
        {"materialsList", worlds},
        {"differentWorldPaths", Json::array({Json{{"straightPath", piece_list("Straight")},
                                                  {"jumpPath", piece_list("Jump")},
                                                  {"obstaclesPath", piece_list("Obstacle")}}})},
        {"pathContainer", "World/Path"},
        {"worldChangeEvery", kWorldChangeEvery},
        {"calmPieces", calm_pieces()},
        {"seed", kTrackSeed},
        {"hudProgress", "HUDCanvas/Hud/Progress"},
        {"startPieces", Json::array({piece_name(piece_plans().front())})},
        {"hardenFrom", kHardenFrom},
        {"hardenTo", kHardenTo},
    }});
    k.add_root(manager);

    // The level's HUD, ending on the run's own screen instead of the revive offer; no
    // finish, so no progress bar.
    Json hud{{"name", "HUDCanvas"}, {"prefab", "Level/HUDCanvas"}};
    hud["components"] = Json::array({Json{{"type", "InGameUIManager"}, {"SaveMe", "HUDCanvas/EndlessOver"},
                                          {"catslider", nullptr}}});
    hud["children"] = Json::array({run_over_page()});
    k.add_root(hud);
    // A burst of stars sends the run off, and is gone once it has faded.
    k.add_root(start_burst(kCatStartX + 1.5f, 1.0f));
    return k.scene("Endless");
}

}  // namespace

void add_endless_templates(SceneList& out) {
    const std::vector<PiecePlan> plans = piece_plans();
    const std::vector<BuiltPiece> pieces = built_pieces();
    for (std::size_t i = 0; i < plans.size(); ++i) out.emplace_back(piece_name(plans[i]), pieces[i].spec);
}

void add_endless_scenes(SceneList& out) { out.emplace_back("Endless", endless_scene()); }

std::vector<EndlessTrackPiece> endless_track(int pieces) {
    // The track as the scene's manager lays it: the starting piece, then the nine drawn, then
    // each placement reusing the oldest piece or, farther on, a harder piece in place of a
    // straight one. The same choices from the same seed, so the same pieces in the same order.
    const std::vector<PiecePlan> plans = piece_plans();
    const std::vector<BuiltPiece> built = built_pieces();
    const auto plan_of = [&](const game::PieceDraw& d) {
        const char* kind = d.r <= 5 ? "Obstacle" : d.r <= 10 ? "Jump" : "Straight";
        for (std::size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].kind == kind && plans[i].number == d.k + 1) return i;
        }
        throw std::runtime_error(std::string("no endless piece for ") + kind + " " + std::to_string(d.k + 1));
    };
    const auto calm = [&](std::size_t i) { return built[i].taps.empty(); };
    std::deque<std::size_t> live{0};
    std::vector<std::size_t> order{0};
    game::TrackDraws draws(kTrackSeed);
    for (int n = 1; n < pieces; ++n) {
        const bool growing = static_cast<int>(live.size()) < game::EndlessRunnerGameManager::kMaxPieces;
        bool calm_left = false;
        for (std::size_t at = growing ? 0 : 1; at < live.size(); ++at) calm_left = calm_left || calm(live[at]);
        const game::TrackChoice c =
            game::choose_piece(draws, static_cast<float>(n) * kLength, growing, !growing && plans[live.front()].kind == "Straight",
                               calm_left, kHardenFrom, kHardenTo);
        std::size_t next = 0;
        if (c.reuse_oldest) {
            next = live.front();
        } else {
            next = plan_of(c.draw);
        }
        if (!growing) live.pop_front();
        live.push_back(next);
        order.push_back(next);
    }
    std::vector<EndlessTrackPiece> track;
    for (int n = 0; n < pieces; ++n) {
        const std::size_t i = order[static_cast<std::size_t>(n)];
        track.push_back({piece_name(plans[i]), static_cast<float>(n) * kLength, built[i].taps});
    }
    return track;
}

bool make_endless_solution(const std::string& dir, const std::string& assets, float metres) {
    std::vector<Tap> taps;
    const int pieces = static_cast<int>(metres / kLength) + 2;
    const std::vector<EndlessTrackPiece> track = endless_track(pieces);
    for (const EndlessTrackPiece& p : track) {
        for (Tap t : p.taps) {
            t.x += p.x;
            taps.push_back(t);
        }
    }
    BuiltLevel run;
    run.taps = taps;
    run.finish_x = kCatStartX + metres;
    for (const EndlessTrackPiece& p : track) run.segments.push_back({p.name, p.x, p.x + kLength});
    const RunOutcome r = solve_level(assets, "Endless", run);
    if (!r.finished) {
        std::fprintf(stderr, "level_gen: Endless cannot be run %.0f m (x=%.1f)\n", metres, r.fail_x);
        return false;
    }
    std::printf("level_gen: Endless run %.0f m in %.1f s with %zu taps\n", metres, static_cast<double>(r.frames) / 60.0,
                r.script.size());
    const std::string path = dir + "/Endless.solution.txt";
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "level_gen: cannot write %s\n", path.c_str());
        return false;
    }
    f << "# Endless: taps that run " << static_cast<int>(metres) << " m of its track, on 1/60 s frames (written by level_gen)\n"
      << script_text(r.script);
    return true;
}

}  // namespace levelgen
