#pragma once
// Builds objects from scene data. A scene file:
//   {"format": 1, "name": "f1", "objects": [ <object>, ... ]}
// An object:
//   {"name": "Hero", "tag": "Player", "layer": 8, "active": true,
//    "position": [x, y, z], "rotation": z-degrees or [x, y, z], "scale": [x, y, z],
//    "components": [{"type": "Rigidbody2D", "mass": 1.0, "enabled": true}, ...],
//    "children": [ <object>, ... ],
//    "prefab": "Sparkle"}       // optional: start from a template (<prefabs>/Sparkle.json)
// A template instance takes the template's object tree; the entry's own values then win:
// its object fields (name, position, active, ...) replace the template root's, its n-th
// component of a type merges field by field into the root's n-th component of that type (or is
// added after them), and its children follow the template's. Templates may hold instances of other
// templates, and a template's root may itself start from another template.
// Object references in fields are paths: from the scene's roots in a scene, from the
// template's root in a template ("." is the template root itself), at every level of nesting;
// values an instance entry adds or overrides resolve where the entry is written.
// Everything is checked before any component runs; on the first fault nothing is kept and
// one log line names the file, the object, the component and the field.
#include "engine/scene/registry.h"
#include "engine/scene/resources.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

/// A template: a parsed object tree, instantiated with SceneLoader::instantiate.
struct Prefab {
    std::string name;
    Json spec;
};

struct LoadResult {
    bool ok = false;
    std::string error;                 ///< the one-line cause when !ok
    std::vector<GameObject*> roots;    ///< dormant roots when ok; the caller awakens them
};

class SceneLoader {
public:
    SceneLoader(World& world, const ComponentRegistry& registry, Resources& resources)
        : world_(world), registry_(registry), resources_(resources) {}

    /// Builds every object of a parsed scene as a dormant tree. source names the file in errors.
    LoadResult build_scene(const Json& scene, const std::string& source);
    /// Builds one object tree from a template (dormant); refs resolve inside the template.
    LoadResult build_prefab(const Prefab& prefab, GameObject* parent = nullptr);

    /// Reads and parses a JSON file; error text on failure.
    static std::optional<Json> read_json(const std::string& path, std::string& error);
    /// Checks the scene format header ("format" 1, "objects" array).
    static std::string check_header(const Json& scene);

private:
    struct Pending;
    struct Builder;

    World& world_;
    const ComponentRegistry& registry_;
    Resources& resources_;
};

}  // namespace engine
