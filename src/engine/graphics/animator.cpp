/*
 * Keeps parameters in a flat vector whose index doubles as the handle; entries are appended and
 * not removed, so a handle stays valid for the animator's lifetime. Name lookups are linear scans:
 * writing by name creates a missing entry, while reading by name leaves the vector alone and falls
 * back to 0 or false.
 */
#include "engine/graphics/animator.h"

#include <algorithm>

namespace engine {

Animator::Param Animator::param(const std::string& name) {
    for (std::size_t i = 0; i < params_.size(); ++i) {
        if (params_[i].name == name) return i;
    }
    params_.push_back({name});
    return params_.size() - 1;
}

const Animator::Value* Animator::find(const std::string& name) const {
    for (const Value& v : params_) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

float Animator::GetFloat(const std::string& name) const {
    const Value* v = find(name);
    return v ? v->f : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
    const Value* v = find(name);
    return v != nullptr && v->b;
}

Json Animator::parameters() const {
    // Sorted by name so reports do not depend on the order parameters were first used.
    std::vector<const Value*> sorted;
    for (const Value& v : params_) {
        // An entry whose handle was requested but never written still has set == false and stays
        // out of the report.
        if (v.set) sorted.push_back(&v);
    }
    std::sort(sorted.begin(), sorted.end(), [](const Value* a, const Value* b) { return a->name < b->name; });
    Json j = Json::object();
    for (const Value* v : sorted) {
        if (v->is_bool) {
            j[v->name] = v->b;
        } else {
            j[v->name] = v->f;
        }
    }
    return j;
}

}  // namespace engine
