#include "level_objects/hazards/hazard_motion.h"

#include "engine/core/world.h"

#include <cmath>

namespace game::hazards {

using engine::Vec3;

namespace {
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

Vec3 move_towards(Vec3 from, Vec3 to, float max_step) {
    const Vec3 d = to - from;
    const float dist = d.length();
    if (dist <= max_step || dist == 0.0f) return to;
    return from + d * (max_step / dist);
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = engine::clamp01(t);
    const float la = a.length();
    const float lb = b.length();
    constexpr float kTiny = 1e-6f;
    if (la < kTiny || lb < kTiny) return engine::lerp(a, b, t);
    const Vec3 ua = a / la;
    const Vec3 ub = b / lb;
    const float c = std::clamp(dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(c);
    const float s = std::sin(angle);
    if (s < kTiny) return engine::lerp(a, b, t);  // (anti)parallel: no unique plane to turn in
    const Vec3 dir = ua * (std::sin((1.0f - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    return dir * engine::lerp(la, lb, t);
}

engine::GameObject* find_player(engine::World& world) { return world.find_with_tag("Player"); }

bool is_player(const engine::GameObject& other) { return other.compare_tag("Player"); }

}  // namespace game::hazards
