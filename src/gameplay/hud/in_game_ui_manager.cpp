#include "gameplay/hud/in_game_ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "menus/common/menu_link.h"
#include "services/hub/service_hub.h"
#include "menus/sound/sound_manager.h"
#include "persistence/persistence.h"

namespace game {

InGameUIManager* InGameUIManager::Instamce = nullptr;

namespace {

constexpr const char* kMenuScene = "MainMenu";

void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* obj = o.get()) obj->set_active(on);
}

void button_sound() {
    if (SoundManager* sm = SoundManager::Instance) sm->BtnSound();
}

}  // namespace

void InGameUIManager::declare(engine::FieldTable<InGameUIManager>& t) {
    t.field("Hud", &InGameUIManager::Hud)
        .field("PausePage", &InGameUIManager::PausePage)
        .field("SaveMe", &InGameUIManager::SaveMe)
        .field("Lc", &InGameUIManager::Lc)
        .field("Lf", &InGameUIManager::Lf)
        .field("youtext", &InGameUIManager::youtext)
        .field("TimeText", &InGameUIManager::TimeText)
        .field("DistanceText", &InGameUIManager::DistanceText)
        .field("GemsText", &InGameUIManager::GemsText)
        .field("catslider", &InGameUIManager::catslider)
        .field("aislider", &InGameUIManager::aislider)
        .field("diamond", &InGameUIManager::diamond).min(0)
        .action("Pause", &InGameUIManager::Pause)
        .action("Resume", &InGameUIManager::Resume)
        .action("Restart", &InGameUIManager::Restart)
        .action("Home", &InGameUIManager::Home)
        .action("MoreGames", &InGameUIManager::MoreGames);
}

void InGameUIManager::start() {
    Instamce = this;
    MenuLink* menu = MenuLink::get();
    menu->HideLoadingPage();
    // The bot's slider and the player's label only mean something in a race.
    const bool race = menu->multiPlayerSelected();
    if (engine::Slider* bot = aislider.get()) bot->game_object().set_active(race);
    if (!race) show(youtext, false);
}

InGameUIManager::~InGameUIManager() {
    if (Instamce == this) Instamce = nullptr;
}

void InGameUIManager::on_destroy() {
    if (Instamce == this) Instamce = nullptr;
}

void InGameUIManager::Pause() {
    world().clock().set_time_scale(0.0f);
    show(PausePage, true);
    button_sound();
}

void InGameUIManager::Resume() {
    world().clock().set_time_scale(1.0f);
    show(PausePage, false);
    button_sound();
}

void InGameUIManager::leave_for(const std::string& scene) {
    engine::Clock& clock = world().clock();
    const float found = clock.time_scale();
    clock.set_time_scale(1.0f);
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) return;
    leaving_ = true;
    leave_failed_ = scenes->load_failed.subscribe([this, found](const std::string&, const std::string&) {
        if (!leaving_) return;
        leaving_ = false;
        world().clock().set_time_scale(found);
    });
    scenes->load(scene);
}

void InGameUIManager::Restart() {
    if (auto* scenes = world().service<engine::SceneManager>()) {
        leave_for(scenes->active_scene());
    } else {
        world().clock().set_time_scale(1.0f);
    }
    button_sound();
}

void InGameUIManager::Home() {
    leave_for(kMenuScene);
    MenuLink* menu = MenuLink::get();
    menu->ShowMenuPage();
    menu->ActivateMultiplayer();
    button_sound();
    menu->AddCamera();
}

void InGameUIManager::MoreGames() {
    button_sound();
    ServiceHub::get()->MoreGames();
}

void InGameUIManager::countdiamond() {
    ++diamond;
    // Written at once: the balance keeps the level's diamonds whatever the outcome.
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::add_int(*prefs, keys::DIAMOND, 1);
}

}  // namespace game
