#pragma once
// A simple horizontal follower: each physics step it closes a fraction of the gap to its
// target and then steps 1.5 units further, so at rest it leads a still target by 1.5 / k.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class CameraFollowTarget : public engine::Component {
public:
    ENGINE_COMPONENT(CameraFollowTarget)

    engine::Ref<engine::GameObject> FollowTargetOBJ;  ///< the object followed
    float FollowSpeed = 5.0f;                          ///< blend rate per second, >= 0
    bool PlayerJustDied = false;                       ///< while true the follower stands still

    static void declare(engine::FieldTable<CameraFollowTarget>& t) {
        t.field("FollowTargetOBJ", &CameraFollowTarget::FollowTargetOBJ)
            .field("FollowSpeed", &CameraFollowTarget::FollowSpeed).unit("1/s").range(0, 1000)
            .field("PlayerJustDied", &CameraFollowTarget::PlayerJustDied);
    }
    void fixed_update() override;

    void PlayerDied() {}
    void BackToBusiness() { PlayerJustDied = false; }
};

}  // namespace game
