// Screen entry animations: elements popping in one after another, and the spinning star
// that flashes with a chime.
#include "engine/audio/null_mixer.h"
#include "results/animations/lc_star_effect.h"
#include "results/animations/new_tween_manager.h"
#include "results_fixture.h"

namespace scenario {
namespace {

class AnimationsTest : public ResultsTest {
protected:
    /// A screen of three elements laid out at zero scale under the HUD canvas.
    game::NewTweenManager& popping_screen(float delay) {
        engine::GameObject* canvas = game->world().find("HUDCanvas");
        engine::GameObject* screen = game->world().create_object("Screen", canvas);
        screen->set_active(false);
        auto* m = screen->add_component<game::NewTweenManager>();
        m->TimeToDelay = delay;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* e = game->world().create_object("Element" + std::to_string(i), screen);
            e->set_local_scale({0.0f, 0.0f, 1.0f});
            m->TotalTweenObjects.push_back(e->ref());
        }
        return *m;
    }
    float scale_of(game::NewTweenManager& m, std::size_t i) { return m.TotalTweenObjects[i]->local_scale().x; }
    int chimes() {
        int n = 0;
        for (const auto& e : dynamic_cast<engine::NullMixer&>(game->mixer()).history()) n += e.clip == "LCWinDing" ? 1 : 0;
        return n;
    }
};

TEST_F(AnimationsTest, ElementsPopInOneAfterAnotherEachTimeTheScreenShows) {
    for (const float delay : {0.0f, 0.4f}) {
        SCOPED_TRACE(delay);
        open();
        game::NewTweenManager& m = popping_screen(delay);
        m.game_object().set_active(true);
        // Element i starts at delay + 0.12 (i + 1) + 0.5 s and is full size 0.25 s later.
        seconds(delay + 0.6f);
        EXPECT_EQ(scale_of(m, 0), 0.0f);
        seconds(0.04f);
        EXPECT_GT(scale_of(m, 0), 0.0f);
        EXPECT_EQ(scale_of(m, 2), 0.0f);
        seconds(0.44f);  // delay + 1.08
        EXPECT_LT(scale_of(m, 2), 1.0f);
        seconds(0.06f);  // delay + 1.14
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scale_of(m, i), 1.0f) << i;

        // Shown again: the sequence replays towards the same end, so nothing moves.
        m.game_object().set_active(false);
        m.game_object().set_active(true);
        seconds(delay + 1.2f);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scale_of(m, i), 1.0f) << i;
    }
}

TEST_F(AnimationsTest, AnUnknownEaseFallsBackToLinearWithOneLine) {
    open();
    game::NewTweenManager& m = popping_screen(0.0f);
    m.mType = "Wobbly";
    engine::log::Capture log;
    m.game_object().set_active(true);
    seconds(1.2f);
    EXPECT_TRUE(log.contains("unknown ease \"Wobbly\""));
    EXPECT_FLOAT_EQ(scale_of(m, 2), 1.0f);
}

TEST_F(AnimationsTest, TheStarSpinsItsSpeedEachSixtiethOfASecondAndFlashesOnlyWhenSlow) {
    struct Case {
        float speed;
        bool flashes;
    };
    for (const Case& c : {Case{1.0f, true}, Case{2.5f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.speed);
        open();
        cat().set_enabled(false);  // no finish (and its own star) during the test
        engine::GameObject* star = game->world().create_object("Star", game->world().find("HUDCanvas"));
        star->set_active(false);
        auto* img = star->add_component<engine::UiImage>();
        img->set_enabled(false);
        star->add_component<game::LcStarEffect>()->Speed = c.speed;
        star->set_active(true);
        frames(10);  // 0.2 s: twelve sixtieths
        EXPECT_NEAR(star->local().rotation.z, 12.0f * c.speed, 1e-3f) << "Speed degrees per 1/60 s, whatever the frame time";
        if (!c.flashes) {
            seconds(7.0f);
            EXPECT_FALSE(img->enabled());
            EXPECT_EQ(chimes(), 0);
            continue;
        }
        // First flash after Speed seconds, for 1 s, then one every 3 s.
        seconds(c.speed - 0.24f);
        EXPECT_FALSE(img->enabled());
        seconds(0.1f);
        EXPECT_TRUE(img->enabled());
        EXPECT_EQ(chimes(), 1);
        seconds(1.0f);
        EXPECT_FALSE(img->enabled());
        seconds(2.0f);
        EXPECT_TRUE(img->enabled());
        EXPECT_EQ(chimes(), 2);
    }
}

TEST_F(AnimationsTest, TheScreensButtonsAreFullSizeSoonAfterTheyOpen) {
    open();
    complete();
    seconds(1.4f);
    for (const char* b : {"Lc/Panel/Star", "Lc/Panel/WatchVideo", "Lc/Panel/Home", "Lc/Panel/Retry", "Lc/Panel/Next"}) {
        EXPECT_FLOAT_EQ(at(b).local_scale().x, 1.0f) << b;
    }
    hud().Lf->set_active(true);
    seconds(1.4f);
    for (const char* b : {"Lf/Panel/WatchVideo", "Lf/Panel/Home", "Lf/Panel/Back", "Lf/Panel/Retry"}) {
        EXPECT_FLOAT_EQ(at(b).local_scale().x, 1.0f) << b;
    }
}

}  // namespace
}  // namespace scenario
