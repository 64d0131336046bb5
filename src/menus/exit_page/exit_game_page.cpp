/*
 * Loads the next scene at start-up and runs the page that asks whether to quit. Showing the page
 * pushes a cancel callback on the shared stack, and cancelling pops an entry and hides the page,
 * so the two calls belong together. Confirming asks the world to quit.
 */
#include "menus/exit_page/exit_game_page.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

#include <array>
#include <utility>

namespace game {

namespace {
// The boot names the menu "Mainmenu"; the scene is "MainMenu".
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> kSceneSpellings{{{"Mainmenu", "MainMenu"}}};
}  // namespace

// The match is exact: "Mainmenu" becomes "MainMenu", any other name comes back unchanged. That
// result still views the caller's characters, so it must not outlive them.
std::string_view StartGame::scene_for(std::string_view name) {
    for (const auto& [spelled, scene] : kSceneSpellings) {
        if (name == spelled) return scene;
    }
    return name;
}

void StartGame::start() {
    if (auto* scenes = world().service<engine::SceneManager>()) scenes->load(std::string(scene_for(kNextScene)));
}

ExitGamePage* ExitGamePage::Instance(const engine::World& world) { return world.instance<ExitGamePage>(); }

void ExitGamePage::declare(engine::FieldTable<ExitGamePage>& t) {
    t.field("page", &ExitGamePage::page)
        .field("exitTexture", &ExitGamePage::exitTexture)
        .action("onExitPage", &ExitGamePage::onExitPage)
        .action("cancleQuit", &ExitGamePage::cancleQuit)
        .action("openExitgameURL", &ExitGamePage::openExitgameURL);
}

void ExitGamePage::awake() {
    world().set_instance<ExitGamePage>(this);
    // Registered under a second type too, so code that knows only ExitPageScreen finds the same
    // object; on_destroy() has to drop both entries.
    world().set_instance<ExitPageScreen>(this);
    callMethod.MethodType = MethodType::NONPARAMETERIZED;
    // Captures a Ref instead of `this`, so a callback run after the page is destroyed does
    // nothing.
    callMethod.fun = [self = ref<ExitGamePage>()] {
        if (ExitGamePage* p = self.get()) p->cancleQuit();
    };
}

void ExitGamePage::start() { take_picture(); }

void ExitGamePage::on_destroy() {
    world().drop_instance<ExitGamePage>(this);
    world().drop_instance<ExitPageScreen>(this);
}

void ExitGamePage::take_picture() {
    // With no picture loaded the image stays as the scene set it.
    const auto* source = world().instance<ExitPictureSource>();
    engine::UiImage* image = exitTexture.get();
    if (source == nullptr || image == nullptr) return;
    // An empty name means no picture yet, and ShowExitPage() tries again on each opening.
    if (std::string texture = source->gameExitTexture(); !texture.empty()) image->sprite = std::move(texture);
}

bool ExitGamePage::shown() const { return page.get() != nullptr && page->active_self(); }

void ExitGamePage::ShowExitPage() {
    // The picture may have arrived after the page first started.
    take_picture();
    engine::show(page, true);
    if (auto* stack = StackManager::Instance(world())) stack->push(callMethod);
    engine::RectTransform::mark_dirty(world());
}

void ExitGamePage::onExitPage() {
    engine::log::info("exit page: quit");
    world().request_quit();
}

void ExitGamePage::cancleQuit() {
    if (auto* icon = world().instance<MoreGamesSideIcon>()) icon->ShowMenuAdIcon();
    if (auto* stack = StackManager::Instance(world())) stack->pop_last();
    engine::show(page, false);
}

void ExitGamePage::openExitgameURL() {
    const ServerDataHandler* server = ServerDataHandler::Instance(world());
    NativeBridge* bridge = NativeBridge::Instance(world());
    // Without configuration there is no package name to open, so this is only logged; a missing
    // bridge is reported to the player.
    if (server == nullptr || !server->BaseData) {
        engine::log::info("exit page: no configuration, so no game to open");
        return;
    }
    if (bridge == nullptr) {
        ShowToast(world(), "Network Not Available");
        return;
    }
    bridge->OpenStorePage(server->BaseData->ExitGame.gamePackage);
}

}  // namespace game
