#pragma once
// A scene object: name, tag, physics layer, activation, parent and ordered children, a
// local transform and its components. Objects are owned by the World; refer to them with
// Ref<GameObject> (see ref.h) when they may be destroyed before you.
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class World;

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // --- identity ------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    World& world() const { return *world_; }
    Ref<GameObject> ref() { return Ref<GameObject>(this, token_); }
    /// Unique within a run; stable order key for deterministic iteration.
    std::uint64_t id() const { return id_; }
    /// Path from the root, names joined by '/' (for log lines and reports).
    std::string path() const;

    // --- activation ----------------------------------------------------------------
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    /// Shows or hides the object; its components get enabled/disabled calls accordingly.
    void set_active(bool active);
    bool destroyed() const { return !token_->alive || pending_destroy_; }
    bool persistent() const { return persistent_; }
    /// Keeps the object (and its children) alive across scene loads. Roots only.
    void set_persistent(bool p) { persistent_ = p; }

    // --- hierarchy -----------------------------------------------------------------
    GameObject* parent() const { return parent_; }
    /// Re-parents; with keep_world the world placement is unchanged. nullptr makes a root.
    void set_parent(GameObject* parent, bool keep_world = true);
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    const std::vector<GameObject*>& children() const { return children_; }
    /// Direct child by name, or a '/'-separated path below this object.
    GameObject* find_child(std::string_view path) const;

    // --- transform -----------------------------------------------------------------
    const Transform& local() const { return local_; }
    void set_local_position(Vec3 p) { local_.position = p; touch(); }
    void set_local_rotation(Vec3 euler) { local_.rotation = euler; touch(); }
    void set_local_scale(Vec3 s) { local_.scale = s; touch(); }
    Vec3 local_position() const { return local_.position; }
    Vec3 local_scale() const { return local_.scale; }
    WorldPose world_pose() const;
    Vec3 position() const { return world_pose().position; }
    float rotation_z() const { return world_pose().rotation_z; }
    Vec3 lossy_scale() const { return world_pose().scale; }
    void set_position(Vec3 world_position);
    void set_rotation_z(float world_degrees);
    /// Unit vectors of the object's local x and y axes in world space. They follow the
    /// rotation only: a mirrored (negative) scale does not turn them round.
    Vec2 right() const;
    Vec2 up() const;
    /// Bumped whenever this object's or an ancestor's transform changes.
    std::uint64_t transform_version() const;
    /// A system that mirrors this object's placement (a physics body, say) watches it: from
    /// then on a change of its transform or an ancestor's is noted once with the world
    /// (World::take_watched_moves) instead of the system walking every object it mirrors.
    /// Calls nest: every watch_transform(true) is undone by one watch_transform(false).
    void watch_transform(bool on);
    /// Watches held on this object and its descendants.
    std::uint32_t watched_below() const { return watched_below_; }

    // --- components ----------------------------------------------------------------
    template <typename T, typename... Args>
    T* add_component(Args&&... args);
    /// Adds an already constructed component (the scene loader's path).
    Component* add_component_ptr(std::unique_ptr<Component> c);
    template <typename T>
    T* get_component() const;
    template <typename T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <typename T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// FrameHook bits of every component added so far (one destroyed since may still count:
    /// a caller may call a hook for nothing, never miss one).
    unsigned component_hooks() const { return component_hooks_; }

private:
    friend class World;
    void touch();
    void collect_subtree(std::vector<GameObject*>& out);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool persistent_ = false;
    bool pending_destroy_ = false;
    bool awoken_ = false;
    std::uint64_t id_ = 0;
    std::uint64_t version_ = 0;
    std::uint32_t watched_below_ = 0;
    unsigned component_hooks_ = 0;
    bool move_noted_ = false;  // in the world's list of watched moves
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform local_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

/// Shows or hides the object; an empty Ref, or one whose object is gone, is left alone
/// (screens and buttons wired in scene data may be missing).
inline void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* obj = o.get()) obj->set_active(on);
}

/// The object exists and is active in its hierarchy (it and all its parents are shown).
inline bool shown(const Ref<GameObject>& o) {
    const GameObject* obj = o.get();
    return obj != nullptr && obj->active_in_hierarchy();
}

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <typename T, typename... Args>
T* GameObject::add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    add_component_ptr(std::move(c));
    return raw;
}

template <typename T>
T* GameObject::get_component() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed()) return t;
    }
    return nullptr;
}

template <typename T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (GameObject* ch : children_) {
        if (T* t = ch->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
}

template <typename T>
void GameObject::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed()) out.push_back(t);
    }
    for (GameObject* ch : children_) ch->get_components_in_children(out, include_inactive);
}

}  // namespace engine
