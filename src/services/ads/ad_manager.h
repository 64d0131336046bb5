#pragma once
// The game's one ad manager: a hidden banner, an interstitial and a rewarded video, each
// requested again after every use or failure. Screens call it through Instance(); a reward
// runs only when the SDK reports it earned, and always on the main thread.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "services/ads/ads_sdk.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace game {

class ADManager : public engine::Component {
public:
    ENGINE_COMPONENT(ADManager)

    // --- set in the scene --------------------------------------------------------------
    int BannerPosition = 0;      ///< 0 top, 1 bottom (ads::BannerPositionEnum)
    bool TestADS = false;        ///< use the SDK's published test ad units
    std::string bannerID;        ///< the game's own ad units (settings; see configure)
    std::string interstitialID;
    std::string rewardedVideoID;

    // --- state -------------------------------------------------------------------------
    std::function<void()> Reward;  ///< reward of the rewarded video being shown

    /// The world's manager (the first one awake; later copies destroy themselves). Null
    /// when there is none.
    static ADManager* Instance(const engine::World& world);

    static void declare(engine::FieldTable<ADManager>& t);
    void awake() override;
    void start() override;
    void update() override;  // runs rewards and events handed over from SDK threads
    void on_destroy() override;
    ~ADManager() override;

    // --- operations ----------------------------------------------------------------------
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    ads::AdRequest CreateAdRequest() const { return {}; }
    void ShowInterstitial();
    void ShowRewardedVideo(std::function<void()> CompleteMethod);

    /// Ad objects, for reports and tests (null before their first request).
    ads::BannerView* banner() const { return bannerView.get(); }
    ads::InterstitialAd* interstitial_ad() const { return interstitial.get(); }
    ads::RewardedAd* rewarded_ad() const { return rewardedAd.get(); }

    /// The log line of each ad event (a failure's message follows its line).
    struct EventLines {
        const char* loaded;
        const char* failed_to_load;
        const char* opened;
        const char* closed;
        const char* leaving_application = nullptr;
        const char* failed_to_show = nullptr;
    };

private:
    /// Queues work for the main thread (SDK events may come from elsewhere).
    void post(std::function<void()> fn);
    /// The event callbacks of every ad object post through this; it is cut when the
    /// manager goes, so an event raised later (on any thread) is dropped.
    struct EventLink;
    /// Events that log their lines on the main thread; a failure to load, and a close when
    /// again_on_close, ask for the next ad with request_again first.
    ads::AdEvents logged_events(const EventLines& lines, void (ADManager::*request_again)(), bool again_on_close);
    ads::AdEvents banner_events();
    ads::AdEvents interstitial_events();
    ads::AdEvents rewarded_events();
    /// Whether this copy is the registered one (a duplicate only waits to be destroyed).
    bool registered() const;

    std::unique_ptr<ads::RewardedAd> rewardedAd;
    std::unique_ptr<ads::InterstitialAd> interstitial;
    std::unique_ptr<ads::BannerView> bannerView;

    std::mutex queue_mutex_;
    std::vector<std::function<void()>> queue_;
    std::atomic<bool> queued_{false};  // lets a frame with nothing queued skip the lock
    std::shared_ptr<EventLink> link_;
};

}  // namespace game
