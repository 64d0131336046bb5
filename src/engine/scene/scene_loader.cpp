/*
 * Turns a JSON scene or template into dormant world objects, or into one error text with what was
 * built discarded. Building runs in two passes that share a Builder: build_object() creates the
 * tree of objects and components and queues component specs in pending, then fill_fields() writes
 * the values, so a field may refer to an object listed later. Template instances are handled as
 * layers of JSON, innermost template first, where the last layer to name a key wins. Specs are
 * pointed at, not copied, so the input JSON and the templates used must outlive both passes.
 * finish() runs last on success and failure alike.
 */
#include "engine/scene/scene_loader.h"

#include "engine/core/world.h"

#include <algorithm>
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
    // Pairs a value with its depth, the root being 1. The vector serves as the stack, so hostile
    // nesting costs heap rather than call stack.
    std::vector<std::pair<const Json*, std::size_t>> todo{{&j, 1}};
    while (!todo.empty()) {
        const auto [v, depth] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        // Scalars were skipped above, so only arrays and objects count: 256 nested arrays pass,
        // and a 257th inside them is refused.
        if (depth > kMaxValueDepth) return true;
        for (const Json& e : *v) todo.emplace_back(&e, depth + 1);
    }
    return false;
}

// Empty parts are left out, so callers pass "" for what does not apply. With all parts given the
// text reads: scene 's': object 'A/B', component 'C', field 'f': cause.
std::string describe(const std::string& source, const std::string& object, const std::string& component,
                     const std::string& field, const std::string& cause) {
    std::string s = "scene '" + source + "'";
    if (!object.empty()) s += ": object '" + object + "'";
    if (!component.empty()) s += ", component '" + component + "'";
    if (!field.empty()) s += ", field '" + field + "'";
    return s + ": " + cause;
}

}  // namespace

// One part of a component's spec with the root its paths resolve against: a template's own
// values resolve inside the template, an instance's overrides where the instance is written.
struct SpecLayer {
    // Borrowed: points into the scene's JSON or into a template that Builder::templates keeps
    // alive.
    const Json* spec;
    GameObject* scope_root;  // nullptr: from the scene's roots
};

// A component that exists but has no field values yet, with the specs to fill it from. Its first
// layer is the spec that created it; specs merged in by later layers are appended behind.
struct SceneLoader::Pending {
    Component* component;
    const ComponentType* type;
    std::vector<SpecLayer> layers;  // later layers win field by field
    std::string object_path;
};

// State of one build. It is also the context handed to field readers, so the references they
// resolve depend on scope_root at the time of the call.
struct SceneLoader::Builder : FieldContext {
    // A template that contains itself would never end.
    static constexpr int kMaxTemplateDepth = 16;

    SceneLoader& loader;
    std::string source;
    // Parentless objects made by this build. finish() discards through this list on failure, so a
    // parentless object missing here would be left behind.
    std::vector<GameObject*> roots;
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<const Prefab>> templates;  // keeps the specs pending entries point into
    // Where paths resolve at the moment, nullptr meaning the scene's roots. build_object() sets it
    // around children, and fill_fields() sets it again for each layer.
    GameObject* scope_root = nullptr;
    std::string error;

    Builder(SceneLoader& l, std::string src) : loader(l), source(std::move(src)) {}

    Resources& resources() override { return loader.resources_; }

    // The result points into the registry's entry, so it is borrowed. An unknown type and an
    // unknown action both give nullptr.
    const std::function<void(Component&)>* find_action(const std::string& type, const std::string& action) override {
        const ComponentType* ct = loader.registry_.find(type);
        const ActionInfo* a = ct ? ct->find_action(action) : nullptr;
        return a ? &a->run : nullptr;
    }

    GameObject* resolve_object(const std::string& path) override {
        // Inside a template the search stops at the instance's root. A path that is not found
        // there does not fall back to the scene's roots, so two instances of one template cannot
        // pick up each other's objects.
        if (scope_root != nullptr) {
            if (path == ".") return scope_root;
            return scope_root->find_child(path);
        }
        // "A/B/C" splits into the root name "A" and the child path "B/C". Without a slash, substr
        // takes the whole path as the root name.
        const auto slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() == head) {
                if (slash == std::string::npos) return r;
                // A root with the right name but no such child does not end the search: with two
                // roots named "A", "A/B" can still be found under the second.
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

    // Returns false so that callers can write return fail(...). The first error is kept, since
    // later ones may merely follow from it.
    bool fail(const std::string& object, const std::string& component, const std::string& field,
              const std::string& cause) {
        if (error.empty()) error = describe(source, object, component, field, cause);
        return false;
    }

    // Context for transform values, which are plain numbers: it resolves no objects and offers an
    // empty resource table.
    struct NullContext : FieldContext {
        Resources dummy;
        GameObject* resolve_object(const std::string&) override { return nullptr; }
        Resources& resources() override { return dummy; }
    };

    template <typename T>
    bool read_into(const Json& j, T& out, const std::string& path, const char* what, FieldContext& ctx) {
        // A reader reports failure as a non-empty text, and an empty one means out was read.
        const std::string e = FieldTraits<T>::read(j, out, ctx);
        return e.empty() || fail(path, "", what, e);
    }

    /// The specs an entry is made of, innermost template first and the entry itself last.
    bool collect_layers(const Json& spec, const std::string& where, std::vector<const Json*>& out, int depth) {
        if (spec.contains("prefab")) {
            if (!spec["prefab"].is_string()) return fail(where, "", "prefab", "expected a template name");
            const std::string name = spec["prefab"].get<std::string>();
            // The entry itself is depth 0, so a chain of 16 templates is accepted and a 17th
            // refused. This covers chains through "prefab" alone; a template that holds itself
            // among its children is stopped by the depth limit in build_object().
            if (depth >= kMaxTemplateDepth) {
                return fail(where, "", "prefab", "templates nested too deep at '" + name + "' (does it contain itself?)");
            }
            auto prefab = loader.resources_.get<Prefab>(name);
            if (!prefab) return fail(where, "", "prefab", "no template named '" + name + "'");
            if (!prefab->spec.is_object()) return fail(where, "", "prefab", "template '" + name + "' is not a JSON object");
            // Must be kept before recursing, because out receives pointers into this template's
            // spec and they are used until fill_fields() is done.
            templates.push_back(prefab);
            if (!collect_layers(prefab->spec, where, out, depth + 1)) return false;
        }
        out.push_back(&spec);
        return true;
    }

    /// The last layer's value of an object field (nullptr when no layer has it).
    static const Json* top(const std::vector<const Json*>& layers, const char* key) {
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            // The value is taken whole, not merged: a template position of [1,2,3] under an
            // entry's [0,5,0] gives [0,5,0]. An explicit null counts as present too.
            if ((*it)->contains(key)) return &(**it)[key];
        }
        return nullptr;
    }

    bool apply_transform(const std::vector<const Json*>& layers, GameObject& obj, const std::string& path) {
        // Starts from the object's current transform, so parts that no layer names keep their
        // values. The setters run after the reads have succeeded, so a bad value changes nothing.
        Transform t = obj.local();
        NullContext nc;
        if (const Json* p = top(layers, "position"); p && !read_into<Vec3>(*p, t.position, path, "position", nc)) return false;
        if (const Json* r = top(layers, "rotation")) {
            // A single number is a turn about z, the 2D case; x and y are cleared, so 90 gives (0,
            // 0, 90).
            if (r->is_number()) {
                if (!read_into<float>(*r, t.rotation.z, path, "rotation", nc)) return false;
                t.rotation.x = t.rotation.y = 0.0f;
            } else if (!read_into<Vec3>(*r, t.rotation, path, "rotation", nc)) {
                return false;
            }
        }
        if (const Json* s = top(layers, "scale"); s && !read_into<Vec3>(*s, t.scale, path, "scale", nc)) return false;
        obj.set_local_position(t.position);
        obj.set_local_rotation(t.rotation);
        obj.set_local_scale(t.scale);
        return true;
    }

    /// Builds one object entry and its children. A template instance ("prefab") starts from the
    /// template: the entry's own object fields win, its components merge into the template
    /// root's components of the same type (or are added), its children follow the template's.
    /// own_scope: the entry is a template's root itself, so its paths resolve against it too.
    bool build_object(const Json& spec, GameObject* parent, const std::string& parent_path, int depth,
                      bool own_scope = false) {
        // A root entry is depth 0 and children add one, so depth 64 is the last accepted. This
        // also ends a template that lists itself as a child.
        if (depth > 64) return fail(parent_path, "", "", "objects nested too deep");
        if (!spec.is_object()) return fail(parent_path, "", "", "an object entry is not a JSON object");
        // Provisional name for errors raised while the layers are collected. The final name may
        // come from a template and is known only afterwards.
        const std::string entry_name = spec.contains("name") && spec["name"].is_string() ? spec["name"].get<std::string>() : "";
        const std::string where = parent_path.empty() ? entry_name : parent_path + "/" + entry_name;
        std::vector<const Json*> layers;
        if (!collect_layers(spec, where.empty() ? "?" : where, layers, 0)) return false;
        // Keys accepted on an object entry, checked in template layers as well. A new object field
        // must be added here or scenes using it are refused. "note" is accepted and has no effect.
        static const char* kKnown[] = {"name", "tag", "layer", "active", "position", "rotation",
                                       "scale", "components", "children", "prefab", "persistent", "note"};
        const Json* name_value = top(layers, "name");
        const std::string name = name_value && name_value->is_string() ? name_value->get<std::string>() : "";
        const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
        if (name.empty()) return fail(path.empty() ? "?" : path, "", "name", "every object needs a name");
        for (const Json* l : layers) {
            for (auto it = l->begin(); it != l->end(); ++it) {
                bool known = false;
                for (const char* k : kKnown) known = known || it.key() == k;
                if (!known) return fail(path, "", it.key(), "unknown object field");
            }
        }
        // Created only after the name and keys have passed. Later failures need no cleanup here,
        // as finish() discards the roots.
        GameObject* obj = loader.world_.create_dormant(name, parent);
        if (parent == nullptr) roots.push_back(obj);
        // Paths inside a template resolve against the instance's root; the entry's own values
        // against the root they were written for.
        GameObject* const outer_scope = scope_root;
        // With layers {inner template, outer template, entry}, the first two resolve inside obj
        // and the entry resolves where it was written. own_scope makes the last layer resolve
        // inside obj as well.
        const auto scope_of = [&](std::size_t layer) {
            return layer + 1 < layers.size() || own_scope ? obj : outer_scope;
        };
        if (const Json* tag = top(layers, "tag")) {
            if (!tag->is_string()) return fail(path, "", "tag", "expected a string");
            obj->set_tag(tag->get<std::string>());
        }
        if (const Json* layer = top(layers, "layer")) {
            // Read wide: 4294967304 must not wrap round to a valid layer.
            if (!layer->is_number_integer() || layer->get<std::int64_t>() < 0 || layer->get<std::int64_t>() > 31) {
                return fail(path, "", "layer", "expected an integer from 0 to 31");
            }
            obj->set_layer(layer->get<int>());
        }
        if (const Json* active = top(layers, "active")) {
            if (!active->is_boolean()) return fail(path, "", "active", "expected a bool");
            obj->set_active(active->get<bool>());
        }
        if (const Json* persistent = top(layers, "persistent")) {
            if (!persistent->is_boolean()) return fail(path, "", "persistent", "expected a bool");
            obj->set_persistent(persistent->get<bool>());
        }
        if (!apply_transform(layers, *obj, path)) return false;
        // Components are handled before children, so the entries from here on belong to this
        // object alone until the children loop starts adding theirs.
        const std::size_t first_pending = pending.size();
        for (std::size_t li = 0; li < layers.size(); ++li) {
            const Json& l = *layers[li];
            if (!l.contains("components")) continue;
            if (!l["components"].is_array()) return fail(path, "", "components", "expected an array");
            // The n-th component of a type merges into the n-th one the layers below made.
            const std::size_t made_below = pending.size();
            // One flag per component made by lower layers. If a template has two Lights and the
            // entry lists three, the first two merge in order and the third is added. Two Lights
            // within one layer do not merge, as the range was fixed before the layer began.
            std::vector<bool> merged(made_below - first_pending, false);
            for (const Json& c : l["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    return fail(path, "", "components", "each component needs a \"type\" string");
                }
                const std::string type = c["type"].get<std::string>();
                const ComponentType* ct = loader.registry_.find(type);
                if (ct == nullptr) return fail(path, type, "", "unknown component type");
                Pending* merge_into = nullptr;
                for (std::size_t i = first_pending; i < made_below && merge_into == nullptr; ++i) {
                    if (pending[i].type == ct && !merged[i - first_pending]) {
                        merged[i - first_pending] = true;
                        // Valid for this pass of the loop only: the push_back below may move the
                        // elements of pending.
                        merge_into = &pending[i];
                    }
                }
                if (merge_into != nullptr) {
                    merge_into->layers.push_back({&c, scope_of(li)});
                } else {
                    Component* comp = obj->add_component_ptr(ct->create());
                    pending.push_back({comp, ct, {{&c, scope_of(li)}}, path});
                }
            }
        }
        for (std::size_t li = 0; li < layers.size(); ++li) {
            const Json& l = *layers[li];
            if (!l.contains("children")) continue;
            if (!l["children"].is_array()) return fail(path, "", "children", "expected an array");
            // Nested entries read scope_root on entry as their outer scope, so it must be set
            // before the calls and put back before the next layer.
            scope_root = scope_of(li);
            for (const Json& ch : l["children"]) {
                if (!build_object(ch, obj, path, depth + 1)) return false;
            }
            scope_root = outer_scope;
        }
        return true;
    }

    // Must run after the whole tree is built, since object references are looked up here.
    bool fill_fields() {
        for (const Pending& p : pending) {
            for (std::size_t li = 0; li < p.layers.size(); ++li) {
                // Has to match the layer being applied: in one component, a template's path and an
                // instance's path may start from different roots.
                scope_root = p.layers[li].scope_root;
                const Json& spec = *p.layers[li].spec;
                for (auto it = spec.begin(); it != spec.end(); ++it) {
                    const std::string& key = it.key();
                    if (key == "type") continue;
                    bool overridden = false;
                    for (std::size_t later = li + 1; later < p.layers.size() && !overridden; ++later) {
                        // A value replaced by a later layer is skipped, not applied and then
                        // overwritten. With speed 3 in the template and 5 in the instance, the
                        // field is written once, with 5.
                        overridden = p.layers[later].spec->contains(key);
                    }
                    if (overridden) continue;
                    // "type" and "enabled" are handled before the field lookup, so a component
                    // field declared under either name could not be set from a scene.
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
            }
            for (const FieldInfo& f : p.type->fields) {
                // Being named in one of the layers is enough, so a template can supply a required
                // field that its instance leaves out.
                const bool set = std::any_of(p.layers.begin(), p.layers.end(),
                                             [&](const auto& l) { return l.spec->contains(f.name); });
                if (f.required && !set) {
                    return fail(p.object_path, p.type->name, f.name, "a required field is not set (" + f.kind + ")");
                }
            }
        }
        return true;
    }

    // A recorded error counts as failure even when ok is true. On success the objects are handed
    // over still dormant; nothing here wakes them.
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
    // The last argument turns exceptions off, so malformed text, an empty file included, comes
    // back as a discarded value.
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

// Returns an empty text when the header is good. Depth is checked here too, because build_scene()
// accepts JSON that need not have come from read_json(). An empty "objects" array is valid and
// loads no objects.
std::string SceneLoader::check_header(const Json& scene) {
    if (!scene.is_object()) return "the file is not a JSON object";
    if (too_deep(scene)) return "values nested deeper than " + std::to_string(kMaxValueDepth) + " levels";
    // The type must be integer: 1.0 is stored as a float and is reported as missing.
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
        // Stops at the first bad entry; fill_fields() is then skipped, as its references would be
        // looked up in a partial tree.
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
    // Built without a parent so that the instance lands in roots and a failure can discard it
    // without touching parent. own_scope is true because the spec is the template's own root, so
    // its paths stay inside the instance.
    bool ok = b.build_object(prefab.spec, nullptr, "", 0, true);
    ok = ok && b.fill_fields();
    // A successful build of one entry records exactly one root, so front() exists. The result
    // still lists that object in roots after it has been given a parent.
    if (ok && parent != nullptr) b.roots.front()->set_parent(parent, false);
    return b.finish(ok);
}

}  // namespace engine
