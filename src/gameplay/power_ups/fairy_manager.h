#pragma once
// The fairy the cat rides: while enabled it advances along its waypoint path at a fixed
// share of the path per second; the cat is placed on the path every physics step.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <vector>

namespace game {

class FairyManager : public engine::Component {
public:
    ENGINE_COMPONENT(FairyManager)

    std::vector<engine::Ref<engine::GameObject>> waypointArray;  ///< ride waypoints, in order (two or more)
    float percentsPerSecond = 1.0f;                              ///< path share per second, default 1
    float currentPathPercent = 0.0f;                             ///< 0 first waypoint, 1 last; not clamped

    static void declare(engine::FieldTable<FairyManager>& t);
    void awake() override;
    void update() override;

    /// The waypoints' positions now (missing ones skipped).
    std::vector<engine::Vec3> waypoint_positions() const;
    /// The point at fraction p of a uniform Catmull-Rom curve through `points` (n >= 2; each
    /// section gets an equal share of p; beyond 1 the last section is continued). A path
    /// whose ends meet is treated as closed.
    static engine::Vec3 PathPosition(const std::vector<engine::Vec3>& points, float p);
    /// Enough waypoints for a ride.
    bool has_path() const { return waypoint_positions().size() >= 2; }
};

}  // namespace game
