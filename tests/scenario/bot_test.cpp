// The race bot on real scenes: its speed table, the look ahead for enemies, the flips it
// takes from the player's taps, checkpoints, the finish and who wins the race.
#include "engine/audio/null_mixer.h"
#include "engine/input/input_script.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "gameplay/bot/bot_controller.h"
#include "gameplay/bot/bot_jump_mark.h"
#include "gameplay/cat/character_enabler.h"
#include "persistence/persistence.h"
#include "scenario_fixture.h"

#include <algorithm>
#include <functional>

namespace scenario {
namespace {

using engine::GameObject;
using engine::Key;
using engine::Vec3;
using game::BotController;

// Fixture for tests that race the bot in a loaded scene. A test calls open(), waits with
// run_until() for a state such as the bot standing on the ground, then places objects or moves the
// runners and reads the bot's public fields after more frames. The bot object switches itself off
// outside a race and at the finish, so the fixture keeps its own reference to it.
class BotTest : public SceneTest {
protected:
    /// Loads a scene and runs its first frame in race mode (or not).
    void open(const std::string& scene, bool race = true) {
        // The race flag goes in after the load and before the first frame, because the bot decides
        // from it whether to stay in the scene. The reference is taken before that frame too,
        // since a bot outside a race is inactive afterwards.
        load(scene);
        game->run_state().multiPlayerSelected = race;
        bot_object_ = game->world().find("Bot")->ref();  // found while still active
        frames(1);
    }
    // Looks the controller up afresh on each call. The lookup yields null once the bot's object is
    // switched off, so tests that follow a bot to its finish take a pointer first and use that.
    BotController& bot() {
        BotController* b = BotController::Instance(game->world());
        EXPECT_NE(b, nullptr);
        return *b;
    }
    GameObject& bot_object() { return *bot_object_; }
    // Tests the condition before each frame, so no frame runs if it already holds. It gives up
    // after n frames without reporting it, which is why callers assert the condition again
    // afterwards.
    void run_until(const std::function<bool()>& done, int n = 600) {
        for (int i = 0; i < n && !done(); ++i) frames(1);
    }
    /// A static box on the bot's line of sight, `ahead` units in front of its centre.
    GameObject& place(const std::string& tag, float ahead) {
        // The extra 0.1 is half the box's width, so `ahead` measures to the near face: with 9 the
        // box spans 9.0 to 9.2 in front of the bot's centre. The object stays dormant until its
        // tag and collider are set, so it never enters the world half built.
        const Vec3 p = bot().game_object().position();
        GameObject* o = game->world().create_dormant("Block" + std::to_string(++blocks_));
        o->set_position({p.x + ahead + 0.1f, p.y, 0.0f});
        if (!tag.empty()) o->set_tag(tag);
        o->add_component<engine::BoxCollider2D>()->size = {0.2f, 0.2f};
        game->world().awaken(*o);
        return *o;
    }
    // Counts every play of the clip since the mixer's history began, so a test compares the counts
    // from before and after an event.
    int clip_plays(const std::string& clip) {
        const auto& h = static_cast<engine::NullMixer&>(game->mixer()).history();
        return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const auto& e) { return e.clip == clip; }));
    }
    // Gives each placed block a name of its own.
    int blocks_ = 0;
    engine::Ref<GameObject> bot_object_;
};

TEST(BotSpeedTable, RowsAndAnyOtherValueTheLast) {
    struct Case {
        std::int32_t level;
        float start, max, jump;
    };
    // Levels -1 and 6 lie on either side of the table and must both give the row of level 5.
    const Case cases[] = {{1, 4500, 5500, 40}, {2, 4000, 6000, 35}, {4, 4500, 6500, 30},
                          {5, 5000, 7000, 25}, {-1, 5000, 7000, 25}, {6, 5000, 7000, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const game::BotSpeed row = game::bot_speed_row(c.level);
        EXPECT_EQ(row.start, c.start);
        EXPECT_EQ(row.max, c.max);
        EXPECT_EQ(row.jump, c.jump);
    }
}

TEST_F(BotTest, StartUpTakesTheSceneSpeedLevelAndAnOutOfRangeOneRunsFastest) {
    open("test_race");
    EXPECT_EQ(bot().game_object().layer(), BotController::kBotLayer);
    // A jump of 35 and a top speed of 6000 are the same numbers the table test expects for level
    // 2.
    EXPECT_EQ(bot().JumpForce, 35.0f) << "the scene's LEVEl_3";
    EXPECT_EQ(bot().PlayerMaxSpeed, 6000.0f);
    EXPECT_EQ(bot().temp, 35.0f);
    EXPECT_EQ(game->prefs().get_string(game::keys::AIFINISHED), "false");
    EXPECT_FALSE(game->world().system<engine::PhysicsWorld>()->layers_collide(8, 9)) << "the runners pass through";
    // 9 is no level of the table, so the call must replace the scene's values with the last row:
    // 5000, 7000 and 25.
    bot().BotSpeedManager(static_cast<game::speedController>(9));
    EXPECT_EQ(bot().PlayerStartSpeed, 5000.0f);
    EXPECT_EQ(bot().PlayerMaxSpeed, 7000.0f);
    EXPECT_EQ(bot().JumpForce, 25.0f);
}

TEST_F(BotTest, OutsideARaceTheBotSwitchesItselfOff) {
    open("test_race", false);
    EXPECT_FALSE(bot_object().active_self());
    // The instance lookup finds nothing now, so the position below is read through the reference
    // open() took.
    EXPECT_EQ(BotController::Instance(game->world()), nullptr);
    frames(100);
    EXPECT_EQ(bot_object().position().x, -2.0f) << "it never ran";
}

TEST_F(BotTest, AnEnemyTenUnitsAheadIsSeenUnlessSomethingStandsBetween) {
    struct Case {
        const char* what;
        float enemy_at;
        float blocker_at;  // 0: none
        bool jumps;
    };
    // 9 and 11 bracket the range of ten units. In the third case the enemy is within range, but
    // the untagged box from 5.0 to 5.2 stands in front of it.
    const Case cases[] = {{"enemy at 9", 9.0f, 0.0f, true},
                          {"enemy at 11", 11.0f, 0.0f, false},
                          {"a wall at 5 hides the enemy at 9", 9.0f, 5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("test_race");
        // The bot runs ahead of the cat, which would otherwise stand in its view.
        cat().game_object().set_position({-30.0f, 0.95f, 0.0f});
        run_until([&] { return bot().IsGrounded; });
        frames(30);
        ASSERT_TRUE(bot().IsGrounded);
        place("Enemy", c.enemy_at);
        if (c.blocker_at > 0.0f) place("", c.blocker_at);
        // The look ahead is asked directly, before any frame moves the bot. The frame after it
        // lets the bot act on the same view by itself, and a count above zero shows the jump.
        EXPECT_EQ(bot().EnemyAhead(), c.jumps);
        frames(1);
        EXPECT_EQ(bot().JumpForceCount > 0.0f, c.jumps) << "a jump leaves the ground";
    }
}

TEST_F(BotTest, AJumpMarkMetInTheAirStillJumpsWhenTheBotLandsSoonAfter) {
    struct Case {
        float drop;  // height above the floor where the bot meets the mark
        bool jumps;
    };
    // The two heights differ only in how long the fall lasts: from 0.6 the bot lands soon enough
    // for the mark to count, from 6.0 the mark is forgotten before it lands.
    for (const Case c : {Case{0.6f, true}, Case{6.0f, false}}) {
        SCOPED_TRACE(c.drop);
        open("test_race");
        cat().game_object().set_position({-30.0f, 0.95f, 0.0f});
        run_until([&] { return bot().IsGrounded; });
        frames(30);
        // Lifted into the air, long enough ago that it knows it is airborne, with a mark
        // around it that it meets on the next step.
        const Vec3 p = bot().game_object().position();
        bot().game_object().set_position({p.x, p.y + c.drop, 0.0f});
        // The forward speed is kept so that the bot still runs into the mark, while the vertical
        // speed is cleared so that it falls from rest.
        bot().body()->set_velocity({bot().body()->velocity().x, 0.0f});
        // Set by hand, so that the bot already counts as airborne on the step where it meets the
        // mark.
        bot().IsGrounded = false;
        GameObject* mark = game->world().create_dormant("Mark");
        mark->set_position({p.x + 0.5f, p.y + c.drop, 0.0f});
        mark->set_tag("JumpColliders");
        auto* box = mark->add_component<engine::BoxCollider2D>();
        box->size = {0.5f, 1.0f};
        box->isTrigger = true;
        game->world().awaken(*mark);
        float top_speed = 0.0f;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            top_speed = std::max(top_speed, bot().body()->velocity().y);
        }
        // Only upward speed counts, as the maximum starts at zero and a fall is negative. With
        // this scene's jump force of 35 the bar is 17.5, which a small bounce on landing should
        // not reach.
        EXPECT_EQ(top_speed > 0.5f * bot().JumpForce, c.jumps) << top_speed;
    }
}

TEST_F(BotTest, AMarksHoldSetsHowHighTheBotJumps) {
    std::vector<float> peaks;
    // The order matters: peaks[0], peaks[1] and peaks[2] below are the full hold, 4 and 0.
    for (const int hold : {game::BotJumpMark::kFullHold, 4, 0}) {
        SCOPED_TRACE(hold);
        open("test_race");
        cat().game_object().set_position({-30.0f, 0.95f, 0.0f});
        run_until([&] { return bot().IsGrounded; });
        frames(30);
        const Vec3 p = bot().game_object().position();
        GameObject* mark = game->world().create_dormant("Mark");
        // The trigger spans 1.75 to 2.25 units ahead and two units above and below the bot's
        // centre, so a bot running on the floor cannot miss it.
        mark->set_position({p.x + 2.0f, p.y, 0.0f});
        mark->set_tag("JumpColliders");
        auto* box = mark->add_component<engine::BoxCollider2D>();
        box->size = {0.5f, 4.0f};
        box->isTrigger = true;
        mark->add_component<game::BotJumpMark>()->hold = hold;
        game->world().awaken(*mark);
        float peak = p.y;
        for (int i = 0; i < 90; ++i) {
            frames(1);
            peak = std::max(peak, bot().game_object().position().y);
        }
        // Height gained over the running position, which makes the three runs comparable.
        peaks.push_back(peak - p.y);
    }
    EXPECT_GT(peaks[0], peaks[1] + 0.3f) << "a full hold jumps highest";
    EXPECT_GT(peaks[1], peaks[2] + 0.3f);
    EXPECT_GT(peaks[2], 0.3f) << "a hold of 0 is still a jump";
}

TEST_F(BotTest, TheBotRidesADoorToItsExitOnItsOwn) {
    open("test_race");
    cat().game_object().set_position({-30.0f, 0.95f, 0.0f});
    run_until([&] { return bot().IsGrounded; });
    const Vec3 p = bot().game_object().position();
    // The exit must exist before the door, which holds a reference to it.
    GameObject* exit = game->world().create_object("Exit");
    exit->set_position({p.x + 30.0f, p.y, 0.0f});
    GameObject* door = game->world().create_dormant("Door");
    door->set_position({p.x + 3.0f, p.y, 0.0f});
    auto* box = door->add_component<engine::BoxCollider2D>();
    box->size = {1.0f, 3.5f};
    box->isTrigger = true;
    door->add_component<game::DoorIn>()->DoorOutPos = exit->ref();
    game->world().awaken(*door);
    run_until([&] { return bot().riding(); }, 60);
    ASSERT_TRUE(bot().riding());
    // The collider is off only for the ride and must be back on at the exit, or the bot would have
    // nothing to stand on there.
    EXPECT_FALSE(bot().circle()->enabled()) << "it rides through the wall, touching nothing";
    run_until([&] { return !bot().riding(); }, 120);
    // The bot may already have run a little past the exit in the frame that ends the ride, hence
    // the wide tolerance.
    EXPECT_NEAR(bot().game_object().position().x, exit->position().x, 1.5f);
    EXPECT_TRUE(bot().circle()->enabled());
    frames(30);
    EXPECT_GT(bot().game_object().position().x, exit->position().x + 0.5f) << "and runs on";
}

// A level raced against its committed solution, on the solution's 1/60 s frames.
class BotLevelRaceTest : public BotTest {
protected:
    // Does the work of open() with a fixed frame time and the solution as the player's input. The
    // script is set before the first frame so that its inputs line up with the frames they were
    // recorded for.
    void race(const std::string& level) {
        load(level, 1.0 / 60.0);
        game->run_state().multiPlayerSelected = true;
        std::string error;
        auto script = engine::InputScript::load(app::Game::default_assets_dir() + "/scenes/" + level + ".solution.txt", error);
        ASSERT_TRUE(script) << error;
        game->set_input_script(std::move(*script));
        bot_object_ = game->world().find("Bot")->ref();
        frames(1);
    }
};

TEST_F(BotLevelRaceTest, ABotBehindAPlayerWhoRodeTheFairyRidesItTooAndReachesTheFinish) {
    race("l7");  // a fairy over a pit, which the player's cat rides well ahead of the bot
    GameObject& fairy = *cat().fairyObject;
    // Taken once, as the bot's object goes inactive at the finish and bot() would then find no
    // instance.
    BotController* racer = &bot();
    bool rode_after_player = false;
    // The flag latches: one frame with the bot riding while the fairy object is inactive is
    // enough. The limit of 9000 frames is 150 s of game time at 1/60 s a frame.
    run_until([&] {
        if (racer->riding() && !fairy.active_self()) rode_after_player = true;
        return racer->finished();
    }, 60 * 150);
    EXPECT_TRUE(rode_after_player) << "the cat's ride switched the fairy off before the bot got there";
    EXPECT_TRUE(racer->finished()) << "got to x=" << racer->game_object().position().x;
}

TEST_F(BotTest, ThePlayersGroundedTapInAZoneFlipsBothAndKeyANeverJumpsAReversedBot) {
    open("test_race_reverse");
    run_until([&] { return cat().IsReverseGravity && bot().IsReverseGravity && cat().IsGrounded && bot().IsGrounded; });
    frames(10);
    ASSERT_TRUE(bot().IsReverseGravity);
    ASSERT_TRUE(bot().IsGrounded);
    // A tap of a player out of every zone is a jump of its own: the bot in its zone stays.
    cat().IsReverseGravity = false;
    tap();
    EXPECT_GT(bot().body()->gravity_scale(), 0.0f);
    release();
    frames(60);
    run_until([&] { return cat().IsReverseGravity && cat().IsGrounded && bot().IsGrounded; });
    // The second tap differs from the first in this flag: with the player inside a zone, the same
    // tap flips gravity for both runners.
    cat().IsReverseGravity = true;
    tap();
    EXPECT_LT(cat().body()->gravity_scale(), 0.0f);
    EXPECT_LT(bot().body()->gravity_scale(), 0.0f) << "the bot follows the player's flip";
    EXPECT_LT(bot().game_object().local_scale().y, 0.0f);
    EXPECT_EQ(bot().JumpForceCount, 0.0f) << "a flip, no jump";
    release();

    frames(60);  // both on the ceiling now
    run_until([&] { return bot().IsGrounded && cat().IsGrounded; }, 200);
    ASSERT_TRUE(bot().IsGrounded && cat().IsGrounded);
    // Both runners are grounded and reversed here, so the bot's zero count cannot come from being
    // in the air.
    key_down(Key::A);
    EXPECT_GT(cat().JumpForceCount, 0.0f) << "the cat jumps on A inside the zone";
    EXPECT_EQ(bot().JumpForceCount, 0.0f) << "the bot never does";
    key_up(Key::A);
}

TEST_F(BotTest, TheBotPassesACheckpointSilentlyAndTakesItAsItsRewindTarget) {
    open("test_race");
    bot().game_object().set_position({15.0f, 0.95f, 0.0f});
    // The baseline is taken before the bot reaches the checkpoint, so any play after it would show
    // as a difference.
    const int sounds = clip_plays("CheckPoint");
    GameObject& checkpoint = *game->world().find("Checkpoints")->children()[0];
    run_until([&] { return bot().ActiveCheckpoint.get() != nullptr; }, 200);
    ASSERT_EQ(bot().ActiveCheckpoint.get(), &checkpoint);
    EXPECT_EQ(clip_plays("CheckPoint"), sounds) << "no sound for the bot";
    EXPECT_TRUE(checkpoint.find_child("RedFlag")->active_self()) << "the flag stays red";
    EXPECT_FALSE(checkpoint.find_child("GreenFlag")->active_self());
    EXPECT_EQ(cat().ActiveCheckpoint.get(), nullptr) << "the cat has not reached it";

    // A death carries it back there, still in the race.
    bot().NinjaDies();
    EXPECT_TRUE(bot().IsRewind);
    run_until([&] { return !bot().IsRewind; }, 200);
    EXPECT_NEAR(bot().game_object().position().x, checkpoint.position().x, 3.0f);
    EXPECT_TRUE(bot_object().active_self());
}

TEST_F(BotTest, ARewoundBotSetsOffAtThePaceItTookItsCheckpointWith) {
    open("test_race");
    bot().game_object().set_position({15.0f, 0.95f, 0.0f});
    float pace = 0.0f;
    // The speed is sampled before the checkpoint is tested, so when the wait ends `pace` holds the
    // speed of the frame in which the checkpoint was first seen.
    run_until([&] {
        pace = bot().body()->velocity().x;
        return bot().ActiveCheckpoint.get() != nullptr;
    }, 200);
    ASSERT_NE(bot().ActiveCheckpoint.get(), nullptr);
    frames(20);
    // A landing's kick for a step: the bot must not set off at that after its rewind.
    const engine::Vec2 v = bot().body()->velocity();
    // At a speed of 8 the kick gives 30, while the check at the end allows 2.5 either way of a
    // pace of 8. A bot that resumed at its speed of death would fall far outside.
    bot().body()->set_velocity({v.x * 2.5f + 10.0f, v.y});
    frames(1);
    bot().NinjaDies();
    run_until([&] { return !bot().IsRewind; }, 200);
    ASSERT_FALSE(bot().IsRewind);
    EXPECT_NEAR(bot().body()->velocity().x, pace, 0.25f * pace + 0.5f);
}

TEST_F(BotLevelRaceTest, FromEveryCheckpointARewoundBotReachesTheFinish) {
    // Levels whose slabs and platforms leave a bot no room for a different pace after a rewind.
    for (const char* level : {"c8", "s4", "s10"}) {
        // Each n is a fresh race with one death after the nth checkpoint. With three checkpoints,
        // n = 4 never finds its moment, and the break ends the loop.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(level) + ", rewound to checkpoint " + std::to_string(n));
            race(level);
            BotController* racer = &bot();
            const GameObject* checkpoint = nullptr;
            int taken = 0;
            bool rewound = false;
            run_until([&] {
                if (racer->ActiveCheckpoint.get() != checkpoint && racer->ActiveCheckpoint.get() != nullptr) {
                    checkpoint = racer->ActiveCheckpoint.get();
                    ++taken;
                }
                // As n is at least 1, `taken == n` also guarantees that `checkpoint` is set before
                // it is read. The bot must be three units past it and neither riding nor
                // rewinding, so the death falls in plain running.
                if (!rewound && taken == n && !racer->IsRewind && !racer->riding() &&
                    racer->game_object().position().x > checkpoint->position().x + 3.0f) {
                    rewound = true;
                    racer->NinjaDies();
                }
                return racer->finished();
            }, 60 * 150);
            if (!rewound) break;  // past its last checkpoint
            EXPECT_TRUE(racer->finished()) << "got to x=" << racer->game_object().position().x;
        }
    }
}

TEST_F(BotTest, WhoeverReachesTheFinishFirstWins) {
    for (const bool bot_first : {true, false}) {
        SCOPED_TRACE(bot_first ? "bot first" : "cat first");
        open("test_race");
        auto& prefs = game->prefs();
        // Remembered so that the lost race is judged by whether it adds the key, whatever the
        // store held before.
        const bool had_percent = prefs.has(game::keys::MultiPlayerPercent);
        if (bot_first) bot().game_object().set_position({45.0f, 0.95f, 0.0f});
        BotController* racer = &bot();
        GameObject& lf = *game::InGameUIManager::Instamce(game->world())->Lf;
        GameObject& lc = *game::InGameUIManager::Instamce(game->world())->Lc;
        if (bot_first) {
            run_until([&] { return racer->finished(); });
            EXPECT_EQ(prefs.get_string(game::keys::AIFINISHED), "true");
            EXPECT_FALSE(bot_object().active_self()) << "it leaves the race";
            run_until([&] { return cat().finished(); });
            ASSERT_TRUE(cat().finished());
            EXPECT_TRUE(lf.active_in_hierarchy()) << "the level-failed screen at once";
            // Time for a late level-complete screen to show up, which must not happen after a
            // loss.
            frames(100);
            EXPECT_FALSE(lc.active_in_hierarchy());
            EXPECT_EQ(prefs.has(game::keys::MultiPlayerPercent), had_percent) << "a lost race fills nothing";
        } else {
            run_until([&] { return cat().finished(); });
            ASSERT_TRUE(cat().finished());
            EXPECT_FALSE(racer->finished());
            // The bot's later finish must not overturn the result, so the screens are checked only
            // after it has come in.
            run_until([&] { return racer->finished(); }, 40);
            EXPECT_TRUE(racer->finished()) << "the bot comes in within the second";
            frames(60);
            EXPECT_TRUE(lc.active_in_hierarchy()) << "the player still won";
            EXPECT_FALSE(lf.active_in_hierarchy());
        }
    }
}

TEST_F(BotTest, TheBotMovesItsProgressBar) {
    open("test_race");
    frames(60);
    const engine::Slider& bar = *game::InGameUIManager::Instamce(game->world())->aislider;
    EXPECT_GT(bot().distance, 50.0f);
    EXPECT_GT(bar.value, 0.0f);
    EXPECT_NEAR(bar.value, bot().sliderValue, 1e-4f);
}

TEST_F(BotTest, ALevelSceneBotLooksLikeANeighbourOfThePlayersCat) {
    load("f2");
    game->prefs().set_int(game::keys::SelChar, 5);
    game->run_state().multiPlayerSelected = true;
    // The look is drawn at awake: reload with the choice in the store.
    ASSERT_TRUE(game->boot("f2"));
    frames(1);
    const auto* look = bot().game_object().find_child("Visual/Sprite")->get_component<game::CharacterEnabler>();
    EXPECT_TRUE(look->charnumber == 4 || look->charnumber == 6) << look->charnumber;
    EXPECT_FALSE(game->world().find_all_with_tag("JumpColliders").empty()) << "the level marks the bot's jumps";
}

}  // namespace
}  // namespace scenario
