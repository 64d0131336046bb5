// The desktop ads stand-in driven by the real ad manager in a small world with the UI
// system: the ad card covers the game and pauses it, counts down, pays the reward, closes
// by button or by itself per behaviour, and hands the time scale back.
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "platform/platform.h"
#include "services/ads/ad_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

using game::ADManager;
using game::AdsBehaviour;
using game::DesktopAdsSdk;

// Fifty frames make one second, so run(1.0) steps the world 50 times.
constexpr double kFrame = 0.02;

// Each test calls boot itself with the behaviour it needs. The SDK is built on the world, so
// TearDown destroys it while the world still exists.
class DesktopAdsTest : public ::testing::Test {
protected:
    void TearDown() override {
        sdk.reset();
    }

    /// The stand-in installed, a manager on test units started, and its first ads loaded.
    void boot(AdsBehaviour behaviour) {
        // Input comes first because the UI system is constructed with a reference to it.
        world.add_system(std::make_unique<engine::Input>());
        input = world.system<engine::Input>();
        ui = world.add_system(std::make_unique<engine::UiSystem>(world, *input, nullptr));
        DesktopAdsSdk::Config cfg;
        cfg.behaviour = behaviour;
        sdk = std::make_unique<DesktopAdsSdk>(world, cfg);
        // The SDK must be provided before the first frame, since that is when the manager makes
        // its requests.
        world.provide<game::ads::AdsSdk>(sdk.get());
        manager = world.create_object("ADManager")->add_component<ADManager>();
        manager->TestADS = true;
        world.clock().set_time_scale(0.75f);  // the game's own slow-motion, kept through ads
        run(1.0);
    }
    // One turn of the game loop: input opens the frame, the UI handles it, and then the world
    // advances.
    void frame() {
        input->begin_frame();
        ui->process_input();
        world.frame(kFrame);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame. Without it, a quotient such as 1.1 / 0.02
        // that lands just under 55 would be cut to 54.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) frame();
    }
    bool overlay_shown() const { return ui->find("AdOverlay/Card") != nullptr; }
    bool close_clickable() const { return ui->locate("AdOverlay/Close").has_value(); }
    // Drops the frame numbers, so a test can compare the order of events without depending on
    // exact timing.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& c : sdk->calls()) out.push_back(c.event);
        return out;
    }

    // Declared before the SDK, so that even without TearDown the world would be destroyed after
    // it. The raw pointers below refer to objects the world owns.
    engine::World world;
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<DesktopAdsSdk> sdk;
    ADManager* manager = nullptr;
};

TEST_F(DesktopAdsTest, FillRewardedCountsDownPaysTheRewardAndClosesItself) {
    boot(AdsBehaviour::Fill);
    ASSERT_NE(manager->rewarded_ad(), nullptr);
    EXPECT_TRUE(manager->rewarded_ad()->IsLoaded());
    EXPECT_FALSE(overlay_shown());

    int rewards = 0;
    manager->ShowRewardedVideo([&] { ++rewards; });
    // Taken before another frame runs, so it is the frame in which the ad was shown; the recorded
    // calls are checked against it below.
    const std::uint64_t shown_frame = world.clock().frame_count();
    EXPECT_TRUE(overlay_shown());
    EXPECT_TRUE(close_clickable());
    // No frame has run since the show call, so the pause takes effect inside that call.
    EXPECT_EQ(world.clock().time_scale(), 0.0f);
    EXPECT_EQ(sdk->status_text(), "Reward in 5");
    // The card takes every tap, also far from its button.
    const engine::GameObject* hit = ui->pick({40, 680});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Veil");

    // The countdown goes on at time scale 0 and rounds up: after 1.1 s of 5 the remaining 3.9 s
    // read as 4, and after 4.1 s the remaining 0.9 s read as 1.
    run(1.1);
    EXPECT_EQ(sdk->status_text(), "Reward in 4");
    EXPECT_EQ(world.clock().time_scale(), 0.0f) << "the game stays paused while the video plays";
    run(3.0);
    EXPECT_EQ(sdk->status_text(), "Reward in 1");
    EXPECT_EQ(rewards, 0);
    // This brings the total to 5.1 s, just past the end of the countdown.
    run(1.0);
    EXPECT_EQ(sdk->status_text(), "Reward earned!");
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(overlay_shown()) << "the card lingers so the player sees the reward";

    // Capturing starts only now, so the closed line found below must come from the card closing
    // itself and not from an earlier step.
    engine::log::Capture log;
    run(1.1);
    EXPECT_FALSE(overlay_shown());
    EXPECT_FLOAT_EQ(world.clock().time_scale(), 0.75f);
    EXPECT_TRUE(log.contains("HandleRewardedAdClosed event received"));
    EXPECT_EQ(rewards, 1);
    ASSERT_EQ(events(), (std::vector<std::string>{"rewarded_shown", "reward_earned"}));
    EXPECT_EQ(sdk->calls()[0].frame, shown_frame);
    // Five seconds are about 250 frames; the bound of 200 leaves slack for rounding while still
    // ruling out an early reward.
    EXPECT_GT(sdk->calls()[1].frame, shown_frame + 200) << "5 s of 0.02 s frames";

    // The next video was requested on close and loads again.
    run(1.0);
    EXPECT_TRUE(manager->rewarded_ad()->IsLoaded());
}

TEST_F(DesktopAdsTest, ClosingTheVideoBeforeTheEndGivesNothing) {
    boot(AdsBehaviour::Fill);
    int rewards = 0;
    manager->ShowRewardedVideo([&] { ++rewards; });
    run(2.0);
    EXPECT_TRUE(ui->click("AdOverlay/Close"));
    // Two seconds had passed, so six more go well beyond the five-second mark. A countdown that
    // survived the close would pay its reward in this time.
    run(6.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(overlay_shown());
    EXPECT_FLOAT_EQ(world.clock().time_scale(), 0.75f);
    EXPECT_EQ(events(), (std::vector<std::string>{"rewarded_shown", "rewarded_closed_early"}));
}

TEST_F(DesktopAdsTest, FillInterstitialWaitsForTheCloseButton) {
    boot(AdsBehaviour::Fill);
    engine::log::Capture log;
    manager->ShowInterstitial();
    EXPECT_TRUE(overlay_shown());
    // Under Fill an interstitial has no time limit: five seconds pass and the card and the pause
    // both stay.
    run(5.0);
    EXPECT_TRUE(overlay_shown());
    EXPECT_EQ(world.clock().time_scale(), 0.0f);
    EXPECT_TRUE(ui->click("AdOverlay/Close"));
    // The click is acted on within a single frame, which also hands the time scale back.
    frame();
    EXPECT_FALSE(overlay_shown());
    EXPECT_FLOAT_EQ(world.clock().time_scale(), 0.75f);
    EXPECT_TRUE(log.contains("HandleAdClosed event received"));
    run(1.0);
    EXPECT_TRUE(manager->interstitial_ad()->IsLoaded()) << "a fresh interstitial is ready for the next screen";
    EXPECT_EQ(events(), (std::vector<std::string>{"interstitial_shown"}));
}

// One behaviour under which ads need no tap, with the outcome expected of it. The event list
// covers the interstitial and the rewarded video together, in order.
struct HandsFreeCase {
    AdsBehaviour behaviour;
    bool close_during_video;  // the close button is offered while the video counts down
    int rewards;
    std::vector<std::string> events;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HandsFreeCase& c, std::ostream* os) { *os << c.behaviour.name(); }

// Adds the parameter to the shared fixture, so boot and the helpers work the same as in the plain
// tests.
class DesktopAdsHandsFreeTest : public DesktopAdsTest, public ::testing::WithParamInterface<HandsFreeCase> {};

TEST_P(DesktopAdsHandsFreeTest, AdsPlayOutByThemselves) {
    const HandsFreeCase& c = GetParam();
    boot(c.behaviour);
    manager->ShowInterstitial();
    EXPECT_TRUE(overlay_shown());
    run(1.6);
    EXPECT_FALSE(overlay_shown()) << "the interstitial closes itself";
    EXPECT_FLOAT_EQ(world.clock().time_scale(), 0.75f);

    run(1.0);
    int rewards = 0;
    manager->ShowRewardedVideo([&] { ++rewards; });
    EXPECT_TRUE(overlay_shown());
    EXPECT_EQ(close_clickable(), c.close_during_video);
    // Longer than the five-second countdown plus the time the card lingers, so both a watched
    // video and one closed early are over by now.
    run(7.5);
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_FLOAT_EQ(world.clock().time_scale(), 0.75f);
    // Comparing the whole list also fails on an extra or repeated event, not just on a missing
    // one.
    EXPECT_EQ(events(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, DesktopAdsHandsFreeTest,
    ::testing::Values(HandsFreeCase{AdsBehaviour::Watch, false, 1, {"interstitial_shown", "rewarded_shown", "reward_earned"}},
                      HandsFreeCase{AdsBehaviour::CloseEarly, true, 0,
                                    {"interstitial_shown", "rewarded_shown", "rewarded_closed_early"}}),
    [](const ::testing::TestParamInfo<HandsFreeCase>& p) { return std::string(p.param.behaviour.name()); });

TEST_F(DesktopAdsTest, FailNeverFillsAndRetriesAtTheLoadPace) {
    // Opened before boot so that the failures of the first second are counted too.
    engine::log::Capture log;
    boot(AdsBehaviour::Fail);
    run(1.0);  // two seconds since the first requests: about four failures per format
    const auto failures = std::count(log.lines().begin(), log.lines().end(),
                                     std::string("HandleRewardedAdFailedToLoad event received with message: No fill"));
    // About four failures fit into the two seconds, one every half second; the lower bound allows
    // the last one to fall just outside.
    EXPECT_GE(failures, 3);
    EXPECT_LE(failures, 4);
    EXPECT_TRUE(log.contains("HandleFailedToReceiveAd event received with message: No fill"));

    int rewards = 0;
    // Neither format has an ad to show, so the rewarded call ends in a failed-to-show event and
    // the time scale is never touched.
    manager->ShowRewardedVideo([&] { ++rewards; });
    manager->ShowInterstitial();
    run(6.0);
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(log.contains("HandleRewardedAdFailedToShow event received with message: Ad not ready"));
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_FLOAT_EQ(world.clock().time_scale(), 0.75f);
}

TEST_F(DesktopAdsTest, RemovingTheSdkMidAdGivesTheGameBack) {
    boot(AdsBehaviour::Fill);
    manager->ShowInterstitial();
    ASSERT_EQ(world.clock().time_scale(), 0.0f);
    // Withdrawn before it is destroyed, so the world never holds a pointer to a dead SDK.
    world.provide<game::ads::AdsSdk>(nullptr);
    sdk.reset();
    // Five frames are enough for the overlay object to go and the game's own time scale to return.
    run(0.1);
    EXPECT_FLOAT_EQ(world.clock().time_scale(), 0.75f);
    EXPECT_EQ(world.find("AdOverlay"), nullptr);
    // The manager's ad objects outlive the SDK; using them does nothing.
    manager->ShowInterstitial();
    manager->ShowRewardedVideo([] {});
    run(1.0);
}

TEST(AdsBehaviourTest, ParsesItsNamesAndRejectsOthers) {
    for (AdsBehaviour b : {AdsBehaviour::Fill, AdsBehaviour::Watch, AdsBehaviour::CloseEarly, AdsBehaviour::Fail}) {
        EXPECT_EQ(AdsBehaviour::parse(b.name()), b) << b.name();
    }
    // Letter case does not matter when parsing, but the hyphen does: the same name written with a
    // space is rejected below.
    EXPECT_EQ(AdsBehaviour::parse("Close-Early"), AdsBehaviour(AdsBehaviour::CloseEarly));
    for (const char* bad : {"", "fills", "close early", "none"}) EXPECT_FALSE(AdsBehaviour::parse(bad)) << bad;
}

}  // namespace
