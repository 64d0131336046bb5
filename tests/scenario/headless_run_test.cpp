// Headless runs replay exactly, and bad scene data never takes the game down.
#include "content/content.h"
#include "engine/base/log.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "scenario_fixture.h"

#include <filesystem>
#include <fstream>

namespace scenario {
namespace {

// Plays a script from the boot of f1 for a fixed number of frames and returns the final report.
// Each call builds its own game, so nothing carries over from one run to the next.
nlohmann::json replay(const std::string& script_text, int frames) {
    app::GameConfig cfg;
    app::Game game(std::move(cfg));
    std::string err;
    auto script = engine::InputScript::parse(script_text, err);
    EXPECT_TRUE(script) << err;
    game.set_input_script(std::move(*script));
    EXPECT_TRUE(game.boot("f1"));
    game.run_frames(static_cast<std::uint64_t>(frames));
    return game.report();
}

TEST(HeadlessRun, TwoRunsWithTheSameInputGiveTheSameReport) {
    // Each line is a frame number and an action. Touch and keyboard input are both used, so the
    // comparison covers both.
    const std::string script = "40 tap\n52 release\n100 key-down Space\n101 key-up Space\n170 tap\n171 release\n";
    const nlohmann::json a = replay(script, 400);
    const nlohmann::json b = replay(script, 400);
    // Compared as text, so any difference in any reported value fails the test, including the last
    // digit of a position.
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(a["scene"], "f1");
    EXPECT_EQ(a["frames"], 400);
    EXPECT_EQ(a["music"]["clip"], "BGForest");
    EXPECT_EQ(a["prefs"]["AIFINISHED"]["value"], "false");
    EXPECT_EQ(a["prefs"]["OneTimeFail"]["type"], "int");
    for (const char* k : {"position", "velocity", "IsGrounded", "IsReverseGravity", "IsRewind", "gravity_scale",
                          "scale_y", "animator"}) {
        EXPECT_TRUE(a["cat"].contains(k)) << k;
    }
    // Without this check, a game that ignored its script would also give two equal reports.
    EXPECT_NE(a.dump(), replay("", 400).dump()) << "the input matters";
}

// The test scenes stay out of what ships: the game does not find them, a test's game does.
// Without a sound device the sound service still gets every effect at its true length (a
// one-shot's end and a source's playing state hang on it), but no samples are made.
TEST(HeadlessRun, WithoutASoundDeviceEffectsHaveTheirRecipesShapeAndNoSamples) {
    app::Game game(app::GameConfig{});
    ASSERT_TRUE(game.boot("f1"));
    game.run_frames(5);
    int effects = 0;
    for (std::string_view n : game::clip_names()) {
        // Music is left out: the promise tested here is about effects only.
        if (game::clip_info(n)->kind == game::ClipKind::Music) continue;
        const std::string name(n);
        ++effects;
        // The first clip is what the running game holds, the second is rendered here in full from
        // the recipe. Length and channel count must agree although the first has no samples yet.
        const engine::ClipPtr clip = game.resources().get<engine::AudioClip>(name);
        const engine::ClipPtr made = game::render_clip(name);
        ASSERT_TRUE(clip && made) << name;
        EXPECT_EQ(clip->frames(), made->frames()) << name;
        EXPECT_EQ(clip->channels(), made->channels()) << name;
        EXPECT_TRUE(clip->is_deferred()) << name;
        // Has to come before anything calls sample() on the clip, since reading is what makes the
        // samples. Asking for its length and channels, as above, must not.
        EXPECT_FALSE(clip->ready()) << name << ": made without being read";
    }
    // Keeps the loop from passing with nothing checked, as it would if every clip were music or
    // the list were empty.
    EXPECT_GT(effects, 0);
    // Read, a clip is the recipe's own sound.
    const engine::ClipPtr coin = game.resources().get<engine::AudioClip>("Collectable");
    const engine::ClipPtr made = game::render_clip("Collectable");
    ASSERT_EQ(coin->frames(), made->frames());
    // Every 997th frame of the first channel is enough to compare the two sounds; a clip of 44100
    // frames would take 45 comparisons.
    for (std::size_t f = 0; f < made->frames(); f += 997) EXPECT_EQ(coin->sample(f, 0), made->sample(f, 0)) << f;
}

TEST(HeadlessRun, TheGameFindsOnlyItsOwnScenesAndTestsFindTheirsToo) {
    for (const auto& e : std::filesystem::directory_iterator(app::Game::default_assets_dir() + "/scenes")) {
        // rfind() with position 0 can match only at the very start, so this tests for the prefix:
        // it gives 0 for a name that begins with test_.
        EXPECT_NE(e.path().filename().string().rfind("test_", 0), 0u) << e.path() << " ships with the game";
    }
    {
        app::Game shipped(app::GameConfig{});
        EXPECT_FALSE(shipped.scenes().exists("test_flat"));
        EXPECT_TRUE(shipped.scenes().exists("f1"));
    }
    app::Game tested(test_config());
    EXPECT_TRUE(tested.scenes().exists("test_flat"));
    // Written with a capital on purpose: this spelling has to be found as well as the f1 used
    // elsewhere.
    EXPECT_TRUE(tested.scenes().exists("F1")) << "the game's own scenes still come first";
}

TEST(HeadlessRun, TheFirstLevelCanBeFinishedWithItsSolutionWithoutAFall) {
    app::Game game(app::GameConfig{});
    std::string err;
    auto script = engine::InputScript::load(game.assets_dir() + "/scenes/f1.solution.txt", err);
    ASSERT_TRUE(script) << err;
    game.set_input_script(std::move(*script));
    ASSERT_TRUE(game.boot("f1"));
    const engine::GameObject* end = game.world().find("End");
    ASSERT_NE(end, nullptr);
    bool flipped = false;
    // Ends when the cat passes End or after 4200 frames, so a stuck cat cannot hang the test. The
    // loop alone does not tell which of the two happened; the position check after it does.
    for (int i = 0; i < 4200 && game::CatMovement::Instance(game.world())->game_object().position().x < end->position().x; ++i) {
        game.run_frames(1);
        // Remembered from any frame, because the cat need not still be upside down when it reaches
        // the end.
        flipped = flipped || game::CatMovement::Instance(game.world())->body()->gravity_scale() < 0.0f;
    }
    EXPECT_GE(game::CatMovement::Instance(game.world())->game_object().position().x, end->position().x);
    EXPECT_EQ(game::CatMovement::Instance(game.world())->deaths(), 0);
    EXPECT_TRUE(flipped) << "the ceiling run was taken upside down";
    const double seconds = game.world().clock().time();
    EXPECT_GT(seconds, 40.0);
    EXPECT_LT(seconds, 90.0);

    // One distance for the run: the HUD's last figure before the screen is the screen's,
    // and neither grows while the cat runs on behind it.
    const game::CatMovement& cat = *game::CatMovement::Instance(game.world());
    const game::InGameUIManager& hud = *game::InGameUIManager::Instamce(game.world());
    for (int i = 0; i < 600 && !cat.finished(); ++i) game.run_frames(1);
    ASSERT_TRUE(cat.finished());
    // A copy, since the cat reference stays live and the cat runs on. The later figures are
    // compared with this one.
    const float at_flag = cat.Distance;
    EXPECT_NEAR(at_flag, game.world().find_with_tag("LC")->position().x - cat.distanceRef.x, 2.0f) << "taken at the flag";
    std::string hud_before_screen;
    for (int i = 0; i < 120 && !hud.Lc->active_self(); ++i) {
        // Read before the frame runs, so when the loop ends the string holds the HUD's text from
        // just before the screen appeared.
        hud_before_screen = hud.DistanceText->text;
        game.run_frames(1);
    }
    ASSERT_TRUE(hud.Lc->active_self());
    // Gives the figures 120 more frames in which to grow. The screen and the HUD must still show
    // the earlier text, although the cat itself has moved on by more than 10 units.
    game.run_frames(120);
    const nlohmann::json report = game.report();
    EXPECT_EQ(hud_before_screen, game::whole_number_text(at_flag));
    EXPECT_EQ(report["results"]["level_complete"]["Distance"], hud_before_screen);
    EXPECT_EQ(report["hud"]["DistanceText"], hud_before_screen);
    EXPECT_GT(cat.game_object().position().x - cat.distanceRef.x, at_flag + 10.0f) << "it ran on";
}

// Plays the level's solution until the cat stands on a lift, then checks that the lift takes it
// along.
TEST(HeadlessRun, TheCatRidesTheLiftThroughItsGroundAnchor) {
    app::Game game(app::GameConfig{});
    std::string err;
    auto script = engine::InputScript::load(game.assets_dir() + "/scenes/f1.solution.txt", err);
    ASSERT_TRUE(script) << err;
    game.set_input_script(std::move(*script));
    ASSERT_TRUE(game.boot("f1"));
    game::CatMovement& cat = *game::CatMovement::Instance(game.world());
    bool rode = false;
    for (int i = 0; i < 4200 && !rode; ++i) {
        game.run_frames(1);
        // The platform root can be null, so it is checked before its RootedTo is read.
        const engine::GameObject* on = cat.NinjaPlatformRoot_ ? cat.NinjaPlatformRoot_->RootedTo.get() : nullptr;
        // Any object whose name begins with Mover counts as a lift. IsGrounded is required too, so
        // the check does not start while the cat is still in the air.
        if (on != nullptr && on->name().rfind("Mover", 0) == 0 && cat.IsGrounded) {
            rode = true;
            // The cat is parented to the anchor object and not to the lift itself, which is why
            // the loop looks for the lift through RootedTo.
            EXPECT_EQ(cat.game_object().parent(), cat.NinjaROOTOBJ.get());
            const float before = cat.game_object().position().y;
            game.run_frames(3);
            EXPECT_NE(cat.game_object().position().y, before) << "carried by the lift";
        }
    }
    EXPECT_TRUE(rode);
}

TEST(HeadlessRun, TheNullRendererRecordsTheCatAndTheThemeLayers) {
    app::Game game(app::GameConfig{});
    ASSERT_TRUE(game.boot("f1"));
    game.run_frames(90);
    const engine::Vec2 cat = game::CatMovement::Instance(game.world())->game_object().position().xy();
    bool cat_drawn = false;
    for (const engine::DrawRecord& r : game.renderer().last_frame()) {
        if (r.kind == engine::DrawKind::Sprite && r.texture.rfind("cat0_", 0) == 0) {  // the chosen cat, the first by default
            // Assigned and not combined with the earlier value, so if several cat0_ sprites are
            // drawn, the last one in the frame decides.
            cat_drawn = (r.world_center - cat).length() < 1.0f && r.on_screen() && r.layer == 10;
        }
    }
    EXPECT_TRUE(cat_drawn);
    const engine::DrawRecord* sky = game.renderer().find_drawn(engine::DrawKind::Sprite, "bg_forest_sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(game.renderer().last_frame().front().texture, "bg_forest_sky") << "the sky is drawn first";
}

TEST(HeadlessRun, ParallaxLayersCoverTheViewThroughTheZoomedOutEnterTransition) {
    app::Game game(app::GameConfig{});
    ASSERT_TRUE(game.boot("f1"));
    // Checked on each of the first 60 frames, because the zoomed-out view shows more of the scene
    // at the start and a gap at the edge could last only a few frames.
    for (int frame = 0; frame < 60; ++frame) {
        game.run_frames(1);
        for (const char* layer : {"bg_forest_far", "bg_forest_mid", "bg_forest_near"}) {
            const engine::DrawRecord* r = game.renderer().find_drawn(engine::DrawKind::Sprite, layer);
            ASSERT_NE(r, nullptr) << layer;
            // A layer covers the view when its left edge is at or before 0 and its right edge at
            // or beyond the reference width. Only the horizontal extent is checked.
            EXPECT_LE(r->screen.x, 0.0f) << layer << " at frame " << frame;
            EXPECT_GE(r->screen.right(), static_cast<float>(engine::kReferenceWidth)) << layer << " at frame " << frame;
        }
    }
}

TEST(HeadlessRun, BadInputScriptLinesAreRejectedWithTheirLineNumber) {
    std::string err;
    // The first line is valid and the second is not, so the message must count lines and not just
    // report a failure.
    EXPECT_FALSE(engine::InputScript::parse("10 tap\n11 jump\n", err));
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    EXPECT_FALSE(engine::InputScript::parse("x tap\n", err));
    EXPECT_FALSE(engine::InputScript::parse("3 key-down Banana\n", err));
    EXPECT_NE(err.find("Banana"), std::string::npos);
    // The forms that must be accepted: a comment, an empty line, a tap with and a release without
    // coordinates, and a click on a path.
    EXPECT_TRUE(engine::InputScript::parse("# comment\n\n5 tap 10 20\n6 release\n7 click A/B\n", err));
}

TEST(HeadlessRun, AMissingFirstSceneShowsTheErrorScreenWithAWayBack) {
    app::Game game(app::GameConfig{});
    // boot() reports the failure, but the game can still run: the frames that follow show the
    // error screen, and its Back button leads to f1.
    EXPECT_FALSE(game.boot("nosuch"));
    game.run_frames(2);
    EXPECT_NE(game.world().find("ErrorScreen"), nullptr);
    EXPECT_TRUE(game.renderer().text_on_screen("nosuch"));
    ASSERT_TRUE(game.ui()->click("ErrorScreen/Panel/Back"));
    game.run_frames(2);
    EXPECT_EQ(game.scenes().active_scene(), "f1");
}

/// Overlays over the running scene (there must never be more than one).
int error_overlays(app::Game& game) {
    // Looks at root objects only, so the overlay has to be a root to be counted. The ErrorScreen
    // shown after a failed boot has another name and is not included.
    int n = 0;
    for (const engine::GameObject* root : game.world().roots()) {
        n += root->name() == "ErrorOverlay" ? 1 : 0;
    }
    return n;
}

// A scratch copy of the game's assets that a test may break; gone with the object.
struct ScratchAssets {
    // The process id keeps test processes that run at the same time out of each other's copies.
    // Within one process the name is the same each time, so only one of these may exist at once.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("catrun_assets_" + std::to_string(::getpid()));
    ScratchAssets() {
        // Clears what an earlier process with the same id may have left, because the copy below
        // does not overwrite and would fail on files that exist.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(app::Game::default_assets_dir(), dir, std::filesystem::copy_options::recursive);
    }
    // Tests declare this before their game, so the game is destroyed first and the files outlive
    // it.
    ~ScratchAssets() { std::filesystem::remove_all(dir); }
};

TEST(HeadlessRun, ABrokenSceneWhilePlayingKeepsTheRunningScene) {
    ScratchAssets scratch;
    const std::filesystem::path& dir = scratch.dir;
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the game boots. The mistake is the text "high" where JumpForce needs a number.
    std::ofstream(dir / "scenes" / "broken.json")
        << R"({"format": 1, "objects": [{"name": "Cat", "components": [{"type": "CatMovement", "JumpForce": "high"}]}]})";
    app::GameConfig cfg;
    cfg.assets_dir = dir.string();
    app::Game game(std::move(cfg));
    ASSERT_TRUE(game.boot("f1"));
    game.run_frames(10);
    // The pointer and the object count are kept to show at the end that the same scene went on,
    // not a reloaded one.
    game::CatMovement* cat = game::CatMovement::Instance(game.world());
    const std::size_t objects = game.world().object_count();
    // Started after the boot, so the single line expected below can come only from the failed
    // load.
    engine::log::Capture cap;
    // The load is accepted because the scene exists; its data turns out to be bad only in the
    // frames that follow. An unknown name, as further down, is refused at once with false.
    EXPECT_TRUE(game.scenes().load("broken"));
    game.run_frames(2);
    EXPECT_EQ(game.scenes().active_scene(), "f1");
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].find("scene 'broken.json': object 'Cat', component 'CatMovement', field 'JumpForce'"),
              std::string::npos)
        << cap.lines()[0];
    EXPECT_EQ(game::CatMovement::Instance(game.world()), cat);

    // The overlay names the scene and the cause, and the scene waits behind it.
    ASSERT_EQ(error_overlays(game), 1);
    EXPECT_TRUE(game.renderer().text_on_screen("'broken' has a mistake in its data"));
    EXPECT_TRUE(game.renderer().text_on_screen("field 'JumpForce'"));
    EXPECT_EQ(game.world().clock().time_scale(), 0.0f);
    const engine::Vec3 held = cat->game_object().position();
    const double time = game.world().clock().time();
    game.run_frames(20);
    EXPECT_EQ(cat->game_object().position(), held);
    EXPECT_EQ(game.world().clock().time(), time);
    ASSERT_TRUE(game.ui()->locate("PauseButton"));
    // The button is still there to be located, but the click must not reach it, or the player
    // could open the pause menu behind the overlay.
    EXPECT_FALSE(game.ui()->click("PauseButton")) << "the veil covers the HUD";

    // A second failure rewrites the one overlay.
    EXPECT_FALSE(game.scenes().load("nosuch"));
    game.run_frames(1);
    EXPECT_EQ(error_overlays(game), 1);
    EXPECT_TRUE(game.renderer().text_on_screen("There is no screen called 'nosuch'"));
    EXPECT_FALSE(game.renderer().text_on_screen("'broken'"));

    // Back: the overlay goes, the same scene runs on at full speed.
    ASSERT_TRUE(game.ui()->click("ErrorOverlay/Panel/Back"));
    game.run_frames(5);
    EXPECT_EQ(error_overlays(game), 0);
    EXPECT_EQ(game.world().clock().time_scale(), 1.0f);
    EXPECT_EQ(game.scenes().active_scene(), "f1");
    EXPECT_EQ(game::CatMovement::Instance(game.world()), cat);
    EXPECT_NE(cat->game_object().position(), held);
    EXPECT_GT(game.world().clock().time(), time);
    // The count is the same as before the failure, so the overlay's own objects are gone too.
    EXPECT_EQ(game.world().object_count(), objects) << "nothing of the scene was lost or left behind";
}

TEST(HeadlessRun, HomeFromThePauseMenuThatCannotLoadLeavesTheLevelPaused) {
    ScratchAssets scratch;
    // Takes away the scene that Home leads to, so the click from the pause menu ends in the error
    // overlay.
    std::filesystem::remove(scratch.dir / "scenes" / "MainMenu.json");
    app::GameConfig cfg;
    cfg.assets_dir = scratch.dir.string();
    app::Game game(std::move(cfg));
    ASSERT_TRUE(game.boot("f1"));
    game.run_frames(10);
    ASSERT_TRUE(game.ui()->click("PauseButton"));
    game.run_frames(1);
    ASSERT_TRUE(game.ui()->click("PausePage/Panel/Home"));
    game.run_frames(2);
    ASSERT_EQ(error_overlays(game), 1);
    ASSERT_TRUE(game.ui()->click("ErrorOverlay/Panel/Back"));
    game.run_frames(5);
    EXPECT_EQ(error_overlays(game), 0);
    EXPECT_EQ(game.scenes().active_scene(), "f1");
    // The time scale was already 0 when the overlay came up, so Back must restore 0. Setting it to
    // 1 here would let the level run behind its open pause menu.
    EXPECT_EQ(game.world().clock().time_scale(), 0.0f) << "the level stays paused under its pause menu";
    EXPECT_TRUE(game.ui()->locate("PausePage/Panel/Resume"));
}

TEST(HeadlessRun, TheErrorOverlayGivesBackTheTimeScaleItFound) {
    app::Game game(app::GameConfig{});
    ASSERT_TRUE(game.boot("f1"));
    game.run_frames(10);
    // Slowed (as under a finish), then paused by the overlay, then slowed again after Back.
    game.world().clock().set_time_scale(0.5f);
    EXPECT_FALSE(game.scenes().load("nosuch"));
    game.run_frames(2);
    ASSERT_EQ(error_overlays(game), 1);
    EXPECT_TRUE(game.renderer().text_on_screen("nosuch"));
    // The overlay stops the clock whatever the scale was, so the 0.5 seen after Back can only be
    // the value it remembered.
    EXPECT_EQ(game.world().clock().time_scale(), 0.0f);
    ASSERT_TRUE(game.ui()->click("ErrorOverlay/Panel/Back"));
    game.run_frames(1);
    EXPECT_EQ(error_overlays(game), 0);
    EXPECT_EQ(game.world().clock().time_scale(), 0.5f);

    // An overlay that goes away with its scene (a later load that works) does not leave the
    // next scene frozen.
    game.world().clock().set_time_scale(1.0f);
    EXPECT_FALSE(game.scenes().load("nosuch"));
    game.run_frames(1);
    ASSERT_EQ(error_overlays(game), 1);
    // The overlay is never closed by its button here. It disappears with the old scene, and the
    // new one must start at scale 1, not at the overlay's 0.
    ASSERT_TRUE(game.scenes().load("f1"));
    game.run_frames(1);
    EXPECT_EQ(error_overlays(game), 0);
    EXPECT_EQ(game.world().clock().time_scale(), 1.0f);
    // Two entries, the boot and this load: the two failed attempts are not logged as loaded.
    EXPECT_EQ(game.scenes().loaded_log().size(), 2u);
}

}  // namespace
}  // namespace scenario

TEST(HeadlessRun, AScriptRecordedWhileItPlaysReadsBackTheSame) {
    std::string err;
    auto script = engine::InputScript::parse("5 tap\n9 release 10 20\n", err);
    ASSERT_TRUE(script) << err;
    engine::ScriptEvent click;
    click.frame = 12;
    click.kind = engine::ScriptEvent::Kind::Click;
    click.path = "LevelSelPage/Forest/Play";
    EXPECT_TRUE(script->append(click));
    // Frame 3 lies before the last recorded event at frame 12, so the append must be refused and
    // leave the script as it was, which the text below confirms.
    engine::ScriptEvent late = click;
    late.frame = 3;
    EXPECT_FALSE(script->append(late)) << "events go in frame order";
    engine::ScriptEvent key;
    // The same frame as the click. Equal frames are allowed, and the events keep the order in
    // which they were appended.
    key.frame = 12;
    key.kind = engine::ScriptEvent::Kind::KeyDown;
    key.key = engine::Key::Space;
    EXPECT_TRUE(script->append(key));
    const std::string text = script->to_text();
    EXPECT_EQ(text, "5 tap\n9 release 10 20\n12 click LevelSelPage/Forest/Play\n12 key-down Space\n");
    // Parsing the text and writing it again must give the same text, so nothing is lost on the
    // way, neither the coordinates, nor the click path, nor the order within frame 12.
    auto again = engine::InputScript::parse(text, err);
    ASSERT_TRUE(again) << err;
    EXPECT_EQ(again->to_text(), text);
}
