/*
 * Inspects a loaded world by tags, names, components and positions. check_structure first counts
 * the objects that must be unique, then uses the first player and the first End it met to span the
 * range in which the rest must lie. count_objects tallies the same object list and adds group
 * sizes, for which pieces_under and does_something decide what counts as a piece.
 */
#include "scene_checks.h"

#include "level_map.h"

#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "gameplay/contacts/checkpoint.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace levelcheck {

using engine::GameObject;

namespace {

// The second argument completes the phrase: 2 with "tagged Player" gives "two objects tagged
// Player", 5 gives "5 objects tagged Player". The range test also keeps the index inside the word
// table.
std::string how_many(int n, const std::string& what) {
    static const char* const kWords[] = {"no object", "one object", "two objects", "three objects"};
    if (n >= 0 && n < 4) return std::string(kWords[n]) + " " + what;
    return std::to_string(n) + " objects " + what;
}

std::string fixed1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// A piece of a group counts when it does something: a rail or hinge picture beside a
// platform is part of that platform's look, not a platform of its own.
bool does_something(const GameObject& o) {
    for (const auto& c : o.components()) {
        // The cast also matches classes derived from SpriteRenderer, so those count as mere
        // pictures too.
        if (dynamic_cast<const engine::SpriteRenderer*>(c.get()) == nullptr) return true;
    }
    // A bare parent counts as soon as something deeper down does more than draw.
    for (const GameObject* ch : o.children()) {
        if (does_something(*ch)) return true;
    }
    return false;
}

int pieces_under(engine::World& world, const std::string& group) {
    const GameObject* g = top_level(world, group);
    // A missing group gives the same 0 as an empty one.
    if (g == nullptr) return 0;
    int n = 0;
    for (const GameObject* c : g->children()) n += does_something(*c) ? 1 : 0;
    return n;
}

}  // namespace

std::vector<std::string> check_structure(engine::World& world) {
    std::vector<std::string> faults;
    const std::vector<GameObject*> objects = scene_objects(world);
    int players = 0;
    int ends = 0;
    int lcs = 0;
    const GameObject* cat = nullptr;
    const GameObject* end = nullptr;
    for (const GameObject* o : objects) {
        if (o->compare_tag("Player")) {
            // The first match is kept, so a duplicate is reported below and the bounds can still
            // be measured.
            if (players++ == 0) cat = o;
        }
        if (o->name() == "End") {
            if (ends++ == 0) end = o;
        }
        if (o->compare_tag("LC")) ++lcs;
    }
    if (players != 1) faults.push_back(how_many(players, "tagged Player"));
    if (ends != 1) faults.push_back(how_many(ends, "named End"));
    if (lcs != 1) faults.push_back(how_many(lcs, "tagged LC"));
    if (cat == nullptr || end == nullptr) return faults;  // no frame to measure against

    // With the player at x=0 and End at x=900, the allowed range is -60 to 1600.
    const float x_min = cat->position().x - kBoundsBeforeStart;
    const float x_max = end->position().x + kBoundsPastEnd;
    int outside = 0;
    const GameObject* first = nullptr;
    for (const GameObject* o : objects) {
        // Background layers follow the camera: their placement is not a place in the level.
        if (const auto* sr = o->get_component<engine::SpriteRenderer>(); sr != nullptr && sr->parallax < 1.0f) continue;
        const engine::Vec3 p = o->position();
        // The limits themselves are inside: y=80 passes, y=80.5 does not.
        if (p.x < x_min || p.x > x_max || std::abs(p.y) > kBoundsAbsY) {
            // All strays share one message that names the first; four of them end it with ", and 3
            // more".
            if (outside++ == 0) first = o;
        }
    }
    if (first != nullptr) {
        const engine::Vec3 p = first->position();
        std::string m = "'" + first->path() + "' at x=" + fixed1(p.x) + " y=" + fixed1(p.y) +
                        " is outside the level (x " + fixed1(x_min) + ".." + fixed1(x_max) + ", |y| <= " +
                        fixed1(kBoundsAbsY) + ")";
        if (outside > 1) m += ", and " + std::to_string(outside - 1) + " more";
        faults.push_back(m);
    }
    return faults;
}

SceneCounts count_objects(engine::World& world) {
    SceneCounts c;
    // A set, because a child of "Checkpoints" usually qualifies twice, by its place and by its
    // component, and must count once. Three children, two with the component, plus one component
    // elsewhere make 4.
    std::set<const GameObject*> checkpoints;
    if (const GameObject* g = top_level(world, "Checkpoints")) {
        for (const GameObject* ch : g->children()) checkpoints.insert(ch);
    }
    for (const GameObject* o : scene_objects(world)) {
        if (o->compare_tag("Coin")) ++c.coins;
        if (o->compare_tag("DIAMOND")) ++c.diamonds;
        if (o->get_component<game::Checkpoint>() != nullptr) checkpoints.insert(o);
    }
    c.checkpoints = static_cast<int>(checkpoints.size());
    c.hazards = pieces_under(world, "Hazards");
    c.platforms = pieces_under(world, "Platforms2");
    return c;
}

}  // namespace levelcheck
