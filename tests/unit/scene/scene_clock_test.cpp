// A scene's physics steps fall on the same frames whatever frame it was loaded on: its first
// frame starts with nothing owed to physics, as the game's first frame does.
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

struct StepCounter : Component {
    ENGINE_COMPONENT(StepCounter)
    int steps = 0;
    static void declare(FieldTable<StepCounter>&) {}
    void fixed_update() override { ++steps; }
};

class SceneClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("scene_clock_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Menu.json") << R"({"format": 1, "objects": [{"name": "Page"}]})";
        std::ofstream(dir / "scenes" / "Level.json")
            << R"({"format": 1, "objects": [{"name": "Cat", "components": [{"type": "StepCounter"}]}]})";
        registry.add<StepCounter>();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Physics steps in each of the level's first 12 frames, entered through a load queued
    /// on the menu's frame `menu_frames` (0: the level is the first scene).
    std::vector<int> level_steps(int menu_frames) {
        World world;
        Resources resources;
        SceneManager scenes(world, registry, resources, (dir / "scenes").string(), (dir / "prefabs").string());
        if (menu_frames == 0) {
            EXPECT_TRUE(scenes.load_now("Level"));
        } else {
            EXPECT_TRUE(scenes.load_now("Menu"));
            for (int i = 1; i < menu_frames; ++i) world.frame(1.0 / 60);
            EXPECT_TRUE(scenes.load("Level"));
            world.frame(1.0 / 60);  // the load lands at this frame's end
        }
        GameObject* cat = world.find("Cat");
        if (cat == nullptr) return {};
        const auto* counter = cat->get_component<StepCounter>();
        std::vector<int> per_frame;
        for (int i = 0; i < 12; ++i) {
            const int before = counter->steps;
            world.frame(1.0 / 60);
            per_frame.push_back(counter->steps - before);
        }
        return per_frame;
    }

    fs::path dir;
    ComponentRegistry registry;
};

TEST_F(SceneClockTest, ALoadedSceneStepsAsTheFirstSceneDoesWhateverFrameItCameOn) {
    const std::vector<int> first = level_steps(0);
    ASSERT_EQ(first.size(), 12u);
    for (const int menu_frames : {1, 2, 3, 4, 5, 6, 10}) {
        EXPECT_EQ(level_steps(menu_frames), first) << "entered on menu frame " << menu_frames;
    }
}

}  // namespace
