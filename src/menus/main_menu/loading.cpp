#include "menus/main_menu/loading.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "menus/main_menu/main_menu.h"

namespace game {

namespace {
constexpr double kTickSeconds = 0.5;       // one more dot every half second
constexpr double kLoadDelaySeconds = 1.0;  // the page shows a moment before the load starts
constexpr int kMaxDots = 3;
}  // namespace

void Loading::declare(engine::FieldTable<Loading>& t) { t.field("loadingText", &Loading::loadingText); }

engine::Routine Loading::AnimateLoadingText() {
    co_await engine::seconds(kTickSeconds);
    if (dotCount > kMaxDots - 1) dotCount = 0;
    ++dotCount;
    show_text();
    // The next tick is a routine of its own, so the dots keep cycling while the page shows.
    start_routine(AnimateLoadingText());
    if (!loadScene) {
        loadScene = true;
        start_routine(LoadNewScene());
    }
}

engine::Routine Loading::LoadNewScene() {
    co_await engine::seconds(kLoadDelaySeconds);
    MainMenu* menu = MainMenu::Instance(world());
    if (menu == nullptr) {
        engine::log::warn("Loading: no menu canvas to say which scene to load");
        co_return;
    }
    // Computed in a race too: the rule keeps the theme key up to date either way.
    std::string scene = menu->getSceneName(menu->run().currentLevel);
    if (menu->run().multiPlayerSelected) scene = menu->GetRandomLevelForMultiplayer();
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) {
        engine::log::error("Loading: no scene manager; '{}' cannot be loaded", scene);
        co_return;
    }
    engine::log::info("Loading: loading scene {}", scene);
    async = scenes->load_async(scene);
    // A named awaitable: the compiler we build with destroys the temporaries of a co_await
    // expression twice, which would release the load's state one time too many.
    auto finished = engine::until([pending = async] { return pending->done || pending->failed; });
    co_await finished;
    // The failure comes at the end of a frame; a page left showing would hold the player
    // on dots with no button. Hidden from outside this routine, which hiding would stop.
    if (async && async->failed) invoke(0.0f, &Loading::ReturnAfterFailedLoad);
}

void Loading::ReturnAfterFailedLoad() {
    engine::log::info("Loading: the scene did not load; back to the page it was asked from");
    game_object().set_active(false);
    MainMenu* menu = MainMenu::Instance(world());
    if (menu == nullptr) return;
    // A race is asked for on the main page, a level on the level map.
    engine::GameObject* back = menu->run().multiPlayerSelected ? menu->MenuPage.get() : menu->LevelSelPage.get();
    if (back != nullptr) back->set_active(true);
}

void Loading::on_enable() {
    language_ = LanguageHandler::Instance(world());
    if (language_ != nullptr) language_->add_observer(*this);
}

void Loading::on_disable() {
    opened_ = false;
    if (language_ != nullptr) language_->remove_observer(*this);
    language_ = nullptr;
}

void Loading::on_destroy() {
    if (language_ != nullptr) language_->remove_observer(*this);
    language_ = nullptr;
}

void Loading::OnLanguageChanged(const std::string& value) {
    base_text_ = value;
    show_text();
}

void Loading::show_text() {
    engine::UiText* label = loadingText.get();
    if (label == nullptr) return;
    std::string text = base_text_;
    for (int i = 0; i < dotCount; ++i) text += " .";
    label->set_text(std::move(text));
}

bool Loading::loading_now(const engine::GameObject& loading_page) {
    const auto* l = loading_page.get_component<Loading>();
    if (l == nullptr || !loading_page.active_in_hierarchy() || !l->opened_) return false;
    // A failed load may be tried again; a finished one leaves the page to the new scene.
    return !(l->async && l->async->failed);
}

void Loading::Open(engine::GameObject& loading_page) {
    auto* l = loading_page.get_component<Loading>();
    if (l == nullptr) {
        engine::log::warn("Loading: '{}' has no Loading component; the page is shown without a load",
                          loading_page.path());
        loading_page.set_active(true);
        return;
    }
    if (loading_now(loading_page)) {
        engine::log::info("Loading: a scene is loading already; the request is ignored");
        return;
    }
    loading_page.set_active(true);
    l->opened_ = true;
    l->loadScene = false;
    l->async.reset();
    l->stop_all_routines();  // a page still shown from before must not tick twice as fast
    l->start_routine(l->AnimateLoadingText());
}

}  // namespace game
