/*
 * Drives the life of objects and components through flags that each hook sets before it is called:
 * awoken_, enable_called_, started_. Creation either runs awake and on_enable at once or leaves a
 * tree dormant until awaken; on_enable queues the component for start, and the per-frame passes
 * visit components that are both started and enabled. Destruction has three stages: destroy marks
 * and queues, flush_destroyed runs the hooks and kills the life tokens, sweep_dead frees the
 * memory. Hooks may create, hide or destroy things while a pass is running, which is why loops
 * here use indexes, swapped-out batches and repeated checks.
 */
#include "engine/core/world.h"

#include "engine/base/log.h"

#include <algorithm>
#include <atomic>

namespace engine {

// The atomic post-increment gives the first caller 0, the next 1, and so on, so two types asking
// from different threads still get different slots.
std::size_t detail::next_instance_slot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

World::World() = default;

// Members are destroyed after this body in reverse order of declaration, so the systems go before
// objects_. With the tokens cleared first, a Ref consulted during that teardown already reads as
// empty.
World::~World() {
    // Tear down without hooks: the process or test is ending.
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->token_->alive = false;
        o->token_->alive = false;
    }
    token_->alive = false;
}

GameObject* World::create_object(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->id_ = ++next_id_;
    // An object created under a dormant parent is dormant too, and wakes with that tree.
    raw->awoken_ = parent == nullptr || parent->awoken_;
    objects_.push_back(std::move(obj));
    if (parent) raw->set_parent(parent, false);
    return raw;
}

GameObject* World::create_dormant(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->id_ = ++next_id_;
    raw->awoken_ = false;
    objects_.push_back(std::move(obj));
    if (parent) raw->set_parent(parent, false);
    return raw;
}

void World::awaken(GameObject& root) {
    std::vector<GameObject*> tree;
    root.collect_subtree(tree);
    // The whole tree is marked before any hook runs, so a component that an awake adds to an
    // object further down goes live through on_component_added instead of being taken for dormant.
    for (GameObject* o : tree) o->awoken_ = true;
    for (GameObject* o : tree) {
        if (o->destroyed() || !o->active_in_hierarchy()) continue;
        // Indexed, with the size read again each time, because a hook may add components and
        // reallocate the vector. Those added have been woken already, and the flags make this
        // visit harmless.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.awoken_) {
                c.awoken_ = true;
                c.awake();
            }
            // Checked again after awake, which may have hidden the object or disabled the
            // component.
            if (o->active_in_hierarchy() && c.enabled_) deliver_enable(c);
        }
    }
}

// The objects leave objects_ immediately and are not added to buried_, so object_count stays
// right. Their components must leave the frame lists first, since those hold raw pointers.
void World::discard_dormant(GameObject& root) {
    std::vector<GameObject*> tree;
    root.collect_subtree(tree);
    if (root.parent_) std::erase(root.parent_->children_, &root);
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            c->token_->alive = false;
            forget_component(c.get());
        }
        o->token_->alive = false;
    }
    std::erase_if(watched_moves_, [&](GameObject* o) { return std::find(tree.begin(), tree.end(), o) != tree.end(); });
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
        return std::find(tree.begin(), tree.end(), p.get()) != tree.end();
    });
}

void World::on_component_added(GameObject& obj, Component& c) {
    components_.push_back(&c);
    const unsigned hooks = c.frame_hooks();
    obj.component_hooks_ |= hooks;
    if (hooks & kFixedUpdateHook) fixed_update_list_.push_back(&c);
    if (hooks & kUpdateHook) update_list_.push_back(&c);
    if (hooks & kLateUpdateHook) late_update_list_.push_back(&c);
    // A component on a dormant or hidden object is listed but gets no hooks yet; awaken or
    // on_active_changed delivers them later.
    if (!obj.awoken_ || !obj.active_in_hierarchy()) return;
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && obj.active_in_hierarchy()) deliver_enable(c);
}

void World::forget_component(Component* c) {
    std::erase(components_, c);
    std::erase(fixed_update_list_, c);
    std::erase(update_list_, c);
    std::erase(late_update_list_, c);
}

void World::deliver_enable(Component& c) {
    if (c.enable_called_ || c.destroyed()) return;
    // Set before the hook, so a nested call for the same component returns at the check above.
    c.enable_called_ = true;
    c.on_enable();
    // A component disabled and enabled again before its start is queued twice; run_pending_starts
    // drops the second entry by its started_ flag.
    if (!c.started_) pending_start_.push_back(&c);
}

// Pairs each on_disable with an earlier on_enable: a component that was not enabled gets no call.
void World::deliver_disable(Component& c) {
    if (!c.enable_called_) return;
    c.enable_called_ = false;
    c.on_disable();
}

void World::on_active_changed(GameObject& obj, bool was_active) {
    const bool now = obj.active_in_hierarchy();
    if (was_active == now) return;
    std::vector<GameObject*> tree;
    obj.collect_subtree(tree);
    for (GameObject* o : tree) {
        // Only objects whose own flags up to obj are all set change state with obj.
        bool path_active = true;
        // When obj is hidden, everything below it reads inactive, so the objects' own flags must
        // tell who was visible. With obj > A > B and A switched off itself, both A and B are
        // skipped: they were hidden before and stay so.
        for (GameObject* p = o; p != &obj; p = p->parent_) path_active = path_active && p->active_self_;
        if (!path_active || o->destroyed()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (now) {
                if (!o->active_in_hierarchy()) break;  // a hook deactivated it again
                if (!c.awoken_) {
                    c.awoken_ = true;
                    c.awake();
                }
                if (c.enabled_ && o->active_in_hierarchy()) deliver_enable(c);
            } else {
                scheduler_.stop_all(&c);  // routines stop when their object is hidden
                deliver_disable(c);
            }
        }
    }
}

void World::on_enabled_changed(Component& c) {
    GameObject& o = c.game_object();
    // For a dormant or hidden object the new enabled_ value is just kept, and is read when the
    // object wakes or is shown.
    if (!o.awoken_ || !o.active_in_hierarchy() || c.destroyed()) return;
    if (c.enabled_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        deliver_enable(c);
    } else {
        deliver_disable(c);
    }
}

void World::destroy(GameObject& obj, float delay) {
    if (obj.pending_destroy_ || !obj.token_->alive) return;
    if (delay > 0.0f) {
        Ref<GameObject> ref = obj.ref();
        // The Ref covers an object that dies during the delay. The later call passes no delay and
        // goes through the checks at the top again.
        scheduler_.invoke(token_, delay, [this, ref] {
            if (GameObject* o = ref.get()) destroy(*o);
        });
        return;
    }
    std::vector<GameObject*> tree;
    obj.collect_subtree(tree);
    // The subtree is marked now, so destroyed() is true and the find functions skip it for the
    // rest of the frame, though the hooks run later. Only the top object is queued, as the flush
    // collects its tree again.
    for (GameObject* o : tree) o->pending_destroy_ = true;
    pending_destroy_.push_back(&obj);
}

void World::clear_scene_objects() {
    // A scene change is not something the scene did: its objects stay out of the log.
    flush_destroyed();
    logging_destroyed_ = false;
    for (GameObject* r : roots()) {
        if (!r->persistent_ && r->awoken_) destroy(*r);  // a scene being built is dormant
    }
    flush_destroyed(true);
    logging_destroyed_ = true;
}

void World::flush_destroyed(bool sweep_now) {
    // An on_destroy hook may destroy further objects; they land in the emptied queue and are
    // handled by another round.
    while (!pending_destroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pending_destroy_);
        for (GameObject* root : batch) {
            // A queued object may have died already as part of another queued tree.
            if (!root->token_->alive) continue;
            std::vector<GameObject*> tree;
            root->collect_subtree(tree);
            // The path is taken before the object is cut from its parent below, which would
            // shorten it.
            if (logging_destroyed_ && destroyed_log_.size() < kDestroyedLogLimit) destroyed_log_.push_back(root->path());
            for (GameObject* o : tree) {
                for (auto& c : o->components_) {
                    if (c->destroyed()) continue;
                    deliver_disable(*c);
                    if (c->awoken_) c->on_destroy();
                    c->token_->alive = false;
                }
                for (auto& s : system_order_) s->on_object_destroyed(*o);
                o->token_->alive = false;
            }
            if (root->parent_) std::erase(root->parent_->children_, root);
            root->parent_ = nullptr;
            // Counts the whole tree: with 254 dead objects waiting, a tree of three brings 257 and
            // triggers the sweep at 256.
            buried_ += tree.size();
        }
    }
    if (sweep_now || buried_ >= kSweepAt) sweep_dead();
}

void World::take_watched_moves(std::vector<GameObject*>& out) {
    out.clear();
    // The swap hands the caller the list and keeps the caller's old buffer for reuse. Clearing
    // move_noted_ lets the next move be noted again.
    out.swap(watched_moves_);
    for (GameObject* o : out) o->move_noted_ = false;
}

void World::sweep_dead() {
    // Every frame loop skips destroyed components, so until now they only took up room.
    const auto dead_component = [](Component* c) { return c->destroyed(); };
    std::erase_if(components_, dead_component);
    std::erase_if(fixed_update_list_, dead_component);
    std::erase_if(update_list_, dead_component);
    std::erase_if(late_update_list_, dead_component);
    std::erase_if(pending_start_, dead_component);
    std::erase_if(watched_moves_, [](const GameObject* o) { return !o->token_->alive; });
    // Must come last: the lists above hold raw pointers whose tests read the objects and
    // components freed here.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->token_->alive; });
    buried_ = 0;
}

// Walks objects_ in creation order, so the oldest match wins among equal names.
GameObject* World::find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->name_ == name && !o->destroyed() && o->awoken_ && o->active_in_hierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->tag_ == tag && !o->destroyed() && o->awoken_ && o->active_in_hierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (o->tag_ == tag && !o->destroyed() && o->awoken_ && o->active_in_hierarchy()) out.push_back(o.get());
    }
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (o->parent_ == nullptr && o->token_->alive) out.push_back(o.get());
    }
    return out;
}

void World::run_pending_starts() {
    while (!pending_start_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pending_start_);
        for (Component* c : batch) {
            // One disabled before its start is dropped here, and queued again by its next
            // on_enable because started_ is still false.
            if (c->started_ || c->destroyed() || !c->enable_called_) continue;
            c->started_ = true;
            c->start();
        }
    }
}

template <typename Fn>
void World::for_each_live(const std::vector<Component*>& list, Fn&& fn) {
    // Components added during the pass wait for their start; removals happen at frame end
    // (a dormant tree discarded by a hook shortens the list: never read past its end).
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        // Tested at each component's turn, so one hidden by an earlier component in the same pass
        // is skipped.
        if (c->started_ && c->enable_called_ && !c->destroyed()) fn(*c);
    }
}

void World::frame(double real_delta, bool minimized) {
    const int steps = clock_.begin_frame(real_delta, minimized);
    if (minimized) return;
    // Moved over at the start of the frame, so work queued for the next frame while this one runs
    // waits a full frame.
    for (auto& fn : next_end_of_frame_) end_of_frame_.push_back(std::move(fn));
    next_end_of_frame_.clear();
    run_pending_starts();
    for (int i = 0; i < steps; ++i) {
        clock_.begin_fixed_step();
        for (auto& s : system_order_) s->before_fixed_step();
        for_each_live(fixed_update_list_, [](Component& c) { c.fixed_update(); });
        for (auto& s : system_order_) s->fixed_step();
        clock_.end_fixed_step();
        // Components enabled during a step get their start before the next step's fixed_update, or
        // before update after the last one.
        run_pending_starts();
    }
    for_each_live(update_list_, [](Component& c) { c.update(); });
    scheduler_.run_due_calls();
    scheduler_.resume_routines();
    for_each_live(late_update_list_, [](Component& c) { c.late_update(); });
    for (auto& s : system_order_) s->frame_update();
    flush_destroyed();
    // Work queued by these callbacks runs in this same frame, and each round's destructions are
    // flushed before drawing.
    while (!end_of_frame_.empty()) {
        std::vector<std::function<void()>> fns;
        fns.swap(end_of_frame_);
        for (auto& fn : fns) fn();
        flush_destroyed();
    }
    if (rendering_) {
        for (auto& s : system_order_) s->render();
    }
}

void World::broadcast_application_pause(bool paused) {
    for_each_live(components_, [paused](Component& c) { c.on_application_pause(paused); });
}

void World::broadcast_application_quit() {
    for_each_live(components_, [](Component& c) { c.on_application_quit(); });
}

}  // namespace engine
