// What the cat meets through contacts: pickups, checkpoints, enemies, kill zones, jump pads,
// doors and the finish.
#include "engine/base/log.h"
#include "engine/graphics/animator.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/particle_emitter.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "persistence/persistence.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

using engine::GameObject;
using engine::Vec3;

// Runs the cat into the objects of small test scenes and checks what each contact changes:
// counters, stored preferences, HUD texts, active objects and the body's type. Tests step with
// run_to or run_until up to a place or a condition instead of counting frames. Both helpers stop
// silently at their frame limit, so a test has to check the condition itself before it builds on
// it. A death without credit disables the cat and makes its body kinematic; the derived DeathTest
// takes it on through the revive panel and the rewind.
class ContactsTest : public SceneTest {
protected:
    // Gives null when no object has this path, which is how the key test sees that the key is
    // gone.
    GameObject* find(const char* path) { return game->world().find(path); }
    float cat_x() { return cat().game_object().position().x; }
    /// Runs until the cat's x passes `x` (at most n frames).
    void run_to(float x, int n = 600) {
        for (int i = 0; i < n && cat_x() < x; ++i) frames(1);
    }
    // The condition is checked before each frame, so one that already holds costs no frame. It may
    // also gather values as it goes, as the jump pad test does with the highest point.
    void run_until(const std::function<bool()>& done, int n = 600) {
        for (int i = 0; i < n && !done(); ++i) frames(1);
    }
    // Needs a loaded scene that has a HUD, because the result is dereferenced at once.
    game::InGameUIManager& hud() { return *game::InGameUIManager::Instamce(game->world()); }
    // An empty reference counts as not shown, so callers need no check of their own.
    static bool shown(const engine::Ref<GameObject>& o) { return o && o->active_in_hierarchy(); }
};

TEST_F(ContactsTest, EachCoinCountsOnceEvenWhenTwoAreTakenInOneStep) {
    load("test_pickups");
    run_to(11.0f);
    EXPECT_EQ(cat().Coins, 2) << "the two overlapping coins at x 10 are two events";
    EXPECT_EQ(hud().GemsText->text, "2");
    run_to(31.0f);
    EXPECT_EQ(cat().Coins, 8);
    EXPECT_EQ(hud().GemsText->text, "8");
    EXPECT_TRUE(game->world().find_all_with_tag("Coin").empty()) << "picked-up coins are destroyed";
    const auto& destroyed = game->world().destroyed_log();
    // A result of 0 from find means the path begins with "Coins/Coin". Expecting exactly 8 entries
    // also rules out a coin that is logged as destroyed twice.
    EXPECT_EQ(std::count_if(destroyed.begin(), destroyed.end(), [](const std::string& p) { return p.find("Coins/Coin") == 0; }), 8);
}

TEST_F(ContactsTest, ADiamondIsBankedAtPickupEvenIfTheLevelIsThenLost) {
    load("test_pickups");
    run_to(41.0f);
    EXPECT_EQ(hud().diamond, 1);
    EXPECT_EQ(game->prefs().get_int(game::keys::DIAMOND), 1);
    // The diamond was stored when it was picked up, not at the end of the level, so the death that
    // follows must leave the stored 1 unchanged.
    cat().NinjaDies();  // no credit: frozen, revive screen
    run_until([&] { return shown(hud().SaveMe); }, 50);
    EXPECT_TRUE(shown(hud().SaveMe));
    EXPECT_EQ(game->prefs().get_int(game::keys::DIAMOND), 1);
}

TEST_F(ContactsTest, AKeyStopsTheCameraForTheRestOfTheLevel) {
    load("test_pickups");
    run_to(61.0f);
    EXPECT_EQ(find("Keys/Key"), nullptr);
    const engine::CameraRig2D* rig = find("Main Camera")->get_component<engine::CameraRig2D>();
    EXPECT_FALSE(rig->enabled());
    const float cam_x = find("Main Camera")->position().x;
    frames(30);
    // An exact comparison is right here: a camera that has stopped keeps the same x to the last
    // bit, while a slow drift would show.
    EXPECT_EQ(find("Main Camera")->position().x, cam_x);
}

TEST_F(ContactsTest, FinishOpensLevelCompleteAfterOneSecondOrLevelFailedAtOnceWhenTheBotWon) {
    for (const bool bot_won : {false, true}) {
        SCOPED_TRACE(bot_won ? "bot won" : "cat first");
        load("test_pickups");
        frames(1);  // the cat's start-up writes "false"
        // Has to come after the first frame, or the cat's start-up would overwrite it and the
        // level would end as a win.
        if (bot_won) game->prefs().set_string(game::keys::AIFINISHED, game::AiFinished::True);
        const auto* picture = cat().game_object().find_child("Visual/Sprite")->get_component<engine::SpriteRenderer>();
        const GameObject& shadow = *cat().game_object().find_child("Shadow");
        run_until([&] { return cat().finished(); }, 800);
        ASSERT_TRUE(cat().finished());
        const float flag_x = cat_x();
        // Checked on the frame of the finish itself: the failed screen opens without delay, while
        // the complete screen must still be closed in both cases.
        EXPECT_EQ(shown(hud().Lf), bot_won);
        EXPECT_FALSE(shown(hud().Lc));
        // Up to the screen the player sees the cat run on through the flag, drawn and shadowed.
        for (int f = 0; f < 49; ++f) {
            frames(1);
            ASSERT_TRUE(picture->enabled() && picture->game_object().active_in_hierarchy()) << "frame " << f;
            ASSERT_TRUE(shadow.active_in_hierarchy()) << "frame " << f;
        }
        EXPECT_FALSE(shown(hud().Lc));
        if (!bot_won) EXPECT_GT(cat_x(), flag_x + 5.0f) << "it ran on past the flag";
        // The 49 frames above last 0.98 s and these two bring it to 1.02 s, so the one-second
        // delay is held from both sides.
        frames(2);
        EXPECT_EQ(shown(hud().Lc), !bot_won);
        // The level-complete screen replaces the HUD, while the level-failed screen leaves it
        // showing.
        EXPECT_EQ(shown(hud().Hud), bot_won);
        EXPECT_TRUE(cat().enabled()) << "the cat keeps running behind the screen";
        EXPECT_TRUE(picture->enabled());
        GameObject& screen = bot_won ? *hud().Lf : *hud().Lc;
        EXPECT_EQ(screen.find_child("Panel/Coins/Value")->get_component<engine::UiText>()->text, "8");
        EXPECT_EQ(screen.find_child("Panel/Diamonds/Value")->get_component<engine::UiText>()->text, "1");
    }
}

TEST(HudFigures, WholeNumbersRoundHalvesToEvenAndKeepTheirSign) {
    struct Case {
        double value;
        const char* text;
    };
    // Values halfway go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Adding a half and
    // cutting off the rest would turn 2.5 into 3, so the first case tells the two methods apart.
    for (const Case& c : {Case{2.5, "2"}, Case{3.5, "4"}, Case{2.49, "2"}, Case{12.0, "12"}, Case{-2.5, "-2"},
                          Case{-3.2, "-3"}, Case{0.4, "0"}}) {
        EXPECT_EQ(game::whole_number_text(c.value), c.text) << c.value;
    }
}

TEST_F(ContactsTest, TheHudShowsTheCatsRunFiguresOnTheFrameTheyChange) {
    load("test_pickups");
    // Frame by frame: a HUD a frame behind the cat (or ahead of its update) shows here.
    for (int f = 0; f < 160; ++f) {
        frames(1);
        ASSERT_EQ(hud().TimeText->text, game::whole_number_text(cat().traveltime)) << "frame " << f;
        ASSERT_EQ(hud().DistanceText->text, game::whole_number_text(cat().Distance)) << "frame " << f;
        // Compared only from the first coin on, so the test asks nothing of the text shown before
        // that.
        if (cat().Coins > 0) ASSERT_EQ(hud().GemsText->text, std::to_string(cat().Coins)) << "frame " << f;
        ASSERT_EQ(hud().catslider->value, cat().progress) << "frame " << f;
    }
    EXPECT_GT(cat().Coins, 0) << "the run passed its first fish";
    EXPECT_GT(cat().playerdistance, 0.0f) << "measured 0.5 s after the start";
    // Progress is the cat's x divided by the measured length of the track: x 30 on a track of 120
    // gives 0.25.
    EXPECT_FLOAT_EQ(hud().catslider->value, cat_x() / cat().playerdistance);
    // The gap of 3.4 is wide enough that one frame of running leaves the distance well below -0.5,
    // so it does not round to zero and the text keeps its minus sign.
    cat().distanceRef.x = cat_x() + 3.4f;  // a start ahead of the cat: the distance is negative
    frames(1);
    EXPECT_EQ(hud().DistanceText->text.front(), '-');
}

class DeathTest : public ContactsTest {
protected:
    /// Kills the cat at the enemy (x 40) and taps the revive, which (costing an
    /// interstitial) carries it back 1 s later.
    void die_and_revive() {
        // Read first, so that the helper counts one more death from wherever the cat stands and
        // can be called twice in one test.
        const int before = cat().deaths();
        run_until([&] { return cat().deaths() > before; });
        ASSERT_EQ(cat().deaths(), before + 1);
        run_until([&] { return shown(hud().SaveMe); }, 60);
        EXPECT_TRUE(shown(hud().SaveMe));
        EXPECT_FALSE(cat().enabled());
        EXPECT_EQ(body().body_type(), engine::BodyType::Kinematic);
        game->prefs().set_int(game::keys::AD, 1);
        ASSERT_TRUE(hud().SaveMe->find_child("Panel/Revive")->get_component<engine::Button>()->click());
        run_until([&] { return cat().IsRewind; }, 400);  // the stand-in ad stops the game clock a while
        ASSERT_TRUE(cat().IsRewind);
        EXPECT_FALSE(shown(hud().SaveMe));
        EXPECT_EQ(cat().NumberOfLives, 0) << "the credit is used";
        // The rewind takes 1 s, or 50 frames; 80 leaves a margin. Afterwards the cat is running
        // again and can meet the next object.
        run_until([&] { return !cat().IsRewind; }, 80);
    }
};

TEST_F(DeathTest, ADeathFlashesTumblesAndShakesTheViewBeforeTheRevivePanelOpens) {
    load("test_checkpoint");
    find("Checkpoints")->children()[0]->set_active(false);
    GameObject& sprite = *cat().game_object().find_child("Visual/Sprite");
    const auto* picture = sprite.get_component<engine::SpriteRenderer>();
    // A copy taken before the death, used both to notice the flash and to check that the colour is
    // restored.
    const engine::Color look = picture->color;
    const engine::CameraRig2D& rig = *find("Main Camera")->get_component<engine::CameraRig2D>();
    run_until([&] { return cat().deaths() > 0; });
    ASSERT_EQ(cat().deaths(), 1);
    EXPECT_GE(cat().Particles_DeathBoom->emitted(), 50u) << "the death burst";
    const Vec3 at = cat().game_object().position();
    bool flashed = false, tumbled = false, shook = false;
    int frames_to_panel = 0;
    // Each effect may show on different frames, so the three flags remember whether it was seen at
    // all, while the asserts in the loop must hold on every frame until the panel opens.
    for (; frames_to_panel < 100 && !shown(hud().SaveMe); ++frames_to_panel) {
        ASSERT_FALSE(cat().enabled());
        ASSERT_FALSE(cat().circle()->enabled()) << "nothing touches the cat while it reacts";
        ASSERT_EQ(cat().game_object().position(), at) << "frozen where it died";
        flashed = flashed || !(picture->color == look);
        tumbled = tumbled || std::abs(sprite.local().rotation.z) > 90.0f;
        shook = shook || rig.shake_offset().length() > 0.05f;
        frames(1);
    }
    // Each frame is 0.02 s, so the limits of 0.5 and 0.7 s correspond to 25 and 35 frames.
    const double seconds = frames_to_panel * 0.02;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 0.7);
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(tumbled);
    EXPECT_TRUE(shook);
    EXPECT_TRUE(picture->color == look) << "the panel shows the cat as it was";
    EXPECT_EQ(sprite.local().rotation.z, 0.0f);
    EXPECT_EQ(rig.shake_offset().length(), 0.0f) << "the view has settled";
    // The panel's revive works as before and brings the cat back upright.
    game->prefs().set_int(game::keys::AD, 1);
    ASSERT_TRUE(hud().SaveMe->find_child("Panel/Revive")->get_component<engine::Button>()->click());
    run_until([&] { return cat().IsRewind; }, 400);
    EXPECT_TRUE(cat().IsRewind);
    EXPECT_EQ(cat().NumberOfLives, 0);
}

TEST_F(DeathTest, ReviveReturnsToTheStartOrToTheNewestCheckpoint) {
    for (const bool checkpoint : {false, true}) {
        SCOPED_TRACE(checkpoint ? "after the checkpoint" : "no checkpoint");
        load("test_checkpoint");
        GameObject* flag_holder = find("Checkpoints")->children()[0];
        // With the flag's holder inactive the cat passes without touching it, so the revive has
        // only the start to return to.
        if (!checkpoint) flag_holder->set_active(false);
        const float start_x = cat().pos.x;
        die_and_revive();
        if (checkpoint) {
            ASSERT_TRUE(cat().ActiveCheckpoint);
            EXPECT_EQ(cat().ActiveCheckpoint.get(), flag_holder);
            EXPECT_NEAR(cat_x(), flag_holder->position().x, 0.5f);
            EXPECT_FALSE(flag_holder->find_child("RedFlag")->active_self());
            EXPECT_TRUE(flag_holder->find_child("GreenFlag")->active_self());
        } else {
            EXPECT_NEAR(cat_x(), start_x, 0.5f);
        }
        EXPECT_EQ(cat().Coins, 0);
    }
}

TEST_F(DeathTest, AfterAReviveTheNextDeathOpensTheReviveScreenAgain) {
    load("test_checkpoint");
    // The revive uses up the credit it gave, leaving NumberOfLives at 0. The second death
    // therefore freezes the cat and needs the panel again.
    die_and_revive();
    // The enemy is a trigger and still there: the cat meets it again.
    die_and_revive();
    EXPECT_EQ(cat().deaths(), 2);
}

TEST_F(DeathTest, KillZoneKillsThePlayerOnContact) {
    load("test_checkpoint");
    // The enemy at x 40 would otherwise kill the cat before it reaches the kill zone near x 60.
    find("Enemy")->set_active(false);
    run_until([&] { return cat().deaths() > 0; });
    EXPECT_EQ(cat().deaths(), 1);
    EXPECT_NEAR(cat_x(), 60.0f, 2.0f);
}

TEST_F(ContactsTest, JumpPadLaunchesAGroundedCat) {
    load("test_jump_pad");
    float top = 0.0f;
    run_until([&] {
        // The peak lies somewhere in the middle of the run, so the height is recorded at each
        // check and not read at the end.
        top = std::max(top, cat().game_object().position().y);
        return cat_x() > 30.0f;
    });
    EXPECT_GT(top, 8.0f) << "far above a plain jump";
}

TEST_F(ContactsTest, DoorCarriesTheCatOntoItsExitOrLetsItGoEarlyBelowFullSpeed) {
    load("test_door");
    GameObject& door = *find("Doors")->children()[0];
    // The children of Doors come in pairs, a door followed by its exit: 0 and 1 here, 2 and 3 for
    // the slow door. Changing their order in the scene breaks this test.
    const Vec3 exit = find("Doors")->children()[1]->position();
    run_until([&] { return !cat().enabled(); });
    ASSERT_FALSE(cat().enabled());
    EXPECT_FALSE(cat().circle()->enabled());
    EXPECT_EQ(body().body_type(), engine::BodyType::Kinematic);
    // It rides through the earth between the doors: drawn behind the ground (layer 0).
    const auto* picture = cat().game_object().find_child("Visual/Sprite")->get_component<engine::SpriteRenderer>();
    const auto* shadow = cat().game_object().find_child("Shadow")->get_component<engine::SpriteRenderer>();
    const int own_layer = 10;
    EXPECT_LT(picture->sortingLayer, 0);
    EXPECT_LT(shadow->sortingLayer, 0);
    int ride = 0;
    Vec3 last;
    while (!cat().enabled() && ride < 200) {
        // Taken before the frame is stepped, so after the loop it holds the last place on the
        // ride; by then the released cat may already have run on.
        last = cat().game_object().position();
        frames(1);
        ++ride;
    }
    // A ride of 1 s at 0.02 s a frame makes 50 frames, with one to spare for where the start and
    // the end fall.
    EXPECT_NEAR(ride, 50, 1) << "journeyTime 1 s";
    EXPECT_NEAR(last.x, exit.x, 1e-3f);
    EXPECT_NEAR(last.y, exit.y, 1e-3f);
    EXPECT_TRUE(cat().circle()->enabled());
    EXPECT_EQ(body().body_type(), engine::BodyType::Dynamic);
    EXPECT_FALSE(door.get_component<game::DoorIn>()->IsRewind);
    EXPECT_EQ(picture->sortingLayer, own_layer) << "in front again once out";
    EXPECT_EQ(shadow->sortingLayer, 9);

    // The second door has speed 0.5: let go at a quarter of the way.
    GameObject& slow = *find("Doors")->children()[2];
    const Vec3 slow_exit = find("Doors")->children()[3]->position();
    run_until([&] { return !cat().enabled(); }, 800);
    ASSERT_FALSE(cat().enabled());
    // Start of the worked-out quarter: if door and exit were 40 apart in x, the cat would be let
    // go 10 along, with 10 x 0.021 = 0.21 allowed either way.
    const Vec3 from = slow.position();
    // The counter carries on from the first ride's 50 or so, so the limit of 1000 leaves about 950
    // frames for this one.
    while (!cat().enabled() && ride < 1000) {
        last = cat().game_object().position();
        frames(1);
        ++ride;
    }
    // Within one frame's travel: the last placement comes from the frame the ride ends in.
    EXPECT_NEAR(last.x, from.x + (slow_exit.x - from.x) * 0.25f, (slow_exit.x - from.x) * 0.25f * 0.021f);
}

TEST_F(ContactsTest, ADoorRideHoldsThePictureAndItsLeftoverCallsLeaveADeadCatFrozen) {
    load("test_door");
    run_until([&] { return !cat().enabled(); });
    ASSERT_FALSE(cat().enabled());
    ASSERT_TRUE(cat().AnimatorController);
    EXPECT_FALSE(cat().AnimatorController->enabled()) << "the cat's own animator is the one switched off";
    const auto* picture = cat().game_object().find_child("Visual/Sprite")->get_component<engine::SpriteRenderer>();
    // A copy, not a reference: a reference would follow the renderer's own field and the
    // comparison in the loop would always succeed.
    const std::string held = picture->sprite;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_EQ(picture->sprite, held) << "frame " << i << " of the ride";
    }
    run_until([&] { return cat().enabled(); });
    ASSERT_TRUE(cat().enabled());
    // Dies right after the exit, while calls the ride scheduled on each of its frames are
    // still due: none of them may wake it.
    cat().NinjaDies();
    ASSERT_FALSE(cat().enabled());
    // These 80 frames last 1.6 s, longer than the one-second ride, to let calls left over from it
    // come due while the cat must stay frozen.
    frames(80);
    EXPECT_FALSE(cat().enabled());
    EXPECT_FALSE(cat().circle()->enabled());
    EXPECT_EQ(body().body_type(), engine::BodyType::Kinematic);
}

TEST_F(ContactsTest, ADoorWithoutExitSaysSoAndDoesNothing) {
    load("test_flat");
    // Created before the door, so that it catches the message whether it is logged when the
    // component is added or on the first frame.
    engine::log::Capture logs;
    GameObject* door = game->world().create_object("BrokenDoor");
    auto* d = door->add_component<game::DoorIn>();
    frames(1);
    EXPECT_TRUE(logs.contains("BrokenDoor")) << "one line naming the object";
    // The contact is made by hand; the frames after it give a ride the chance to begin, which must
    // not happen without an exit.
    d->on_trigger_enter(cat().game_object());
    frames(5);
    EXPECT_TRUE(cat().enabled());
    EXPECT_FALSE(d->IsRewind);
}

}  // namespace
}  // namespace scenario
