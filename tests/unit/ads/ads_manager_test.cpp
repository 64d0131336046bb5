// The ad manager over a scripted SDK: which ad units it asks for, what every SDK event
// logs and re-requests, and that rewards run only when earned, on the main thread.
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "services/ads/ad_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using game::ADManager;
using namespace game::ads;

// One ad object the manager made, kept after the manager drops it (as an SDK would).
struct FakeAd {
    // The SDK's list and the ad object share this record, so a test can still inspect it or raise
    // its events after the manager has replaced the ad.
    std::string kind;
    std::string unit;
    BannerPositionEnum position = BannerPositionEnum::Top;
    // The manager's callbacks. Nothing in the fake calls them; a test raises them by hand.
    AdEvents events;
    // Set by the tests and read through IsLoaded. LoadAd leaves it false, so an ad counts as
    // loaded only when a test says so.
    bool loaded = false;
    bool visible = false;
    int loads = 0;
    int shows = 0;
};

// Shared part of the three fake formats. It forwards every call to the FakeAd record, so the
// object itself holds no state that would be lost with it.
template <typename Base>
class FakeObject : public Base {
public:
    explicit FakeObject(std::shared_ptr<FakeAd> ad) : ad_(std::move(ad)) {}
    void LoadAd(const AdRequest&) override { ++ad_->loads; }
    void Show() override {
        ++ad_->shows;
        // Only a format with Hide can be visible in this sense. For the others this branch is
        // discarded at compile time and visible stays false.
        if constexpr (requires(Base& b) { b.Hide(); }) ad_->visible = true;
    }

protected:
    std::shared_ptr<FakeAd> ad_;
};

class FakeBanner : public FakeObject<BannerView> {
public:
    using FakeObject::FakeObject;
    void Hide() override { ad_->visible = false; }
    bool visible() const override { return ad_->visible; }
};

class FakeInterstitial : public FakeObject<InterstitialAd> {
public:
    using FakeObject::FakeObject;
    bool IsLoaded() const override { return ad_->loaded; }
};

class FakeRewarded : public FakeObject<RewardedAd> {
public:
    using FakeObject::FakeObject;
    bool IsLoaded() const override { return ad_->loaded; }
};

// Hands out fake ads and keeps a record of each one. It never loads, fails or closes anything by
// itself, which leaves the timing of every event to the test.
class FakeSdk : public AdsSdk {
public:
    std::vector<std::shared_ptr<FakeAd>> made;  // every ad object, in request order

    std::unique_ptr<BannerView> make_banner(const std::string& unit, BannerPositionEnum position,
                                            AdEvents events) override {
        auto ad = add("banner", unit, std::move(events));
        // The record is shared, so the position can still be filled in after add has stored it.
        ad->position = position;
        return std::make_unique<FakeBanner>(ad);
    }
    std::unique_ptr<InterstitialAd> make_interstitial(const std::string& unit, AdEvents events) override {
        return std::make_unique<FakeInterstitial>(add("interstitial", unit, std::move(events)));
    }
    std::unique_ptr<RewardedAd> make_rewarded(const std::string& unit, AdEvents events) override {
        return std::make_unique<FakeRewarded>(add("rewarded", unit, std::move(events)));
    }

    // Counts every ad ever requested of that kind, including those the manager has since replaced.
    // Tests compare it before and after an action to detect a new request.
    int count(const std::string& kind) const {
        return static_cast<int>(std::count_if(made.begin(), made.end(), [&](const auto& a) { return a->kind == kind; }));
    }
    // Searches from the newest backwards and returns null when none was requested, so a test that
    // dereferences the result must have made one first.
    std::shared_ptr<FakeAd> latest(const std::string& kind) const {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if ((*it)->kind == kind) return *it;
        }
        return nullptr;
    }

private:
    std::shared_ptr<FakeAd> add(const std::string& kind, const std::string& unit, AdEvents events) {
        // A log line per request shows where the re-request falls against the event's line.
        engine::log::info("fake sdk: new {}", kind);
        auto ad = std::make_shared<FakeAd>();
        ad->kind = kind;
        ad->unit = unit;
        ad->events = std::move(events);
        made.push_back(ad);
        return ad;
    }
};

// The world holds a plain pointer to sdk, which therefore has to outlive it. TearDown resets the
// world first, and the declaration order below gives the same result.
class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override { world->provide<AdsSdk>(&sdk); }
    void TearDown() override { world.reset(); }

    /// A manager with the game's own units, started (its first frame run).
    ADManager* make(bool test_ads = false, std::string interstitial_id = "own/interstitial") {
        // The fields are set between adding the component and the first frame, because the manager
        // reads them when it starts in that frame.
        ADManager* m = add_manager();
        m->TestADS = test_ads;
        m->bannerID = "own/banner";
        m->interstitialID = std::move(interstitial_id);
        m->rewardedVideoID = "own/rewarded";
        frame();
        return m;
    }
    // Runs no frame, so the manager it returns has not started and has requested nothing yet.
    ADManager* add_manager(const std::string& name = "ADManager") {
        return world->create_object(name)->add_component<ADManager>();
    }
    void frame() { world->frame(0.02); }

    FakeSdk sdk;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(AdManagerTest, StartRequestsAllThreeFormatsWithTheChosenUnits) {
    struct Case {
        bool test_ads;
        std::string banner, interstitial, rewarded;
    };
    const Case cases[] = {
        {true, TestAdUnits::banner, TestAdUnits::interstitial, TestAdUnits::rewarded},
        {false, "own/banner", "own/interstitial", "own/rewarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test_ads ? "test units" : "own units");
        // Both cases share one fake SDK, so the records of the previous case have to go before ads
        // are counted by index again.
        sdk.made.clear();
        // The manager is a single instance per world; a fresh world lets the next one start as the
        // first. The SDK has to be provided again for it.
        world = std::make_unique<engine::World>();
        world->provide<AdsSdk>(&sdk);
        ADManager* m = add_manager();
        // Position 1 maps to Bottom. The fake's default is Top, so the check below fails if the
        // manager does not pass its setting on.
        m->BannerPosition = 1;
        m->TestADS = c.test_ads;
        m->bannerID = "own/banner";
        m->interstitialID = "own/interstitial";
        m->rewardedVideoID = "own/rewarded";
        EXPECT_TRUE(sdk.made.empty()) << "nothing is requested before the first frame";
        frame();
        // The indexes that follow rely on the request order: banner, interstitial, rewarded.
        ASSERT_EQ(sdk.made.size(), 3u);
        EXPECT_EQ(sdk.made[0]->kind, "banner");
        EXPECT_EQ(sdk.made[1]->kind, "interstitial");
        EXPECT_EQ(sdk.made[2]->kind, "rewarded");
        EXPECT_EQ(sdk.made[0]->unit, c.banner);
        EXPECT_EQ(sdk.made[1]->unit, c.interstitial);
        EXPECT_EQ(sdk.made[2]->unit, c.rewarded);
        // Making an ad object does not load it; the manager must also call LoadAd, exactly once
        // for each.
        for (const auto& ad : sdk.made) EXPECT_EQ(ad->loads, 1) << ad->kind;
        EXPECT_EQ(sdk.made[0]->position, BannerPositionEnum::Bottom);
        EXPECT_FALSE(sdk.made[0]->visible) << "the banner loads hidden";
        EXPECT_EQ(ADManager::Instance(*world), m);
    }
}

TEST_F(AdManagerTest, AnEmptyOwnUnitWarnsOnceAndThatFormatIsNeverRequested) {
    engine::log::Capture log;
    ADManager* m = make(false, "");
    EXPECT_EQ(sdk.count("interstitial"), 0);
    EXPECT_EQ(sdk.count("banner"), 1);
    EXPECT_EQ(sdk.count("rewarded"), 1);
    // Showing an interstitial normally requests the next one, so these two calls would expose a
    // request, or a second warning, for the empty unit.
    m->ShowInterstitial();
    m->ShowInterstitial();
    frame();
    EXPECT_EQ(sdk.count("interstitial"), 0);
    // The warning is matched by a part of its text, counted over the start and both show calls.
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& l) { return l.find("interstitial ad unit") != std::string::npos; }),
              1);
}

TEST_F(AdManagerTest, EveryEventLogsItsLineAndReRequestsWhereListed) {
    // One event: the format it is raised on, the exact line it must log, and whether the manager
    // then asks for a new ad of that format.
    struct Case {
        const char* kind;
        std::function<void(const AdEvents&)> raise;
        std::string line;
        bool re_requests;
    };
    const Case cases[] = {
        {"banner", [](const AdEvents& e) { e.loaded(); }, "HandleAdLoaded event received", false},
        {"banner", [](const AdEvents& e) { e.failed_to_load("No fill"); },
         "HandleFailedToReceiveAd event received with message: No fill", true},
        {"banner", [](const AdEvents& e) { e.opened(); }, "HandleAdOpened event received", false},
        {"banner", [](const AdEvents& e) { e.closed(); }, "HandleAdClosed event received", false},
        {"banner", [](const AdEvents& e) { e.leaving_application(); }, "HandleAdLeavingApplication event received", false},
        {"interstitial", [](const AdEvents& e) { e.loaded(); }, "HandleAdLoaded event received", false},
        {"interstitial", [](const AdEvents& e) { e.failed_to_load("Network error"); },
         "HandleFailedToReceiveAd event received with message: Network error", true},
        {"interstitial", [](const AdEvents& e) { e.opened(); }, "HandleAdOpened event received", false},
        {"interstitial", [](const AdEvents& e) { e.closed(); }, "HandleAdClosed event received", true},
        {"interstitial", [](const AdEvents& e) { e.leaving_application(); }, "HandleAdLeavingApplication event received", false},
        {"rewarded", [](const AdEvents& e) { e.loaded(); }, "HandleRewardedAdLoaded event received", false},
        {"rewarded", [](const AdEvents& e) { e.failed_to_load("No fill"); },
         "HandleRewardedAdFailedToLoad event received with message: No fill", true},
        {"rewarded", [](const AdEvents& e) { e.opened(); }, "HandleRewardedAdOpening event received", false},
        {"rewarded", [](const AdEvents& e) { e.failed_to_show("Ad not ready"); },
         "HandleRewardedAdFailedToShow event received with message: Ad not ready", false},
        {"rewarded", [](const AdEvents& e) { e.closed(); }, "HandleRewardedAdClosed event received", true},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.line);
        const int before = sdk.count(c.kind);
        // A new capture for each case keeps lines of earlier cases out of the count; several
        // formats log the same text.
        engine::log::Capture log;
        // Raised on the newest ad, since an earlier case may have made the manager replace the one
        // before.
        c.raise(sdk.latest(c.kind)->events);
        EXPECT_FALSE(log.contains(c.line)) << "handled on the next frame, not where raised";
        frame();
        ASSERT_EQ(std::count(log.lines().begin(), log.lines().end(), c.line), 1);
        EXPECT_EQ(sdk.count(c.kind), before + (c.re_requests ? 1 : 0));
        if (c.re_requests) {
            // The fake logs each request, which puts it in the same list as the event's line and
            // lets their positions be compared. A line that is not found gives end() and fails the
            // comparison for the request.
            const auto request = std::find(log.lines().begin(), log.lines().end(), std::string("fake sdk: new ") + c.kind);
            const auto line = std::find(log.lines().begin(), log.lines().end(), c.line);
            EXPECT_LT(request, line) << "the new request comes before the log line";
            EXPECT_EQ(sdk.latest(c.kind)->loads, 1);
        }
    }
}

TEST_F(AdManagerTest, ASyncFailingSdkRetriesOncePerFrameWithoutSpinning) {
    make();
    // An SDK that fails every load at once would loop forever if events ran where raised.
    for (int i = 0; i < 5; ++i) {
        sdk.latest("rewarded")->events.failed_to_load("No fill");
        frame();
    }
    // One request from the start plus one for each of the five failures makes six; a manager that
    // retried more than once per frame would exceed it.
    EXPECT_EQ(sdk.count("rewarded"), 6);
}

TEST_F(AdManagerTest, ShowInterstitialShowsOnlyWhenLoadedAndAlwaysRequestsAgain) {
    ADManager* m = make();
    // Holding the record keeps it readable after the manager has dropped this ad for the next one.
    auto first = sdk.latest("interstitial");
    m->ShowInterstitial();
    EXPECT_EQ(first->shows, 0) << "not loaded: nothing is shown";
    // The call still requests a replacement although nothing was shown, so the count goes from 1
    // to 2.
    ASSERT_EQ(sdk.count("interstitial"), 2);

    auto second = sdk.latest("interstitial");
    // Only the flag changes and no loaded event is raised, so the manager must ask the ad itself
    // when it is told to show it.
    second->loaded = true;
    m->ShowInterstitial();
    EXPECT_EQ(second->shows, 1);
    EXPECT_EQ(sdk.count("interstitial"), 3);
    EXPECT_EQ(sdk.latest("interstitial")->loads, 1);
}

// Scenes refer to methods by text, so this goes through the registry: type by name, action by
// name, then the action run on a real component.
TEST_F(AdManagerTest, ShowInterstitialIsCallableByNameFromScenes) {
    engine::ComponentRegistry registry;
    registry.add<ADManager>();
    const auto* type = registry.find("ADManager");
    ASSERT_NE(type, nullptr);
    const auto* action = type->find_action("ShowInterstitial");
    ASSERT_NE(action, nullptr);
    ADManager* m = make();
    sdk.latest("interstitial")->loaded = true;
    // Fetched before the action runs, because showing requests another interstitial and latest
    // would then return that one, with no shows.
    auto shown = sdk.latest("interstitial");
    action->run(*m);
    EXPECT_EQ(shown->shows, 1);
}

TEST_F(AdManagerTest, RewardRunsOnlyOnTheEarnedEventAndClosingEarlyLoadsTheNextVideo) {
    ADManager* m = make();
    // The two rewards add 1 and 10, so a final 10 proves that the second ran once and the first
    // never did.
    int rewards = 0;
    auto video = sdk.latest("rewarded");
    m->ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(video->shows, 1) << "shown at once, loaded or not";
    video->events.opened();
    video->events.closed();  // the player left before the reward
    frame();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(sdk.count("rewarded"), 2);

    video = sdk.latest("rewarded");
    m->ShowRewardedVideo([&] { rewards += 10; });
    // Earned and closed arrive before the same frame. The manager must pay the reward and also
    // request the next video, so closing does not cancel what was earned.
    video->events.earned_reward();
    EXPECT_EQ(rewards, 0) << "the reward waits for the manager's update";
    video->events.closed();
    frame();
    EXPECT_EQ(rewards, 10);
    EXPECT_EQ(sdk.count("rewarded"), 3);
}

TEST_F(AdManagerTest, ShowRewardedVideoWithoutAVideoObjectRequestsOneAndKeepsNoReward) {
    ADManager* m = add_manager();
    m->rewardedVideoID = "own/rewarded";
    // Not started yet: no video object exists.
    m->ShowRewardedVideo([] {});
    // The call finds no video to show and falls back to requesting one, which gives the single
    // request counted here.
    EXPECT_EQ(sdk.count("rewarded"), 1);
    EXPECT_FALSE(m->Reward) << "a reward is kept only for a video that is shown";
}

TEST_F(AdManagerTest, ARewardEarnedOnAnotherThreadRunsInUpdateOnTheMainThread) {
    ADManager* m = make();
    const auto main_thread = std::this_thread::get_id();
    std::thread::id ran_on;
    int rewards = 0;
    m->ShowRewardedVideo([&] {
        ++rewards;
        ran_on = std::this_thread::get_id();
    });
    // Copied on this thread, so the other thread raises events without touching the SDK's list of
    // ads.
    const AdEvents events = sdk.latest("rewarded")->events;
    std::thread sdk_thread([&] {
        events.opened();
        events.earned_reward();
        events.closed();
    });
    // Joining before the checks means all three events are already queued, and that rewards and
    // ran_on are not read while the thread runs.
    sdk_thread.join();
    EXPECT_EQ(rewards, 0);
    // The queue must be handled even at time scale 0; otherwise a reward earned while the ad
    // pauses the game would wait until it resumed.
    world->clock().set_time_scale(0.0f);  // the game is paused behind the ad
    frame();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ran_on, main_thread);
    EXPECT_EQ(sdk.count("rewarded"), 2);
}

TEST_F(AdManagerTest, ASecondManagerDestroysItsObjectAndRequestsNothing) {
    ADManager* first = make();
    // Taken after the first manager's requests, so any further ad could only come from the copy.
    const std::size_t requests = sdk.made.size();
    engine::GameObject* copy = world->create_object("ADManager (copy)");
    copy->add_component<ADManager>();
    // Two frames let the copy start, find the existing instance and have its object removed.
    frame();
    frame();
    EXPECT_EQ(world->find("ADManager (copy)"), nullptr);
    EXPECT_EQ(ADManager::Instance(*world), first);
    EXPECT_TRUE(first->game_object().persistent());
    EXPECT_EQ(sdk.made.size(), requests);
}

TEST_F(AdManagerTest, EventsRaisedAfterTheManagerIsGoneAreDropped) {
    ADManager* m = make();
    int rewards = 0;
    m->ShowRewardedVideo([&] { ++rewards; });
    // A copy of the callbacks stays callable after the manager and its ad objects are gone, as it
    // would inside a real SDK.
    const AdEvents events = sdk.latest("rewarded")->events;
    world->destroy(m->game_object());
    frame();
    EXPECT_EQ(ADManager::Instance(*world), nullptr);
    // Counted once the manager is gone. The closed and failed events below would each cause a new
    // request if they still reached it.
    const std::size_t requests = sdk.made.size();
    std::thread late([&] {
        events.earned_reward();
        events.closed();
        events.failed_to_load("No fill");
    });
    late.join();
    frame();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(sdk.made.size(), requests);

    // The same when the whole world is torn down with a reward still queued.
    m = make();
    // The first manager no longer exists, so this one is accepted as the instance and can be given
    // a reward.
    m->ShowRewardedVideo([&] { ++rewards; });
    const AdEvents queued = sdk.latest("rewarded")->events;
    queued.earned_reward();
    // No frame runs between earning and teardown, so the reward is still waiting when its manager
    // disappears. It must be dropped and not run during destruction.
    world.reset();
    // Raised once more after the world itself is gone; the callback must cope without a manager to
    // deliver to.
    std::thread after_teardown([&] { queued.earned_reward(); });
    after_teardown.join();
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdManagerTest, ThePrefabHoldsOneConfiguredManager) {
    // CATRUN_ASSETS takes precedence. Without it the assets folder is located from this source
    // file, three levels above its own folder.
    const char* env = std::getenv("CATRUN_ASSETS");
    const std::filesystem::path assets =
        env != nullptr ? std::filesystem::path(env) : std::filesystem::path(__FILE__).parent_path() / "../../../assets";
    std::string error;
    auto json = engine::SceneLoader::read_json((assets / "prefabs/ADManager.json").string(), error);
    ASSERT_TRUE(json) << error;
    engine::ComponentRegistry registry;
    // Registered first so that the loader can build the component the prefab names.
    registry.add<ADManager>();
    engine::Resources resources;
    engine::SceneLoader loader(*world, registry, resources);
    auto built = loader.build_prefab(engine::Prefab{"ADManager", *json});
    ASSERT_TRUE(built.ok) << built.error;
    ASSERT_EQ(built.roots.size(), 1u);
    // Awakening alone registers the instance: no frame runs in this test, yet Instance finds the
    // manager at the end.
    world->awaken(*built.roots[0]);
    EXPECT_EQ(built.roots[0]->name(), "ADManager");
    auto* m = built.roots[0]->get_component<ADManager>();
    ASSERT_NE(m, nullptr);
    // The shipped settings: the banner at the bottom, and the game's own ad units in place of the
    // test ones.
    EXPECT_EQ(m->BannerPosition, 1);
    EXPECT_FALSE(m->TestADS);
    EXPECT_EQ(ADManager::Instance(*world), m);
}

}  // namespace
