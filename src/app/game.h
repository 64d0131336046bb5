#pragma once
// The whole game wired together: the world and its systems, the scene manager, the
// preference store, sound, input and drawing, with every component type registered.
// Headless runs, the window loop, scenario tests and benchmarks all build on this.
#include "engine/audio/audio.h"
#include "engine/input/input_script.h"
#include "engine/render/render.h"
#include "engine/scene/registry.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "app/settings.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class World;
class PreferenceStore;
class Mixer;
class Renderer;
class Input;
class PhysicsWorld;
class UiSystem;
}  // namespace engine

namespace game {
class DesktopAdsSdk;
class DesktopAnalytics;
class DesktopGameServices;
class DesktopFacebookSdk;
class DesktopNativeModule;
class DesktopUrlOpener;
class GameConstants_TamVore;
class LanguageHandler;
class Links;
class PluginManager;
class RunState;
class ServiceHub;
struct DebugOptions;
}  // namespace game

namespace app {

class GhostGameHost;

/// The scene the game starts in when no other is named.
inline constexpr const char* kStartScene = "MainMenu";
/// The scene the window starts in: it holds the service hub's object and runs its start-up
/// chain, then hands over through "BaseScene" to the NextScene setting.
inline constexpr const char* kHubStartScene = "StartScene";
/// The first level: the demo's run and the error screen's way out.
inline constexpr const char* kFirstLevel = "f1";

class ExitPageOnDemand;

struct GameConfig {
    std::string assets_dir;         ///< folder with scenes/, prefabs/ (default: the source tree's)
    /// More scene folders, searched after <assets_dir>/scenes (the tests' own scenes).
    std::vector<std::string> extra_scene_dirs;
    std::string data_dir;           ///< persistent data folder; empty = preferences kept in memory
    double frame_time = 1.0 / 60.0; ///< headless virtual frame length, seconds
    /// Device objects made by the caller (the window loop); null = headless null devices.
    std::unique_ptr<engine::Mixer> mixer;
    std::unique_ptr<engine::Renderer> renderer;
    bool windowed = false;          ///< a player is at the window (ads wait for their clicks)
    std::string ads_behaviour;      ///< stand-in ads behaviour; empty = the settings' choice
    std::optional<bool> online;     ///< overrides the settings' online flag
    /// Whether the start-up chain makes web requests; empty: in the window only (tests set
    /// it to reach a local server headless).
    std::optional<bool> network;
    std::optional<bool> show_fps;   ///< overrides the settings' frames-per-second readout
    /// The device's language by English name ("German"), taken at a first start; empty =
    /// unknown (headless runs: their reports must not depend on the machine's locale).
    std::string device_language;
    std::string language;           ///< a language to switch to at boot (name or code); empty = none
    /// Levels replay the player's best run as a ghost (needs a data folder; the "ghost"
    /// setting can turn it off). A ghost's own game has none.
    bool ghosts = true;
};

class Game {
public:
    explicit Game(GameConfig config);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Makes the persistent services and loads the first scene. False (and a log line) when
    /// the scene cannot be loaded; the game still runs on an error screen then.
    bool boot(const std::string& first_scene);

    /// Replays this script instead of device input from now on.
    void set_input_script(engine::InputScript script) { script_ = std::move(script); }
    /// The script being replayed (null without one); drivers append to it as they go.
    engine::InputScript* input_script() { return script_ ? &*script_ : nullptr; }
    /// One frame on the virtual clock (headless): script input, UI input, world frame.
    void step();
    /// One headless frame whose input is fed by the caller (tests).
    void step_with(const std::function<void(engine::Input&)>& feed);
    void run_frames(std::uint64_t n);
    /// One frame of a given real length (the window loop feeds device input itself,
    /// after begin_input_frame).
    void step_device(double real_delta, bool minimized);
    /// A window replay's frame: the script's input of this frame on top of the device's,
    /// then a frame of the virtual length, so the script's frame numbers hold at any speed.
    void step_device_scripted(bool minimized);

    /// The settings this game runs with (files, then the config's overrides).
    const Settings& settings() const { return settings_; }
    /// The stand-in ads SDK (null before boot).
    game::DesktopAdsSdk* ads() { return ads_.get(); }
    /// The stand-in analytics SDKs and game-services client (null before boot).
    game::DesktopAnalytics* analytics() { return analytics_.get(); }
    game::DesktopGameServices* game_services() { return game_services_.get(); }
    /// The stand-in sign-in SDK (null before boot).
    game::DesktopFacebookSdk* facebook() { return facebook_.get(); }
    /// The ads shown and rewards earned so far, in order, with their frames.
    nlohmann::json ad_calls() const;
    /// The stand-in of the native phone module and the opener of outside addresses (null
    /// before boot): what was shown, shared, scheduled and opened.
    game::DesktopNativeModule* native() { return native_.get(); }
    game::DesktopUrlOpener* url_opener() { return url_opener_.get(); }

    /// The JSON report of the current state.
    nlohmann::json report();
    /// A short paragraph for people (the demo's summary).
    std::string summary();

    engine::World& world() { return *world_; }
    engine::SceneManager& scenes() { return *scenes_; }
    engine::Resources& resources() { return resources_; }
    engine::ComponentRegistry& registry() { return registry_; }
    engine::PreferenceStore& prefs() { return *prefs_; }
    engine::Mixer& mixer() { return *mixer_; }
    engine::Renderer& renderer() { return *renderer_; }
    engine::Input& input() { return *input_; }
    engine::UiSystem* ui() { return ui_; }
    /// The doors between this game's subsystems, its run state and its service hub: one set
    /// per game, provided to its world (two games in one process share nothing).
    game::Links& links() { return *links_; }
    game::RunState& run_state() { return *run_; }
    game::ServiceHub& hub();
    /// The hub as the plugin manager it is.
    game::PluginManager& plugin_manager() { return *hub_; }
    std::uint64_t frames_run() const { return frames_; }
    const std::string& assets_dir() const { return config_.assets_dir; }

    /// Default assets folder: $CATRUN_ASSETS, else next to the executable, else the source tree.
    static std::string default_assets_dir();
    /// Default persistent data folder: $XDG_DATA_HOME/catrun or ~/.local/share/catrun.
    static std::string default_data_dir();

private:
    void register_components();
    void install_resources();
    void add_systems();
    void finish_frame(double real_delta, bool minimized);
    // Where a script's click lands (the UI logs ambiguous paths and covered targets).
    std::optional<engine::Vec2> locate_click(const std::string& path) const;
    void start_services(const std::string& first_scene);
    void start_analytics_and_game_services();
    void start_signin();
    /// The native bridge over the desktop stand-in, the reminders and the exit page.
    void start_native();
    /// Starts making the sound effects on a few threads while the rest of the game starts.
    void make_effects_early();
    /// Waits for them and hands them to the resources (before the sound service loads).
    void take_early_effects();
    /// Makes effects from the shared list until none is left (the workers, then boot).
    void make_early_effects_here();
    /// Levels get their ghost runs (with a data folder).
    void start_ghosts();

    GameConfig config_;
    std::unique_ptr<game::Links> links_;
    std::unique_ptr<game::RunState> run_;
    std::unique_ptr<game::PluginManager> hub_;
    std::unique_ptr<game::DebugOptions> debug_;
    std::unique_ptr<game::GameConstants_TamVore> game_constants_;
    std::unique_ptr<game::LanguageHandler> language_;
    std::unique_ptr<engine::World> world_;
    engine::Resources resources_;
    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::SceneManager> scenes_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::Mixer> mixer_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::Input* input_ = nullptr;
    engine::UiSystem* ui_ = nullptr;
    std::optional<engine::InputScript> script_;
    std::uint64_t frames_ = 0;
    engine::Subscription load_failed_;
    Settings settings_;
    std::unique_ptr<game::DesktopAdsSdk> ads_;
    std::unique_ptr<game::DesktopAnalytics> analytics_;
    std::unique_ptr<game::DesktopGameServices> game_services_;
    std::unique_ptr<game::DesktopFacebookSdk> facebook_;
    game::SignInSettings signin_;
    std::unique_ptr<game::DesktopNativeModule> native_;
    std::unique_ptr<game::DesktopUrlOpener> url_opener_;
    std::unique_ptr<ExitPageOnDemand> exit_page_;
    bool sound_device_ = false;  // a device mixer was given: effects need their samples
    std::vector<std::thread> effect_workers_;
    std::vector<std::string> early_names_;         // the effects made while the game boots
    std::atomic<std::size_t> early_next_{0};       // the next of them to take
    std::vector<engine::ClipPtr> early_effects_;  // slot i: the i-th effect name, once made
    std::unique_ptr<GhostGameHost> ghost_host_;
    engine::Subscription ghost_attach_;
};

}  // namespace app
