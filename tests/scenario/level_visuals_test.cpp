// What the player sees of the cat in a level: its shadow on the surface it runs on, the
// camera framing while it runs upside down, and the door ride drawn behind the earth.
#include "engine/graphics/sprite_renderer.h"
#include "gameplay/cat/cat_shadow.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

using engine::Key;

class CatShadowTest : public SceneTest {
protected:
    engine::GameObject& shadow() {
        engine::GameObject* s = cat().game_object().find_child("Shadow");
        EXPECT_NE(s, nullptr);
        return *s;
    }
    float alpha() { return shadow().get_component<engine::SpriteRenderer>()->color.a; }
    float visual_x() { return cat().game_object().find_child("Visual")->position().x; }
};

TEST_F(CatShadowTest, LiesOnTheGroundUnderTheCatAndFadesAsTheCatRises) {
    load("test_flat");
    settle();
    const auto* sh = shadow().get_component<game::CatShadow>();
    ASSERT_NE(sh, nullptr);
    // test_flat's ground top is y = 0; the cat's centre stands a radius above it.
    EXPECT_NEAR(shadow().position().y, sh->lift, 0.05f) << "on the ground, not at the body centre";
    EXPECT_NEAR(shadow().position().x, visual_x(), 1e-3f);
    const float standing_alpha = alpha();
    EXPECT_GT(standing_alpha, 0.2f);
    tap();
    for (int i = 0; i < 60 && cat().game_object().position().y < 3.5f; ++i) frames(1);
    ASSERT_GT(cat().game_object().position().y, 3.5f);
    EXPECT_NEAR(shadow().position().y, sh->lift, 0.05f) << "stays on the ground during the jump";
    EXPECT_LT(alpha(), standing_alpha * 0.75f);
    EXPECT_LT(shadow().local_scale().x, 0.9f);
}

TEST_F(CatShadowTest, SitsOnTheCeilingWhileTheCatRunsUpsideDown) {
    load("test_reverse");
    for (int i = 0; i < 120 && !cat().IsReverseGravity; ++i) frames(1);
    settle();
    tap();
    release();
    for (int i = 0; i < 120 && cat().game_object().position().y < 4.0f; ++i) frames(1);
    settle();
    ASSERT_GT(cat().game_object().position().y, 4.0f);
    const float lift = shadow().get_component<game::CatShadow>()->lift;
    // test_reverse's ceiling underside is y = 6.
    EXPECT_NEAR(shadow().position().y, 6.0f - lift, 0.05f);
    EXPECT_GT(alpha(), 0.2f);
}

}  // namespace
}  // namespace scenario
