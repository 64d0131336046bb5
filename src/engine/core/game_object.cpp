/*
 * Implements the object tree: parent links, active state, transforms and component ownership. Only
 * local transforms are stored; world poses, effective activity and transform versions are worked
 * out by walking up the parents on each request. Transform setters finish in touch(), which raises
 * the version and tells the world when something in the subtree is watched. The watch counters
 * must therefore stay in step with the parent links.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// The token is shared and can outlive the object, so its holders learn of the death from this
// flag.
GameObject::~GameObject() { token_->alive = false; }

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::active_in_hierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_self_) return false;
    }
    return true;
}

// The effective state is read before the flag changes so the world can compare the two. Before
// awakening, only the flag is stored.
void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    const bool was = active_in_hierarchy();
    active_self_ = active;
    if (awoken_) world_->on_active_changed(*this, was);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Both values depend on the parent chain, so they must be read before relinking.
    const WorldPose before = world_pose();
    const bool was_active = active_in_hierarchy();
    // Order matters: the old ancestors give up this subtree's watch count while parent_ still
    // leads to them, and the new ones receive it after the switch.
    if (parent_) std::erase(parent_->children_, this);
    // The watches below move with the subtree.
    for (GameObject* p = parent_; p != nullptr; p = p->parent_) p->watched_below_ -= watched_below_;
    parent_ = parent;
    for (GameObject* p = parent_; p != nullptr; p = p->parent_) p->watched_below_ += watched_below_;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        const WorldPose parent_pose = parent_ ? parent_->world_pose() : WorldPose{};
        local_.position = parent_pose.inverse_apply(before.position);
        // A world angle of 90 under a parent at 30 becomes a local angle of 60, so the object does
        // not visibly turn.
        local_.rotation.z = before.rotation_z - parent_pose.rotation_z;
        // A parent scale of zero cannot be divided out; the world scale is then taken as it is.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        local_.scale = {div(before.scale.x, parent_pose.scale.x), div(before.scale.y, parent_pose.scale.y),
                        div(before.scale.z, parent_pose.scale.z)};
    }
    touch();
    if (awoken_ && was_active != active_in_hierarchy()) world_->on_active_changed(*this, was_active);
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Follows one name per level, so "a/b" finds b under a, and an empty path returns this object.
// Destroyed children are passed over, which lets a live one of the same name be found; a missing
// level gives null.
GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur != nullptr) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : cur->children_) {
            if (c->name_ == head && !c->destroyed()) {
                next = c;
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// Recurses to the root on each call, so the cost grows with depth. Angles add and scales multiply:
// parent scale 2 and local scale 3 give 6.
WorldPose GameObject::world_pose() const {
    WorldPose pose;
    if (parent_) {
        const WorldPose p = parent_->world_pose();
        pose.position = p.apply(local_.position);
        pose.rotation_z = p.rotation_z + local_.rotation.z;
        pose.scale = {p.scale.x * local_.scale.x, p.scale.y * local_.scale.y, p.scale.z * local_.scale.z};
    } else {
        pose.position = local_.position;
        pose.rotation_z = local_.rotation.z;
        pose.scale = local_.scale;
    }
    return pose;
}

// Converts into the parent's space first, since only the local position is stored.
void GameObject::set_position(Vec3 world_position) {
    local_.position = parent_ ? parent_->world_pose().inverse_apply(world_position) : world_position;
    touch();
}

void GameObject::set_rotation_z(float world_degrees) {
    local_.rotation.z = parent_ ? world_degrees - parent_->rotation_z() : world_degrees;
    touch();
}

Vec2 GameObject::right() const { return rotate_pose({1.0f, 0.0f}, rotation_z()); }

Vec2 GameObject::up() const { return rotate_pose({0.0f, 1.0f}, rotation_z()); }

void GameObject::touch() {
    ++version_;
    // move_noted_ keeps an object that moves repeatedly from being reported again while the flag
    // is set.
    if (watched_below_ != 0 && !move_noted_) {
        move_noted_ = true;
        world_->note_watched_move(*this);
    }
}

// Counts on this object and its ancestors, because moving an ancestor moves this one too. Watching
// a leaf two levels down adds 1 to leaf, parent and root; each switch-on needs one matching
// switch-off.
void GameObject::watch_transform(bool on) {
    for (GameObject* o = this; o != nullptr; o = o->parent_) {
        if (on) {
            ++o->watched_below_;
        } else if (o->watched_below_ > 0) {
            --o->watched_below_;
        }
    }
}

// Sums the versions up to the root, so an ancestor's move changes the result without visiting its
// descendants: 2, 0 and 5 give 7.
std::uint64_t GameObject::transform_version() const {
    std::uint64_t v = 0;
    for (const GameObject* o = this; o != nullptr; o = o->parent_) v += o->version_;
    return v;
}

Component* GameObject::add_component_ptr(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before the world is told, since the component reaches its world
    // through it.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->on_component_added(*this, *raw);
    return raw;
}

// Parents come before their children, and siblings keep their order.
void GameObject::collect_subtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (GameObject* c : children_) c->collect_subtree(out);
}

}  // namespace engine
