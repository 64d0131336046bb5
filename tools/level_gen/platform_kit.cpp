#include "platform_kit.h"

#include "scenes.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

namespace {

constexpr const char* kGroup = "Platforms2";
constexpr int kPlatformLayer = 6;     // sorting layer of platforms
constexpr float kStickThickness = 0.5f;
constexpr float kSlabThickness = 0.6f;

std::string path_of(const std::string& name) { return std::string(kGroup) + "/" + name; }

Json kinematic_body() { return Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}}; }

}  // namespace

std::string add_balance_stick(LevelKit& k, float x, float y, float length, float max_tilt) {
    const std::string name = k.unique("BalanceStick");
    Json stick = object(name, x, y);
    // Light enough that a 1.5 kg cat tips it to its limit within a stride, with drag so it
    // settles instead of see-sawing; the limits keep its ends within a cat's step.
    stick["components"] = Json::array({
        Json{{"type", "Rigidbody2D"}, {"bodyType", "Dynamic"}, {"mass", 16.0}, {"gravityScale", 1.0},
             {"angularDrag", 3.0}},
        box(length, kStickThickness),
        sprite("platform_obj_balance", length + 0.2f, 0.9f, kPlatformLayer),
        Json{{"type", "HingeJoint2D"}, {"anchor", vec2(0, 0)}, {"useLimits", true}, {"lowerAngle", -max_tilt},
             {"upperAngle", max_tilt}},
        Json{{"type", "BalanceStick"}, {"pos", vec(x, y)}, {"rot", vec(0, 0, 0)}},
    });
    k.add_to_group(kGroup, stick);
    // The hinge stays upright while the plank turns: a sibling drawn in front, its bolt on the pivot.
    Json pivot = object(name + "Hinge", x, y - 0.55f);
    pivot["components"] = Json::array({sprite("platform_obj_hinge", 1.2f, 1.8f, kPlatformLayer, 2)});
    k.add_to_group(kGroup, pivot);
    return path_of(name);
}

std::string add_breakable_stick(LevelKit& k, float x, float y, int pieces, float piece_length, BreakBy by) {
    pieces = std::max(1, pieces);
    const std::string name = k.unique("BreakableStick");
    const float total = static_cast<float>(pieces) * piece_length;
    Json stick = object(name, x, y);
    Json children = Json::array();
    if (by == BreakBy::Landing) {
        // A band just above the top: the cat enters it as it lands.
        Json band = box(total, 0.6f, true);
        band["offset"] = vec2(0, kStickThickness * 0.5f + 0.3f);
        stick["components"] = Json::array({band, Json{{"type", "BreakableStick"}}});
    } else {
        const float mount_x = -total * 0.5f - 0.5f;
        Json mount = box(1.0f, kStickThickness);
        mount["offset"] = vec2(mount_x, 0);
        stick["components"] = Json::array({mount, Json{{"type", "BreakableStick"}}});
        Json look = object("Mount", mount_x, -0.55f);
        look["components"] = Json::array({sprite("platform_obj_hinge", 1.2f, 1.8f, kPlatformLayer, 2)});
        children.push_back(look);
    }
    for (int i = 0; i < pieces; ++i) {
        const float px = -total * 0.5f + (static_cast<float>(i) + 0.5f) * piece_length;
        Json piece = object("Piece" + std::to_string(i), px, 0);
        // Kinematic until the stick breaks; then they drop a little faster than a stone would.
        piece["components"] = Json::array({
            Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}, {"mass", 0.5}, {"gravityScale", 2.0}},
            box(piece_length, kStickThickness),
            sprite("platform_obj_breakable_" + std::to_string(i % 2), piece_length + 0.1f, 0.8f, kPlatformLayer),
        });
        children.push_back(piece);
    }
    stick["children"] = children;
    k.add_to_group(kGroup, stick);
    return path_of(name);
}

std::string add_moving_platform(LevelKit& k, float x, float y, float width, float dx, float dy, float speed) {
    const std::string name = k.unique("MovingPlatform");
    const float route = std::sqrt(dx * dx + dy * dy);
    if (route > 0.0f) {
        Json rail = object(name + "Rail", x + dx * 0.5f, y + dy * 0.5f);
        rail["rotation"] = std::atan2(dy, dx) * 180.0f / 3.14159265f;
        const float len = route + 1.0f;
        Json s = sprite("platform_obj_rail", len, 0.5f, kPlatformLayer, -1);
        s["uvScale"] = vec2(len, 1.0f);
        rail["components"] = Json::array({s});
        k.add_to_group(kGroup, rail);
    }
    Json slab = object(name, x, y);
    slab["components"] = Json::array({
        kinematic_body(),
        box(width, kSlabThickness),
        sprite("platform_obj_moving", width + 0.2f, 1.1f, kPlatformLayer, 1),
        Json{{"type", "MovingPlatform"}, {"speed", speed}, {"MovePosition", path_of(name) + "/MovePosition"}},
    });
    slab["children"] = Json::array({object("MovePosition", dx, dy)});
    k.add_to_group(kGroup, slab);
    return path_of(name);
}

std::string add_spinner(LevelKit& k, float x, float y, float radius, float degrees_per_second, bool deadly) {
    const std::string name = k.unique("Spinner");
    Json cog = object(name, x, y);
    if (deadly) cog["tag"] = "Enemy";
    Json circle{{"type", "CircleCollider2D"}, {"radius", radius * 0.85f}};  // to the teeth's middle
    cog["components"] = Json::array({
        kinematic_body(),
        circle,
        sprite(deadly ? "hazard_spinner" : "platform_obj_spinner", radius * 2.0f, radius * 2.0f, kPlatformLayer),
        Json{{"type", "AutoRotator"}, {"RotationSpeed", degrees_per_second}},
    });
    k.add_to_group(kGroup, cog);
    return path_of(name);
}

// --- test scenes ---------------------------------------------------------------------------

namespace {

// The cat drops from just above the object onto it, over ground low enough that the object
// can tip or fall before anything else is reached.
LevelKit test_level(const std::string& theme, float cat_x, float cat_y) {
    LevelKit k(theme_by_name(theme));
    k.add_cat(cat_x, cat_y);
    k.add_camera(cat_x, cat_y);
    return k;
}

Json bad_values_scene() {
    LevelKit k = test_level("Lava", 0.0f, 0.0f);
    k.add_ground(-20, 200);
    auto bad = [&k](const std::string& name, float x, Json components, Json children = Json::array()) {
        Json o = object(name, x, 6.0f);
        o["components"] = std::move(components);
        if (!children.empty()) o["children"] = std::move(children);
        k.add_to_group(kGroup, o);
    };
    bad("NoEnd", 10, Json::array({kinematic_body(), box(3, 0.6f), Json{{"type", "MovingPlatform"}, {"speed", 2.0}}}));
    bad("NoRoute", 30,
        Json::array({kinematic_body(), box(3, 0.6f),
                     Json{{"type", "MovingPlatform"}, {"speed", 2.0}, {"MovePosition", path_of("NoRoute/End")}}}),
        Json::array({object("End", 0, 0, 1)}));
    bad("Bodiless", 40, Json::array({box(6, 0.5f), Json{{"type", "BalanceStick"}}}));
    bad("NoPieces", 50, Json::array({box(6, 0.6f, true), Json{{"type", "BreakableStick"}}}),
        Json::array({object("Plank", 0, 0)}));
    return k.scene("test_platform_bad_values");
}

}  // namespace

void add_platform_test_scenes(SceneList& out) {
    {
        // The cat runs onto the plank at full speed, tips it and runs off its lowered right
        // end onto ground below it.
        LevelKit k = test_level("Forest", -40.0f, 0.0f);
        k.add_ground(-50, -3.2f, 0.0f);
        k.add_ground(3.4f, 300, -1.2f);
        add_balance_stick(k, 0, -0.25f);
        out.emplace_back("test_platform_balance", k.scene("test_platform_balance"));
    }
    {
        LevelKit k = test_level("Cave", 2.0f, 1.2f);
        k.add_ground(-30, 300, -6.0f);
        add_breakable_stick(k, 4, 0);
        out.emplace_back("test_platform_breakable", k.scene("test_platform_breakable"));
    }
    {
        // The cat lands on the mount (x 0 .. 1), then runs on where the pieces were.
        LevelKit k = test_level("Cave", 0.5f, 1.2f);
        k.add_ground(-30, 300, -6.0f);
        add_breakable_stick(k, 4, 0, 3, 2.0f, BreakBy::Mount);
        out.emplace_back("test_platform_breakable_mount", k.scene("test_platform_breakable_mount"));
    }
    {
        // A long slab under the cat, heading the way it runs.
        LevelKit k = test_level("Snow", -2.0f, 1.2f);
        k.add_ground(-30, 300, -8.0f);
        add_moving_platform(k, 8, 0, 24, 12, 0, 4.0f);
        out.emplace_back("test_platform_moving", k.scene("test_platform_moving"));
    }
    {
        LevelKit k = test_level("Lava", 0.0f, 0.0f);
        k.add_ground(-30, 300);
        add_spinner(k, 10, 5, 1.2f, 90.0f);
        out.emplace_back("test_platform_spinner", k.scene("test_platform_spinner"));
    }
    out.emplace_back("test_platform_bad_values", bad_values_scene());
}

}  // namespace levelgen
