/*
 * Gathers the state a result screen needs and wraps the services it calls. current_run and
 * run_figures read the run state, preferences, active scene, cat and HUD into plain structs, and
 * store_run writes a run back. The other helpers look up their service on each call and mostly
 * cope with its absence, so screens can call them without checks of their own. The endless tweens
 * all run on unscaled time and are built on tweens().
 */
#include "results/common/screen_kit.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"
#include "gameplay/gameplay.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "services/services.h"


namespace game::results {

using engine::GameObject;

Run current_run(engine::World& world) {
    const RunState& state = run_state(world);
    Run run;
    run.race = state.multiPlayerSelected;
    // On the menu the chosen theme and level are taken as they are; the preferences and the active
    // scene count only when on_menu is false.
    if (state.on_menu) {
        run.theme = state.Themetag;
        run.level = state.currentLevel;
        return run;
    }
    run.theme = state.theme();
    int stored = 0;
    const std::string_view key = keys::theme_key(run.theme);
    // Without a store, or for a theme that has no key, stored stays 0 and the level becomes 1
    // below.
    if (engine::PreferenceStore* p = prefs_of(world); p != nullptr && !key.empty()) stored = prefs::level(*p, key);
    run.level = stored < 1 ? 1 : stored;
    // Playing a level scene directly ("f3") is playing that level, unless the stored
    // level is one that maps onto this very scene.
    std::string active;
    if (auto* scenes = world.service<engine::SceneManager>()) active = scenes->active_scene();
    const int scene = run_rules::scene_number_of(active, run.theme);
    // With "f3" active, a stored level that maps to scene 3 is kept, while one that maps to
    // another scene is replaced by 3. A scene number of 0 or less leaves the stored level alone.
    if (scene > 0 && run_rules::scene_number(run.level) != scene) run.level = scene;
    return run;
}

void store_run(engine::World& world, const Run& run) {
    RunState& state = run_state(world);
    if (state.on_menu) {
        state.Themetag = run.theme;
        state.currentLevel = run.level;
    } else {
        // Off the menu only the theme is written; current_run works the level out from the
        // preferences and the active scene.
        state.started_theme = run.theme;
    }
}

Figures run_figures(const engine::World& world) {
    Figures f;
    // Cat and HUD are looked up separately, so without a cat the diamonds are still read, and the
    // other way round.
    if (const CatMovement* cat = CatMovement::Instance(world)) {
        f.coins = cat->Coins;
        f.distance = cat->Distance;
    }
    if (const InGameUIManager* hud = InGameUIManager::Instamce(world)) f.diamonds = hud->diamond;
    return f;
}

engine::PreferenceStore* prefs_of(const engine::World& world) { return world.service<engine::PreferenceStore>(); }

SoundManager* sound(const engine::World& world) { return SoundManager::Instance(world); }

void set_text(const engine::Ref<engine::UiText>& t, std::string s) {
    // An empty reference is skipped, so callers can pass labels the scene leaves unset.
    if (engine::UiText* text = t.get()) text->set_text(std::move(s));
}

std::string text_of(const engine::Ref<engine::UiText>& t) { return t ? t->text : std::string(); }

engine::TweenManager* tweens(engine::World& world) {
    auto* system = world.system<engine::TweenSystem>();
    return system ? &system->tweens() : nullptr;
}

engine::TweenHandle tween_local_rotation(engine::TweenManager& tw, GameObject& o, float to, float duration) {
    // The callbacks hold a Ref instead of the object itself, so if it is destroyed in mid-tween
    // the getter gives 0 and the setter does nothing. The setter reads the whole rotation back
    // first, to change z and keep x and y.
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
    // Incremental loops start where the last one ended: from 0 the angle runs to 350, 700, 1050
    // and so on, an even 1750 degrees a second. Restarting each loop at the first angle would show
    // a jump.
    tween_local_rotation(*tw, o, from + 350.0f, 0.2f)
        .ease(engine::Ease::Linear)
        .loops(-1, engine::LoopType::Incremental)
        .unscaled();
}

void pulse(engine::World& world, GameObject& o, float to) {
    engine::TweenManager* tw = tweens(world);
    if (tw == nullptr) return;
    // Yoyo returns to the scale the object had at the start, so from 1 with the default target it
    // goes to 0.8 and back in one second.
    engine::tween_scale(*tw, o, {to, to, 1.0f}, 0.5f)
        .ease(engine::Ease::InOutQuad)
        .loops(-1, engine::LoopType::Yoyo)
        .unscaled();
}

void show_interstitial(engine::World& world) {
    if (ADManager* ads = ADManager::Instance(world)) ads->ShowInterstitial();
}

void show_rewarded(engine::World& world, const char* what, std::function<void()> reward) {
    ADManager* ads = ADManager::Instance(world);
    if (ads == nullptr) {
        engine::log::info("{}: no ad manager, so no rewarded video and no reward", what);
        return;
    }
    // When the reward runs is up to the ad manager, so whatever it captures must still be valid
    // then.
    ads->ShowRewardedVideo(std::move(reward));
}

void report_page(engine::World& world, const std::string& page) { ServiceHub::get(world).SetReachedPage(page); }

bool back_to_menu(engine::World& world, MenuLink::Return page) { return links(world).menu->BackToMenu(world, page); }

engine::Subscription on_load_failed(engine::World& world, std::function<void()> on_failure) {
    auto* scenes = world.service<engine::SceneManager>();
    if (scenes == nullptr) return {};
    // Both strings of the event are ignored, so on_failure runs for a failed load of any scene,
    // not just the one the caller asked for. Without a scene manager the subscription is empty and
    // on_failure never runs.
    return scenes->load_failed.subscribe(
        [f = std::move(on_failure)](const std::string&, const std::string&) { f(); });
}

bool load_scene(engine::World& world, const std::string& name) {
    auto* scenes = world.service<engine::SceneManager>();
    if (scenes == nullptr) {
        engine::log::warn("no scene manager: cannot load \"{}\"", name);
        return false;
    }
    // True means queued, not loaded; a failure after that is heard through on_load_failed.
    return scenes->load(name);
}

}  // namespace game::results
