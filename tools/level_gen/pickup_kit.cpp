/*
 * Builds the pickups and contact objects of a level as JSON scene data and hands them to a
 * LevelKit. Repeatable objects take their names from unique() and go into named groups such as
 * "Coins" or "Doors"; the finish, the fairy ride and the dash targets have fixed names and sit at
 * the root. Behaviour components refer to other objects by path strings like "Doors/<name>", so a
 * group name, an object name and the paths built from them have to change together. The fairy ride
 * and the dash targets also write their object's name into the cat's movement data. The last part
 * uses these builders to make small test scenes on flat ground.
 */
#include "pickup_kit.h"

#include "hud_kit.h"
#include "scenes.h"

#include <cmath>

namespace levelgen {

namespace {

// Returns an object centred at (x, y) with a trigger box as its first component; callers append
// further components and then add it to a group themselves. Callers pass ground_y plus half the
// height to stand the box on the ground: height 8 goes with ground_y + 4. With an empty tag the
// "tag" field is not written at all.
Json trigger_object(LevelKit& k, const std::string& base, const std::string& tag, float x, float y, float w, float h) {
    Json o = object(k.unique(base), x, y);
    if (!tag.empty()) o["tag"] = tag;
    o["components"] = Json::array({box(w, h, true)});
    return o;
}

}  // namespace

void add_coin(LevelKit& k, float x, float y) {
    Json c = object(k.unique("Coin"), x, y);
    c["tag"] = "Coin";
    c["components"] = Json::array({Json{{"type", "CircleCollider2D"}, {"radius", 0.5}, {"isTrigger", true}},
                                   sprite("pickup_coin", 1.0f, 1.0f, 8)});
    k.add_to_group("Coins", c);
}

// Spaces the coins evenly, both ends included: x0 = 20, x1 = 30, n = 6 puts them at 20, 22, 24,
// 26, 28 and 30. With n of zero or less the loop adds nothing.
void add_coin_row(LevelKit& k, float x0, float x1, float y, int n, float arc) {
    for (int i = 0; i < n; ++i) {
        // A single coin goes to the middle, which also avoids dividing by n - 1 = 0.
        const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
        // The parabola 4u(1 - u) is 0 at both ends and 1 at u = 0.5, so the end coins stay at y
        // and the middle of the row is raised by exactly arc.
        add_coin(k, x0 + (x1 - x0) * u, y + arc * 4.0f * u * (1.0f - u));
    }
}

void add_diamond(LevelKit& k, float x, float y) {
    Json d = object(k.unique("Diamond"), x, y);
    d["tag"] = "DIAMOND";
    d["components"] = Json::array({Json{{"type", "CircleCollider2D"}, {"radius", 0.6}, {"isTrigger", true}},
                                   sprite("pickup_diamond", 1.0f, 1.2f, 8)});
    k.add_to_group("Diamonds", d);
}

void add_key(LevelKit& k, float x, float y) {
    Json o = object(k.unique("Key"), x, y);
    o["tag"] = "Key";
    o["components"] = Json::array({box(1.4f, 0.8f, true), sprite("pickup_key", 1.4f, 0.8f, 8)});
    k.add_to_group("Keys", o);
}

// Both flags share one spot, and only the red one starts active. The trigger reaches from the
// ground to 8 units above it, so a cat passing in mid-jump still crosses it.
void add_checkpoint(LevelKit& k, float x, float ground_y) {
    Json cp = trigger_object(k, "Checkpoint", "", x, ground_y + 4.0f, 1.5f, 8.0f);
    Json red = object("RedFlag", 0.4f, -1.6f);
    red["components"] = Json::array({sprite("flag_checkpoint_red", 2.0f, 3.5f, 5)});
    Json green = object("GreenFlag", 0.4f, -1.6f);
    green["active"] = false;
    green["components"] = Json::array({sprite("flag_checkpoint_green", 2.0f, 3.5f, 5)});
    cp["children"] = Json::array({red, green});
    // The flag paths need the final unique name, and their first part must equal the group given
    // to add_to_group below.
    const std::string path = "Checkpoints/" + cp["name"].get<std::string>();
    cp["components"].push_back(Json{{"type", "Checkpoint"}, {"RedFlag", path + "/RedFlag"}, {"GreenFlag", path + "/GreenFlag"}});
    k.add_to_group("Checkpoints", cp);
}

// The trigger box covers the first unit above the ground. Force and speed are passed to the
// JumpPad component unchanged.
void add_jump_pad(LevelKit& k, float x, float ground_y, float force, float speed) {
    Json pad = trigger_object(k, "JumpPad", "", x, ground_y + 0.5f, 1.6f, 1.0f);
    pad["components"].push_back(sprite("jump_pad", 2.0f, 1.0f, 5));
    pad["components"].push_back(Json{{"type", "JumpPad"}, {"JumpForce", force}, {"Speed", speed}});
    k.add_to_group("JumpPads", pad);
}

// Adds two objects to "Doors": the door with its trigger, and the exit that DoorIn finds by path.
// The exit is a sibling, not a child, so its position is in level coordinates and does not depend
// on the door's.
void add_door(LevelKit& k, float x, float ground_y, float exit_x, float exit_ground_y, float speed, float journey) {
    Json door = trigger_object(k, "Door", "", x, ground_y + 1.75f, 1.0f, 3.5f);
    // Derived from the door's unique name, so several doors in one level keep their exits apart.
    const std::string exit_name = door["name"].get<std::string>() + "Exit";
    door["components"].push_back(sprite("door_in", 2.5f, 3.5f, 5));
    // The cat's centre stands one unit above the ground: the exit point is there.
    Json exit = object(exit_name, exit_x, exit_ground_y + 1.0f);
    // The exit point is 1 unit above the ground; another 0.75 puts the picture's centre at 1.75,
    // half its 3.5 height, so its foot meets the ground.
    Json exit_look = object("Look", 0, 0.75f);
    exit_look["components"] = Json::array({sprite("door_out", 2.5f, 3.5f, 5)});
    exit["children"] = Json::array({exit_look});
    door["components"].push_back(Json{{"type", "DoorIn"},
                                      {"DoorOutPos", "Doors/" + exit_name},
                                      {"journeyTime", journey},
                                      {"speed", speed},
                                      {"startTime", 0.0}});
    k.add_to_group("Doors", door);
    k.add_to_group("Doors", exit);
}

// The belt itself is only a picture with no collider, so the caller must provide the ground under
// it. The two triggers at x0 and x1 are separate objects told apart by their tags. Expects x0 <
// x1, since the width is x1 - x0.
void add_treadmill(LevelKit& k, float x0, float x1, float ground_y) {
    Json belt = object(k.unique("Treadmill"), (x0 + x1) * 0.5f, ground_y - 0.2f);
    Json s = sprite("treadmill", x1 - x0, 1.0f, 4);
    // One repeat of the picture per 4 units keeps it from stretching with the length: a belt from
    // 10 to 30 gets a scale of 5.
    s["uvScale"] = vec2((x1 - x0) / 4.0f, 1.0f);
    belt["components"] = Json::array({s});
    k.add_to_group("Treadmills", belt);
    k.add_to_group("Treadmills", trigger_object(k, "TreadMillEnter", "TreadMillEnter", x0, ground_y + 3.0f, 1.0f, 6.0f));
    k.add_to_group("Treadmills", trigger_object(k, "TreadMillExit", "TreadMillExit", x1, ground_y + 3.0f, 1.0f, 6.0f));
}

// The trigger is 10 units tall from the ground up, so a high jump does not pass over it. The name
// is fixed, so this is meant to be called once per level.
void add_finish(LevelKit& k, float x, float ground_y) {
    Json lc = object("LC", x, ground_y + 5.0f);
    lc["tag"] = "LC";
    lc["components"] = Json::array({box(1.0f, 10.0f, true)});
    k.add_root(lc);
}

// Needs at least one waypoint, because front() and back() are undefined on an empty list. The
// names are fixed, so one ride per level. The group sits at the origin, which makes its children's
// local positions equal to level positions.
void add_fairy_ride(LevelKit& k, const std::vector<std::pair<float, float>>& waypoints, float percents_per_second) {
    Json fairy = object("Fairy", waypoints.front().first, waypoints.front().second + 1.6f);
    Json refs = Json::array();
    Json points = Json::array();
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        // Waypoints are siblings under the group, so the fairy's own look does not move them.
        const std::string name = "Waypoint" + std::to_string(i);
        points.push_back(object(name, waypoints[i].first, waypoints[i].second));
        refs.push_back("FairyRide/" + name);
    }
    // FairyManager starts disabled and at 0 percent of the path, so the fairy waits above the
    // first waypoint until something enables it.
    fairy["components"] = Json::array({sprite("fairy", 1.2f, 1.2f, 11),
                                       Json{{"type", "FairyManager"}, {"enabled", false}, {"waypointArray", refs},
                                            {"percentsPerSecond", percents_per_second}, {"currentPathPercent", 0.0}}});
    Json ride = object("FairyRide", 0, 0);
    Json pickup = object("FairyPickUp", waypoints.front().first, waypoints.front().second);
    pickup["tag"] = "FairyPickUp";
    pickup["components"] = Json::array({box(1.5f, 6.0f, true), sprite("fairy_pickup", 1.5f, 1.5f, 5),
                                        Json{{"type", "FairyPickUp"}}});
    Json drop = object("FairyDrop", waypoints.back().first, waypoints.back().second);
    drop["components"] = Json::array({sprite("fairy_drop", 1.5f, 1.5f, 5), Json{{"type", "FairyDrop"}, {"radius", 1.5}}});
    points.push_back(pickup);
    points.push_back(drop);
    ride["children"] = points;
    k.add_root(ride);
    k.add_root(fairy);
    // Must match the root name given to the fairy above.
    k.cat_movement()["fairyObject"] = "Fairy";
}

void add_soul(LevelKit& k, float x, float y) {
    // The souls of a level share one event log, so it is added only when no earlier call has done
    // so.
    if (k.find_root("MainEventLog") == nullptr) {
        Json log = object("MainEventLog", 0, 0);
        log["tag"] = "MainEventLog";
        log["components"] = Json::array({Json{{"type", "MainEventsLog"}}});
        k.add_root(log);
    }
    // The emitter sits on the soul itself and the picture on its child "Look", so NinjaCollectible
    // gets a separate path for each.
    Json soul = object(k.unique("Soul"), x, y);
    const std::string path = "Souls/" + soul["name"].get<std::string>();
    Json look = object("Look", 0, 0);
    look["components"] = Json::array({sprite("soul_glow", 1.8f, 2.1f, 8)});
    soul["children"] = Json::array({look});
    soul["components"] = Json::array({Json{{"type", "CircleCollider2D"}, {"radius", 0.7}, {"isTrigger", true}},
                                      Json{{"type", "ParticleEmitter"}, {"sprite", "star"}, {"lifetime", 0.7},
                                           {"speed", 4.0}, {"spread", 360.0}, {"gravity", vec2(0, 2)},
                                           {"startSize", 0.5}, {"endSize", 0.1}, {"startColor", "#c8fcff"},
                                           {"endColor", "#6fe0f200"}, {"seed", 5}, {"sortingLayer", 12}},
                                      Json{{"type", "NinjaCollectible"}, {"SoulSprites", path + "/Look"}, {"SoulParticles", path}}});
    k.add_to_group("Souls", soul);
}

void add_card_egg(LevelKit& k, float x, float y) {
    Json egg = object(k.unique("CardEgg"), x, y);
    const std::string path = "Cards/" + egg["name"].get<std::string>();
    Json look = object("Look", 0, 0);
    look["components"] = Json::array({sprite("special_egg_1", 1.7f, 2.04f, 8)});
    // The piece it carries peeks out beside the egg, so a player sees what is to be won.
    Json piece = object("Piece", 1.0f, 0.7f);
    // Same layer as the egg but order 1, so the piece is drawn in front where the two overlap.
    piece["components"] = Json::array({sprite("", 0.9f, 1.2f, 8, 1)});
    egg["children"] = Json::array({look, piece});
    Json cards = Json::array();
    // Each name yields three pieces and the whole card: "fish" gives card_fish_1, card_fish_2,
    // card_fish_3 and card_fish.
    for (const char* name : {"fish", "paw", "moon"}) {
        const std::string base = std::string("card_") + name;
        cards.push_back(Json{{"card1", base + "_1"}, {"card2", base + "_2"}, {"card3", base + "_3"}, {"ActualCard", base}});
    }
    egg["components"] = Json::array({Json{{"type", "CircleCollider2D"}, {"radius", 0.8}, {"isTrigger", true}},
                                     Json{{"type", "SpecialCollectibleObject"},
                                          {"collectibleImg", Json::array({"special_egg_1", "special_egg_2"})},
                                          {"currentSpriteImg", path + "/Look"},
                                          {"cardPieceImg", path + "/Piece"},
                                          {"list_Of_Card", cards}}});
    k.add_to_group("Cards", egg);
}

// The order of the list is kept both in the child order and in the names Target0, Target1 and so
// on. The group stays at the origin so that the targets keep their level positions, and its fixed
// name allows one set per level.
void add_speedster_targets(LevelKit& k, const std::vector<std::pair<float, float>>& targets) {
    Json group = object("SpeedsterTargets", 0, 0);
    Json kids = Json::array();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Json t = object("Target" + std::to_string(i), targets[i].first, targets[i].second);
        t["components"] = Json::array({sprite("speed_target", 1.0f, 1.0f, 5)});
        kids.push_back(t);
    }
    group["children"] = kids;
    k.add_root(group);
    k.cat_movement()["speedsterTargetPoint"] = "SpeedsterTargets";
}

// --- test scenes ---------------------------------------------------------------------------

namespace {

// Common base of the pickup tests: the cat at the origin, a camera, ground from x -20 to length,
// and the HUD. The cat is in place before a test adds objects that write to its movement data.
LevelKit flat(float length = 600.0f) {
    LevelKit k(theme_by_name("Forest"));
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, length);
    add_hud(k);
    return k;
}

}  // namespace

// Each block starts from a fresh kit, so names and groups do not carry over between scenes. A
// scene's name is given twice, as the list key and to scene(); keep the two equal.
void add_pickup_test_scenes(SceneList& out) {
    {
        // Coins: two overlapping at x 10 (one step takes both), a row further on, a
        // diamond, a key and the finish.
        LevelKit k = flat();
        add_coin(k, 10.0f, 1.0f);
        add_coin(k, 10.2f, 1.0f);
        add_coin_row(k, 20.0f, 30.0f, 1.0f, 6);
        add_diamond(k, 40.0f, 1.0f);
        add_key(k, 60.0f, 1.0f);
        k.add_end(90.0f, 0.0f);
        add_finish(k, 90.0f, 0.0f);
        out.emplace_back("test_pickups", k.scene("test_pickups"));
    }
    {
        // A coin high above the path, reached only by the magnet.
        LevelKit k = flat();
        add_coin(k, 15.0f, 3.5f);
        out.emplace_back("test_magnet", k.scene("test_magnet"));
    }
    {
        // A checkpoint at 20, an enemy block at 40.
        LevelKit k = flat();
        add_checkpoint(k, 20.0f, 0.0f);
        Json enemy = object("Enemy", 40.0f, 1.0f);
        enemy["tag"] = "Enemy";
        enemy["components"] = Json::array({box(1.0f, 2.0f, true), sprite("spark", 2.0f, 2.0f, 7)});
        k.add_root(enemy);
        k.add_kill_floor(60.0f, 62.0f, 1.0f);
        out.emplace_back("test_checkpoint", k.scene("test_checkpoint"));
    }
    {
        LevelKit k = flat();
        add_jump_pad(k, 15.0f, 0.0f, 40.0f, 1.0f);
        out.emplace_back("test_jump_pad", k.scene("test_jump_pad"));
    }
    {
        LevelKit k = flat();
        // The first exit is raised: its ground_y of 4 puts the exit point at y 5, while the
        // level's ground stays flat. The second exit is level with its door and uses half the
        // speed.
        add_door(k, 10.0f, 0.0f, 30.0f, 4.0f, 1.0f, 1.0f);
        add_door(k, 60.0f, 0.0f, 80.0f, 0.0f, 0.5f, 1.0f);
        out.emplace_back("test_door", k.scene("test_door"));
    }
    {
        LevelKit k = flat();
        add_speedster_targets(k, {{30.0f, 3.0f}, {130.0f, 3.0f}});
        out.emplace_back("test_dash", k.scene("test_dash"));
    }
    {
        LevelKit k = flat();
        // The ride rises from y 1 to 8 and comes down again; the fairy starts at (10, 2.6), the
        // pick-up is at x 10 and the drop at x 60.
        add_fairy_ride(k, {{10.0f, 1.0f}, {20.0f, 8.0f}, {60.0f, 1.0f}}, 0.5f);
        out.emplace_back("test_fairy", k.scene("test_fairy"));
    }
    {
        // A soul on the way at 12 and a card egg at 24, both at the cat's height.
        LevelKit k = flat();
        add_soul(k, 12.0f, 1.9f);
        add_card_egg(k, 24.0f, 1.9f);
        out.emplace_back("test_collectibles", k.scene("test_collectibles"));
    }
    {
        LevelKit k = flat();
        add_treadmill(k, 10.0f, 30.0f, 0.0f);
        out.emplace_back("test_treadmill", k.scene("test_treadmill"));
    }
}

}  // namespace levelgen
