#pragma once
// The live objects of the loaded scene plus the persistent ones, and the frame loop that
// calls their components. One frame:
//   starts pending -> physics steps (fixed_update, then systems step and dispatch contacts)
//   -> update -> delayed calls -> routines -> late_update -> systems' frame update
//   -> end of frame (destructions, then a queued scene load) -> render.
#include "engine/core/game_object.h"
#include "engine/core/system.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace detail {
/// A number per kind of instance, handed out on first use (like a type's identity, it is
/// the same for every world and never changes).
std::size_t next_instance_slot();
template <typename T>
std::size_t instance_slot() {
    static const std::size_t slot = next_instance_slot();
    return slot;
}
}  // namespace detail

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- systems -----------------------------------------------------------------------
    template <typename T>
    T* add_system(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_[std::type_index(typeid(T))] = raw;
        system_order_.push_back(std::move(s));
        return raw;
    }
    template <typename T>
    T* system() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Facilities that are not systems (preference store, mixer, renderer, scene manager):
    /// provided once by the app, found by type. Not owned.
    template <typename T>
    void provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <typename T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// The provided T, or else a default-made one that this world owns from then on: state
    /// that belongs to one game (its run, its links) with no process-wide copy.
    template <typename T>
    T& ensure_service() {
        if (T* s = service<T>()) return *s;
        auto owned = std::make_shared<T>();
        T* raw = owned.get();
        owned_services_.push_back(std::move(owned));
        provide(raw);
        return *raw;
    }

    // --- the named single instances of a kind (an "Instance" of the game's code) -----------
    // Looked up every frame by the components that talk to each other, so a slot per kind
    // rather than a hash lookup.
    /// Makes c the world's instance of T (the latest registered wins).
    template <typename T>
    void set_instance(T* c) {
        const std::size_t slot = detail::instance_slot<T>();
        if (slot >= instances_.size()) instances_.resize(slot + 1, nullptr);
        instances_[slot] = c;
    }
    /// Forgets c as the instance of T, if it still is (a newer one stays).
    template <typename T>
    void drop_instance(const T* c) {
        const std::size_t slot = detail::instance_slot<T>();
        if (slot < instances_.size() && instances_[slot] == c) instances_[slot] = nullptr;
    }
    /// The live instance of T in this world; null when none is registered.
    template <typename T>
    T* instance() const {
        const std::size_t slot = detail::instance_slot<T>();
        return slot < instances_.size() ? static_cast<T*>(instances_[slot]) : nullptr;
    }

    // --- objects -------------------------------------------------------------------------
    /// Creates a live object: components added to it get awake/on_enable at once.
    GameObject* create_object(std::string name, GameObject* parent = nullptr);
    /// Creates an object that stays dormant (no hooks) until awaken() — for building a
    /// whole tree from data before any component runs.
    GameObject* create_dormant(std::string name, GameObject* parent = nullptr);
    /// Brings a dormant tree to life: awake and on_enable per active object, in tree order.
    void awaken(GameObject& root);
    /// Deletes a dormant tree that failed to build, with no hooks called.
    void discard_dormant(GameObject& root);
    /// Queues the object and its children for destruction at the end of the frame.
    void destroy(GameObject& obj, float delay = 0.0f);
    /// Destroys every non-persistent root now (used by scene loads at the end of a frame).
    void clear_scene_objects();

    GameObject* find(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    /// Root objects in creation order (persistent ones included).
    std::vector<GameObject*> roots() const;
    /// Live objects (destroyed ones awaiting their memory's release are not counted).
    std::size_t object_count() const { return objects_.size() - buried_; }
    /// Paths of objects destroyed so far (the destroyed object, not its children; scene
    /// changes excluded), in order, for reports; the first kDestroyedLogLimit only, so a
    /// long session does not grow it without end.
    static constexpr std::size_t kDestroyedLogLimit = 20000;
    const std::vector<std::string>& destroyed_log() const { return destroyed_log_; }
    /// The seed of this run's chance draws (race levels, bot names): fixed by default so
    /// headless runs replay; the game's window gives it a fresh one each launch.
    void set_random_seed(std::uint64_t seed) { random_seed_ = seed; }
    std::uint64_t random_seed() const { return random_seed_; }
    /// Off: frames run every step and update but no system draws (simulation-only runs).
    void set_rendering(bool on) { rendering_ = on; }
    bool rendering() const { return rendering_; }

    // --- loop ------------------------------------------------------------------------------
    /// Runs one frame of the given real length. minimized: the app is paused (no game time).
    void frame(double real_delta, bool minimized = false);
    /// Work to do at the end of a frame, after destructions (the scene manager's loads).
    void at_end_of_frame(std::function<void()> fn) { end_of_frame_.push_back(std::move(fn)); }
    /// The same at the end of the next frame (polling work that must not spin).
    void at_end_of_frame_next(std::function<void()> fn) { next_end_of_frame_.push_back(std::move(fn)); }
    void broadcast_application_pause(bool paused);
    void broadcast_application_quit();
    bool quit_requested() const { return quit_requested_; }
    void request_quit() { quit_requested_ = true; }

    /// Watched objects (GameObject::watch_transform) moved since the last call, or with a
    /// watched descendant, each once, into out (emptied first). Meant for the one system that
    /// watches (the physics); objects destroyed since may be among them until the next sweep.
    void take_watched_moves(std::vector<GameObject*>& out);

    // --- used by GameObject / Component ---------------------------------------------------
    void note_watched_move(GameObject& obj) { watched_moves_.push_back(&obj); }
    void on_component_added(GameObject& obj, Component& c);
    void on_active_changed(GameObject& obj, bool was_active);
    void on_enabled_changed(Component& c);
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    void run_pending_starts();
    void deliver_enable(Component& c);
    void deliver_disable(Component& c);
    /// Runs the destruction hooks of everything pending. The dead objects' memory and their
    /// places in the frame lists go in one sweep once enough have gathered (or at once when
    /// asked): sweeping after every pickup would cost a pass over every component each time.
    void flush_destroyed(bool sweep_now = false);
    void sweep_dead();
    void forget_component(Component* c);
    template <typename Fn>
    void for_each_live(const std::vector<Component*>& list, Fn&& fn);

    Clock clock_;
    Scheduler scheduler_{clock_};
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;   // every component in creation order
    // The components whose type has that frame hook, in creation order: most types have
    // few of them, and a frame visits only these.
    std::vector<Component*> fixed_update_list_;
    std::vector<Component*> update_list_;
    std::vector<Component*> late_update_list_;
    std::vector<Component*> pending_start_;
    std::vector<GameObject*> pending_destroy_;
    std::vector<GameObject*> watched_moves_;
    std::size_t buried_ = 0;  // dead objects still held in objects_ until the next sweep
    static constexpr std::size_t kSweepAt = 256;
    std::vector<std::function<void()>> end_of_frame_;
    std::vector<std::function<void()>> next_end_of_frame_;
    std::vector<std::string> destroyed_log_;
    bool logging_destroyed_ = true;
    bool rendering_ = true;
    std::uint64_t random_seed_ = 1;
    std::unordered_map<std::type_index, System*> systems_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> owned_services_;
    std::vector<void*> instances_;  // by instance_slot<T>()
    std::vector<std::unique_ptr<System>> system_order_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    std::uint64_t next_id_ = 0;
    bool quit_requested_ = false;
};

}  // namespace engine
