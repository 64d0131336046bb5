/*
 * Drives start-up as a chain of stages in which each step either calls the next or returns and
 * waits for a callback: the server chain's result, the update dialog's answer or the house ad.
 * LoadNextScene ends the chain, and flags keep repeated entry calls from running it again.
 * LoadedAd and LoadedRewardedAd hold the state of one ad slot each, shared by the request and show
 * methods. The host component lends the hub its frame updates and timed routines, and the web
 * answer for the exit picture returns through the MainThread queue.
 */
#include "services/hub/plugin_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine.h"
#include "persistence/persistence.h"
#include "services/net/picture.h"
#include "services/house_ads/tamvore_ad_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/toast.h"
#include "services/server/server_data_handler.h"
#include "services/server/server_startup.h"

#include <vector>

namespace game {

namespace {

constexpr const char* kHandOverScene = "BaseScene";

// Compares the numeric values, so the test depends on the order of the ADS enumerators: a network
// declared outside the span from ENGINEADS to MOPUB would count as none.
bool names_network(ADS a) {
    const int v = static_cast<int>(a);
    return v >= static_cast<int>(ADS::ENGINEADS) && v <= static_cast<int>(ADS::MOPUB);
}

std::string translated(engine::World& world, const std::string& key) {
    if (const auto* texts = world.service<ToastTexts>()) return texts->GetCurrentLanguageText(key);
    return key;
}

}  // namespace

// Its lifetime also marks the fetch as current: the queued answer holds a weak pointer to it,
// which expires when exit_picture_ is replaced or the hub is destroyed.
struct PluginManager::ExitPicture {
    std::unique_ptr<net::WebRequest> request;
};

// The body reads config_ and not the parameter, which has been moved from by then. An empty
// NextScene becomes "MainMenu", so the hand-over has a scene name to fall back on.
PluginManager::PluginManager(engine::World& world, Config config)
    : world_(world), config_(std::move(config)) {
    CommonDataURL = config_.server.CommonDataURL;
    BaseDataURL = config_.server.BaseDataURL;
    isPotraitGame = config_.server.isPotraitGame;
    NextScene = config_.NextScene.empty() ? std::string("MainMenu") : config_.NextScene;
    LoginScene = config_.LoginScene;
    isInternetAvailable = config_.online;
}

PluginManager::~PluginManager() = default;

PluginManager* PluginManager::Instance(const engine::World& world) {
    return dynamic_cast<PluginManager*>(world.service<ServiceHub>());
}

float PluginManager::progress() const {
    switch (stage_) {
        case Stage::NotStarted: return 0.0f;
        case Stage::Probing: return 0.15f;
        case Stage::Configuration: return 0.45f;
        case Stage::UpdateDialog: return 0.6f;
        case Stage::HouseAd: return 0.8f;
        case Stage::HandedOver: return 1.0f;
    }
    return 0.0f;
}

// --- lifecycle ---------------------------------------------------------------------------

void PluginManager::attach(PluginManagerHost* host) { host_ = host; }

// The comparison keeps an object that goes late from clearing the registration of another host
// attached since.
void PluginManager::detach(const PluginManagerHost* host) {
    if (host_ == host) host_ = nullptr;
}

// The new component must run its awake inside add_component, because that is where attach sets
// host_; the dereference at the end depends on it. Its runStartup stays false, so making it here
// does not start the chain.
PluginManagerHost& PluginManager::host() {
    if (host_ == nullptr) {
        engine::GameObject* obj = world_.create_object("PluginManager");
        obj->set_persistent(true);
        obj->add_component<PluginManagerHost>();  // attaches itself
    }
    return *host_;
}

void PluginManager::Awake(PluginManagerHost&) {
    if (awoken_) return;
    awoken_ = true;
    engine::log::info("persistent data path: {}",
                      config_.persistent_data_path.empty() ? "(none: kept in memory)" : config_.persistent_data_path);
    ResetStoreOnFirstLaunch();
}

void PluginManager::ResetStoreOnFirstLaunch() {
    if (store_checked_) return;
    store_checked_ = true;
    if (auto* prefs = world_.service<engine::PreferenceStore>(); prefs != nullptr && !prefs->has(keys::DEL)) {
        // The first start after installation begins with an empty store.
        prefs->clear();
        engine::log::info("DEL");
        // Written after clear(), which would remove the mark as well; without the mark every
        // launch would wipe the store again.
        prefs->set_int(keys::DEL, 1);
    }
}

// Leaves stage_ alone and only stores the outcome. If Start has been called before the answer
// arrives, this callback passes the result on to on_chain_done; if Start comes afterwards, it
// finds services_in_ set and does so itself. Either way the version check follows once both have
// happened.
void PluginManager::StartServicesOnly() {
    if (started_ || services_only_) return;
    services_only_ = true;
    start_server_chain(world_, *this, config_.server, config_.assets_dir, config_.probe, config_.online,
                       [this](const StartupResult& r) {
                           services_in_ = true;
                           update_due_ = r.update_available;
                           if (ServerTime* t = ServerTime::Instance(world_)) currentDateTime = t->currentDateTime;
                           if (const BaseData* b = base_data()) lastShown = b->AdsDelay.AdToAdDelay;
                           if (started_) on_chain_done(r);  // a start scene came meanwhile
                       });
}

void PluginManager::Start() {
    if (started_) return;
    started_ = true;
    stage_ = Stage::Probing;
    host();  // the chain's timed steps run on it
    if (services_only_) {
        // The records are in (or on their way): the chain goes on from the version check.
        stage_ = Stage::Configuration;
        // Rebuilds the result from the values stored by the earlier run. While services_in_ is
        // still false nothing happens here, and the callback given in StartServicesOnly goes on
        // instead, since started_ is now true.
        if (services_in_) on_chain_done(StartupResult{isInternetAvailable, update_due_});
        return;
    }
    start_server_chain(
        world_, *this, config_.server, config_.assets_dir, config_.probe, config_.online,
        [this](const StartupResult& r) { on_chain_done(r); },
        [this](bool connected) {
            // Called with the connection answer, ahead of the final result. The device's time
            // stands in until on_chain_done replaces it with the time held by ServerTime, if there
            // is one.
            stage_ = Stage::Configuration;
            currentDateTime = device_local_time();
            if (!connected) {
                // Offline play runs on the save file as it stands.
                if (auto* data = GameDataHandler::Instance(world_)) data->NoInternetLoadGameData();
            }
            RequestingServerData();
        });
}

void PluginManager::Update(float delta) { lastShown += delta; }

void PluginManager::RequestingServerData() { engine::log::info("start-up: asking for the server time and configuration"); }

void PluginManager::on_chain_done(const StartupResult& r) {
    update_due_ = r.update_available;
    if (ServerTime* t = ServerTime::Instance(world_)) currentDateTime = t->currentDateTime;
    OnServerDataLoaded();
}

// Without a base record both the ad timer and the picture are skipped, but the version check is
// still called, so a missing configuration does not stop the chain.
void PluginManager::OnServerDataLoaded() {
    if (const BaseData* b = base_data()) {
        // The counter starts at one full ad-to-ad delay and Update adds each frame's time to it.
        // With a delay of 30 it reads 30 at once and 32 two seconds later, as if the last ad lay a
        // whole delay back.
        lastShown = b->AdsDelay.AdToAdDelay;
        if (isInternetAvailable && !b->ExitGame.gameLink.empty()) fetch_exit_picture(b->ExitGame.gameLink);
    }
    CheckGameUpdatedVersion();
}

void PluginManager::fetch_exit_picture(const std::string& url) {
    exit_picture_ = std::make_shared<ExitPicture>();
    // Fetched here and not in the web callback, because ensure may have to create a scene object,
    // which belongs on the main thread. The callback then needs nothing but the shared handle,
    // which outlives the queue object.
    std::shared_ptr<MainThread::Queues> queues = MainThread::ensure(world_).queues();
    std::weak_ptr<ExitPicture> weak = exit_picture_;
    net::WebOptions o;
    o.timeout = config_.server.request_timeout;
    o.max_body_bytes = PictureLimits{}.max_bytes;
    // The outer callback may run on another thread, so it only moves the result into the queue.
    // The members behind this are touched in the inner function alone, on the main thread and
    // after the weak pointer has shown that the hub still holds this fetch.
    exit_picture_->request = std::make_unique<net::WebRequest>(url, o, [this, queues, weak, url](net::WebResult r) {
        queues->Call([this, weak, url, r = std::move(r)] {
            if (weak.expired()) return;  // a newer fetch or the hub went
            if (!r.ok()) {
                engine::log::info("exit page picture: none from {} ({})", url,
                                  r.network_error ? r.error : "status " + std::to_string(r.status));
                return;
            }
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.body.data());
            gameExitTexture = decode_picture({bytes, r.body.size()}, "from " + url);
        });
    });
}

// All conditions must hold before the chain stops for the dialog. The bridge is among them because
// the dialog is shown through it: without one no answer could come and the chain would wait for
// ever.
void PluginManager::CheckGameUpdatedVersion() {
    const BaseData* b = base_data();
    // A record that names no version at all is no news of a newer one.
    if (isInternetAvailable && b != nullptr && !b->version.armv7.empty() && NativeBridge::Instance(world_) != nullptr &&
        update_due_) {
        ShowUpdateVersionDailog();
        return;
    }
    ContinueToGame();
}

void PluginManager::ShowUpdateVersionDailog() {
    // Set before the dialog is opened, since OnUpdateVersionCancel accepts an answer in this stage
    // only; one that came during the call would otherwise be ignored.
    stage_ = Stage::UpdateDialog;
    if (NativeBridge* bridge = NativeBridge::Instance(world_)) {
        bridge->ShowAlertDialog("Please Update The Game To Latest Version!!!", "Update", "Cancel",
                                NativeDialogType::UPDATEPOPUP);
    }
}

void PluginManager::OnUpdateVersionCancel() {
    // Only the update dialog's answer goes on; a stray call later changes nothing.
    if (stage_ == Stage::UpdateDialog) ContinueToGame();
}

// Only the first MenuAds entry decides. For TAMVORE the method returns with the chain paused, and
// OnTamVoreAdLoaded resumes it by calling LoadNextScene; any other first entry, an empty list or
// being offline hands over at once.
void PluginManager::ContinueToGame() {
    const BaseData* b = base_data();
    if (isInternetAvailable && b != nullptr && !b->MenuAds.empty() && b->MenuAds.front() == ADS::TAMVORE) {
        stage_ = Stage::HouseAd;
        TamVoreAdHandler_TamVore::ensure(world_).Initialize();
        return;
    }
    LoadNextScene();
}

// With LoginScene "Login" and NextScene "MainMenu", a store without the login key gives "Login",
// provided that scene exists; once the key is there the result is "MainMenu". The key's presence
// alone counts, not its value, and a missing store counts as not signed in.
std::string PluginManager::HandOverTarget() const {
    if (LoginScene.empty() || LoginScene == NextScene) return NextScene;
    auto* prefs = world_.service<engine::PreferenceStore>();
    if (prefs != nullptr && prefs->has(keys::login_page_authetication_type)) return NextScene;
    auto* scenes = world_.service<engine::SceneManager>();
    return scenes != nullptr && scenes->exists(LoginScene) ? LoginScene : NextScene;
}

void PluginManager::LoadNextScene() {
    if (handed_over_) return;  // once a launch, whoever calls first
    handed_over_ = true;
    stage_ = Stage::HandedOver;
    if (network_reachable(world_)) OnDataLoaded();
    auto* scenes = world_.service<engine::SceneManager>();
    // Short-circuits when there is no scene manager, so load is not called on null; in that case
    // the error is logged and no scene is loaded. Stage and flag are already set, so a failed load
    // does not reopen the hand-over.
    if (scenes == nullptr || !scenes->load(kHandOverScene)) {
        engine::log::error("start-up: the scene '{}' cannot be loaded; going to '{}'", kHandOverScene, NextScene);
        if (scenes != nullptr) scenes->load(NextScene);
    }
}

// The hooks are queued in list order instead of being called here, so they run in a pass of the
// main-thread queue and not in the middle of LoadNextScene. Empty hooks are left out.
void PluginManager::OnDataLoaded() {
    MainThread& queue = MainThread::ensure(world_);
    for (const auto& hook : on_data_loaded) {
        if (hook) queue.Call(hook);
    }
}

DateTime PluginManager::CurrentDateTime() const {
    if (ServerTime* t = ServerTime::Instance(world_)) return t->CurrentDateTime();
    return currentDateTime;
}

// Points into the handler's own record, so callers ask again each time instead of keeping the
// pointer; null means no handler or no record yet.
const BaseData* PluginManager::base_data() const {
    ServerDataHandler* h = ServerDataHandler::Instance(world_);
    return h != nullptr && h->BaseData ? &*h->BaseData : nullptr;
}

// --- rotation ----------------------------------------------------------------------------

void PluginManager::RequestInterstitial() {
    const BaseData* b = base_data();
    if (b == nullptr) return;
    if (b->InterstitialAdsShowingType == ADSHOWINGTYPE::NORMAL) {
        RequestInterstitial(0);
    } else {
        RequestRotationInterstitialAd();
    }
}

// Steps first and wraps after. From the initial -1 a list of three gives 0, 1, 2, 0; under
// BACKUP_ROTATIONAL with a count of 2 it gives 0, 1, 0, 1. The size test follows the count test,
// so a count larger than the list still cannot lead past its end.
void PluginManager::RequestRotationInterstitialAd() {
    const BaseData* b = base_data();
    if (b == nullptr) return;
    ++RotationInterstitialAdsPreference;
    if (b->InterstitialAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        BackupRotationalInterstitialAdsCountInGame = 1;
        if (RotationInterstitialAdsPreference >= b->BackupRotationalInterstitialAdsCount) {
            RotationInterstitialAdsPreference = 0;
        }
    }
    if (RotationInterstitialAdsPreference >= static_cast<int>(b->InterstitialAds.size())) {
        RotationInterstitialAdsPreference = 0;
    }
    RequestInterstitial(RotationInterstitialAdsPreference);
}

// Only a slot at NONE or NEWREQUEST takes a request; one that is loading or holds an ad is left as
// it is. An index outside the list, or a missing record, puts the slot back to NONE so that a
// later request can try again.
void PluginManager::RequestInterstitial(int index) {
    const BaseData* b = base_data();
    // An entry that names no network restarts at index 0 once; a first entry that names
    // none either ends the request there instead of going round for ever.
    for (int pass = 0; pass < 2; ++pass) {
        if (LoadedAd != ADS::NONE && LoadedAd != ADS::NEWREQUEST) return;
        LoadedAd = ADS::LOADING;
        if (b == nullptr || index < 0 || index >= static_cast<int>(b->InterstitialAds.size())) {
            LoadedAd = ADS::NONE;
            return;
        }
        RequestInterstitialIndex = index;
        if (names_network(b->InterstitialAds[static_cast<std::size_t>(index)])) return;  // no adapter: stays LOADING
        if (index == 0) {
            LoadedAd = ADS::NONE;
            return;
        }
        // NEWREQUEST lets the second pass through the test at the top. If entry 2 names no
        // network, the slot goes LOADING, NEWREQUEST, LOADING with index 0; it stays there if
        // entry 0 names a network, else it ends at NONE.
        LoadedAd = ADS::NEWREQUEST;
        RequestInterstitialIndex = 0;
        index = 0;
    }
}

void PluginManager::RequestRewardedVideoAd() {
    const BaseData* b = base_data();
    if (b == nullptr) return;
    // The interstitial setting decides here, as it always has.
    if (b->InterstitialAdsShowingType == ADSHOWINGTYPE::NORMAL) {
        RequestRewardedVideoAd(0);
    } else {
        RequestRotationRewardedAd();
    }
}

// The same walk as for interstitials, with its own counter and the rewarded list.
// RewardedAdsShowingType decides here whether the backup count applies, although the caller chose
// this path by the interstitial setting.
void PluginManager::RequestRotationRewardedAd() {
    const BaseData* b = base_data();
    if (b == nullptr) return;
    ++RotationRewardedAdsPreference;
    if (b->RewardedAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        BackupRotationalRewardedAdsCountInGame = 1;
        if (RotationRewardedAdsPreference >= b->BackupRotationalRewardedAdsCount) RotationRewardedAdsPreference = 0;
    }
    if (RotationRewardedAdsPreference >= static_cast<int>(b->RewardVideoAds.size())) RotationRewardedAdsPreference = 0;
    RequestRewardedVideoAd(RotationRewardedAdsPreference);
}

// Unlike the interstitial request, this one does not look at what the entry names: each index
// inside the list leaves the slot at LOADING, and one outside it returns the slot to NONE.
void PluginManager::RequestRewardedVideoAd(int index) {
    if (!isInternetAvailable) return;
    if (LoadedRewardedAd != ADS::NONE && LoadedRewardedAd != ADS::NEWREQUEST) return;
    LoadedRewardedAd = ADS::LOADING;
    const BaseData* b = base_data();
    if (b != nullptr && index >= 0 && index < static_cast<int>(b->RewardVideoAds.size())) {
        RewardedVideoAdIndex = index;
    } else {
        LoadedRewardedAd = ADS::NONE;
    }
}

// Emptying the slot is what allows the next RequestInterstitial to load. A slot still loading is
// left untouched, so a request in progress is neither dropped nor counted as released.
void PluginManager::ShowInterstialAd() {
    if (!isInternetAvailable || GameDataHandler::Instance(world_) == nullptr || LoadedAd == ADS::LOADING) return;
    LoadedAd = ADS::NONE;
    ++released_;
}

void PluginManager::ShowRewardedVideoAd(RewardType_TamVore placement) {
    if (!isInternetAvailable) {
        ShowToast(translated(world_, "Network Not Available"));
        return;
    }
    if (LoadedRewardedAd == ADS::NONE || LoadedRewardedAd == ADS::LOADING || LoadedRewardedAd == ADS::NEWREQUEST) {
        ShowToast(translated(world_, "Please Wait Ad Loading"));
        if (auto* bridge = BridgeManager_Tamvore::Instance(world_)) bridge->OnNoRewardedVideoAdsFound();
        return;
    }
    RewardPlacement = placement;
    const BaseData* b = base_data();
    // Without a record the count is 0, so the index test below returns and the slot keeps its
    // state.
    RewardedVideoAdsCount = b != nullptr ? static_cast<int>(b->RewardVideoAds.size()) : 0;
    if (RewardedVideoAdIndex >= RewardedVideoAdsCount) return;
    if (LoadedRewardedAd != ADS::LOADING) LoadedRewardedAd = ADS::NONE;
}

void PluginManager::start_level_routine(float delay) {
    // Counted before the online test, so the number covers offline calls too, in which no routine
    // is started.
    ++level_routines_;
    if (!isInternetAvailable) return;  // offline it ends at once
    // The lambda captures nothing on purpose: a coroutine's parameters are copied into its frame,
    // while captures live in the lambda object, which is gone after this statement, long before
    // the wait is over.
    host().start_routine([](PluginManager* pm, float wait) -> engine::Routine {
        co_await engine::seconds(wait);
        pm->ShowInterstialAd();
    }(this, delay));
}

void PluginManager::ShowLevelCompletedInterstitialAd() {
    const BaseData* b = base_data();
    start_level_routine(b != nullptr ? b->AdsDelay.LevelCompletedDelay : 0.0f);
    SetReachedPage("LC_page");
}

void PluginManager::ShowPauseToHomeInterstitalAd() {
    const BaseData* b = base_data();
    start_level_routine(b != nullptr ? b->AdsDelay.LevelCompletedDelay : 0.0f);
    SetReachedPage("Pause_To_Home");
}

// With isalterAds set, even counts start the routine and odd ones do not: failures at counts 0, 1,
// 2 give an ad, none, an ad. The count rises in both modes, so switching the setting on later
// continues from the current parity.
void PluginManager::ShowLevelFailedInterstitialAd() {
    const BaseData* b = base_data();
    const float delay = b != nullptr ? b->AdsDelay.LevelFailedDelay : 0.0f;
    if (b == nullptr || !b->isalterAds) {
        start_level_routine(delay);
        SetReachedPage("LF_page");
    } else if (LevelFailCount % 2 == 0) {
        start_level_routine(delay);
        SetReachedPage("LF_page");
        engine::log::error("Level Failed Ad Called");
    }
    ++LevelFailCount;
}

void PluginManager::OnRewardedVideoFinished() {
    // Ad adapters call this from their own threads.
    engine::World* w = &world_;
    // The closure keeps the world and not the bridge, which is looked up when the queue runs it;
    // if no bridge is registered by then, the call does nothing.
    MainThread::ensure(world_).Call([w] {
        if (auto* bridge = BridgeManager_Tamvore::Instance(*w)) bridge->MainThreadOnRewardedFinished();
    });
}

void PluginManager::OnRewardVideoMiddleClosed() {
    if (auto* bridge = BridgeManager_Tamvore::Instance(world_)) bridge->OnRewardVideoMiddleClosed();
}

void PluginManager::OnNoAdsFound() { DismissLoading(); }

// --- forwarding --------------------------------------------------------------------------

void PluginManager::ShowToast(const std::string& msg) { game::ShowToast(world_, msg); }

// The closure copies msg because the caller's string may be gone when the delay ends. The wait
// runs on the host object, which is made here if none exists.
void PluginManager::ShowDelayToast(float Delaytime, const std::string& msg) {
    engine::World* w = &world_;
    host().invoke(Delaytime, [w, msg] { game::ShowToast(*w, msg); });
}

void PluginManager::ShowLoading() {
    if (NativeBridge* b = NativeBridge::Instance(world_)) b->ShowLoading();
}

void PluginManager::DismissLoading() {
    if (NativeBridge* b = NativeBridge::Instance(world_)) b->DismissLoading();
}

void PluginManager::NativeShare(game::NativeShare nativeShare) {
    if (NativeBridge* b = NativeBridge::Instance(world_)) b->NativeSharing(nativeShare);
}

void PluginManager::OnSignIn(bool isSignIn) {
    if (auto* bridge = BridgeManager_Tamvore::Instance(world_)) bridge->OnSignInEvent(isSignIn);
}

void PluginManager::OnSignOut(bool isSignIn) {
    if (auto* bridge = BridgeManager_Tamvore::Instance(world_)) bridge->OnSignInEvent(isSignIn);
}

// --- the hub's scene object --------------------------------------------------------------

void PluginManagerHost::declare(engine::FieldTable<PluginManagerHost>& t) {
    t.field("runStartup", &PluginManagerHost::runStartup)
        .doc("this object starts the hub's creation and start-up chain (the start scene's)");
}

// Ends in one of three ways: inert without a hub, a duplicate that destroys its object, or the
// host that persists and attaches. Only the last leaves duplicate_ false, and the other callbacks
// rely on that flag.
void PluginManagerHost::awake() {
    PluginManager* pm = PluginManager::Instance(world());
    if (pm == nullptr) {
        engine::log::warn("PluginManager object: the world has no plugin manager; the object does nothing");
        duplicate_ = true;
        return;
    }
    PluginManagerHost* live = nullptr;
    for (engine::GameObject* root : world().roots()) {
        // Copies already marked as duplicates are passed over, since they may still be among the
        // roots while waiting to be destroyed and must not be taken for the live host.
        if (auto* h = root->get_component<PluginManagerHost>(); h != nullptr && h != this && !h->duplicate_) live = h;
    }
    if (live != nullptr) {
        // A later load's copy: the first one stays. It may still start the chain once.
        duplicate_ = true;
        if (runStartup && pm->stage() == PluginManager::Stage::HandedOver) {
            // The chain ran in this launch already: the start scene only passes through.
            if (auto* scenes = world().service<engine::SceneManager>()) scenes->load(pm->NextScene);
        } else if (runStartup) {
            // A duplicate's start() returns at once, so both steps are called here on behalf of
            // the live host. Their own flags turn them into no-ops if the chain is already under
            // way.
            pm->Awake(*live);
            pm->Start();
        }
        world().destroy(game_object());
        return;
    }
    game_object().set_persistent(true);
    // Attached before the chain can begin: Start asks for host(), which would create a second
    // object if host_ were still null.
    pm->attach(this);
    if (runStartup) pm->Awake(*this);
}

void PluginManagerHost::start() {
    if (duplicate_ || !runStartup) return;
    if (PluginManager* pm = PluginManager::Instance(world())) pm->Start();
}

void PluginManagerHost::update() {
    // A duplicate that still gets a frame before it is destroyed would otherwise add the same
    // delta to lastShown a second time.
    if (duplicate_) return;
    if (PluginManager* pm = PluginManager::Instance(world())) pm->Update(world().clock().delta());
}

void PluginManagerHost::on_destroy() {
    if (duplicate_) return;
    if (PluginManager* pm = PluginManager::Instance(world())) pm->detach(this);
}

// --- bridge manager ----------------------------------------------------------------------

BridgeManager_Tamvore* BridgeManager_Tamvore::Instance(const engine::World& world) {
    return world.instance<BridgeManager_Tamvore>();
}

void BridgeManager_Tamvore::awake() {
    // A later start scene's copy goes with its object; the first one keeps answering.
    if (Instance(world()) == nullptr) world().set_instance(this);
}

void BridgeManager_Tamvore::on_destroy() { world().drop_instance(this); }

void BridgeManager_Tamvore::MainThreadOnRewardedFinished() {
    // Only a full stop is undone; a time scale such as 0.5 stays as it is.
    if (world().clock().time_scale() == 0.0f) world().clock().set_time_scale(1.0f);
    if (PluginManager* pm = PluginManager::Instance(world())) pm->RequestRewardedVideoAd();
}

void BridgeManager_Tamvore::OnRewardVideoMiddleClosed() {
    if (PluginManager* pm = PluginManager::Instance(world())) pm->RequestRewardedVideoAd();
}

void BridgeManager_Tamvore::ToastContent(const std::string& msg) {
    if (ToastPopupScript* panel = ToastPopupScript::Instance(world())) panel->ToastContent(msg);
}

// --- checklist ---------------------------------------------------------------------------

void CheckList::start() {
    PluginManager* pm = PluginManager::Instance(world());
    if (pm == nullptr) return;
    pm->RequestInterstitial();
    pm->ShowLevelCompletedInterstitialAd();
    pm->ShowLevelFailedInterstitialAd();
    pm->ShowPauseToHomeInterstitalAd();
    pm->ShowRewardedVideoAd(RewardType_TamVore::DoubleReward);
    pm->SetReachedPage("CheckList");
    seen = pm->CurrentDateTime();
}

}  // namespace game
