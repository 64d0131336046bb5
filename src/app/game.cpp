#include "app/game.h"

#include "app/build_id.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/null_mixer.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/render_system.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/ui.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preference_store.h"
#include "engine/tween/tween_system.h"
#include "gameplay/gameplay.h"
#include "level_objects/level_objects.h"
#include "menus/menus.h"
#include "results/results.h"
#include "services/services.h"
#include "persistence/persistence.h"
#include "content/content.h"
#include "game_core/game_core.h"
#include "app/error_screen.h"
#include "app/report.h"
#include "platform/platform.h"

#include "app/ghost_host.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

/// The service layer's translated toast and dialog texts, in the interface language.
class LanguageTexts final : public game::ToastTexts {
public:
    engine::World* world = nullptr;
    std::string GetCurrentLanguageText(const std::string& key) const override {
        const game::LanguageHandler* h = world != nullptr ? game::LanguageHandler::Instance(*world) : nullptr;
        return h != nullptr ? h->GetCurrentLanguageText(key) : key;
    }
};

struct EffectShape {
    std::string_view name;
    int channels;
    std::size_t frames;
};

constexpr EffectShape kEffectShapes[] = {
#include "effect_shapes.inc"
};

const EffectShape* effect_shape(std::string_view name) {
    for (const EffectShape& e : kEffectShapes) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

}  // namespace

std::string Game::default_assets_dir() {
    if (const char* env = std::getenv("CATRUN_ASSETS"); env != nullptr && *env != '\0') return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
            if (fs::exists(p / "assets" / "scenes", ec)) return (p / "assets").string();
        }
    }
    return std::string(CATRUN_SOURCE_DIR) + "/assets";
}

std::string Game::default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/catrun";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/catrun";
    }
    return ".catrun-data";
}

Game::Game(GameConfig config)
    : config_(std::move(config)),
      links_(std::make_unique<game::Links>()),
      run_(std::make_unique<game::RunState>()),
      debug_(std::make_unique<game::DebugOptions>()),
      language_(std::make_unique<game::LanguageHandler>()),
      world_(std::make_unique<engine::World>()) {
    make_effects_early();  // first: the longest start-up work, on other threads
    world_->provide<game::Links>(links_.get());
    world_->provide<game::RunState>(run_.get());
    world_->provide<game::DebugOptions>(debug_.get());
    world_->provide<game::LanguageHandler>(language_.get());
    if (config_.assets_dir.empty()) config_.assets_dir = default_assets_dir();
    settings_ = Settings::load(config_.assets_dir, config_.data_dir);
    if (config_.online) settings_.online = *config_.online;
    if (config_.show_fps) settings_.show_fps = *config_.show_fps;
    debug_->show_fps = settings_.show_fps;
    if (config_.data_dir.empty()) {
        prefs_ = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::in_memory());
    } else {
        std::error_code ec;
        fs::create_directories(config_.data_dir, ec);
        if (ec) {
            engine::log::error("data folder '{}' cannot be used ({}); progress is kept in memory this run",
                               config_.data_dir, ec.message());
            prefs_ = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::unsaved_in_memory());
        } else {
            prefs_ = std::make_unique<engine::PreferenceStore>(fs::path(config_.data_dir) / "prefs.sqlite");
        }
    }
    // The game data file lives beside the preferences, or in memory when they do.
    game_constants_ =
        std::make_unique<game::GameConstants_TamVore>(prefs_->persistent() ? fs::path(config_.data_dir) : fs::path());
    world_->provide<game::GameConstants_TamVore>(game_constants_.get());
    {
        game::PluginManager::Config hub;
        hub.server = settings_.server;
        // Headless runs read the packed files and never touch the network, so their reports
        // stay the same on any machine.
        hub.server.use_network = hub.server.use_network && config_.network.value_or(config_.windowed);
        hub.assets_dir = config_.assets_dir;
        hub.persistent_data_path = prefs_->persistent() ? config_.data_dir : std::string();
        hub.probe = settings_.online;
        hub.online = settings_.online;
        hub.NextScene = settings_.server.NextScene;
        hub.LoginScene = settings_.signin.login_scene;
        hub_ = std::make_unique<game::PluginManager>(*world_, std::move(hub));
        world_->provide<game::ServiceHub>(hub_.get());
        world_->provide<game::PluginManager>(hub_.get());
        game::ServiceHub::get(*world_);  // the hub learns its world, where its base calls forward to
    }
    mixer_ = config_.mixer ? std::move(config_.mixer) : std::make_unique<engine::NullMixer>();
    if (config_.renderer) {
        renderer_ = std::move(config_.renderer);
    } else {
        // Headless: nothing is drawn, but every texture name exists (as a 1x1 stand-in) so
        // the null renderer records what a real one would draw.
        renderer_ = std::make_unique<engine::NullRenderer>();
        const engine::Image dot(1, 1);
        for (const std::string& name : game::art_names()) renderer_->create_texture(dot, name);
    }
    scenes_ = std::make_unique<engine::SceneManager>(*world_, registry_, resources_, config_.assets_dir + "/scenes",
                                                     config_.assets_dir + "/prefabs");
    for (const std::string& dir : config_.extra_scene_dirs) scenes_->add_scene_dir(dir);
    // A headless run must give the same result every time, so its background loads finish at
    // a fixed frame whatever the worker thread's speed.
    scenes_->set_deterministic_async(!config_.windowed);
    // Chance draws (race levels, bot names) differ from launch to launch in the window only.
    if (config_.windowed) {
        std::random_device device;
        world_->set_random_seed((static_cast<std::uint64_t>(device()) << 32) | device());
    }
    register_components();
    install_resources();
    add_systems();
    world_->provide<engine::PreferenceStore>(prefs_.get());
    world_->provide<engine::Mixer>(mixer_.get());
    world_->provide<engine::SceneManager>(scenes_.get());
    world_->provide<engine::Resources>(&resources_);
    world_->provide<engine::Renderer>(renderer_.get());  // pictures that arrive at run time
    language_->load_table(config_.assets_dir);
    language_->set_store(prefs_.get());
    language_->attach(*scenes_);
    language_->device_language = config_.device_language;
    // A load that fails while a scene runs keeps that scene and says why in an overlay over
    // it; with nothing on screen the player gets the error screen instead of an empty window.
    // Which one is decided at the frame end, after any load queued before the failure.
    load_failed_ = scenes_->load_failed.subscribe([this](const std::string& scene, const std::string& cause) {
        world_->at_end_of_frame([this, scene, cause] {
            if (scenes_->active_scene().empty()) {
                show_error_screen(*this, scene, cause);
            } else {
                show_error_overlay(*this, scene, cause);
            }
        });
    });
}

Game::~Game() {
    for (std::thread& t : effect_workers_) t.join();
    prefs_->when_unsaved(nullptr);  // no toast into a world that is going
    // Components may still talk to services while the world goes down.
    world_.reset();
    ads_.reset();
    analytics_.reset();
    game_services_.reset();
    facebook_.reset();
    native_.reset();
    url_opener_.reset();
    exit_page_.reset();
}

game::ServiceHub& Game::hub() { return *hub_; }

namespace {
bool is_hub_start_scene(const std::string& scene) {
    std::string lower = scene;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string start = kHubStartScene;
    for (char& c : start) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == start;
}
}  // namespace

// The service layer: the online flag, the configuration and server time, the toast panel,
// the stand-in ads SDK and the ad manager over it.
void Game::start_services(const std::string& first_scene) {
    hub_->isInternetAvailable = settings_.online;
    start_analytics_and_game_services();
    // The chain's last step: the install counter (online runs that use the network) and the
    // sign-in SDK's second start, once the configuration is in.
    engine::World* w = world_.get();
    if (settings_.server.use_network && config_.network.value_or(config_.windowed)) {
        hub_->on_data_loaded.push_back([w] {
            if (auto* t = game::TrackInstallsHandler::Instance(*w)) t->Initialize();
        });
    }
    hub_->on_data_loaded.push_back([w] {
        if (auto* f = game::FacebookHandler_TamVore::Instance(*w)) f->Initialize();
    });
    // The start scene runs the hub's whole chain itself; a run that starts elsewhere still
    // gets the probe, the server time and the configuration.
    if (!is_hub_start_scene(first_scene)) hub_->StartServicesOnly();
    hub_->application_id = settings_.server.application_id;
    start_native();
    if (scenes_->instantiate("ToastPopUp") == nullptr) engine::log::warn("the toast panel could not be created");
    start_signin();
    LanguageTexts& texts = world_->ensure_service<LanguageTexts>();
    texts.world = world_.get();
    world_->provide<game::ToastTexts>(&texts);
    game::Prompts::install(*world_, settings_.server.application_id);
    const AdSettings& a = settings_.ads;
    const std::string& wanted = !config_.ads_behaviour.empty() ? config_.ads_behaviour
                                : config_.windowed             ? a.behaviour
                                                               : a.headless_behaviour;
    auto behaviour = game::AdsBehaviour::parse(wanted);
    if (!behaviour) {
        engine::log::warn("settings: unknown ads behaviour '{}'; using fill", wanted);
        behaviour = game::AdsBehaviour::Fill;
    }
    game::DesktopAdsSdk::Config cfg;
    cfg.behaviour = *behaviour;
    cfg.load_delay = a.load_delay;
    cfg.rewarded_length = a.rewarded_length;
    ads_ = std::make_unique<game::DesktopAdsSdk>(*world_, cfg);
    world_->provide<game::ads::AdsSdk>(ads_.get());
    engine::GameObject* manager = scenes_->instantiate("ADManager");
    if (manager == nullptr) {
        engine::log::error("the ad manager could not be created; the game runs without ads");
        return;
    }
    if (auto* m = manager->get_component<game::ADManager>()) {
        m->TestADS = m->TestADS || a.test_ads;
        m->bannerID = a.banner_id;
        m->interstitialID = a.interstitial_id;
        m->rewardedVideoID = a.rewarded_id;
    }
}

// The analytics fan-out over the four stand-in SDKs, and the game services; their files go
// in the data folder (none without one).
void Game::start_analytics_and_game_services() {
    const fs::path data = prefs_->persistent() ? fs::path(config_.data_dir) : fs::path();
    game::DesktopAnalytics::Config a;
    if (!data.empty()) a.folder = data / "analytics";
    analytics_ = std::make_unique<game::DesktopAnalytics>(a);
    analytics_->provide_to(*world_);
    game::start_analytics(*world_, settings_.analytics, settings_.server.server_base_url,
                          settings_.server.application_id);

    const GameServicesSettings& g = settings_.game_services;
    game::DesktopGameServices::Config gc;
    if (!data.empty()) gc.folder = data / "game-services";
    gc.fail_authentication = g.fail_authentication;
    gc.fail_open = g.fail_open;
    gc.fail_reading = g.fail_reading;
    gc.achievements = g.achievements;
    gc.leaderboards = g.leaderboards;
    game_services_ = std::make_unique<game::DesktopGameServices>(*world_, gc);
    // The back key closes a shown screen first, as the phone's own screens do.
    game_services_->set_screen_listener([this](bool shown) {
        game::BackKeys* keys = game::back_keys(*world_);
        if (keys == nullptr) return;
        game::DesktopGameServices* gs = game_services_.get();
        if (shown) {
            keys->push(gs, [gs] { gs->close_screen(); });
        } else {
            keys->pop(gs);
        }
    });
    world_->provide<game::gpg::GameServicesSdk>(game_services_.get());
    engine::GameObject* services = world_->create_object("GooglePlayGamesHandler");
    services->set_persistent(true);
    services->add_component<game::GooglePlayGamesHandler>();
}

// The stand-in sign-in SDK over the Graph endpoint of the settings, and the sign-in services.
void Game::start_signin() {
    const SignInAppSettings& s = settings_.signin;
    game::DesktopFacebookSdk::Config cfg;
    cfg.graph_base_url = s.graph_base_url;
    cfg.access_token = s.access_token;
    cfg.request_timeout = s.request_timeout;
    cfg.max_body_bytes = settings_.server.max_body_bytes;
    cfg.account_name = s.account_name;
    if (prefs_->persistent()) cfg.session_file = (fs::path(config_.data_dir) / "signin-session").string();
    facebook_ = std::make_unique<game::DesktopFacebookSdk>(*world_, cfg);
    world_->provide<game::FacebookSdk>(facebook_.get());
    signin_.privacy_policy_url = s.privacy_policy_url;
    signin_.user_agreement_url = s.user_agreement_url;
    signin_.next_scene = s.next_scene;
    world_->provide<game::SignInSettings>(&signin_);
    if (engine::GameObject* o = game::create_signin_services(*world_)) {
        if (auto* fb = o->get_component<game::FacebookHandler_TamVore>()) {
            fb->pictureOptions.timeout = s.request_timeout;
        }
    }
}

namespace {

// The reminder texts, as the scene would set them on the reminders' component.
const std::vector<std::string> kReminderTexts{
    "Your cat is waiting for you. One more run?",
    "New coins are sparkling in the forest!",
    "The lava levels miss you. Jump back in!",
};

}  // namespace

// The exit page is made the first time it is asked for: objects made at boot would move the
// ids that the levels' chance draws are seeded with. Once made, the page answers itself.
class ExitPageOnDemand : public game::ExitPageScreen {
public:
    explicit ExitPageOnDemand(Game& game) : game_(game) {}
    void ShowExitPage() override {
        engine::World& world = game_.world();
        if (world.instance<game::ExitGamePage>() == nullptr) {
            engine::GameObject* page = game_.scenes().instantiate("Native/ExitGamePage");
            if (page == nullptr) {
                engine::log::warn("the exit page could not be created; the back key does nothing here");
                world.set_instance<game::ExitPageScreen>(this);
                return;
            }
            page->set_persistent(true);
        }
        if (auto* page = world.instance<game::ExitGamePage>()) page->ShowExitPage();
    }

private:
    Game& game_;
};

void Game::start_native() {
    // A second boot keeps the launch's bridge: it outlives scenes, as on the phone.
    if (native_ && game::TamVoreLibHandler_TamVore::Instance(*world_) != nullptr) return;
    game::DesktopNativeModule::Config cfg;
    cfg.installed_apps = settings_.installed_apps;
    cfg.draw = config_.windowed;
    native_ = std::make_unique<game::DesktopNativeModule>(*world_, cfg);
    // Only a player at the window gets a browser; headless runs and tests log the address.
    url_opener_ = std::make_unique<game::DesktopUrlOpener>(
        config_.windowed ? game::DesktopUrlOpener::Launcher(&game::DesktopUrlOpener::launch_browser)
                         : game::DesktopUrlOpener::Launcher());
    // The bridge and the reminders live on the service layer's persistent object (the one
    // that holds the configuration), not on objects of their own, for the same reason as the
    // exit page.
    engine::GameObject* host = nullptr;
    if (auto* data = game::ServerDataHandler::Instance(*world_)) host = &data->game_object();
    if (host == nullptr) {
        host = world_->create_object("TamVoreLibHandler");
        host->set_persistent(true);
    }
    auto* bridge = host->add_component<game::TamVoreLibHandler_TamVore>();
    game::NativeIdentity id;
    id.product_name = settings_.server.product_name;
    id.application_id = settings_.server.application_id;
    id.isPotraitGame = settings_.server.isPotraitGame;
    bridge->configure(*native_, *url_opener_, id);
    host->add_component<game::LocalNotificationHandler_TamVore>()->notificationTexts = kReminderTexts;
    exit_page_ = std::make_unique<ExitPageOnDemand>(*this);
    world_->set_instance<game::ExitPageScreen>(exit_page_.get());
}

nlohmann::json Game::ad_calls() const {
    nlohmann::json list = nlohmann::json::array();
    if (!ads_) return list;
    for (const auto& c : ads_->calls()) list.push_back({{"event", c.event}, {"frame", c.frame}});
    return list;
}

void Game::register_components() {
    engine::register_physics_components(registry_);
    engine::register_graphics_components(registry_);
    engine::register_audio_components(registry_);
    engine::register_ui_components(registry_);
    game::register_core_components(registry_);
    game::register_gameplay_components(registry_);
    game::register_level_object_components(registry_);
    game::register_menu_components(registry_);
    game::register_result_components(registry_);
    game::register_service_components(registry_);
    game::register_persistence_components(registry_);
    registry_.add<ErrorOverlay>();
}

void Game::install_resources() {
    scenes_->install_prefab_loader();
    // In a data folder, a music track made once is read back on later starts.
    // A data folder that cannot be used is said once, by the preferences.
    game::ClipCache cache;
    std::error_code ec;
    if (!config_.data_dir.empty() && fs::is_directory(config_.data_dir, ec)) {
        cache = game::ClipCache(config_.data_dir + "/clip-cache", executable_build_id());
    }
    if (!sound_device_) {
        // Nothing plays the samples: an effect is a clip of its recipe's length (known from
        // the build), made only if something reads it.
        resources_.set_loader<engine::AudioClip>([cache](const std::string& name) -> engine::ClipPtr {
            if (const EffectShape* e = effect_shape(name)) {
                return engine::AudioClip::deferred(name, e->channels, e->frames, [name] { return game::make_clip(name); });
            }
            return cache.cached(game::make_clip(name));
        });
    } else {
        resources_.set_loader<engine::AudioClip>(
            [cache](const std::string& name) { return cache.cached(game::make_clip(name)); });
    }
    scenes_->read_build_list(config_.assets_dir + "/scenes/build.json");
}

void Game::add_systems() {
    input_ = world_->add_system(std::make_unique<engine::Input>());
    world_->add_system(std::make_unique<engine::PhysicsWorld>(*world_));
    world_->add_system(std::make_unique<engine::TweenSystem>(world_->clock()));
    world_->add_system(std::make_unique<engine::AudioSystem>(*mixer_, world_->clock()));
    world_->add_system(std::make_unique<engine::RenderSystem>(*world_, *renderer_));
    ui_ = world_->add_system(std::make_unique<engine::UiSystem>(*world_, *input_, *renderer_));
    // Escape and a pad's Back: one step back through the open pages, else the exit flow.
    world_->add_system(std::make_unique<game::StackManager>(*world_, input_));
}

void Game::make_effects_early() {
    // Effects are short but many, and the sound service loads every one; made here they
    // overlap reading the settings and the scenes. Music is deferred anyway (made when a
    // device plays it). Without a device only their lengths count: see install_resources.
    sound_device_ = static_cast<bool>(config_.mixer);
    if (!sound_device_) return;
    for (std::string_view n : game::clip_names()) {
        const auto info = game::clip_info(n);
        if (info && info->kind != game::ClipKind::Music) early_names_.emplace_back(n);
    }
    early_effects_.assign(early_names_.size(), nullptr);
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    for (unsigned w = 0; w < workers; ++w) effect_workers_.emplace_back([this] { make_early_effects_here(); });
}

void Game::make_early_effects_here() {
    // Each caller writes only the slots it took; take_early_effects joins before reading.
    for (std::size_t i = early_next_++; i < early_names_.size(); i = early_next_++) {
        early_effects_[i] = game::make_clip(early_names_[i]);
    }
}

void Game::take_early_effects() {
    // Boot needs them all now: rather than wait, this thread makes what is still untaken.
    make_early_effects_here();
    for (std::thread& t : effect_workers_) t.join();
    effect_workers_.clear();
    for (const engine::ClipPtr& clip : early_effects_) {
        if (clip) resources_.add<engine::AudioClip>(clip->name(), clip);
    }
    early_effects_.clear();
    early_names_.clear();
}

bool Game::boot(const std::string& first_scene) {
    take_early_effects();
    // The start scene's first-launch wipe comes before anything reads the store.
    if (is_hub_start_scene(first_scene)) hub_->ResetStoreOnFirstLaunch();
    if (scenes_->instantiate("SoundManager") == nullptr) {
        engine::log::error("the sound service could not be created; the game runs silent");
    }
    start_services(first_scene);
    if (engine::GameObject* data = scenes_->instantiate("GameDataHandler")) {
        data->set_persistent(true);  // the launch's one record, loaded once it starts
        if (auto* h = data->get_component<game::GameDataHandler>()) h->LibraryName = settings_.game_data_library;
    }
    // The cloud-data sign-in, with the game data handler in place. It belongs where the
    // start scene waits to hand over; until that scene exists it runs here, in the window
    // only, and hands over to nothing.
    if (config_.windowed && settings_.game_services.cloud_save_on_start) {
        game::GooglePlayGamesHandler::SignInOnStart(*world_, {});
    }
    language_->SetLanguageIndex();
    if (!config_.language.empty()) game::select_language(*language_, config_.language);
    // The log has said it already; the player hears it once too, in the language now settled,
    // and plays on.
    game::TellWhenProgressIsNotSaved(*world_, *prefs_);
    // A level started directly (not from the level map) runs as that level's theme.
    if (const int theme = game::run_rules::theme_of_scene(first_scene); theme > 0) run_->started_theme = theme;
    start_ghosts();
    return scenes_->load_now(first_scene);  // a failure shows the error screen at the frame end
}

void Game::start_ghosts() {
    if (!config_.ghosts || config_.data_dir.empty() || !prefs_->persistent()) return;
    GhostGameHost::Config g;
    g.assets_dir = config_.assets_dir;
    g.extra_scene_dirs = config_.extra_scene_dirs;
    g.data_dir = config_.data_dir;
    g.frame_time = config_.frame_time;
    g.enabled = settings_.ghost;
    ghost_host_ = std::make_unique<GhostGameHost>(std::move(g), prefs_.get());
    world_->set_instance<game::GhostHost>(ghost_host_.get());
    ghost_attach_ = scenes_->scene_loaded.subscribe([this](const std::string& scene) { game::GhostRun::attach(*world_, scene); });
}

void Game::step() {
    input_->begin_frame();
    if (script_) {
        script_->apply(frames_, *input_, [this](const std::string& path) { return locate_click(path); });
    }
    finish_frame(config_.frame_time, false);
}

void Game::step_with(const std::function<void(engine::Input&)>& feed) {
    input_->begin_frame();
    if (feed) feed(*input_);
    finish_frame(config_.frame_time, false);
}

void Game::step_device(double real_delta, bool minimized) { finish_frame(real_delta, minimized); }

void Game::step_device_scripted(bool minimized) {
    if (minimized) return;  // the replay waits, frame count and all, while the window is hidden
    if (script_) {
        // Loads must finish on the frames they did when the script was made.
        scenes_->set_deterministic_async(true);
        script_->apply(frames_, *input_, [this](const std::string& path) { return locate_click(path); });
    }
    finish_frame(config_.frame_time, false);
}

std::optional<engine::Vec2> Game::locate_click(const std::string& path) const {
    return ui_->locate_click(path, "input script frame " + std::to_string(frames_));
}

void Game::finish_frame(double real_delta, bool minimized) {
    // The UI answers "pointer over UI" before gameplay reads this frame's touches.
    ui_->process_input();
    world_->frame(real_delta, minimized);
    // A frame the world did not draw has nothing to show: the last picture stays.
    if (!minimized && world_->rendering()) renderer_->end_frame();
    ++frames_;
}

void Game::run_frames(std::uint64_t n) {
    for (std::uint64_t i = 0; i < n && !world_->quit_requested(); ++i) step();
}

nlohmann::json Game::report() { return build_report(*this); }

std::string Game::summary() { return build_summary(*this); }

}  // namespace app
