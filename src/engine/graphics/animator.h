#pragma once
// Animation parameters by name (float and bool). Gameplay writes them; an animation
// controller component reads them to choose what is drawn.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <map>
#include <string>

namespace engine {

class Animator : public Component {
public:
    ENGINE_COMPONENT(Animator)

    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    /// Every parameter set so far, for reports (floats as numbers, bools as booleans).
    Json parameters() const;

private:
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

}  // namespace engine
