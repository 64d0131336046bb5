// temporary: fingerprint of f1 runs, to check engine changes keep behaviour bit for bit
#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "gameplay/gameplay.h"
#include <cstdio>
#include <cstring>
#include <string>
// Plays one level three times, with different input and frame times, and writes the joined text to
// stdout, so the output of two builds can be compared byte for byte. Each call of run() builds its
// own game, adds a line per frame while the followed instance exists, then the game's report and
// the size of the last rendered frame. With a command-line argument, main instead steps one game
// 100 frames and uses walk() to count components by type name.
static std::string run(const char* script, int frames, double ft) {
    game::LevelLinks::reset();
    app::GameConfig cfg; cfg.frame_time = ft;
    app::Game g(std::move(cfg));
    std::string err;
    auto s = engine::InputScript::parse(script, err);
    g.set_input_script(std::move(*s));
    g.boot("f1");
    std::string out;
    for (int i = 0; i < frames; ++i) {
        g.run_frames(1);
        if (auto* c = game::CatMovement::Instance) {
            const auto p = c->game_object().position();
            // The raw float bits go out as hex, so a change in the last bit shows where rounded
            // decimals could hide it: 1.0f prints as 3f800000.
            unsigned a, b; std::memcpy(&a, &p.x, 4); std::memcpy(&b, &p.y, 4);
            char buf[64]; std::snprintf(buf, sizeof buf, "%d %08x %08x\n", i, a, b); out += buf;
        }
    }
    out += g.report().dump();
    out += "\n" + std::to_string(g.renderer().last_frame().size());
    return out;
}
#include <map>
static void walk(engine::GameObject* o, std::map<std::string,int>& m) {
    for (auto& c : o->components()) m[c->type_name()]++;
    for (auto* ch : o->children()) walk(ch, m);
}
int main(int argc, char**) {
    engine::log::init({}, true);
    if (argc > 1) {
        game::LevelLinks::reset();
        app::GameConfig cfg; cfg.frame_time = 0.02;
        app::Game g(std::move(cfg));
        g.boot("f1"); g.run_frames(100);
        std::map<std::string,int> m;
        for (auto* r : g.world().roots()) walk(r, m);
        int n = 0;
        for (auto& [k, v] : m) { std::printf("%s %d\n", k.c_str(), v); n += v; }
        std::printf("total %d objects %zu\n", n, g.world().object_count());
        return 0;
    }
    std::string all;
    all += run("40 tap\n52 release\n100 key-down Space\n101 key-up Space\n170 tap\n171 release\n", 3000, 1.0 / 60);
    all += run("", 3000, 0.02);
    all += run("30 tap\n31 release\n90 tap\n110 release\n200 tap\n201 release\n300 tap\n320 release\n", 5000, 1.0 / 30);
    std::fwrite(all.data(), 1, all.size(), stdout);
}
