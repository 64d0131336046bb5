#pragma once
// The component types a scene file may name, each with its factory and field table.
// Subsystems register their types explicitly (no static initialisers), so what a scene
// can hold is visible in one call chain from main().
#include "engine/scene/fields.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<ActionInfo> actions;

    const FieldInfo* find_field(const std::string& field) const {
        for (const auto& f : fields) {
            if (f.name == field) return &f;
        }
        return nullptr;
    }
    const ActionInfo* find_action(const std::string& action) const {
        for (const auto& a : actions) {
            if (a.name == action) return &a;
        }
        return nullptr;
    }
};

class ComponentRegistry {
public:
    /// Registers C under C::kTypeName; C may declare `static void declare(FieldTable<C>&)`.
    template <typename C>
    void add() {
        ComponentType t;
        t.name = C::kTypeName;
        t.create = [] { return std::make_unique<C>(); };
        FieldTable<C> table;
        if constexpr (requires { C::declare(table); }) C::declare(table);
        t.fields = std::move(table.fields());
        t.actions = std::move(table.actions());
        types_[t.name] = std::move(t);
    }
    const ComponentType* find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, ComponentType>& types() const { return types_; }
    /// Field values of a live component, for reports.
    static Json dump(const ComponentType& t, const Component& c) {
        Json j = Json::object();
        for (const auto& f : t.fields) j[f.name] = f.write(c);
        return j;
    }
    /// Field values of a default-made component: each field's default.
    static Json defaults(const ComponentType& t) { return dump(t, *t.create()); }

private:
    std::map<std::string, ComponentType> types_;
};

}  // namespace engine
