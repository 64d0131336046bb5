#pragma once
// A spiky ball that turns in place by a fixed angle every frame (not scaled by frame time).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class CreperBall : public engine::Component {
public:
    ENGINE_COMPONENT(CreperBall)

    float RotateSpeed = 0.0f;  ///< degrees turned about z each frame; negative turns clockwise (rolls right)
    float MoveSpeed = 0.0f;    ///< kept for scene data; the ball does not travel

    static void declare(engine::FieldTable<CreperBall>& t) {
        t.field("RotateSpeed", &CreperBall::RotateSpeed).unit("deg/frame").range(-360, 360).field("MoveSpeed", &CreperBall::MoveSpeed).range(-1000, 1000);
    }

    void update() override;
};

}  // namespace game
