// Two games live in one process at once and share nothing: each plays its level exactly as
// it would alone, interleaved frame by frame or on two threads.
#include "scenario_fixture.h"

#include <thread>

namespace scenario {
namespace {

constexpr std::uint64_t kFrames = 2400;  // 40 s: checkpoints, coins, pickups and a ceiling run

std::unique_ptr<app::Game> level_game(const std::string& scene) {
    auto game = std::make_unique<app::Game>(app::GameConfig{});
    std::string err;
    auto script = engine::InputScript::load(game->assets_dir() + "/scenes/" + scene + ".solution.txt", err);
    EXPECT_TRUE(script) << err;
    if (script) game->set_input_script(std::move(*script));
    EXPECT_TRUE(game->boot(scene)) << game->scenes().last_error();
    return game;
}

/// Where two reports part (they are long; the whole text would drown the failure).
std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t from = i < 60 ? 0 : i - 60;
    return "differs at " + std::to_string(i) + ": ..." + a.substr(from, 120) + "  vs  ..." + b.substr(from, 120);
}

std::string alone(const std::string& scene) {
    auto game = level_game(scene);
    game->run_frames(kFrames);
    return game->report().dump();
}

TEST(TwoGames, TwoLevelsSideBySideEachMatchTheirOwnRun) {
    const std::string f1 = alone("f1");
    const std::string c5 = alone("c5");
    ASSERT_NE(f1, c5);

    {
        auto a = level_game("f1");
        auto b = level_game("c5");
        for (std::uint64_t i = 0; i < kFrames; ++i) {
            a->step();
            b->step();
        }
        const std::string ra = a->report().dump(), rb = b->report().dump();
        EXPECT_TRUE(ra == f1) << "interleaved frames, f1 " << first_difference(ra, f1);
        EXPECT_TRUE(rb == c5) << "interleaved frames, c5 " << first_difference(rb, c5);
    }

    std::string on_thread_a, on_thread_b;
    std::thread ta([&] { on_thread_a = alone("f1"); });
    std::thread tb([&] { on_thread_b = alone("c5"); });
    ta.join();
    tb.join();
    EXPECT_TRUE(on_thread_a == f1) << "on two threads, f1 " << first_difference(on_thread_a, f1);
    EXPECT_TRUE(on_thread_b == c5) << "on two threads, c5 " << first_difference(on_thread_b, c5);
}

}  // namespace
}  // namespace scenario
