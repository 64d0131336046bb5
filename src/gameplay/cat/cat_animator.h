#pragma once
// The cat's animation controller: picks the drawn frame from the four animation
// parameters — a run cycle whose pace follows the speed, a stretched jump, a fall, and a
// short squash on landing.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class CatAnimator : public engine::Component {
public:
    ENGINE_COMPONENT(CatAnimator)

    engine::Ref<engine::Animator> animator;      ///< parameters source
    engine::Ref<engine::SpriteRenderer> sprite;  ///< drawn frame target
    std::string framePrefix = "cat";             ///< textures <prefix>_run_0..3, _jump, _fall, _land, _idle
    float strideLength = 2.4f;                   ///< units run per 4-frame cycle
    float landTime = 0.12f;                      ///< seconds the landing squash shows

    static void declare(engine::FieldTable<CatAnimator>& t);
    void update() override;

private:
    std::vector<std::string> names_;  // frame texture names, built once
    float cycle_ = 0.0f;
    float land_left_ = 0.0f;
    bool was_grounded_ = true;
};

}  // namespace game
