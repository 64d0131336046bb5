#pragma once
// Flaps the wings of the flying hazards: shows a sprite's frames in turn at a steady rate.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace game {

class WingFlap : public engine::Component {
public:
    ENGINE_COMPONENT(WingFlap)

    float fps = 8.0f;                              ///< frames shown per second, > 0. Default 8
    std::vector<std::string> frames;               ///< texture names, in order; two or more to flap
    engine::Ref<engine::SpriteRenderer> sprite;    ///< drawn frame target; empty: the object's own

    static void declare(engine::FieldTable<WingFlap>& t);

    void start() override;
    void update() override;

private:
    engine::SpriteRenderer* target_ = nullptr;
    float clock_ = 0.0f;
    std::size_t shown_ = 0;
};

}  // namespace game
