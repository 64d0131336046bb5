#pragma once
// Animation parameters by name (float and bool). Gameplay writes them; an animation
// controller component reads them to choose what is drawn. Hot paths look a parameter up
// once (param) and then use its handle.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {

class Animator : public Component {
public:
    ENGINE_COMPONENT(Animator)

    /// Handle of a parameter, created on first use.
    using Param = std::size_t;
    Param param(const std::string& name);

    void SetFloat(Param p, float v) { params_[p].f = v; params_[p].is_bool = false; params_[p].set = true; }
    void SetBool(Param p, bool v) { params_[p].b = v; params_[p].is_bool = true; params_[p].set = true; }
    float GetFloat(Param p) const { return params_[p].f; }
    bool GetBool(Param p) const { return params_[p].b; }

    void SetFloat(const std::string& name, float v) { SetFloat(param(name), v); }
    void SetBool(const std::string& name, bool v) { SetBool(param(name), v); }
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    /// Every parameter set so far, for reports (floats as numbers, bools as booleans).
    Json parameters() const;

private:
    struct Value {
        std::string name;
        float f = 0.0f;
        bool b = false;
        bool is_bool = false;
        bool set = false;
    };
    const Value* find(const std::string& name) const;
    std::vector<Value> params_;
};

}  // namespace engine
