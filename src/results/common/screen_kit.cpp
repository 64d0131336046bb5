#include "results/common/screen_kit.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"
#include "gameplay/cat/cat_movement.h"
#include "gameplay/hud/in_game_ui_manager.h"
#include "gameplay/level_links.h"
#include "menus/common/menu_link.h"
#include "menus/sound/sound_manager.h"
#include "persistence/persistence.h"
#include "services/ads/ad_manager.h"
#include "services/hub/service_hub.h"

#include <cctype>

namespace game::results {

using engine::GameObject;

namespace {

constexpr char kPrefixes[] = {'f', 'c', 's', 'l'};

/// The scene number of a level scene of that theme ("f3" -> 3 for Forest); 0 otherwise.
int scene_number_of(const std::string& scene, int theme) {
    if (theme < 1 || theme > 4 || scene.size() < 2) return 0;
    if (std::tolower(static_cast<unsigned char>(scene[0])) != kPrefixes[theme - 1]) return 0;
    int n = 0;
    for (std::size_t i = 1; i < scene.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(scene[i]))) return 0;
        n = n * 10 + (scene[i] - '0');
        if (n > 10) return 0;
    }
    return n;
}

}  // namespace

Run current_run(engine::World& world) {
    Run run;
    if (MainMenu* menu = MainMenu::Instance) {
        run.theme = menu->Themetag;
        run.level = menu->currentLevel;
        run.race = menu->multiPlayerSelected;
        return run;
    }
    run.theme = LevelLinks::get().run_state->Themetag();
    run.race = MenuLink::get()->multiPlayerSelected();
    int stored = 0;
    const std::string_view key = keys::theme_key(run.theme);
    if (engine::PreferenceStore* p = prefs_of(world); p != nullptr && !key.empty()) stored = p->get_int(key, 0);
    run.level = stored < 1 ? 1 : stored;
    // Playing a level scene directly ("f3") is playing that level, unless the stored
    // level is one that maps onto this very scene.
    std::string active;
    if (auto* scenes = world.service<engine::SceneManager>()) active = scenes->active_scene();
    const int scene = scene_number_of(active, run.theme);
    if (scene > 0 && MainMenu::scene_number(run.level) != scene) run.level = scene;
    return run;
}

void store_run(const Run& run) {
    if (MainMenu* menu = MainMenu::Instance) {
        menu->Themetag = run.theme;
        menu->currentLevel = run.level;
    } else {
        LevelLinks::get().run_state->themetag = run.theme;
    }
}

std::string scene_of(int theme, int level) {
    if (theme < 1 || theme > 4) return "f1";
    return std::string(1, kPrefixes[theme - 1]) + std::to_string(MainMenu::scene_number(level));
}

Figures run_figures() {
    Figures f;
    if (const CatMovement* cat = CatMovement::Instance) {
        f.coins = cat->Coins;
        f.distance = cat->Distance;
    }
    if (const InGameUIManager* hud = InGameUIManager::Instamce) f.diamonds = hud->diamond;
    return f;
}

engine::PreferenceStore* prefs_of(const engine::World& world) { return world.service<engine::PreferenceStore>(); }

SoundManager* sound() { return SoundManager::Instance; }

void show(const engine::Ref<GameObject>& o, bool on) {
    if (GameObject* obj = o.get()) obj->set_active(on);
}

bool shown(const engine::Ref<GameObject>& o) { return o && o->active_in_hierarchy(); }

void set_text(const engine::Ref<engine::UiText>& t, std::string s) {
    if (engine::UiText* text = t.get()) text->set_text(std::move(s));
}

std::string text_of(const engine::Ref<engine::UiText>& t) { return t ? t->text : std::string(); }

engine::TweenManager* tweens(engine::World& world) {
    auto* system = world.system<engine::TweenSystem>();
    return system ? &system->tweens() : nullptr;
}

engine::TweenHandle tween_local_rotation(engine::TweenManager& tw, GameObject& o, float to, float duration) {
    const engine::Ref<GameObject> ref = o.ref();
    return engine::bind_to(tw.to<float>([ref] { return ref ? ref->local().rotation.z : 0.0f; }, to, duration,
                                        [ref](float z) {
                                            if (GameObject* obj = ref.get()) {
                                                engine::Vec3 r = obj->local().rotation;
                                                r.z = z;
                                                obj->set_local_rotation(r);
                                            }
                                        }),
                           o);
}

void spin(engine::World& world, GameObject& o) {
    engine::TweenManager* tw = tweens(world);
    if (tw == nullptr) return;
    tw->kill_target(&o);  // a second showing must not stack a second spin
    const float from = o.local().rotation.z;
    tween_local_rotation(*tw, o, from + 350.0f, 0.2f)
        .ease(engine::Ease::Linear)
        .loops(-1, engine::LoopType::Incremental)
        .unscaled();
}

void pulse(engine::World& world, GameObject& o, float to) {
    engine::TweenManager* tw = tweens(world);
    if (tw == nullptr) return;
    engine::tween_scale(*tw, o, {to, to, 1.0f}, 0.5f)
        .ease(engine::Ease::InOutQuad)
        .loops(-1, engine::LoopType::Yoyo)
        .unscaled();
}

void show_interstitial() {
    if (ADManager* ads = ADManager::Instance()) ads->ShowInterstitial();
}

void show_rewarded(const char* what, std::function<void()> reward) {
    ADManager* ads = ADManager::Instance();
    if (ads == nullptr) {
        engine::log::info("{}: no ad manager, so no rewarded video and no reward", what);
        return;
    }
    ads->ShowRewardedVideo(std::move(reward));
}

void report_page(const std::string& page) { ServiceHub::get()->SetReachedPage(page); }

void back_to_menu(engine::World& world, MainMenu::Return page) {
    if (MainMenu::Instance != nullptr) {
        MainMenu::BackToMenu(page);
        return;
    }
    engine::log::info("no menu canvas: loading \"MainMenu\" at its start page");
    load_scene(world, "MainMenu");
}

bool load_scene(engine::World& world, const std::string& name) {
    auto* scenes = world.service<engine::SceneManager>();
    if (scenes == nullptr) {
        engine::log::warn("no scene manager: cannot load \"{}\"", name);
        return false;
    }
    return scenes->load(name);
}

}  // namespace game::results
