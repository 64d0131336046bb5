// The cat's power-ups: the dash to its targets, the fairy ride along its curve, and coins
// flying to the magnet.
#include "engine/base/log.h"
#include "scenario_fixture.h"

#include <cmath>

namespace scenario {
namespace {

using engine::GameObject;
using engine::Key;
using engine::Vec3;
using game::FairyManager;
using game::powerUpType;

TEST(FairyPathTest, PlacesByEqualSectionSharesAndContinuesPastTheEnd) {
    const std::vector<Vec3> open{{0, 0, 0}, {1, 0, 0}, {11, 0, 0}};  // sections of length 1 and 10
    struct Case {
        float p;
        Vec3 expected;
    };
    for (const Case& c : {Case{0.0f, {0, 0, 0}}, Case{0.5f, {1, 0, 0}}, Case{1.0f, {11, 0, 0}}}) {
        const Vec3 got = FairyManager::PathPosition(open, c.p);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << "p " << c.p;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << "p " << c.p;
    }
    EXPECT_GT(FairyManager::PathPosition(open, 1.1f).x, 11.0f) << "beyond the last waypoint along the curve";

    // Closed path: the ends wrap round, so the curve leaves the first point heading for the
    // second as it arrived from the one before last.
    const std::vector<Vec3> closed{{0, 0, 0}, {4, 4, 0}, {8, 0, 0}, {4, -4, 0}, {0, 0, 0}};
    const Vec3 a = FairyManager::PathPosition(closed, 0.01f);
    const Vec3 b = FairyManager::PathPosition(closed, 0.99f);
    EXPECT_NEAR(a.x, -b.x, 0.05f) << "symmetric about the closing point";
    EXPECT_NEAR(a.y, b.y * -1.0f, 0.05f);
    const Vec3 mirrored_end = FairyManager::PathPosition({{0, 0, 0}, {4, 4, 0}, {8, 0, 0}, {4, -4, 0}, {0.001f, 0, 0}}, 0.01f);
    EXPECT_GT(std::abs(mirrored_end.y - a.y) + std::abs(mirrored_end.x - a.x), 0.01f) << "an open path uses mirrored ends";
}

class PowerUpsTest : public SceneTest {
protected:
    float cat_x() { return cat().game_object().position().x; }
    void run_until(const std::function<bool()>& done, int n = 600) {
        for (int i = 0; i < n && !done(); ++i) frames(1);
    }
};

TEST_F(PowerUpsTest, TwoDashesGoToTheFirstAndSecondTargetAtTwoHundredUnitsPerSecond) {
    load("test_dash");
    settle();
    GameObject& targets = *game->world().find("SpeedsterTargets");
    for (std::size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        GameObject& target = *targets.children()[n];
        key_down(Key::RightArrow);
        key_up(Key::RightArrow);
        EXPECT_EQ(cat().game_object().get_component<game::CatMovement>()->_powerUpType, powerUpType::SPEEDSTER);
        EXPECT_TRUE(cat().powerUpObjContainer[2]->active_self()) << "the speedster visual";
        EXPECT_FALSE(cat().runStatus);
        EXPECT_EQ(body().body_type(), engine::BodyType::Kinematic);
        EXPECT_FALSE(cat().circle()->enabled());
        const Vec3 held = cat().game_object().position();
        frames(49);
        EXPECT_NEAR(cat().game_object().position().x, held.x, 1e-3f) << "held for the 1 s wait";
        run_until([&] { return !target.active_self(); }, 5);
        ASSERT_FALSE(target.active_self()) << "the target is used up";
        const float duration = (target.position() - held).length() / 200.0f;
        int steps = 1;  // the frame that used up the target moved the cat already
        run_until([&] {
            ++steps;
            return cat()._powerUpType == powerUpType::NOPOWERUP;
        });
        EXPECT_NEAR(steps * 0.02f, duration, 0.041f) << "within two frames";
        EXPECT_NEAR(cat_x(), target.position().x, 0.6f) << "arrives on the target";
        EXPECT_TRUE(cat().circle()->enabled());
        EXPECT_EQ(body().body_type(), engine::BodyType::Dynamic);
        EXPECT_FALSE(cat().powerUpObjContainer[2]->active_self());
        settle();
    }
}

TEST_F(PowerUpsTest, TheDashKeyWithoutATargetDoesNothing) {
    load("test_flat");
    engine::log::Capture logs;
    settle();
    key_down(Key::RightArrow);
    key_up(Key::RightArrow);
    frames(60);
    EXPECT_TRUE(logs.contains("without a dash target does nothing"));
    EXPECT_EQ(cat()._powerUpType, powerUpType::NOPOWERUP);
    EXPECT_EQ(body().body_type(), engine::BodyType::Dynamic);
    EXPECT_GT(body().velocity().x, 3.0f) << "still running";
}

TEST_F(PowerUpsTest, TheFairyRideGivesEverySectionAnEqualShareOfTime) {
    load("test_fairy");  // waypoints (10,1) (20,8) (60,1) at half the path a second
    run_until([&] { return cat()._powerUpType == powerUpType::FAIRY; });
    ASSERT_EQ(cat()._powerUpType, powerUpType::FAIRY);
    EXPECT_FALSE(cat().circle()->enabled());
    EXPECT_TRUE(cat().powerUpObjContainer[3]->active_self());
    ASSERT_TRUE(cat().fairyObject);
    const FairyManager& fairy = *cat().fairyObject->get_component<FairyManager>();
    EXPECT_TRUE(fairy.enabled());
    // One section (a quarter or three quarters the length of the other) takes 1 s each.
    run_until([&] { return fairy.currentPathPercent >= 0.5f - 1e-4f; }, 80);
    frames(1);  // the placement uses the share of the frame before
    // The body stays dynamic and keeps its velocity, so the step after the placement moves
    // it on by up to a unit: near the waypoint, not on it.
    EXPECT_NEAR(cat_x(), 20.0f, 1.0f);
    EXPECT_NEAR(cat().game_object().position().y, 8.0f, 1.0f);
    run_until([&] { return cat()._powerUpType == powerUpType::NOPOWERUP; }, 80);
    EXPECT_EQ(cat()._powerUpType, powerUpType::NOPOWERUP) << "dropped at the last waypoint";
    EXPECT_NEAR(cat_x(), 60.0f, 1.6f);
    EXPECT_TRUE(cat().circle()->enabled());
    EXPECT_FALSE(cat().fairyObject->active_self());
    settle();
    EXPECT_TRUE(cat().IsGrounded) << "lands and runs on";
}

TEST_F(PowerUpsTest, AFairyWithTooFewWaypointsGivesNoRide) {
    load("test_fairy");
    engine::log::Capture logs;
    cat().fairyObject->get_component<FairyManager>()->waypointArray.resize(1);
    cat().FairyPickUpTriggered();
    EXPECT_TRUE(logs.contains("fairy"));
    EXPECT_EQ(cat()._powerUpType, powerUpType::NOPOWERUP);
    EXPECT_TRUE(cat().circle()->enabled());
}

TEST_F(PowerUpsTest, TheMagnetPullsACoinAThirdOfTheWayPerFrameAtSixtyFps) {
    load("test_magnet", 1.0 / 60.0);
    frames(1);
    GameObject* coin = game->world().find_all_with_tag("Coin").front();
    auto* script = coin->get_component<game::CoinsScript>();
    ASSERT_NE(script, nullptr) << "given at the cat's start";
    run_until([&] { return static_cast<bool>(script->Target); }, 400);
    ASSERT_TRUE(script->Target) << "the magnet touched it";
    EXPECT_EQ(script->Target.get(), &cat().game_object());
    // Each frame the coin covers a third of what is left to the cat (where the frame's
    // physics step put it).
    const Vec3 p0 = coin->position();
    frames(1);
    const Vec3 expected = p0 + (cat().game_object().position() - p0) * (1.0f / 3.0f);
    EXPECT_NEAR(coin->position().x, expected.x, 1e-3f);
    EXPECT_NEAR(coin->position().y, expected.y, 1e-3f);
    run_until([&] { return cat().Coins > 0; }, 120);
    EXPECT_EQ(cat().Coins, 1) << "the cat picks it up";
}

}  // namespace
}  // namespace scenario
