#pragma once
// Runs real scenes headless on a 0.02 s frame (one physics step a frame) and gives tests the
// cat and a few input helpers.
#include "app/game.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "gameplay/gameplay.h"
#include "test_scenes.h"

#include <gtest/gtest.h>

#include <memory>

namespace scenario {

class SceneTest : public ::testing::Test {
protected:
    void TearDown() override {
        game.reset();
    }

    void load(const std::string& scene, double frame_time = 0.02) {
        app::GameConfig cfg = test_config();
        cfg.frame_time = frame_time;
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot(scene)) << game->scenes().last_error();
        ASSERT_NE(game::CatMovement::Instance(game->world()), nullptr);
    }
    game::CatMovement& cat() { return *game::CatMovement::Instance(game->world()); }
    engine::Rigidbody2D& body() { return *cat().body(); }
    void frames(int n) { game->run_frames(static_cast<std::uint64_t>(n)); }
    /// Runs until the cat stands on the ground (at most n frames).
    void settle(int n = 120) {
        for (int i = 0; i < n && !cat().IsGrounded; ++i) frames(1);
        frames(10);
    }
    void tap() {
        game->step_with([](engine::Input& in) { in.touch_began(0, engine::Input::kDefaultTapPoint); });
    }
    void release() {
        game->step_with([](engine::Input& in) { in.touch_ended(0, engine::Input::kDefaultTapPoint); });
    }
    void key_down(engine::Key k) {
        game->step_with([k](engine::Input& in) { in.press(k); });
    }
    void key_up(engine::Key k) {
        game->step_with([k](engine::Input& in) { in.release(k); });
    }

    std::unique_ptr<app::Game> game;
};

}  // namespace scenario
