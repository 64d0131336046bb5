/*
 * Shows the house-ad picture in the hand-over scene and then loads the next scene. With a network,
 * start goes through LoadMenuAd to LoadAd, which walks the configured ad list until an entry leads
 * to LoadTamVoreAd or the ad is skipped. Skipping, closing the panel and having no network all end
 * in LoadGameScene, where left_ lets a single departure through. The isAdLoaded flag is kept in
 * the world's HouseAdState and not here, so it still holds when the scene is entered again.
 */
#include "services/house_ads/menu_ad_handler.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine.h"
#include "engine/ui/graphic.h"
#include "persistence/persistence.h"
#include "services/ads/ad_manager.h"
#include "services/net/picture.h"
#include "services/house_ads/tamvore_ad_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/native/native_bridge.h"
#include "services/server/server_data_handler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace game {

namespace {

// Ignores case. The size check has to come first, because std::equal with three iterators reads as
// many characters from b as a has. The casts are needed because std::tolower is undefined for
// negative char values.
bool same_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void reload_game_data(engine::World& world) {
    if (auto* data = GameDataHandler::Instance(world)) data->NoInternetLoadGameData();
}

}  // namespace

MenuAdHandler_TamVore* MenuAdHandler_TamVore::Instance(const engine::World& world) {
    return world.instance<MenuAdHandler_TamVore>();
}

void MenuAdHandler_TamVore::declare(engine::FieldTable<MenuAdHandler_TamVore>& t) {
    t.field("MenuAd", &MenuAdHandler_TamVore::MenuAd)
        .doc("the house-ad panel, hidden until a picture is shown")
        .field("menuAd", &MenuAdHandler_TamVore::menuAd)
        .doc("the panel's picture")
        .field("textureName", &MenuAdHandler_TamVore::textureName);
    t.action("OnAdClick", &MenuAdHandler_TamVore::OnAdClick)
        .action("Close", &MenuAdHandler_TamVore::Close)
        .action("LoadGameScene", &MenuAdHandler_TamVore::LoadGameScene)
        .action("ShowInterstitial", &MenuAdHandler_TamVore::ShowInterstitial)
        .action("RequestInterstitial", &MenuAdHandler_TamVore::RequestInterstitial)
        .action("ShowRewardedVideo", &MenuAdHandler_TamVore::ShowRewardedVideo)
        .action("Purchase", &MenuAdHandler_TamVore::Purchase);
}

void MenuAdHandler_TamVore::awake() { world().set_instance(this); }

void MenuAdHandler_TamVore::on_destroy() { world().drop_instance(this); }

// Scene names are matched without regard to case, and a world with no scene manager gives -1 as
// well.
int MenuAdHandler_TamVore::build_index() const {
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) return -1;
    const auto& list = scenes->build_list();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (same_name(list[i], scenes->active_scene())) return static_cast<int>(i);
    }
    return -1;
}

void MenuAdHandler_TamVore::start() {
    // Without a network no house ad is offered, even when its picture is already on disk.
    if (!network_reachable(world())) {
        LoadGameScene();
        return;
    }
    LoadMenuAd();
}

void MenuAdHandler_TamVore::skip_ad() {
    reload_game_data(world());
    LoadGameScene();
}

void MenuAdHandler_TamVore::LoadMenuAd() {
    ServerDataHandler* data = ServerDataHandler::Instance(world());
    PluginManager* pm = PluginManager::Instance(world());
    // The exclusion list and the ad list are read only under this flag, so missing server data or
    // a missing hub ends in skip_ad and not in a null access.
    const bool have = data != nullptr && data->CommonData && data->BaseData && pm != nullptr;
    bool excluded = false;
    if (have) {
        const auto& ex = data->CommonData->MenuAd.excludeMenuAds;
        excluded = std::find(ex.begin(), ex.end(), pm->server_settings().application_id) != ex.end();
    }
    // isAdLoaded is set in LoadAd, so a second visit to this scene in the same run goes straight
    // on.
    if (have && !excluded && !house_ad_state(world()).isAdLoaded) {
        // LoadAd checks the index against this stored length and against the live list, so a list
        // that has become shorter since is not read past its end.
        TotalAdsCount = static_cast<int>(data->BaseData->MenuAds.size());
        LoadAd();
        return;
    }
    if (excluded) engine::log::info("house ad: this game is excluded from house ads");
    skip_ad();
}

void MenuAdHandler_TamVore::LoadAd() {
    ServerDataHandler* data = ServerDataHandler::Instance(world());
    // A list that ends before anything is shown goes on, as a skipped ad does.
    if (data == nullptr || !data->BaseData || PresentAdIndex >= TotalAdsCount ||
        PresentAdIndex >= static_cast<int>(data->BaseData->MenuAds.size())) {
        skip_ad();
        return;
    }
    switch (data->BaseData->MenuAds[static_cast<std::size_t>(PresentAdIndex)]) {
        case ADS::ADMOB:
            // In the scene at build index 1 this entry is passed over. With MenuAds {ADMOB,
            // TAMVORE} the index goes from 0 to 1 and the second call shows the house ad; with
            // {ADMOB} alone it reaches the length 1 and the ad is skipped. In other scenes the
            // entry ends the walk.
            if (build_index() == 1) {
                ++PresentAdIndex;
                LoadAd();
                return;
            }
            break;
        case ADS::TAMVORE:
            // Set before the picture is looked at, so a missing or unreadable picture also uses up
            // this launch's offer.
            house_ad_state(world()).isAdLoaded = true;
            LoadTamVoreAd();
            return;
        default: break;
    }
    engine::log::info("house ad: nothing to show for MenuAds entry {}; going on", PresentAdIndex);
    skip_ad();
}

void MenuAdHandler_TamVore::LoadTamVoreAd() {
    // The component is passed as a parameter because a coroutine keeps its parameters in its
    // frame, while captures would stay in the temporary lambda and be gone after the first
    // suspension.
    start_routine([](MenuAdHandler_TamVore* self) -> engine::Routine {
        engine::World& world = self->world();
        ServerDataHandler* data = ServerDataHandler::Instance(world);
        const std::string path = house_ad_picture_path(world);
        const std::string pkg = data != nullptr && data->CommonData ? data->CommonData->MenuAd.TamVoreAd.PackageName : "";
        NativeBridge* bridge = NativeBridge::Instance(world);
        std::error_code ec;
        std::optional<engine::Image> picture;
        // The checks run from cheap to costly: path and file, then the installed game, then
        // decoding the picture. The error code makes exists report a failure as false where the
        // other overload would throw.
        bool skip = path.empty() || !std::filesystem::exists(path, ec);
        if (!skip && bridge != nullptr && bridge->IsGameAlreadyInstalled(pkg)) {
            engine::log::info("house ad: {} is installed already; no house ad", pkg);
            skip = true;
        }
        if (!skip) {
            picture = read_picture_file(path);
            skip = !picture;
        }
        if (skip) {
            // The skip is queued on the main thread and not called inside the routine. The Ref
            // comes back empty if the component is gone by the time the call runs.
            engine::Ref<MenuAdHandler_TamVore> ref = self->ref<MenuAdHandler_TamVore>();
            MainThread::ensure(world).Call([ref] {
                if (MenuAdHandler_TamVore* h = ref.get()) h->skip_ad();
            });
            co_return;
        }
        // The texture is created under textureName before the image refers to that name, and the
        // panel is switched on last, so it appears with its picture in place.
        if (auto* renderer = world.service<engine::Renderer>()) renderer->create_texture(*picture, self->textureName);
        if (engine::UiImage* image = self->menuAd.get()) {
            image->sprite = self->textureName;
            image->preserveAspect = true;
        }
        if (engine::GameObject* panel = self->MenuAd.get()) panel->set_active(true);
        co_await engine::next_frame();
    }(this));
}

bool MenuAdHandler_TamVore::panel_shown() const {
    engine::GameObject* panel = MenuAd.get();
    return panel != nullptr && panel->active_self();
}

// The panel stays up after a click; on_application_pause closes it when the player returns.
void MenuAdHandler_TamVore::OnAdClick() {
    ServerDataHandler* data = ServerDataHandler::Instance(world());
    NativeBridge* bridge = NativeBridge::Instance(world());
    if (data == nullptr || !data->CommonData) return;
    if (bridge == nullptr) {
        engine::log::info("house ad: no store to open in this build");
        return;
    }
    bridge->OpenStorePage(data->CommonData->MenuAd.TamVoreAd.PackageName);
}

// Leaves through the same two steps as skip_ad and then hides the panel. A second call loads no
// further scene, because left_ is already set.
void MenuAdHandler_TamVore::Close() {
    reload_game_data(world());
    LoadGameScene();
    if (engine::GameObject* panel = MenuAd.get()) panel->set_active(false);
}

void MenuAdHandler_TamVore::on_application_pause(bool paused) {
    // Back from the store while the ad is up: the player has seen it.
    if (paused || !panel_shown()) return;
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes != nullptr && same_name(scenes->active_scene(), "BaseScene")) Close();
}

void MenuAdHandler_TamVore::LoadGameScene() {
    if (left_) return;
    left_ = true;
    PluginManager* pm = PluginManager::Instance(world());
    ServerDataHandler* data = ServerDataHandler::Instance(world());
    GameDataHandler* game_data = GameDataHandler::Instance(world());
    // Any difference in version starts the download, a lower number too: saved 3 and configured 4
    // differ, and so do 4 and 3. The handler that runs it sits on a persistent object, so the
    // scene change below does not end it.
    if (pm != nullptr && pm->isInternetAvailable && data != nullptr && data->CommonData && game_data != nullptr &&
        game_data->GameData && data->CommonData->MiniMoreGames.version != game_data->GameData->miniMoregamesVersion) {
        TamVoreAdHandler_TamVore::ensure(world()).DownloadMiniMoreGames();
    }
    const std::string next = pm != nullptr ? pm->HandOverTarget() : std::string("MainMenu");
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) return;
    // A NextScene name that cannot be loaded falls back to MainMenu, so a wrong setting does not
    // strand the player here.
    if (!scenes->load(next)) {
        engine::log::error("hand-over: no scene '{}' (the NextScene setting); going to MainMenu", next);
        scenes->load("MainMenu");
    }
}

void MenuAdHandler_TamVore::ShowInterstitial() {
    if (PluginManager* pm = PluginManager::Instance(world())) pm->ShowLevelCompletedInterstitialAd();
}

void MenuAdHandler_TamVore::RequestInterstitial() {
    if (PluginManager* pm = PluginManager::Instance(world())) pm->RequestInterstitial();
}

void MenuAdHandler_TamVore::ShowRewardedVideo() {
    ADManager* ads = ADManager::Instance(world());
    if (ads == nullptr) return;
    // The callback holds its own copy of revive and does not touch this component, which may be
    // gone when the video ends.
    std::function<void()> reward = revive;
    ads->ShowRewardedVideo([reward] {
        if (reward) reward();
    });
}

void MenuAdHandler_TamVore::Purchase() {
    if (NativeBridge* bridge = NativeBridge::Instance(world())) bridge->NativeSharing(NativeShare::COMMON);
}

}  // namespace game
