// What the player sees of the cat in a level: its shadow on the surface it runs on, the
// camera framing while it runs upside down, and the door ride drawn behind the earth; and of
// the level itself: pits, and falls that flow from a source.
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/physics/physics.h"
#include "gameplay/cat/cat_shadow.h"
#include "level_objects/level_objects.h"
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

TEST_F(CatShadowTest, AfterFramesThatDrewNothingTheFirstDrawnFrameHasItInPlace) {
    load("test_flat");
    settle();
    const float standing_alpha = alpha();
    game->world().set_rendering(false);  // no picture: the shadow casts no ray
    tap();
    for (int i = 0; i < 60 && cat().game_object().position().y < 3.5f; ++i) frames(1);
    ASSERT_GT(cat().game_object().position().y, 3.5f);
    game->world().set_rendering(true);
    frames(1);
    const float lift = shadow().get_component<game::CatShadow>()->lift;
    EXPECT_NEAR(shadow().position().y, lift, 0.05f) << "on the ground, not carried up with the cat";
    EXPECT_NEAR(shadow().position().x, visual_x(), 1e-3f);
    EXPECT_LT(alpha(), standing_alpha * 0.75f) << "faded for the height";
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

// Upside down, the ceiling the cat runs on is framed like a floor: well inside the view,
// below the strip at the top where the HUD's bars and the pause button are drawn.
TEST_F(SceneTest, ACeilingRunIsFramedBelowTheHudStrip) {
    load("test_reverse");
    for (int i = 0; i < 120 && !cat().IsReverseGravity; ++i) frames(1);
    settle();
    const engine::Camera& cam = *engine::Camera::main(game->world());
    const auto view_top = [&] { return cam.game_object().position().y + cam.view_half_height(); };
    const auto view_bottom = [&] { return cam.game_object().position().y - cam.view_half_height(); };
    // test_flat's floor is at 0, test_reverse's ceiling underside at 6.
    EXPECT_NEAR(0.0f - view_bottom(), 3.5f, 0.3f) << "upright: the floor 3.5 above the bottom";
    tap();
    release();
    for (int i = 0; i < 120 && cat().game_object().position().y < 4.0f; ++i) frames(1);
    settle();
    frames(60);
    ASSERT_LT(cat().game_object().local_scale().y, 0.0f);
    constexpr float kHudStrip = 5.0f;  // 200 px of 720: the top bars and the pause button
    EXPECT_GE(view_top() - 6.0f, kHudStrip) << "the ceiling sits under the HUD";
    EXPECT_LE(view_top() - 6.0f, 7.5f) << "and not so low that the way ahead is off screen";
    EXPECT_GT(cat().game_object().position().y - 1.0f, view_bottom());
}

TEST_F(SceneTest, APitIsDarkRightUpToTheGroundsTopEdge) {
    // A shade that starts below the ground's top lets the meadow show through the top of a
    // pit, and a pit then reads as a dip.
    load("f1");
    const engine::GameObject* shade = game->world().find("PitShade");
    ASSERT_NE(shade, nullptr);
    const auto* sprite = shade->get_component<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    const float top = shade->position().y + sprite->size.y * shade->local_scale().y * 0.5f;
    EXPECT_NEAR(top, 0.0f, 0.05f) << "the level's ground top is y = 0";
    EXPECT_LT(sprite->color.r + sprite->color.g + sprite->color.b, 0.6f) << "dark";
}

TEST_F(SceneTest, FallsFlowDownAndStopWithTheGame) {
    load("f1");
    game::Waterfall* fall = nullptr;
    for (engine::GameObject* root : game->world().roots()) {
        if (fall == nullptr) fall = root->get_component_in_children<game::Waterfall>(true);
    }
    ASSERT_NE(fall, nullptr) << "the level's waterfalls flow";
    auto* sprite = fall->game_object().get_component<engine::SpriteRenderer>();
    const float before = sprite->uvOffset.y;
    frames(10);  // 0.2 s
    float moved = sprite->uvOffset.y - before;
    if (moved < 0.0f) moved += 1.0f;  // kept within one texture
    EXPECT_NEAR(moved, fall->speed * 0.2f, 1e-3f);
    EXPECT_GT(fall->speed, 0.0f) << "a growing offset carries the picture down";
    game->world().clock().set_time_scale(0.0f);
    const float paused = sprite->uvOffset.y;
    frames(10);
    EXPECT_EQ(sprite->uvOffset.y, paused);
}

TEST_F(SceneTest, EveryFallPoursFromARockOverItsTopEdgeWithNothingToStandOn) {
    // A fall that stops flat in the air reads as a block to land on: each one has a drawn
    // source over its top edge, and neither has a collider.
    for (const char* level : {"f2", "l3"}) {
        SCOPED_TRACE(level);
        load(level);
        std::vector<game::Waterfall*> falls;
        for (engine::GameObject* root : game->world().roots()) root->get_components_in_children(falls, true);
        ASSERT_FALSE(falls.empty());
        for (const game::Waterfall* f : falls) {
            const engine::GameObject& fall = f->game_object();
            SCOPED_TRACE(fall.name());
            const engine::GameObject* source = fall.find_child("Source");
            ASSERT_NE(source, nullptr);
            const auto* water = fall.get_component<engine::SpriteRenderer>();
            const auto* rock = source->get_component<engine::SpriteRenderer>();
            ASSERT_NE(rock, nullptr);
            EXPECT_NE(game->renderer().find_texture(rock->sprite.str()), engine::kNoTexture) << rock->sprite.str();
            const float top = fall.position().y + water->size.y * 0.5f;
            const float rock_bottom = source->position().y - rock->size.y * 0.5f;
            EXPECT_LT(rock_bottom, top) << "the rock covers the fall's top edge";
            EXPECT_GT(source->position().y, top);
            EXPECT_GT(rock->size.x, water->size.x);
            EXPECT_GT(std::pair(rock->sortingLayer, rock->order), std::pair(water->sortingLayer, water->order)) << "drawn over it";
            EXPECT_LT(rock->sortingLayer, 10) << "behind the cat";
            std::vector<engine::Collider2D*> colliders;
            fall.get_components_in_children(colliders, true);
            EXPECT_TRUE(colliders.empty());
        }
    }
}

}  // namespace
}  // namespace scenario
