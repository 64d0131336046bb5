// Ads over a running level: the game's own ad manager over the desktop stand-in stops the
// cat while an ad covers the game, and the run goes on where it was once the ad closes.
#include "platform/platform.h"
#include "scenario_fixture.h"
#include "services/ads/ad_manager.h"

#include "engine/ui/ui_system.h"

namespace scenario {
namespace {

class AdsInLevelTest : public SceneTest {};

TEST_F(AdsInLevelTest, AnInterstitialFreezesTheRunUntilItCloses) {
    load("test_flat");
    settle();
    frames(60);  // the first ads load on real time
    game::ADManager* ads = game::ADManager::Instance(game->world());
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(game->ads(), nullptr);
    ASSERT_NE(ads->interstitial_ad(), nullptr);
    ASSERT_TRUE(ads->interstitial_ad()->IsLoaded());

    const float before = body().position().x;
    frames(5);
    ASSERT_GT(body().position().x, before) << "the cat runs before the ad";

    ads->ShowInterstitial();
    const float covered = body().position().x;
    frames(40);
    EXPECT_NEAR(body().position().x, covered, 1e-4f) << "the run stands still behind the ad";
    EXPECT_EQ(game->world().clock().time_scale(), 0.0f);
    EXPECT_TRUE(game->ui()->find("AdOverlay/Card") != nullptr);

    if (game->ads()->config().behaviour == game::AdsBehaviour::Fill) {
        EXPECT_TRUE(game->ui()->click("AdOverlay/Close"));
    }
    frames(60);
    EXPECT_EQ(game->ui()->find("AdOverlay/Card"), nullptr);
    EXPECT_FLOAT_EQ(game->world().clock().time_scale(), 1.0f);
    const float after = body().position().x;
    frames(5);
    EXPECT_GT(body().position().x, after) << "the run goes on";
    ASSERT_FALSE(game->ads()->calls().empty());
    EXPECT_EQ(game->ads()->calls().back().event, "interstitial_shown");
}

}  // namespace
}  // namespace scenario
