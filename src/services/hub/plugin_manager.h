#pragma once
// The service hub as the game really has it: one per world, provided by the app in place of
// the plain logging hub. It runs the start-up chain (probe, server time, configuration,
// version check, house-ad picture, hand-over to "BaseScene"), keeps the interstitial and
// rewarded rotations, offers the level-result interstitials and forwards to the native
// bridge, the toasts and the other handlers. Its timed steps run on a persistent scene
// object, "PluginManager" (PluginManagerHost): the start scene holds it, and it is made on
// first use when a run starts elsewhere.
#include "engine/core/component.h"
#include "engine/render/image.h"
#include "engine/scene/fields.h"
#include "services/hub/service_hub.h"
#include "services/native/native_bridge.h"
#include "services/server/server_data.h"
#include "services/server/server_settings.h"
#include "services/server/server_time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace game {

class PluginManagerHost;
struct StartupResult;

/// The placement of a rewarded video.
enum class RewardType_TamVore { DoubleReward = 0, Coins = 1, Unlock = 2, WatchToResume = 3, CoinsInGame = 4 };

class PluginManager : public ServiceHub {
public:
    struct Config {
        ServerSettings server;
        std::string assets_dir;
        /// The persistent data folder; empty when the game keeps no files.
        std::string persistent_data_path;
        /// Run the connectivity probe; else `online` is the answer.
        bool probe = false;
        bool online = true;
        std::string NextScene = "MainMenu";
        /// The login scene, entered from the hand-over while the player is not signed in;
        /// empty: none.
        std::string LoginScene;
    };

    PluginManager(engine::World& world, Config config);
    ~PluginManager() override;
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    /// The world's hub when it is a PluginManager; null otherwise.
    static PluginManager* Instance(const engine::World& world);

    // --- settings ------------------------------------------------------------------------
    std::string CommonDataURL;
    std::string BaseDataURL;
    bool isPotraitGame = false;
    std::string NextScene;
    /// The login scene (empty: none). The hand-over enters it while the player is not signed
    /// in; it goes on to NextScene itself, so it never follows itself.
    std::string LoginScene;
    /// Where the hand-over scene goes: the login scene for a player not signed in (when there
    /// is one and it is not NextScene itself), else NextScene.
    std::string HandOverTarget() const;
    const std::string& persistent_data_path() const { return config_.persistent_data_path; }
    const ServerSettings& server_settings() const { return config_.server; }

    // --- state ---------------------------------------------------------------------------
    /// The exit page's picture (ExitGame.gameLink), once it arrived and decoded.
    std::optional<engine::Image> gameExitTexture;
    float lastShown = 0.0f;
    DateTime currentDateTime;
    ADS LoadedAd = ADS::NONE;
    int RotationInterstitialAdsPreference = -1;
    int RotationRewardedAdsPreference = -1;
    int RequestInterstitialIndex = 0;
    int BackupRotationalInterstitialAdsCountInGame = 0;
    int BackupRotationalRewardedAdsCountInGame = 0;
    ADS LoadedRewardedAd = ADS::NONE;
    int RewardedVideoAdIndex = 0;
    int RewardedVideoAdsCount = 0;
    RewardType_TamVore RewardPlacement = RewardType_TamVore::DoubleReward;
    /// Level-failed interstitial calls since this world started.
    int LevelFailCount = 0;

    /// How far the start-up chain has come (the start scene shows it).
    enum class Stage { NotStarted, Probing, Configuration, UpdateDialog, HouseAd, HandedOver };
    Stage stage() const { return stage_; }
    /// 0..1 along the chain, for the start scene's bar.
    float progress() const;

    // --- lifecycle -----------------------------------------------------------------------
    /// The hub's object was made: persistence, the data path in the log, and the first
    /// launch's wipe of the preference store ("DEL").
    void Awake(PluginManagerHost& host);
    /// The wipe alone, once per world: the app runs it before anything reads the store when
    /// a launch starts in the start scene, so nothing read at boot is wiped behind its back.
    void ResetStoreOnFirstLaunch();
    /// The start-up chain, steps 1 to 8. Runs once per world.
    void Start();
    /// A run that starts in another scene: the probe, the time and the configuration only,
    /// with no version dialog and no hand-over. A start scene loaded later goes on from it.
    void StartServicesOnly();
    void Update(float delta);
    void attach(PluginManagerHost* host);
    void detach(const PluginManagerHost* host);
    /// The object the hub's routines run on; made (persistent, without the chain) when
    /// there is none yet.
    PluginManagerHost& host();

    // --- chain ---------------------------------------------------------------------------
    void RequestingServerData();
    void OnServerDataLoaded();
    void CheckGameUpdatedVersion();
    void ShowUpdateVersionDailog();
    void ContinueToGame();
    void LoadNextScene();
    void OnDataLoaded();
    void OnAdmobInitialized() { LoadNextScene(); }
    void OnTamVoreAdLoaded() { LoadNextScene(); }
    void OnUpdateVersionCancel() override;
    DateTime CurrentDateTime() const;

    // --- rotation ------------------------------------------------------------------------
    void RequestInterstitial();
    void RequestInterstitial(int index);
    void RequestRotationInterstitialAd();
    void RequestRewardedVideoAd();
    void RequestRewardedVideoAd(int index);
    void RequestRotationRewardedAd();
    void ShowInterstialAd();
    void ShowRewardedVideoAd(RewardType_TamVore placement);
    void ShowLevelCompletedInterstitialAd();
    void ShowLevelFailedInterstitialAd();
    void ShowPauseToHomeInterstitalAd();
    /// Ad adapter hooks.
    void OnRewardedVideoFinished();
    void OnRewardVideoMiddleClosed();
    void OnNoAdsFound();
    /// Level-result routines started so far (completed, failed), for reports and tests.
    int level_routines_started() const { return level_routines_; }
    int interstitials_released() const { return released_; }

    // --- forwarding ----------------------------------------------------------------------
    void ShowToast(const std::string& msg);
    void ShowDelayToast(float Delaytime, const std::string& msg);
    void ShowLoading();
    void DismissLoading();
    void NativeShare(game::NativeShare nativeShare);
    void OnSignIn(bool isSignIn);
    void OnSignOut(bool isSignIn);

private:
    void start_level_routine(float delay);
    const game::BaseData* base_data() const;
    void fetch_exit_picture(const std::string& url);
    void on_chain_done(const StartupResult& r);

    engine::World& world_;
    Config config_;
    PluginManagerHost* host_ = nullptr;
    Stage stage_ = Stage::NotStarted;
    bool started_ = false;
    bool services_only_ = false;
    bool services_in_ = false;
    bool awoken_ = false;
    bool store_checked_ = false;
    bool update_due_ = false;
    bool handed_over_ = false;
    int level_routines_ = 0;
    int released_ = 0;
    struct ExitPicture;
    std::shared_ptr<ExitPicture> exit_picture_;
};

/// The hub's scene object. In the start scene `runStartup` is set: it makes the hub's
/// creation and start-up chain run. A second copy made by a later load goes at once.
class PluginManagerHost : public engine::Component {
public:
    ENGINE_COMPONENT(PluginManagerHost)

    bool runStartup = false;  ///< this object starts the chain (the start scene's)

    static void declare(engine::FieldTable<PluginManagerHost>& t);
    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

private:
    bool duplicate_ = false;
};

/// The hooks the rotation and the services call back into (a scene object with an
/// Instance). Most are empty on purpose: the game gives them no action.
class BridgeManager_Tamvore : public engine::Component {
public:
    ENGINE_COMPONENT(BridgeManager_Tamvore)

    static BridgeManager_Tamvore* Instance(const engine::World& world);
    void awake() override;
    void on_destroy() override;

    /// The rotation's rewarded video ended: time back on, the next request.
    void MainThreadOnRewardedFinished();
    void OnRewardVideoMiddleClosed();
    void OnNoRewardedVideoAdsFound() {}
    void OnFacebookShare() {}
    void OnSignInEvent(bool) {}
    void ShowExitPage() {}
    /// Writes a toast's text into the toast panel.
    void ToastContent(const std::string& msg);
};

/// A development aid that keeps the hub's entry points in use: each once when it starts.
class CheckList : public engine::Component {
public:
    ENGINE_COMPONENT(CheckList)
    void start() override;
    DateTime seen;  ///< the date and time it read
};

}  // namespace game
