/*
 * Turns a scene name into a file and the file into a running scene. Loads by name, by index or
 * from a worker all meet in apply(), which has the loader build dormant objects and only then
 * clears the old scene and wakes the new one. load() and load_async() reach it through the world's
 * end-of-frame callbacks, while load_now() calls it directly. Templates take a shorter path: the
 * resource loader installed here parses them, and instantiate() builds, places and wakes a copy.
 */
#include "engine/scene/scene_manager.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

SceneManager::SceneManager(World& world, const ComponentRegistry& registry, Resources& resources,
                           std::string scenes_dir, std::string prefabs_dir)
    : world_(world),
      resources_(resources),
      loader_(world, registry, resources),
      scenes_dir_(std::move(scenes_dir)),
      prefabs_dir_(std::move(prefabs_dir)) {}

SceneManager::~SceneManager() {
    // Lets each worker that is still parsing finish before the members are destroyed.
    for (auto& j : async_) {
        if (j.parsed.valid()) j.parsed.wait();
    }
}

void SceneManager::install_prefab_loader() {
    // The loader keeps its own copy of the folder, so it does not depend on this manager staying
    // alive.
    const std::string dir = prefabs_dir_;
    resources_.set_loader<Prefab>([dir](const std::string& name) -> std::shared_ptr<const Prefab> {
        // Template names may contain folders ("Props/Crate") but never leave the folder.
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return nullptr;
        const std::string path = dir + "/" + name + ".json";
        // A name the file system refuses (too long, say) is simply no template.
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return nullptr;
        std::string err;
        auto j = SceneLoader::read_json(path, err);
        // A missing file gave a silent null above; one that exists but can't be read or parsed is
        // logged, as the null result looks the same for both.
        if (!j) {
            log::error("template '{}' ({}): {}", name, path, err);
            return nullptr;
        }
        return std::make_shared<Prefab>(Prefab{name, std::move(*j)});
    });
}

bool SceneManager::read_build_list(const std::string& path) {
    std::string err;
    auto j = SceneLoader::read_json(path, err);
    // The object test comes first, so the key is looked up only on an object.
    if (!j || !j->is_object() || !(*j)["scenes"].is_array()) {
        log::error("build list '{}': {}", path, err.empty() ? "expected {\"scenes\": [names]}" : err);
        return false;
    }
    // Cleared only once the new file has passed its checks, so a bad file leaves the previous list
    // in place.
    build_list_.clear();
    for (const Json& n : (*j)["scenes"]) {
        // Entries that aren't strings are skipped and take no index: ["a", 3, "b"] puts "b" at 1.
        if (n.is_string()) build_list_.push_back(n.get<std::string>());
    }
    return true;
}

// Compares lower-cased file names instead of opening the path, so "LEVEL1" finds Level1.json on
// case-sensitive file systems too. Names with a slash or ".." are refused, which keeps the search
// to files directly in the scene folders.
std::string SceneManager::resolve(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return {};
    const std::string want = lower(name) + ".json";
    const auto find_in = [&want](const std::string& dir) -> std::string {
        std::error_code ec;
        // With the error code, a folder that is missing or can't be opened gives an empty range
        // and so counts as holding no scenes.
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (e.is_regular_file(ec) && lower(e.path().filename().string()) == want) return e.path().string();
        }
        return {};
    };
    if (std::string found = find_in(scenes_dir_); !found.empty()) return found;
    for (const std::string& dir : extra_scene_dirs_) {
        if (std::string found = find_in(dir); !found.empty()) return found;
    }
    return {};
}

bool SceneManager::fail(const std::string& name, const std::string& cause) {
    // Stored before the event fires, so a load_failed handler can already read last_error().
    last_error_ = cause;
    log::error("{}", cause);
    load_failed(name, cause);
    return false;
}

// True means queued, not loaded: the name is resolved now, but a parse or build fault shows up
// only at the end of the frame, through load_failed.
bool SceneManager::load(const std::string& name) {
    const std::string file = resolve(name);
    if (file.empty()) return fail(name, "scene '" + name + "': no such scene");
    if (load_queued_) {
        log::warn("scene '{}': a scene load is already queued this frame; ignored", name);
        return false;
    }
    load_queued_ = true;
    world_.at_end_of_frame([this, name, file] {
        // Cleared before apply(), so a component waking in the new scene, or a scene_loaded
        // handler, can queue the next load.
        load_queued_ = false;
        apply(name, file, nullptr);
    });
    return true;
}

bool SceneManager::load(int build_index) {
    // The size is cast to int to keep the comparison signed; an empty list refuses every index.
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log::error("scene build index {} is out of range (0..{})", build_index,
                   static_cast<int>(build_list_.size()) - 1);
        return false;
    }
    return load(build_list_[static_cast<std::size_t>(build_index)]);
}

bool SceneManager::load_now(const std::string& name) {
    const std::string file = resolve(name);
    if (file.empty()) return fail(name, "scene '" + name + "': no such scene");
    return apply(name, file, nullptr);
}

std::shared_ptr<const SceneManager::AsyncLoad> SceneManager::load_async(const std::string& name) {
    auto state = std::make_shared<AsyncLoad>();
    state->scene = name;
    const std::string file = resolve(name);
    if (file.empty()) {
        // The caller gets a finished state rather than null, so polling code needs no separate
        // case for an unknown name.
        state->failed = state->done = true;
        fail(name, "scene '" + name + "': no such scene");
        return state;
    }
    AsyncJob job;
    job.state = state;
    job.file = file;
    // The worker captures just the path, by value, and touches no member of the manager.
    job.parsed = std::async(std::launch::async, [file] {
        std::string err;
        auto j = SceneLoader::read_json(file, err);
        return std::make_pair(std::move(j), err);
    });
    state->progress = 0.1f;
    async_.push_back(std::move(job));
    if (async_.size() == 1) world_.at_end_of_frame_next([this] { poll_async(); });
    return state;
}

// Looks only at the front job, so loads are applied in the order requested, even if a later file
// is parsed sooner.
void SceneManager::poll_async() {
    auto& job = async_.front();
    // Blocking here makes the readiness test below succeed on the first poll, whatever the
    // worker's speed.
    if (deterministic_async_) job.parsed.wait();
    if (job.parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Progress counts polls, not bytes: from 0.1 it rises by 0.1 a frame and holds at 0.8
        // until the parse is ready.
        job.state->progress = std::min(0.8f, job.state->progress + 0.1f);
        world_.at_end_of_frame_next([this] { poll_async(); });
        return;
    }
    auto [json, err] = job.parsed.get();
    // job refers into async_ and dangles after the erase, so what is needed later is copied out
    // first.
    const auto state = job.state;
    const std::string file = job.file;
    async_.erase(async_.begin());
    if (!json) {
        state->failed = true;
        fail(state->scene, "scene '" + state->scene + "' (" + file + "): " + err);
    } else {
        state->progress = 0.9f;
        state->failed = !apply(state->scene, file, &*json);
    }
    state->progress = 1.0f;
    // Set on failure as well, so callers must also test failed. It comes after apply(), so
    // scene_loaded handlers still see done as false.
    state->done = true;
    if (!async_.empty()) world_.at_end_of_frame_next([this] { poll_async(); });
}

bool SceneManager::apply(const std::string& name, const std::string& file, const Json* parsed) {
    // Declared outside the block because parsed may point into it until the build is over.
    std::optional<Json> read;
    if (parsed == nullptr) {
        std::string err;
        read = SceneLoader::read_json(file, err);
        if (!read) return fail(name, "scene '" + name + "' (" + file + "): " + err);
        parsed = &*read;
    }
    LoadResult r = loader_.build_scene(*parsed, fs::path(file).filename().string());
    if (!r.ok) return fail(name, r.error);
    // Taken from the file name, so asking for "LEVEL1" reports "Level1" if the file is
    // Level1.json. Failures above report the name as it was asked for.
    const std::string canonical = fs::path(file).stem().string();
    scene_unloading(canonical);
    world_.clear_scene_objects();
    world_.clock().restart_fixed_steps();  // the new scene's first frame is physics phase 0
    // Set before the roots wake, so their components already see the new scene as the active one.
    active_ = canonical;
    loaded_log_.push_back(canonical);
    for (GameObject* root : r.roots) world_.awaken(*root);
    log::info("scene '{}' loaded ({} objects)", canonical, world_.object_count());
    scene_loaded(canonical);
    return true;
}

GameObject* SceneManager::instantiate(const std::string& prefab, Vec3 position, float rotation_z,
                                      GameObject* parent) {
    auto p = resources_.get<Prefab>(prefab);
    if (!p) {
        log::error("template '{}': no such template", prefab);
        return nullptr;
    }
    return instantiate(*p, position, rotation_z, parent);
}

GameObject* SceneManager::instantiate(const Prefab& prefab, Vec3 position, float rotation_z,
                                      GameObject* parent) {
    LoadResult r = loader_.build_prefab(prefab, parent);
    if (!r.ok) {
        log::error("{}", r.error);
        return nullptr;
    }
    GameObject* root = r.roots.front();
    // Placed while still dormant, so waking components see the final position and rotation. These
    // replace the template root's own values even when the caller leaves the defaults.
    root->set_position(position);
    root->set_rotation_z(rotation_z);
    world_.awaken(*root);
    return root;
}

}  // namespace engine
