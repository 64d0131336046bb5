#pragma once
// A spiky ball that turns in place at a steady rate, the same at any frame rate.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class CreperBall : public engine::Component {
public:
    ENGINE_COMPONENT(CreperBall)

    float RotateSpeed = 0.0f;  ///< degrees turned about z per 1/60 s of game time; negative turns clockwise (rolls right)
    float MoveSpeed = 0.0f;    ///< kept for scene data; the ball does not travel

    static void declare(engine::FieldTable<CreperBall>& t) {
        t.field("RotateSpeed", &CreperBall::RotateSpeed).unit("deg/frame").range(-360, 360).field("MoveSpeed", &CreperBall::MoveSpeed).range(-1000, 1000);
    }

    void update() override;
};

}  // namespace game
