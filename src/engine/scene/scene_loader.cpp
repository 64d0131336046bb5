#include "engine/scene/scene_loader.h"

#include "engine/core/world.h"

#include <cstdint>
#include <deque>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Objects nest at most 64 deep (two JSON levels each) plus a little per component; deeper
// values are refused before anything copies them, as a copy recurses per level.
constexpr std::size_t kMaxValueDepth = 256;

/// Whether j nests deeper than kMaxValueDepth, found without recursion.
bool too_deep(const Json& j) {
    std::vector<std::pair<const Json*, std::size_t>> todo{{&j, 1}};
    while (!todo.empty()) {
        const auto [v, depth] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        if (depth > kMaxValueDepth) return true;
        for (const Json& e : *v) todo.emplace_back(&e, depth + 1);
    }
    return false;
}

std::string describe(const std::string& source, const std::string& object, const std::string& component,
                     const std::string& field, const std::string& cause) {
    std::string s = "scene '" + source + "'";
    if (!object.empty()) s += ": object '" + object + "'";
    if (!component.empty()) s += ", component '" + component + "'";
    if (!field.empty()) s += ", field '" + field + "'";
    return s + ": " + cause;
}

}  // namespace

struct SceneLoader::Pending {
    Component* component;
    const ComponentType* type;
    const Json* spec;
    std::string object_path;
    GameObject* scope_root;  // template root for template-relative paths, nullptr in scenes
};

struct SceneLoader::Builder : FieldContext {
    SceneLoader& loader;
    std::string source;
    std::vector<GameObject*> roots;
    std::vector<Pending> pending;
    std::deque<Json> owned_specs;  // stable addresses: pending entries point into them
    GameObject* scope_root = nullptr;
    std::string error;

    Builder(SceneLoader& l, std::string src) : loader(l), source(std::move(src)) {}

    Resources& resources() override { return loader.resources_; }

    const std::function<void(Component&)>* find_action(const std::string& type, const std::string& action) override {
        const ComponentType* ct = loader.registry_.find(type);
        const ActionInfo* a = ct ? ct->find_action(action) : nullptr;
        return a ? &a->run : nullptr;
    }

    GameObject* resolve_object(const std::string& path) override {
        if (scope_root != nullptr) {
            if (path == ".") return scope_root;
            return scope_root->find_child(path);
        }
        const auto slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() == head) {
                if (slash == std::string::npos) return r;
                if (GameObject* found = r->find_child(path.substr(slash + 1))) return found;
            }
        }
        // Scene objects may also point at persistent objects already alive (e.g. a service).
        if (slash == std::string::npos) {
            for (GameObject* r : loader.world_.roots()) {
                if (r->persistent() && r->name() == head) return r;
            }
        }
        return nullptr;
    }

    bool fail(const std::string& object, const std::string& component, const std::string& field,
              const std::string& cause) {
        if (error.empty()) error = describe(source, object, component, field, cause);
        return false;
    }

    bool apply_transform(const Json& spec, GameObject& obj, const std::string& path) {
        Transform t = obj.local();
        NullContext nc;
        if (spec.contains("position") &&
            !read_into<Vec3>(spec["position"], t.position, path, "position", nc)) return false;
        if (spec.contains("rotation")) {
            const Json& r = spec["rotation"];
            if (r.is_number()) {
                if (!read_into<float>(r, t.rotation.z, path, "rotation", nc)) return false;
                t.rotation.x = t.rotation.y = 0.0f;
            } else if (!read_into<Vec3>(r, t.rotation, path, "rotation", nc)) {
                return false;
            }
        }
        if (spec.contains("scale") && !read_into<Vec3>(spec["scale"], t.scale, path, "scale", nc)) return false;
        obj.set_local_position(t.position);
        obj.set_local_rotation(t.rotation);
        obj.set_local_scale(t.scale);
        return true;
    }

    struct NullContext : FieldContext {
        Resources dummy;
        GameObject* resolve_object(const std::string&) override { return nullptr; }
        Resources& resources() override { return dummy; }
    };

    template <typename T>
    bool read_into(const Json& j, T& out, const std::string& path, const char* what, FieldContext& ctx) {
        const std::string e = FieldTraits<T>::read(j, out, ctx);
        return e.empty() || fail(path, "", what, e);
    }

    bool build_object(const Json& spec, GameObject* parent, const std::string& parent_path, int depth) {
        if (depth > 64) return fail(parent_path, "", "", "objects nested too deep");
        if (!spec.is_object()) return fail(parent_path, "", "", "an object entry is not a JSON object");
        // A template instance starts from the template's spec; this entry's values win.
        const Json* effective = &spec;
        if (spec.contains("prefab")) {
            if (!spec["prefab"].is_string()) return fail(parent_path, "", "prefab", "expected a template name");
            auto prefab = loader.resources_.get<Prefab>(spec["prefab"].get<std::string>());
            if (!prefab) {
                return fail(spec.value("name", std::string("?")), "", "prefab",
                            "no template named '" + spec["prefab"].get<std::string>() + "'");
            }
            Json merged = prefab->spec;
            for (auto it = spec.begin(); it != spec.end(); ++it) {
                if (it.key() != "prefab") merged[it.key()] = it.value();
            }
            owned_specs.push_back(std::move(merged));
            effective = &owned_specs.back();
        }
        const Json& s = *effective;
        static const char* kKnown[] = {"name", "tag", "layer", "active", "position", "rotation",
                                       "scale", "components", "children", "prefab", "persistent", "note"};
        const std::string name = s.contains("name") && s["name"].is_string() ? s["name"].get<std::string>() : "";
        const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
        if (name.empty()) return fail(path.empty() ? "?" : path, "", "name", "every object needs a name");
        for (auto it = s.begin(); it != s.end(); ++it) {
            bool known = false;
            for (const char* k : kKnown) known = known || it.key() == k;
            if (!known) return fail(path, "", it.key(), "unknown object field");
        }
        GameObject* obj = loader.world_.create_dormant(name, parent);
        if (parent == nullptr) roots.push_back(obj);
        // Paths inside a template instance resolve against the instance's root.
        GameObject* const saved_scope = scope_root;
        if (effective != &spec) scope_root = obj;
        if (s.contains("tag")) {
            if (!s["tag"].is_string()) return fail(path, "", "tag", "expected a string");
            obj->set_tag(s["tag"].get<std::string>());
        }
        if (s.contains("layer")) {
            if (!s["layer"].is_number_integer() || s["layer"].get<std::int64_t>() < 0 ||
                s["layer"].get<std::int64_t>() > 31) {
                return fail(path, "", "layer", "expected an integer from 0 to 31");
            }
            obj->set_layer(s["layer"].get<int>());
        }
        if (s.contains("active")) {
            if (!s["active"].is_boolean()) return fail(path, "", "active", "expected a bool");
            obj->set_active(s["active"].get<bool>());
        }
        if (s.contains("persistent")) {
            if (!s["persistent"].is_boolean()) return fail(path, "", "persistent", "expected a bool");
            obj->set_persistent(s["persistent"].get<bool>());
        }
        if (!apply_transform(s, *obj, path)) return false;
        if (s.contains("components")) {
            if (!s["components"].is_array()) return fail(path, "", "components", "expected an array");
            for (const Json& c : s["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    return fail(path, "", "components", "each component needs a \"type\" string");
                }
                const std::string type = c["type"].get<std::string>();
                const ComponentType* ct = loader.registry_.find(type);
                if (ct == nullptr) return fail(path, type, "", "unknown component type");
                Component* comp = obj->add_component_ptr(ct->create());
                pending.push_back({comp, ct, &c, path, scope_root});
            }
        }
        if (s.contains("children")) {
            if (!s["children"].is_array()) return fail(path, "", "children", "expected an array");
            for (const Json& ch : s["children"]) {
                if (!build_object(ch, obj, path, depth + 1)) return false;
            }
        }
        scope_root = saved_scope;
        return true;
    }

    bool fill_fields() {
        for (const Pending& p : pending) {
            scope_root = p.scope_root;
            for (auto it = p.spec->begin(); it != p.spec->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!it.value().is_boolean()) return fail(p.object_path, p.type->name, key, "expected a bool");
                    p.component->set_enabled(it.value().get<bool>());
                    continue;
                }
                const FieldInfo* f = p.type->find_field(key);
                if (f == nullptr) return fail(p.object_path, p.type->name, key, "unknown field");
                const std::string e = f->apply(*p.component, it.value(), *this);
                if (!e.empty()) return fail(p.object_path, p.type->name, key, e + " (" + f->kind + ")");
            }
            for (const FieldInfo& f : p.type->fields) {
                if (f.required && !p.spec->contains(f.name)) {
                    return fail(p.object_path, p.type->name, f.name, "a required field is not set (" + f.kind + ")");
                }
            }
        }
        return true;
    }

    LoadResult finish(bool ok) {
        LoadResult r;
        if (!ok || !error.empty()) {
            for (GameObject* root : roots) loader.world_.discard_dormant(*root);
            r.error = error.empty() ? describe(source, "", "", "", "could not be built") : error;
            return r;
        }
        r.ok = true;
        r.roots = roots;
        return r;
    }
};

std::optional<Json> SceneLoader::read_json(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (too_deep(j)) {
        error = "values nested deeper than " + std::to_string(kMaxValueDepth) + " levels";
        return std::nullopt;
    }
    return j;
}

std::string SceneLoader::check_header(const Json& scene) {
    if (!scene.is_object()) return "the file is not a JSON object";
    if (too_deep(scene)) return "values nested deeper than " + std::to_string(kMaxValueDepth) + " levels";
    if (!scene.contains("format") || !scene["format"].is_number_integer()) return "missing \"format\"";
    // Compared in full width: a narrowing read would take 4294967297 for 1.
    if (scene["format"].get<std::int64_t>() != 1) {
        return "unsupported format " + scene["format"].dump();
    }
    if (!scene.contains("objects") || !scene["objects"].is_array()) return "missing \"objects\" array";
    return {};
}

LoadResult SceneLoader::build_scene(const Json& scene, const std::string& source) {
    Builder b(*this, source);
    if (const std::string e = check_header(scene); !e.empty()) {
        b.fail("", "", "", e);
        return b.finish(false);
    }
    bool ok = true;
    for (const Json& o : scene["objects"]) {
        if (!b.build_object(o, nullptr, "", 0)) {
            ok = false;
            break;
        }
    }
    ok = ok && b.fill_fields();
    return b.finish(ok);
}

LoadResult SceneLoader::build_prefab(const Prefab& prefab, GameObject* parent) {
    Builder b(*this, "template " + prefab.name);
    // The template's root is built first so that its paths can resolve against it.
    bool ok = b.build_object(prefab.spec, nullptr, "", 0);
    if (ok && !b.roots.empty()) {
        GameObject* root = b.roots.front();
        for (Pending& p : b.pending) p.scope_root = root;
        ok = b.fill_fields();
        if (ok && parent != nullptr) root->set_parent(parent, false);
    }
    return b.finish(ok);
}

}  // namespace engine
