/*
 * Builds the hazards as JSON scene objects and a set of small scenes that test them. Each add_
 * function creates an object with a unique name, gives it colliders, pictures and the settings of
 * its behaviour script, and hands it over to the "Hazards" group last, once it is complete. How a
 * hazard moves is left to the script components named here; this code only sets their starting
 * values. Scripts find their parts through paths made of the group and object name, so the name
 * must be settled before a path is built. The test scenes call the same functions with fixed
 * positions.
 */
#include "hazard_kit.h"

#include "scenes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace levelgen {

namespace {

constexpr int kHazardLayer = 7;  // sorting layer of hazards
constexpr int kEagleLayer = 11;  // over the cat it carries
const char* const kGroup = "Hazards";

// Gives for example "Hazards/Rocks/Rock" once "/Rock" is appended. The object must already have
// its name, and the path holds only if it is then added directly to kGroup.
std::string path_of(const Json& o) { return std::string(kGroup) + "/" + o["name"].get<std::string>(); }

Json circle(float r, bool trigger = false) {
    Json c{{"type", "CircleCollider2D"}, {"radius", r}};
    if (trigger) c["isTrigger"] = true;
    return c;
}

Json body(const char* type) { return Json{{"type", "Rigidbody2D"}, {"bodyType", type}}; }

}  // namespace

// The body is kinematic, so gravity does not pull the slab down while it waits, although a gravity
// scale is already set. The brick count is rounded and never below one: w = 6 gives 3 bricks, w =
// 5 gives 3 and w = 0.8 gives 1.
void add_falling_stone(LevelKit& k, float x, float y, float w) {
    Json s = object(k.unique("FallingStone"), x, y);
    // One brick picture per ~2 units, repeated along the slab.
    const float bricks = std::max(1.0f, std::round(w / 2.0f));
    // The picture is slightly larger than the w by 1 collider, so the slab looks 0.3 thicker than
    // the surface the cat stands on.
    Json look = sprite("hazard_stone_block", w + 0.1f, 1.3f, kHazardLayer);
    look["uvScale"] = vec2(bricks, 1.0f);
    Json b = body("Kinematic");
    b["mass"] = 6.0;
    b["gravityScale"] = 3.0;
    s["components"] = Json::array({b, box(w, 1.0f), look, Json{{"type", "FallingStones"}}});
    k.add_to_group(kGroup, s);
}

void add_stone_spawner(LevelKit& k, float x, float ground_y, float drop_x, float drop_y) {
    const float h = 8.0f;
    Json t = object(k.unique("StoneSpawner"), x, ground_y + h * 0.5f);
    // Child positions are relative to the trigger's centre, so the world drop point is converted.
    // With x = 10, ground 0 and a drop at (-12, 6), the child sits at (-22, 2).
    Json drop = object("Drop", drop_x - x, drop_y - (ground_y + h * 0.5f));
    t["children"] = Json::array({drop});
    t["components"] = Json::array({box(1.0f, h, true), Json{{"type", "FallingStonesManager"}, {"pos", path_of(t) + "/Drop"}}});
    k.add_to_group(kGroup, t);
}

void add_creeper_ball(LevelKit& k, float x, float ground_y, float radius, float rotate_speed) {
    Json b = object(k.unique("CreeperBall"), x, ground_y + radius);
    b["tag"] = "Enemy";
    // The picture spans 2.5 radii against the collider's 2, so its rim reaches a quarter radius
    // past what can be touched.
    b["components"] = Json::array({circle(radius), sprite("hazard_creeper_ball", radius * 2.5f, radius * 2.5f, kHazardLayer),
                                   Json{{"type", "CreperBall"}, {"RotateSpeed", rotate_speed}, {"MoveSpeed", 0.0}}});
    k.add_to_group(kGroup, b);
}

void add_lava_ball(LevelKit& k, float x, float y, float radius) {
    Json b = object(k.unique("LavaBall"), x, y);
    b["tag"] = "Enemy";
    // A trigger reports the touch without blocking the cat.
    b["components"] = Json::array({circle(radius, true), sprite("hazard_lava_ball", radius * 2.6f, radius * 2.6f, kHazardLayer),
                                   Json{{"type", "LavaBall"}}});
    k.add_to_group(kGroup, b);
}

// The trigger's centre is 4 above the ground, so with a drop of 14 the rock's local height is 1 +
// 14 - 4 = 11, or 15 above the ground. Falling 14 leaves its centre at 1, exactly its radius, so
// it comes to rest on the surface.
void add_rocks(LevelKit& k, float x, float ground_y, float ahead, float drop) {
    const float h = 8.0f;
    const float r = 1.0f;
    Json t = object(k.unique("Rocks"), x, ground_y + h * 0.5f);
    // The rock waits `drop` above where it lands, out of view above the play line.
    Json rock = object("Rock", ahead, ground_y + r + drop - (ground_y + h * 0.5f));
    rock["tag"] = "Enemy";
    rock["components"] = Json::array({body("Kinematic"), circle(r), sprite("hazard_rock", 2.5f, 2.3f, kHazardLayer)});
    t["children"] = Json::array({rock});
    // Drop must be the same value that placed the rock, or it would stop above or below the
    // ground. The Animator starts disabled.
    t["components"] = Json::array({box(1.0f, h, true), Json{{"type", "Animator"}, {"enabled", false}},
                                   Json{{"type", "RockFall"}, {"Drop", drop}, {"Duration", 0.9}, {"Spin", -160.0},
                                        {"Rock", path_of(t) + "/Rock"}},
                                   Json{{"type", "Rocks"}}});
    k.add_to_group(kGroup, t);
}

void add_spike_wheel(LevelKit& k, float x, float y, float radius, float speed) {
    Json w = object(k.unique("SpikeWheel"), x, y);
    w["tag"] = "Enemy";
    // The collider is smaller than the wheel: for radius 1.5 it reaches 1.275 while the picture
    // reaches 1.65, so grazing the tips does not count as a hit.
    w["components"] = Json::array({circle(radius * 0.85f), sprite("hazard_spike_wheel", radius * 2.2f, radius * 2.2f, kHazardLayer),
                                   Json{{"type", "SpikeWheel"}, {"Speed", speed}}});
    k.add_to_group(kGroup, w);
}

void add_wooden_wheel(LevelKit& k, float x, float y, float radius) {
    Json w = object(k.unique("WoodenWheel"), x, y);
    Json b = body("Dynamic");
    // Light enough to pass Box2D's sleep speed (2 degrees/s) within its 0.5 s sleep time
    // under the 0.1 N·m torque; the drag settles it at about 70 degrees/s.
    b["mass"] = 0.2;
    // Final speed is torque / (inertia x drag). For radius 2 the disc's inertia is 0.5 x 0.2 x 4 =
    // 0.4, so 0.1 / (0.4 x 0.2) = 1.25 rad/s, about 72 degrees. Inertia grows with the square of
    // the radius, so at radius 4 the wheel settles at only about 18 degrees/s.
    b["angularDrag"] = 0.2;
    Json c = circle(radius);
    c["friction"] = 1.0;
    // The body is dynamic so that torque can turn it, and the hinge keeps it from falling. The rb
    // path points back at the wheel itself.
    w["components"] = Json::array({b, c, Json{{"type", "HingeJoint2D"}},
                                   sprite("hazard_wooden_wheel", radius * 2.1f, radius * 2.1f, kHazardLayer),
                                   Json{{"type", "WoodenWheel"}, {"rb", path_of(w)}}});
    k.add_to_group(kGroup, w);
}

void add_flying_enemy(LevelKit& k, float x, float y, float speed, float awake_distance) {
    Json e = object(k.unique("FlyingEnemy"), x, y);
    e["tag"] = "Enemy";
    Json trail = object("Trail", 0.0f, -0.3f);
    // The rate is 0, so the emitter gives off nothing over time until that is changed. One layer
    // below the hazards keeps the dust behind the flyer.
    trail["components"] = Json::array({Json{{"type", "ParticleEmitter"}, {"sprite", "dust"}, {"lifetime", 0.6},
                                            {"speed", 0.6}, {"spread", 360.0}, {"gravity", vec2(0, 0)},
                                            {"startSize", 0.7}, {"endSize", 0.1}, {"startColor", "#d9b8ffcc"},
                                            {"endColor", "#7a4cff00"}, {"spin", 90.0}, {"rateOverTime", 0.0},
                                            {"seed", 13}, {"sortingLayer", kHazardLayer - 1}}});
    e["children"] = Json::array({trail});
    e["components"] = Json::array({body("Kinematic"), circle(0.7f), sprite("hazard_flyer_0", 2.0f, 2.0f, kHazardLayer),
                                   Json{{"type", "WingFlap"}, {"fps", 14.0}, {"frames", Json::array({"hazard_flyer_0", "hazard_flyer_1"})}},
                                   Json{{"type", "Enemy_FlyingA"}, {"speed", speed}, {"AwakeDistance", awake_distance},
                                        {"ParticleTrail", path_of(e) + "/Trail"}}});
    k.add_to_group(kGroup, e);
}

void add_eagle(LevelKit& k, float step_time, float catch_height) {
    // Placed by itself behind and above the cat when the level starts.
    Json e = object(k.unique("Eagle"), 0.0f, 0.0f);
    // The eagle has no collider or body, so physics neither blocks it nor reports contacts with
    // it.
    e["components"] = Json::array({sprite("hazard_eagle_0", 4.6f, 4.0f, kEagleLayer),
                                   Json{{"type", "WingFlap"}, {"fps", 6.0}, {"frames", Json::array({"hazard_eagle_0", "hazard_eagle_1"})}},
                                   Json{{"type", "Eagle"}, {"StepTime", step_time}, {"Offset", vec(0.0f, catch_height, 0.0f)},
                                        {"Iscatch", false}, {"ismove", true}}});
    k.add_to_group(kGroup, e);
}

void add_destroyer(LevelKit& k, float x0, float x1, float y) {
    Json d = object(k.unique("Destroyer"), (x0 + x1) * 0.5f, y);
    d["tag"] = "Destroyer";
    // The box is 2 thick and centred on y, so its top is at y + 1. x1 must be greater than x0 for
    // the width to be positive.
    d["components"] = Json::array({box(x1 - x0, 2.0f), Json{{"type", "KillZone"}}});
    k.add_to_group(kGroup, d);
}

namespace {

// The cat at x 0 on flat ground, facing a long run.
LevelKit flat(float x0 = -30.0f, float x1 = 400.0f) {
    // Every call builds a new kit, so no objects carry over from one test scene to the next. The
    // ground begins 30 units behind the cat, which leaves floor under things dropped there.
    LevelKit k(theme_by_name("Forest"));
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(x0, x1);
    return k;
}

}  // namespace

void add_hazard_test_scenes(SceneList& out) {
    {
        // The cat starts on a stone over a pit (a Destroyer far below); a second stone
        // floats over solid ground at x 20.
        LevelKit k(theme_by_name("Forest"));
        k.add_cat(0.0f, 0.0f);
        k.add_camera(0.0f, 1.0f);
        k.add_ground(-30.0f, -4.0f);
        // Centred at -0.5 and 1 thick, the stone has its top at height 0, level with the ground.
        // It spans -3 to 3 in a pit from -4 to 4, so a gap of 1 on each side keeps it clear of the
        // edges.
        add_falling_stone(k, 0.0f, -0.5f, 6.0f);
        k.add_ground(4.0f, 400.0f);
        add_destroyer(k, -6.0f, 6.0f, -30.0f);
        add_falling_stone(k, 20.0f, 4.0f, 4.0f);
        out.emplace_back("test_hazard_falling_stone", k.scene("test_hazard_falling_stone"));
    }
    {
        // A spawner at x 10 dropping its stones well behind the cat, at (-12, 6).
        LevelKit k = flat();
        add_stone_spawner(k, 10.0f, 0.0f, -12.0f, 6.0f);
        out.emplace_back("test_hazard_stone_spawner", k.scene("test_hazard_stone_spawner"));
    }
    {
        LevelKit k = flat();
        add_creeper_ball(k, 15.0f, 0.0f, 1.0f, -4.0f);
        out.emplace_back("test_hazard_creeper_ball", k.scene("test_hazard_creeper_ball"));
    }
    {
        // On the cat's path at x 8.
        LevelKit k = flat();
        add_lava_ball(k, 8.0f, 1.0f);
        out.emplace_back("test_hazard_lava_ball", k.scene("test_hazard_lava_ball"));
    }
    {
        // Trigger at x 10; the rock lands at x 20.
        LevelKit k = flat();
        // The rock starts with its centre at height 15 and ends at 1.
        add_rocks(k, 10.0f, 0.0f, 10.0f, 14.0f);
        out.emplace_back("test_hazard_rocks", k.scene("test_hazard_rocks"));
    }
    {
        LevelKit k = flat();
        add_spike_wheel(k, 15.0f, 3.0f, 1.5f, 0.5f);
        out.emplace_back("test_hazard_spike_wheel", k.scene("test_hazard_spike_wheel"));
    }
    {
        // Free of the ground, so only its torque and drag act on it.
        LevelKit k = flat();
        // The wheel's lowest point is at height 3, since its centre is at 5 and its radius is 2.
        add_wooden_wheel(k, 15.0f, 5.0f, 2.0f);
        out.emplace_back("test_hazard_wooden_wheel", k.scene("test_hazard_wooden_wheel"));
    }
    {
        // Asleep 14 units ahead of the cat; it wakes within 8.
        LevelKit k = flat();
        add_flying_enemy(k, 14.0f, 3.0f, 3.0f, 8.0f);
        out.emplace_back("test_hazard_flying_enemy", k.scene("test_hazard_flying_enemy"));
    }
    {
        LevelKit k = flat();
        add_eagle(k, 20.0f, 2.5f);
        out.emplace_back("test_hazard_eagle", k.scene("test_hazard_eagle"));
    }
    {
        // Hazards with missing or out-of-range scene values next to a cat: each logs once
        // and stays idle.
        LevelKit k = flat();
        Json spawner = object("SpawnerWithoutPos", 10.0f, 4.0f);
        spawner["components"] = Json::array({box(1.0f, 8.0f, true), Json{{"type", "FallingStonesManager"}}});
        k.add_to_group(kGroup, spawner);
        Json no_trail = object("FlyerWithoutTrail", 6.0f, 3.0f);
        // The flyer is under 7 units from the cat's start, well inside the wake distance of 50, so
        // the missing trail matters from the start.
        no_trail["components"] = Json::array({Json{{"type", "Enemy_FlyingA"}, {"speed", 3.0}, {"AwakeDistance", 50.0}}});
        k.add_to_group(kGroup, no_trail);
        Json wheel = object("WheelWithoutBody", 30.0f, 5.0f);
        wheel["components"] = Json::array({Json{{"type", "WoodenWheel"}}});
        k.add_to_group(kGroup, wheel);
        Json rocks = object("RocksWithoutAnimator", 12.0f, 4.0f);
        // The box has the size and height add_rocks gives its trigger, so the running cat still
        // enters it; only the Animator, the RockFall and the rock are left out.
        rocks["components"] = Json::array({box(1.0f, 8.0f, true), Json{{"type", "Rocks"}}});
        k.add_to_group(kGroup, rocks);
        out.emplace_back("test_hazard_bad_values", k.scene("test_hazard_bad_values"));
    }
    {
        // No cat at all: the eagle and the flying enemy have nobody to chase.
        LevelKit k(theme_by_name("Forest"));
        // flat() would add a cat, so this scene sets up its own camera and ground.
        Json cam = object("Main Camera", 8.0f, 5.5f, -10.0f);
        cam["tag"] = "MainCamera";
        cam["components"] = Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0}}});
        k.add_root(cam);
        k.add_ground(-30.0f, 60.0f);
        add_eagle(k, 20.0f, 2.5f);
        add_flying_enemy(k, 10.0f, 3.0f);
        out.emplace_back("test_hazard_no_cat", k.scene("test_hazard_no_cat"));
    }
}

}  // namespace levelgen
