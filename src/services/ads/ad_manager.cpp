/*
 * Keeps a banner, an interstitial and a rewarded video on request from the ads SDK and brings the
 * SDK's events to the main thread. An event callback locks a weak reference to the EventLink, the
 * link queues the work in the manager, and update() runs it on a later drain. awake() creates the
 * link and settles which copy is the world's manager; start() then picks the ad units and makes
 * the first requests. Once the link is cut, by on_destroy() or the destructor, events that still
 * arrive are dropped.
 */
#include "services/ads/ad_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <algorithm>
#include <vector>

namespace game {

// Held by every event callback the manager hands to the SDK. The SDK may keep those
// callbacks (and call them from its own threads) after the manager is gone.
struct ADManager::EventLink {
    // Held for the whole of post(), so cut() cannot return while another thread is still inside
    // the manager. Without it the target could be destroyed between the null test and the call.
    std::mutex mutex;
    ADManager* target = nullptr;

    // Takes the link's mutex first and the manager's queue mutex second. Keep that order anywhere
    // both are held; on_destroy() takes them one after the other, not nested.
    void post(std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(mutex);
        if (target != nullptr) target->post(std::move(fn));
    }
    // May run twice, from on_destroy() and again from the destructor; the second call changes
    // nothing.
    void cut() {
        std::lock_guard<std::mutex> lock(mutex);
        target = nullptr;
    }
};

ADManager* ADManager::Instance(const engine::World& world) { return world.instance<ADManager>(); }

bool ADManager::registered() const { return world().instance<ADManager>() == this; }

void ADManager::declare(engine::FieldTable<ADManager>& t) {
    t.field("BannerPosition", &ADManager::BannerPosition).range(0, 1)
        .field("TestADS", &ADManager::TestADS)
        .action("ShowInterstitial", &ADManager::ShowInterstitial)
        .action("ShowBanner", &ADManager::ShowBanner)
        .action("HideBanner", &ADManager::HideBanner);
}

void ADManager::awake() {
    // Made before the duplicate test, so a copy about to be destroyed has a link to cut as well.
    link_ = std::make_shared<EventLink>();
    link_->target = this;
    ADManager* live = Instance(world());
    if (live == nullptr) {
        world().set_instance(this);
        game_object().set_persistent(true);
    } else if (live != this) {
        // Destroys the whole game object, along with whatever other components sit on it.
        world().destroy(game_object());
    }
}

void ADManager::start() {
    // A duplicate may get here before its destruction takes effect; it must not request ads of its
    // own.
    if (!registered()) return;
    // Test mode overwrites the unit identifiers set in the scene or the settings.
    if (TestADS) {
        bannerID = ads::TestAdUnits::banner;
        interstitialID = ads::TestAdUnits::interstitial;
        rewardedVideoID = ads::TestAdUnits::rewarded;
    } else {
        // The game's own units come from the app's settings; a missing one is a setup
        // fault worth one line, and that format then stays off for the run.
        if (bannerID.empty()) engine::log::warn("ADManager: no banner ad unit set; banners stay off");
        if (interstitialID.empty()) engine::log::warn("ADManager: no interstitial ad unit set; interstitials stay off");
        if (rewardedVideoID.empty()) engine::log::warn("ADManager: no rewarded ad unit set; rewarded videos stay off");
    }
    if (ads::AdsSdk::get(world()) == nullptr) engine::log::warn("ADManager: no ads SDK installed; no ad will load");
    // Each request checks the SDK and its own unit identifier, so a missing one stops that format
    // without affecting the other two.
    RequestBanner();
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void ADManager::update() {
    // Only what was queued before this frame's drain: work that re-requests (and so may
    // queue a new event at once) runs next frame rather than spinning here.
    if (!queued_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> due;
    {
        // The swap takes the queue under the lock and the work runs outside it, because that work
        // may post again and the mutex is not recursive. The flag is cleared under the same lock,
        // so a post that comes after the swap sets it again and is picked up next frame.
        std::lock_guard<std::mutex> lock(queue_mutex_);
        due.swap(queue_);
        queued_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : due) {
        // An earlier piece of work may have destroyed the manager, and the remaining ones capture
        // this.
        if (destroyed()) return;
        fn();
    }
}

void ADManager::on_destroy() {
    // Cut before the queue is cleared: the other way round, an SDK thread could add work between
    // the two steps.
    if (link_) link_->cut();
    {
        std::lock_guard<std::mutex> lock(queue_mutex_);
        queue_.clear();
    }
    world().drop_instance(this);
}

ADManager::~ADManager() {
    // A world torn down without hooks must leave no live link for SDK threads.
    if (link_) link_->cut();
}

void ADManager::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    queue_.push_back(std::move(fn));
    // Set after the push and while the lock is held, so the flag cannot be cleared by a drain that
    // missed this entry.
    queued_.store(true, std::memory_order_release);
}

// --- event tables ------------------------------------------------------------------------

ads::AdEvents ADManager::logged_events(const EventLines& lines, void (ADManager::*request_again)(),
                                        bool again_on_close) {
    // Weak, so callbacks kept by the SDK do not keep the link alive; if the link is gone, the work
    // is dropped.
    std::weak_ptr<EventLink> weak = link_;
    auto send = [weak](std::function<void()> fn) {
        if (auto link = weak.lock()) link->post(std::move(fn));
    };
    // Only the pointer is captured and it is read later on the main thread, so each line must
    // outlive the callbacks, as string literals do.
    auto say = [send](const char* line) {
        return [send, line] { send([line] { engine::log::info("{}", line); }); };
    };
    ads::AdEvents e;
    e.loaded = say(lines.loaded);
    e.failed_to_load = [send, this, request_again, line = lines.failed_to_load](const std::string& message) {
        // The message is copied because the SDK's reference may be gone when the work runs.
        // Queuing matters for request_again too: it destroys the ad object that raised this event,
        // which must not happen inside that object's own callback.
        send([this, request_again, line, message] {
            (this->*request_again)();
            engine::log::info("{}{}", line, message);
        });
    };
    e.opened = say(lines.opened);
    if (again_on_close) {
        e.closed = [send, this, request_again, line = lines.closed] {
            send([this, request_again, line] {
                (this->*request_again)();
                engine::log::info("{}", line);
            });
        };
    } else {
        e.closed = say(lines.closed);
    }
    // A null line leaves its callback empty, which AdEvents allows: the rewarded video has no
    // leaving line, the banner and the interstitial no failed-to-show line.
    if (lines.leaving_application != nullptr) e.leaving_application = say(lines.leaving_application);
    if (lines.failed_to_show != nullptr) {
        e.failed_to_show = [send, line = lines.failed_to_show](const std::string& message) {
            send([line, message] { engine::log::info("{}{}", line, message); });
        };
    }
    return e;
}

namespace {
// The banner and the interstitial report through the same handlers, so they log alike.
constexpr ADManager::EventLines kBannerAndInterstitialLines{
    .loaded = "HandleAdLoaded event received",
    .failed_to_load = "HandleFailedToReceiveAd event received with message: ",
    .opened = "HandleAdOpened event received",
    .closed = "HandleAdClosed event received",
    .leaving_application = "HandleAdLeavingApplication event received"};
}  // namespace

ads::AdEvents ADManager::banner_events() {
    // The false means that a close is only logged; the banner view stays in place and is not
    // requested anew.
    return logged_events(kBannerAndInterstitialLines, &ADManager::RequestBanner, false);
}

ads::AdEvents ADManager::interstitial_events() {
    return logged_events(kBannerAndInterstitialLines, &ADManager::RequestInterstitial, true);
}

ads::AdEvents ADManager::rewarded_events() {
    ads::AdEvents e = logged_events({.loaded = "HandleRewardedAdLoaded event received",
                                     .failed_to_load = "HandleRewardedAdFailedToLoad event received with message: ",
                                     .opened = "HandleRewardedAdOpening event received",
                                     .closed = "HandleRewardedAdClosed event received",
                                     .failed_to_show = "HandleRewardedAdFailedToShow event received with message: "},
                                    &ADManager::RequestRewardBasedVideo, true);
    std::weak_ptr<EventLink> weak = link_;
    e.earned_reward = [weak, this] {
        if (auto link = weak.lock()) {
            // Reward is looked up when the work runs on the main thread, not when the event
            // arrives, so the SDK's thread does not touch it.
            link->post([this] {
                // A copy: the reward may show the next video, which replaces Reward mid-call.
                std::function<void()> reward = Reward;
                if (reward) reward();
            });
        }
    };
    return e;
}

// --- operations ----------------------------------------------------------------------------

void ADManager::RequestBanner() {
    ads::AdsSdk* sdk = ads::AdsSdk::get(world());
    if (sdk == nullptr || bannerID.empty()) return;
    // Any value other than 0 selects the bottom.
    const auto position = BannerPosition == 0 ? ads::BannerPositionEnum::Top : ads::BannerPositionEnum::Bottom;
    bannerView.reset();  // the old banner goes before the new one takes its place
    bannerView = sdk->make_banner(bannerID, position, banner_events());
    if (!bannerView) return;
    bannerView->LoadAd(CreateAdRequest());
    bannerView->Hide();  // no screen of this game shows the banner
}

void ADManager::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void ADManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void ADManager::RequestInterstitial() {
    ads::AdsSdk* sdk = ads::AdsSdk::get(world());
    if (sdk == nullptr || interstitialID.empty()) return;
    // The old ad goes first, so if the SDK makes no new one the pointer stays null and
    // ShowInterstitial() has nothing to show.
    interstitial.reset();
    interstitial = sdk->make_interstitial(interstitialID, interstitial_events());
    if (interstitial) interstitial->LoadAd(CreateAdRequest());
}

void ADManager::RequestRewardBasedVideo() {
    ads::AdsSdk* sdk = ads::AdsSdk::get(world());
    if (sdk == nullptr || rewardedVideoID.empty()) return;
    rewardedAd.reset();
    rewardedAd = sdk->make_rewarded(rewardedVideoID, rewarded_events());
    if (rewardedAd) rewardedAd->LoadAd(CreateAdRequest());
}

void ADManager::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    RequestInterstitial();
}

// Without an ad object the passed reward is dropped, not kept for later: the call only requests a
// video, and the caller has to ask again. Otherwise it replaces the previous Reward before Show(),
// so it is in place when the earned event is handled.
void ADManager::ShowRewardedVideo(std::function<void()> CompleteMethod) {
    if (rewardedAd) {
        Reward = std::move(CompleteMethod);
        rewardedAd->Show();
    } else {
        RequestRewardBasedVideo();
    }
}

}  // namespace game
