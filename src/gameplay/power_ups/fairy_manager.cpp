/*
 * Advances a share of the path each frame and turns such a share into a point on a smooth curve.
 * The stored share and the curve are separate: update only adds to currentPathPercent, and
 * PathPosition takes the waypoint positions and the share as arguments.
 */
#include "gameplay/power_ups/fairy_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;

void FairyManager::declare(engine::FieldTable<FairyManager>& t) {
    t.field("waypointArray", &FairyManager::waypointArray).required()
        .field("percentsPerSecond", &FairyManager::percentsPerSecond).unit("1/s").range(0, 100)
        .field("currentPathPercent", &FairyManager::currentPathPercent).range(0, 1);
}

void FairyManager::awake() {
    if (!has_path()) {
        engine::log::warn("FairyManager on '{}': needs at least two waypoints; the fairy gives no ride",
                          game_object().path());
    }
}

void FairyManager::update() { currentPathPercent += percentsPerSecond * clock().delta(); }

std::vector<Vec3> FairyManager::waypoint_positions() const {
    std::vector<Vec3> out;
    out.reserve(waypointArray.size());
    for (const auto& w : waypointArray) {
        // Skipped waypoints shorten the list, so has_path counts only those that are present.
        if (const engine::GameObject* o = w.get()) out.push_back(o->position());
    }
    return out;
}

Vec3 FairyManager::PathPosition(const std::vector<Vec3>& w, float p) {
    const std::size_t n = w.size();
    if (n == 0) return {};
    if (n == 1) return w[0];
    // Control points: the ends are mirrored outwards, or wrap round on a closed path.
    std::vector<Vec3> c(n + 2);
    std::copy(w.begin(), w.end(), c.begin() + 1);
    if (w.front() == w.back()) {
        // On a closed path the first and last points coincide, so the neighbour before the start
        // is the last but one, and the neighbour after the end is the second.
        c[0] = w[n - 2];
        c[n + 1] = w[1];
    } else {
        c[0] = w[0] + (w[0] - w[1]);
        c[n + 1] = w[n - 1] + (w[n - 1] - w[n - 2]);
    }
    const int sections = static_cast<int>(n) - 1;
    const float scaled = p * static_cast<float>(sections);
    // Four waypoints make 3 sections: p 0.5 scales to 1.5, giving section 1 and u 0.5. At p 1 the
    // clamp keeps section 2 with u 1, the last waypoint; without it the reads below would run past
    // the control points.
    const int k = std::clamp(static_cast<int>(std::floor(scaled)), 0, sections - 1);
    const float u = scaled - static_cast<float>(k);
    const Vec3 a = c[static_cast<std::size_t>(k)], b = c[static_cast<std::size_t>(k) + 1];
    const Vec3 cc = c[static_cast<std::size_t>(k) + 2], d = c[static_cast<std::size_t>(k) + 3];
    const float u2 = u * u, u3 = u2 * u;
    // At u 0 this gives b and at u 1 it gives cc, so the curve passes through the waypoints and
    // sections join.
    return ((a * -1.0f + b * 3.0f - cc * 3.0f + d) * u3 + (a * 2.0f - b * 5.0f + cc * 4.0f - d) * u2 +
            (cc - a) * u + b * 2.0f) *
           0.5f;
}

}  // namespace game
