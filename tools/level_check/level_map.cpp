/*
 * Flattens a loaded world into a LevelMap of shapes, travel links, key positions and
 * reversed-gravity bands. capture_map walks the scene's objects, classify gives each a kind or
 * leaves it out, and shapes_of turns its colliders, or failing those its sprite, into shapes.
 * Gravity markers go another way: they are collected as spans and paired after the walk. The world
 * is only read, so objects appear where they stand at the moment of the call.
 */
#include "level_map.h"

#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/physics/physics.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/contacts/contacts.h"
#include "gameplay/power_ups/fairy_manager.h"
#include "level_objects/platforms/auto_rotator.h"
#include "level_objects/platforms/balance_stick.h"
#include "level_objects/platforms/moving_platform.h"
#include "level_objects/platforms/shuttle_mover.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace levelcheck {

using engine::GameObject;
using engine::Vec2;

// Half the sides of the upright box around the turned rectangle: 4 by 2 gives (2, 1) at 0 degrees
// and (1, 2) at 90. It reads size, not radius, so it does not measure circles.
engine::Vec2 Shape::half_extent() const {
    const float r = engine::deg_to_rad(rotation);
    const float c = std::abs(std::cos(r));
    const float s = std::abs(std::sin(r));
    return {(c * size.x + s * size.y) * 0.5f, (s * size.x + c * size.y) * 0.5f};
}

namespace {

bool is_ui(const GameObject& o) {
    return o.get_component<engine::RectTransform>() != nullptr || o.get_component<engine::Canvas>() != nullptr;
}

void collect(GameObject& o, std::vector<GameObject*>& out) {
    // Returning before the children are visited drops the whole subtree of a UI object. Parents
    // come before their children in out, and capture_map relies on that order where the first
    // match wins.
    if (is_ui(o)) return;
    out.push_back(&o);
    for (GameObject* c : o.children()) collect(*c, out);
}

const GameObject& root_of(const GameObject& o) {
    const GameObject* r = &o;
    while (r->parent() != nullptr) r = r->parent();
    return *r;
}

bool moves(const GameObject& o) {
    if (o.get_component<game::MovingPlatform>() || o.get_component<game::ShuttleMover>() ||
        o.get_component<game::AutoRotator>() || o.get_component<game::BalanceStick>()) {
        return true;
    }
    // A dynamic body counts as moving even without one of the platform components.
    const auto* body = o.get_component<engine::Rigidbody2D>();
    return body != nullptr && body->body_type() == engine::BodyType::Dynamic;
}

// The first test that matches decides, so their order is part of the result. A KillZone tagged
// Enemy is a kill floor, a moving enemy is a hazard, and a moving object under "Platforms" is
// Moving, because those tests come earlier. Moving a line can change how a level is drawn.
std::optional<Kind> classify(const GameObject& o) {
    const GameObject& root = root_of(o);
    const std::string& top = root.name();
    // The cat, the view and pictures with no place in the level are not part of the map.
    if (root.compare_tag("Player") || top == "Background" || top == "Decoration") return std::nullopt;
    if (o.get_component<engine::Camera>() != nullptr) return std::nullopt;
    if (o.compare_tag("LC")) return Kind::Finish;
    if (o.name() == "End") return Kind::End;
    // A pit's death line is a sensor tagged Enemy, but it is the pit's floor, not a hazard on the way.
    if (o.compare_tag("Destroyer") || o.get_component<game::KillZone>() || top == "PitFloors") return Kind::KillFloor;
    if (o.compare_tag("Coin")) return Kind::Coin;
    if (o.compare_tag("DIAMOND")) return Kind::Diamond;
    if (o.compare_tag("Key") || o.compare_tag("FairyPickUp")) return Kind::Pickup;
    if (o.get_component<game::Checkpoint>()) return Kind::Checkpoint;
    if (o.get_component<game::JumpPad>()) return Kind::JumpPad;
    if (o.get_component<game::DoorIn>()) return Kind::Door;
    if (o.compare_tag("TreadMillEnter") || o.compare_tag("TreadMillExit")) return std::nullopt;
    if (o.compare_tag("ReverseGravityStart") || o.compare_tag("ReverseGravityEnd")) return std::nullopt;
    if (top == "Treadmills") return Kind::Treadmill;
    if (o.compare_tag("Enemy") || top == "Hazards") return Kind::Hazard;
    if (moves(o)) return Kind::Moving;
    if (top == "Ceilings") return Kind::Ceiling;
    if (top == "Platforms" || top == "Platforms2") return Kind::Platform;
    // Empty grouping objects also end up here, which adds nothing to the map, since shapes_of
    // finds no collider on them.
    return Kind::Solid;
}

// Solid kinds are drawn from their colliders only: a picture without one (a rail, a hinge,
// a shadow band) is decoration there.
bool drawn_from_sprite(Kind k) {
    switch (k) {
        case Kind::End:
        case Kind::Treadmill:
        case Kind::Hazard:
        case Kind::Pickup:
        case Kind::Coin:
        case Kind::Diamond: return true;
        default: return false;
    }
}

// Sensors of solid kinds (a breaking stick's landing band) are not drawn.
bool draws_trigger(Kind k) {
    return k != Kind::Solid && k != Kind::Ceiling && k != Kind::Platform && k != Kind::Moving;
}

Vec2 abs2(engine::Vec3 s) { return {std::abs(s.x), std::abs(s.y)}; }

std::vector<Shape> shapes_of(const GameObject& o, Kind kind) {
    std::vector<Shape> out;
    const engine::WorldPose pose = o.world_pose();
    // Mirrored objects have a negative scale, but sizes and radii must stay positive.
    const Vec2 scale = abs2(pose.scale);
    for (const auto& c : o.components()) {
        const auto* col = dynamic_cast<const engine::Collider2D*>(c.get());
        if (col == nullptr || col->destroyed()) continue;
        if (col->isTrigger && !draws_trigger(kind)) continue;
        Shape s;
        s.kind = kind;
        s.trigger = col->isTrigger;
        // A sensor on an enemy kills like its body (a lava ball); on other hazards it is
        // where they wake up.
        if (s.trigger && kind == Kind::Hazard && !o.compare_tag("Enemy")) s.kind = Kind::HazardZone;
        // The offset is in the object's own units, so it goes through the whole pose and follows
        // its scale and rotation.
        s.center = pose.apply(engine::Vec3{col->offset.x, col->offset.y, 0}).xy();
        s.rotation = pose.rotation_z;
        s.path = o.path();
        if (const auto* box = dynamic_cast<const engine::BoxCollider2D*>(col)) {
            s.size = {box->size.x * scale.x, box->size.y * scale.y};
        } else if (const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(col)) {
            s.circle = true;
            // A circle stays a circle under uneven scale and takes the larger side: radius 1 at
            // scale (2, 3) becomes 3.
            s.radius = circle->radius * std::max(scale.x, scale.y);
        } else {
            // Other collider types give no shape, which can leave the object to the sprite
            // fallback below.
            continue;
        }
        out.push_back(s);
    }
    if (out.empty() && drawn_from_sprite(kind)) {
        if (const auto* sr = o.get_component<engine::SpriteRenderer>(); sr != nullptr && sr->parallax >= 1.0f) {
            Shape s;
            s.kind = kind;
            s.size = {sr->size.x * scale.x, sr->size.y * scale.y};
            // The pivot is the picture's point at the object's position.
            const Vec2 from_pivot{(0.5f - sr->pivot.x) * s.size.x, (0.5f - sr->pivot.y) * s.size.y};
            // A 4 by 2 picture with its pivot at (0, 0) has its centre (2, 1) from the object, and
            // that step turns with the object.
            s.center = pose.position.xy() + engine::rotate(from_pivot, pose.rotation_z);
            s.rotation = pose.rotation_z;
            s.path = o.path();
            out.push_back(s);
        }
    }
    if (out.empty() && (kind == Kind::End || kind == Kind::Finish)) {
        Shape s;  // a marker without any shape still shows where it is
        s.kind = kind;
        s.center = pose.position.xy();
        s.size = {1.0f, 2.0f};
        s.path = o.path();
        out.push_back(s);
    }
    return out;
}

struct Trigger {
    float x = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
};

// Where a gravity marker stands and the heights it covers. A box of height 8 at scale 1 centred on
// y 2 spans -2 to 6.
std::optional<Trigger> trigger_span(const GameObject& o) {
    const engine::WorldPose pose = o.world_pose();
    if (const auto* box = o.get_component<engine::BoxCollider2D>()) {
        const float h = box->size.y * std::abs(pose.scale.y) * 0.5f;
        const Vec2 c = pose.apply(engine::Vec3{box->offset.x, box->offset.y, 0}).xy();
        return Trigger{c.x, c.y - h, c.y + h};
    }
    // A marker without a box is given ten units of height around its position.
    return Trigger{pose.position.x, pose.position.y - 5.0f, pose.position.y + 5.0f};
}

}  // namespace

std::vector<GameObject*> scene_objects(engine::World& world) {
    std::vector<GameObject*> out;
    for (GameObject* r : world.roots()) {
        // Skipping a root here also skips everything below it.
        if (!r->persistent() && !r->destroyed()) collect(*r, out);
    }
    return out;
}

// Looks at the roots only, not at their children, and returns the first match or null.
GameObject* top_level(engine::World& world, const std::string& name) {
    for (GameObject* r : world.roots()) {
        if (!r->persistent() && !r->destroyed() && r->name() == name) return r;
    }
    return nullptr;
}

LevelMap capture_map(engine::World& world) {
    LevelMap map;
    std::vector<Trigger> starts;
    std::vector<Trigger> ends;
    bool& has_end = map.has_end;
    bool& has_lc = map.has_lc;
    for (GameObject* o : scene_objects(world)) {
        // Only the first Player sets the start; later ones are passed over.
        if (o->compare_tag("Player") && !map.has_cat) {
            map.has_cat = true;
            map.cat_start = o->position().xy();
        }
        if (o->compare_tag("ReverseGravityStart") || o->compare_tag("ReverseGravityEnd")) {
            if (auto t = trigger_span(*o)) (o->compare_tag("ReverseGravityStart") ? starts : ends).push_back(*t);
            // Markers become bands after the loop, so they get no shape of their own.
            continue;
        }
        const std::optional<Kind> kind = classify(*o);
        if (!kind) continue;
        // The first End sets the position, while further ones are still drawn as shapes. The
        // finish below works alike.
        if (*kind == Kind::End && !has_end) {
            has_end = true;
            map.end_x = o->position().x;
        }
        if (*kind == Kind::Finish && !has_lc) {
            has_lc = true;
            map.lc_x = o->position().x;
        }
        for (Shape& s : shapes_of(*o, *kind)) map.shapes.push_back(std::move(s));
        if (const auto* mp = o->get_component<game::MovingPlatform>(); mp != nullptr && mp->MovePosition) {
            map.links.push_back({Kind::Moving, mp->StartPosition.xy(), mp->EndPosition.xy()});
        }
        if (const auto* sm = o->get_component<game::ShuttleMover>()) {
            const Vec2 p = o->position().xy();
            // travel is an offset from where the object stands now, not a target position.
            map.links.push_back({Kind::Moving, p, p + sm->travel});
        }
        if (const auto* fairy = o->get_component<game::FairyManager>()) {
            const std::vector<engine::Vec3> points = fairy->waypoint_positions();
            // Starting at 1 gives one link fewer than there are points: 4 points make 3 links, and
            // one or none make no link.
            for (std::size_t i = 1; i < points.size(); ++i) map.links.push_back({Kind::Pickup, points[i - 1].xy(), points[i].xy()});
        }
        if (const auto* door = o->get_component<game::DoorIn>(); door != nullptr && door->DoorOutPos) {
            map.links.push_back({Kind::Door, o->position().xy(), door->DoorOutPos->position().xy()});
        }
    }
    // The order of these two fallbacks matters: with neither marker in the scene, end_x takes the
    // cat's start and lc_x then takes the same value.
    if (!has_end) map.end_x = map.cat_start.x;
    if (!has_lc) map.lc_x = map.end_x;
    // Each start pairs with the first end after it; a start without one runs to the finish.
    std::sort(starts.begin(), starts.end(), [](const Trigger& a, const Trigger& b) { return a.x < b.x; });
    std::sort(ends.begin(), ends.end(), [](const Trigger& a, const Trigger& b) { return a.x < b.x; });
    for (const Trigger& s : starts) {
        // The ends are sorted, so the first one further on is the nearest. With starts at 10 and
        // 40 and an end at 30, the first band runs 10 to 30 and the second to the finish. Ends are
        // not used up, so starts at 10 and 20 would share the end at 30.
        const auto e = std::find_if(ends.begin(), ends.end(), [&](const Trigger& t) { return t.x > s.x; });
        const float x1 = e != ends.end() ? e->x : std::max(map.end_x, map.lc_x);
        // The band covers the heights of both markers: -2 to 4 and 0 to 7 give -2 to 7.
        const float y0 = e != ends.end() ? std::min(s.y0, e->y0) : s.y0;
        const float y1 = e != ends.end() ? std::max(s.y1, e->y1) : s.y1;
        map.reverse_bands.push_back({s.x, x1, y0, y1});
    }
    return map;
}

}  // namespace levelcheck
