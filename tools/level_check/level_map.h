#pragma once
// A plain picture of a loaded level: what is where, sorted into the kinds the overview
// draws. Taken from the live world once after loading, so drawing needs no game running.
#include "engine/base/math.h"

#include <string>
#include <vector>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace levelcheck {

enum class Kind {
    Solid,       ///< ground and walls
    Ceiling,
    Platform,    ///< fixed slabs
    Moving,      ///< anything that moves or turns: movers, lifts, spinners, sticks
    Hazard,      ///< kills on contact ("Enemy" or under "Hazards")
    HazardZone,  ///< a hazard's trigger (where it wakes up)
    KillFloor,   ///< "Destroyer", KillZone or a pit's death line (under "PitFloors")
    Coin,
    Diamond,
    Pickup,      ///< keys and power-ups
    Checkpoint,
    JumpPad,
    Door,
    Treadmill,
    End,
    Finish,      ///< the "LC" trigger
};

struct Shape {
    Kind kind = Kind::Solid;
    bool circle = false;
    engine::Vec2 center;
    engine::Vec2 size;     ///< full width and height (boxes), metres
    float radius = 0.0f;   ///< circles, metres
    float rotation = 0.0f; ///< degrees, counter-clockwise
    bool trigger = false;  ///< a sensor: drawn as an outline
    std::string path;      ///< object path, for messages

    float left() const { return circle ? center.x - radius : center.x - half_extent().x; }
    float right() const { return circle ? center.x + radius : center.x + half_extent().x; }
    float bottom() const { return circle ? center.y - radius : center.y - half_extent().y; }
    float top() const { return circle ? center.y + radius : center.y + half_extent().y; }
    /// Half the axis-aligned bounds of the (possibly turned) box.
    engine::Vec2 half_extent() const;
};

/// A route drawn as an arrow: a mover's travel, a door's ride, a leg of a fairy's flight.
struct Link {
    Kind kind = Kind::Moving;
    engine::Vec2 from;
    engine::Vec2 to;
};

/// A stretch between a start trigger and the next end trigger (reverse gravity).
struct Band {
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
};

struct LevelMap {
    std::vector<Shape> shapes;
    std::vector<Link> links;
    std::vector<Band> reverse_bands;
    engine::Vec2 cat_start;
    bool has_cat = false;
    float end_x = 0.0f;  ///< "End", or the cat's start without one
    float lc_x = 0.0f;   ///< the "LC" trigger's centre, or end_x without one
    bool has_end = false;
    bool has_lc = false;
};

/// Sorts every object of the loaded scene (persistent and UI objects, the cat, backgrounds
/// and decorations left out) into the map.
LevelMap capture_map(engine::World& world);

/// The scene's own objects, every depth, in tree order: persistent roots (services) and
/// the objects of UI canvases left out.
std::vector<engine::GameObject*> scene_objects(engine::World& world);

/// The top-level object named `name` that is not persistent, or nullptr.
engine::GameObject* top_level(engine::World& world, const std::string& name);

}  // namespace levelcheck
