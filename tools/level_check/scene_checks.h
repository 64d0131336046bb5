#pragma once
// Checks on a freshly loaded level world that need no running: the objects every level must
// have exactly once, nothing placed far outside the level, and the counts a designer compares
// between levels.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace levelcheck {

// The generator keeps a wall 600 m past the finish to hold a cat that ran out of view;
// 700 m leaves room for it while anything further out is a stray placement.
inline constexpr float kBoundsPastEnd = 700.0f;
// Run-ups and decorations behind the start stay within a few screens of it.
inline constexpr float kBoundsBeforeStart = 60.0f;
// No level climbs or drops this far from its play line: beyond is a placement mistake.
inline constexpr float kBoundsAbsY = 80.0f;

struct SceneCounts {
    int coins = 0;        ///< objects tagged "Coin"
    int diamonds = 0;     ///< tagged "DIAMOND"
    int checkpoints = 0;  ///< Checkpoint components or children of "Checkpoints"
    int hazards = 0;      ///< pieces directly under "Hazards"
    int platforms = 0;    ///< pieces directly under "Platforms2"
};

/// The structure faults of the loaded scene, one message each ("two objects named End").
std::vector<std::string> check_structure(engine::World& world);

SceneCounts count_objects(engine::World& world);

}  // namespace levelcheck
