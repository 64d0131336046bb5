#include "engine/graphics/animator.h"

namespace engine {

Json Animator::parameters() const {
    Json j = Json::object();
    for (const auto& [k, v] : floats_) j[k] = v;
    for (const auto& [k, v] : bools_) j[k] = v;
    return j;
}

}  // namespace engine
