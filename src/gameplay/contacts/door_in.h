#pragma once
// A door that carries the cat in a straight line to its exit point. The cat is taken out of
// the physics for the ride; every ride frame schedules the end of the ride journeyTime later,
// and none of those calls is cancelled.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <utility>
#include <vector>

namespace engine {
class Animator;
class SpriteRenderer;
}

namespace game {

class DoorIn : public engine::Component {
public:
    ENGINE_COMPONENT(DoorIn)

    engine::Ref<engine::GameObject> DoorOutPos;  ///< exit point
    float journeyTime = 1.0f;                    ///< ride duration, seconds, default 1
    float speed = 1.0f;                          ///< ride rate factor (enters squared)
    float startTime = 0.0f;                      ///< subtracted from the ride time
    int ridingLayer = -1;                        ///< sorting layer of the rider's pictures during the ride
                                                 ///< (behind the ground at 0: it rides through the earth)

    // --- state -----------------------------------------------------------------------------
    engine::Vec3 startPos;  ///< the door's own placement, taken when the cat enters
    float t = 0.0f;
    engine::Vec3 centerPoint, startRelCenter, endRelCenter;
    bool IsRewind = false;
    engine::Ref<engine::GameObject> obj;

    static void declare(engine::FieldTable<DoorIn>& t);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::GameObject& other) override;

    void StopRewind();

private:
    engine::Animator* first_animator() const;
    void send_behind(engine::GameObject& rider);
    void bring_back();
    std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, int>> lowered_;  // picture, its own layer
};

}  // namespace game
