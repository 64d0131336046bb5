// Tutorial pages, the typewriter, the drifting background and the timed helpers on small
// generated scenes: "test_tutorial" (six pages on a flat run, the second a jump page, the
// first typing at the default pause) and "test_decor" (a drifting sky, a checkpoint and an
// enemy at 40 to rewind through, and the timed helpers).
#include "engine/graphics/sprite_renderer.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/graphic.h"
#include "level_objects/level_objects.h"
#include "persistence/pref_keys.h"
#include "scenario_fixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace scenario {
namespace {

using engine::GameObject;

constexpr double kFrame = 0.02;

class DecorTest : public SceneTest {
protected:
    void load_with(const std::string& scene, const std::string& language = "") {
        app::GameConfig cfg = test_config();
        cfg.frame_time = kFrame;
        cfg.language = language;
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot(scene)) << game->scenes().last_error();
    }
    GameObject* obj(const std::string& root, const std::string& path) {
        GameObject* r = game->world().find(root);
        return r == nullptr ? nullptr : r->find_child(path);
    }
    GameObject* tutorial_part(const std::string& name) { return obj("Tutorials", name); }
    game::Tutorial* open_page() { return game::Tutorial::Open(game->world()); }
    /// Runs until a tutorial page is open; false after max frames.
    bool run_to_page(int max = 600) {
        for (int i = 0; i < max && open_page() == nullptr; ++i) frames(1);
        return open_page() != nullptr;
    }
    float time_scale() { return game->world().clock().time_scale(); }
    engine::PreferenceStore& prefs() { return game->prefs(); }
    /// Closes the open page with a press held `hold` frames; returns the cat's highest
    /// point over the next second (or up to the next page).
    float close_and_watch(int hold) {
        tap();
        EXPECT_EQ(open_page(), nullptr) << "the press did not close the page";
        EXPECT_EQ(time_scale(), 1.0f);
        frames(hold - 1);
        release();
        float top = cat().game_object().position().y;
        for (int i = 0; i < 50 && open_page() == nullptr; ++i) {
            frames(1);
            top = std::max(top, cat().game_object().position().y);
        }
        return top;
    }
};

TEST_F(DecorTest, APageFreezesTheGameUntilAPressAndOnlyAJumpPagesPressIsAJump) {
    load_with("test_tutorial");
    ASSERT_TRUE(run_to_page());
    EXPECT_TRUE(tutorial_part("T1Page")->active_self());
    EXPECT_FALSE(tutorial_part("T1Trigger")->active_self()) << "the trigger hides itself";
    EXPECT_EQ(prefs().get_int(game::keys::TUTOR, -1), 1);
    EXPECT_EQ(time_scale(), 0.0f);
    const float frozen_x = cat().game_object().position().x;
    frames(40);
    EXPECT_EQ(cat().game_object().position().x, frozen_x) << "nothing moves under the page";
    EXPECT_NE(open_page(), nullptr);
    // A resume from elsewhere (the pause page after a back key) does not run the game under it.
    game->world().clock().set_time_scale(1.0f);
    frames(3);
    EXPECT_EQ(time_scale(), 0.0f);
    EXPECT_NEAR(cat().game_object().position().x, frozen_x, 0.5f);

    // A plain page: the press closes it and the run goes on, no jump.
    const float ground_y = cat().game_object().position().y;
    const float top = close_and_watch(1);
    EXPECT_FALSE(tutorial_part("T1Page")->active_self());
    EXPECT_GT(cat().game_object().position().x, frozen_x + 3.0f);
    EXPECT_LT(top, ground_y + 0.2f) << "closing a page that is not a jump page made the cat jump";

    // The jump page: the press that closes it is the jump.
    ASSERT_TRUE(run_to_page());
    ASSERT_TRUE(open_page()->IsJumpNeed);
    EXPECT_GT(close_and_watch(1), ground_y + 1.5f);
}

TEST_F(DecorTest, HoldingThePressThatClosesAJumpPageJumpsHigher) {
    float peak[2] = {};
    const int holds[2] = {1, 14};
    for (int i = 0; i < 2; ++i) {
        load_with("test_tutorial");
        ASSERT_TRUE(run_to_page());
        close_and_watch(1);
        ASSERT_TRUE(run_to_page());
        peak[i] = close_and_watch(holds[i]);
    }
    EXPECT_GT(peak[1], peak[0] + 0.5f) << "a held press gave no higher jump";
}

TEST_F(DecorTest, AtMostFivePagesAreEverShownAndLaterTriggersStayAndShowNothing) {
    struct Case {
        int stored;  // "TUTOR" before the run; -1 = a new player (no key)
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {-1, {"T1Page", "T2Page", "T3Page", "T4Page", "T5Page"}},
        {3, {"T1Page", "T2Page"}},
        {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("TUTOR before: " + std::to_string(c.stored));
        load_with("test_tutorial");
        if (c.stored >= 0) prefs().set_int(game::keys::TUTOR, c.stored);
        std::vector<std::string> shown;
        for (int i = 0; i < 1200 && cat().game_object().position().x < 100.0f; ++i) {
            if (game::Tutorial* t = open_page()) {
                shown.push_back(t->TutPage.get()->name());
                tap();
                release();
            } else {
                frames(1);
            }
        }
        EXPECT_GT(cat().game_object().position().x, 100.0f);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(prefs().get_int(game::keys::TUTOR, -1), 5);
        EXPECT_TRUE(tutorial_part("T6Trigger")->active_self()) << "the sixth trigger stays in place";
        EXPECT_FALSE(tutorial_part("T6Page")->active_self());
        EXPECT_EQ(time_scale(), 1.0f);
    }
}

TEST_F(DecorTest, TheTypewriterTakesAFrameAndItsPausePerLetterOnRealTimeUnderTheFrozenGame) {
    // Whole letters in every language: the Russian text is two bytes a letter.
    for (const std::string language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        load_with("test_tutorial", language);
        ASSERT_TRUE(run_to_page());
        auto* typing = tutorial_part("T1Page/Canvas/Veil/Panel/Text")->get_component<game::TypeWrite>();
        ASSERT_NE(typing, nullptr);
        const std::string message = typing->message;
        std::size_t letters = 0;
        for (unsigned char ch : message) letters += (ch & 0xC0) != 0x80 ? 1 : 0;
        ASSERT_GT(letters, 10u);
        // About n x (0.2 s + one frame) from the page's first frame: the last letter shows
        // after n - 1 of them, and a wait of real time ends on the first frame at or past it,
        // so each letter may take a frame more.
        const double per_letter = (typing->letterPause + kFrame) / kFrame;
        const int earliest = static_cast<int>(static_cast<double>(letters - 1) * per_letter);
        const int latest = static_cast<int>(static_cast<double>(letters) * (per_letter + 1.0));
        frames(earliest / 2);
        const std::string half = typing->showmessage.get()->text;
        EXPECT_EQ(message.rfind(half, 0), 0u) << "not a prefix: " << half;
        EXPECT_NE(half.size(), 0u);
        EXPECT_LT(half.size(), message.size());
        EXPECT_NE(static_cast<unsigned char>(half.back()) & 0xC0, 0xC0) << "half a letter shows";
        frames(earliest - earliest / 2 - 2);
        EXPECT_NE(typing->showmessage.get()->text, message) << "typed too fast";
        frames(latest - earliest + 2);
        EXPECT_TRUE(typing->done());
        EXPECT_EQ(typing->showmessage.get()->text, message);
        EXPECT_EQ(time_scale(), 0.0f) << "the page is still up, the game still frozen";
    }
}

TEST_F(DecorTest, TheSkyStandsStillWhileTheCatIsCarriedBackAndDriftsAgainAfter) {
    load_with("test_decor");
    frames(2);
    cat().NumberOfLives = 1;  // the enemy's hit carries the cat straight back
    auto* drift = obj("Background", "Sky")->get_component<engine::SpriteRenderer>();
    ASSERT_NE(drift, nullptr);
    int rewind_frames = 0, moved_in_rewind = 0, moved_before = 0, moved_after = 0;
    bool rewound = false;
    for (int i = 0; i < 900; ++i) {
        const float before = drift->uvOffset.x;
        const bool rewinding = cat().IsRewind;
        frames(1);
        const bool moved = drift->uvOffset.x != before;
        if (rewinding && cat().IsRewind) {
            ++rewind_frames;
            moved_in_rewind += moved ? 1 : 0;
            rewound = true;
        } else if (!rewinding && !cat().IsRewind) {
            (rewound ? moved_after : moved_before) += moved ? 1 : 0;
        }
    }
    EXPECT_GT(rewind_frames, 10) << "the cat never rewound; at x " << cat().game_object().position().x;
    EXPECT_EQ(moved_in_rewind, 0);
    EXPECT_GT(moved_before, 50);
    EXPECT_GT(moved_after, 50);
}

TEST_F(DecorTest, TimedHelpersKeepGameTime) {
    load_with("test_decor");
    // Half a second frozen first: the removals wait on game time, so they come that much later.
    game->world().clock().set_time_scale(0.0f);
    frames(25);
    game->world().clock().set_time_scale(1.0f);
    struct Case {
        const char* name;
        double seconds;  // DestroyTime
    };
    for (const Case c : {Case{"ShortLived", 1.5}, Case{"DefaultLived", 2.0}}) {
        SCOPED_TRACE(c.name);
        const double now = game->world().clock().time();
        frames(static_cast<int>((c.seconds - now) / kFrame) - 3);
        EXPECT_NE(game->world().find(c.name), nullptr) << "gone early";
        frames(6);
        EXPECT_EQ(game->world().find(c.name), nullptr) << "still there";
    }

    GameObject* flasher = game->world().find("Flasher");
    auto* flash = flasher->get_component<game::FlashEnable>();
    GameObject* light = flasher->find_child("Flash");
    flash->Enable();
    EXPECT_TRUE(light->active_self());
    flash->Disable();
    EXPECT_FALSE(light->active_self());

    // The flip: edge-on at a quarter turn, upside down at a half, upright after a whole one.
    GameObject* spinner = game->world().find("Spinner");
    auto* flip = spinner->get_component<game::RotationHelper>();
    const double start = game->world().clock().time();
    const auto at = [&](double share) {
        while (game->world().clock().time() - start < share * flip->duration - 1e-6) frames(1);
        return spinner->local().scale.y;
    };
    const float a = flip->angle();
    EXPECT_NEAR(std::cos((a + 90.0f) * 3.14159265f / 180.0f), at(0.25), 0.1f);
    EXPECT_NEAR(std::cos((a + 180.0f) * 3.14159265f / 180.0f), at(0.5), 0.1f);
}

// Every level ends on its moving decoration: after every object but the bot's marks, so the
// others keep their ids (a card egg draws its piece by it); a turning star at the finish, a
// lamp for each checkpoint; and no collider anywhere in it.
TEST(LevelDecor, EveryLevelCarriesItLastWithoutColliders) {
    std::ifstream build(app::Game::default_assets_dir() + "/scenes/build.json");
    ASSERT_TRUE(build);
    const engine::Json list = engine::Json::parse(build);
    int levels = 0;
    for (const auto& name_json : list["scenes"]) {
        const std::string name = name_json.get<std::string>();
        if (name.size() < 2 || std::string("fcsl").find(name[0]) == std::string::npos || !std::isdigit(name[1])) continue;
        SCOPED_TRACE(name);
        ++levels;
        std::ifstream in(app::Game::default_assets_dir() + "/scenes/" + name + ".json");
        ASSERT_TRUE(in);
        const engine::Json scene = engine::Json::parse(in);
        // Only the bot's marks may follow it (the generator places them once the race is tuned).
        const engine::Json& objects = scene["objects"];
        std::size_t at = objects.size();
        while (at > 0 && objects[at - 1].value("name", "").rfind("Bot", 0) == 0) --at;
        ASSERT_GT(at, 0u);
        const engine::Json& decor = objects[at - 1];
        ASSERT_EQ(decor.value("name", ""), "LevelDecor");
        int lamps = 0, stars = 0, colliders = 0;
        std::function<void(const engine::Json&)> walk = [&](const engine::Json& o) {
            const std::string n = o.value("name", "");
            lamps += n.rfind("Lamp", 0) == 0;
            stars += n == "FinishStar";
            for (const engine::Json& c : o.value("components", engine::Json::array())) {
                colliders += c.value("type", "").find("Collider") != std::string::npos;
            }
            for (const engine::Json& ch : o.value("children", engine::Json::array())) walk(ch);
        };
        walk(decor);
        int checkpoints = 0;
        for (const engine::Json& o : scene["objects"]) {
            if (o.value("name", "") == "Checkpoints") checkpoints = static_cast<int>(o["children"].size());
        }
        EXPECT_EQ(stars, 1);
        EXPECT_EQ(lamps, checkpoints);
        EXPECT_EQ(colliders, 0);
    }
    EXPECT_EQ(levels, 40);
}

// In a level the finish star turns and a checkpoint lamp blinks on game time, holding under a
// pause; on the main page the ground drifts under the running cat on real time, under a
// pause too.
TEST_F(DecorTest, PlacedDecorationMoves) {
    load_with("c3");
    frames(1);
    GameObject* star = obj("LevelDecor", "FinishStar/Star");
    GameObject* light = obj("LevelDecor", "Lamp1/Light");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(light, nullptr);
    auto* lamp = light->parent()->get_component<game::FlashEnable>();
    ASSERT_NE(lamp, nullptr);
    const float period = lamp->blinkOn + lamp->blinkOff;
    ASSERT_GT(period, 0.0f);

    // Over one blink: lit at first, dark after blinkOn, lit again after the period.
    std::vector<bool> lit;
    float lowest = 1.0f;
    for (int i = 0; i * kFrame < period * 1.25; ++i) {
        frames(1);
        lit.push_back(light->active_self());
        lowest = std::min(lowest, std::fabs(star->local().scale.y));
    }
    const auto at = [&](double t) { return lit.at(static_cast<std::size_t>(t / kFrame)); };
    EXPECT_TRUE(at(lamp->blinkOn * 0.5));
    EXPECT_FALSE(at(lamp->blinkOn + lamp->blinkOff * 0.5));
    EXPECT_TRUE(at(period + lamp->blinkOn * 0.2));
    EXPECT_LT(lowest, 0.3f) << "the star turns edge-on during its turn";
    game->world().clock().set_time_scale(0.0f);
    const bool held = light->active_self();
    frames(60);
    EXPECT_EQ(light->active_self(), held) << "the lamp keeps game time";

    load_with("MainMenu");
    frames(1);
    for (const char* strip : {"Top", "Fill"}) {
        SCOPED_TRACE(strip);
        GameObject* ground = obj("Ground", std::string("Ground1/") + strip);
        ASSERT_NE(ground, nullptr);
        ASSERT_NE(ground->get_component<game::ScrollBg>(), nullptr);
        auto* sprite = ground->get_component<engine::SpriteRenderer>();
        game->world().clock().set_time_scale(0.0f);
        const float drift = sprite->uvOffset.x;
        frames(30);
        const float moved = std::fmod(sprite->uvOffset.x - drift + 1.0f, 1.0f);  // offsets wrap at one texture
        EXPECT_NEAR(moved, 30 * kFrame * 60 * game::ScrollBg::kPerFrame, 1e-3) << "drifts under the pause";
    }
}

}  // namespace
}  // namespace scenario
