#pragma once
// Loads scenes by name (case-insensitive: "Level1" and "level1" meet) or build index,
// at once or asynchronously. A load is applied at the end of the frame: the new scene is
// built and checked first, then the old scene's objects (all but the persistent ones) are
// destroyed and the new ones woken. A scene that fails to build leaves the old one running.
#include "engine/core/event.h"
#include "engine/scene/scene_loader.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

class SceneManager {
public:
    struct AsyncLoad {
        std::string scene;
        float progress = 0.0f;  ///< 0 .. 1
        bool done = false;
        bool failed = false;
    };

    SceneManager(World& world, const ComponentRegistry& registry, Resources& resources, std::string scenes_dir,
                 std::string prefabs_dir);
    ~SceneManager();

    /// Registers the template loader ("Sparkle" -> <prefabs_dir>/Sparkle.json).
    void install_prefab_loader();
    /// One more folder to find scenes in, searched after the main one (tests' own scenes).
    void add_scene_dir(std::string dir) { extra_scene_dirs_.push_back(std::move(dir)); }

    /// The build list: scene names in index order (assets/scenes/build.json).
    bool read_build_list(const std::string& path);
    const std::vector<std::string>& build_list() const { return build_list_; }

    /// Queues a load for the end of this frame; false if no scene has that name.
    bool load(const std::string& name);
    bool load(int build_index);
    /// Reads and parses on a worker thread; builds on the main thread at a frame end once
    /// parsed. Poll the returned state for progress.
    std::shared_ptr<const AsyncLoad> load_async(const std::string& name);
    /// Loads now (outside a frame: start-up and tests). Returns false and logs on failure.
    bool load_now(const std::string& name);

    /// Headless runs must be deterministic: an async load then always completes at the end of
    /// the frame after the one it was requested in, waiting for the worker if needed.
    void set_deterministic_async(bool on) { deterministic_async_ = on; }

    const std::string& active_scene() const { return active_; }
    bool exists(const std::string& name) const { return !resolve(name).empty(); }
    /// Names of scenes loaded so far, in order.
    const std::vector<std::string>& loaded_log() const { return loaded_log_; }
    /// The last failure's one-line cause (empty if none).
    const std::string& last_error() const { return last_error_; }

    /// Creates a live copy of a template at a world position and z rotation.
    GameObject* instantiate(const std::string& prefab, Vec3 position = {}, float rotation_z = 0.0f,
                            GameObject* parent = nullptr);
    GameObject* instantiate(const Prefab& prefab, Vec3 position = {}, float rotation_z = 0.0f,
                            GameObject* parent = nullptr);

    Event<const std::string&> scene_unloading;            ///< new scene built, before the old one goes
    Event<const std::string&> scene_loaded;               ///< after the new scene woke
    Event<const std::string&, const std::string&> load_failed;  ///< scene name, cause

    SceneLoader& loader() { return loader_; }

private:
    std::string resolve(const std::string& name) const;  // file path or empty
    bool apply(const std::string& name, const std::string& file, const Json* parsed);
    void poll_async();
    /// Records, logs and announces a failed load; returns false.
    bool fail(const std::string& name, const std::string& cause);

    World& world_;
    Resources& resources_;
    SceneLoader loader_;
    std::string scenes_dir_;
    std::vector<std::string> extra_scene_dirs_;
    std::string prefabs_dir_;
    std::vector<std::string> build_list_;
    std::string active_;
    std::string last_error_;
    std::vector<std::string> loaded_log_;
    bool load_queued_ = false;
    bool deterministic_async_ = false;

    struct AsyncJob {
        std::shared_ptr<AsyncLoad> state;
        std::string file;
        std::future<std::pair<std::optional<Json>, std::string>> parsed;
    };
    std::vector<AsyncJob> async_;
};

}  // namespace engine
