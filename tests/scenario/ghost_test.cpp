// The ghost of a level's best run: a finished run is kept as its input script, replayed
// beside the next run frame for frame, replaced only by a faster run, and a ghost file that
// is not sound is never replayed.
#include "engine/base/log.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "scenario_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace scenario {
namespace {

namespace fs = std::filesystem;
using game::GhostFile;
using game::GhostRun;

constexpr const char* kScene = "test_results";  // a short run to a finish
// At 1/60 s a frame this is 5 seconds of play.
constexpr int kRunFrames = 300;                  // well past the finish

// Runs one short level again and again on a folder of its own, so that the best run kept by one
// game is the ghost of the next. play() boots a new game and gives it a fixed input, which makes
// its finish time repeatable; tests then edit the stored file between runs to choose what the next
// run is measured against. ghost() belongs to the current game, so fetch it again after each
// boot() or play().
class GhostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("ghost_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The game goes first, so that none is still running on the folder when it is deleted.
        game.reset();
        fs::remove_all(dir_);
    }
    void boot(const std::string& language = "") {
        app::GameConfig cfg = test_config();
        cfg.data_dir = dir_.string();
        cfg.language = language;
        // The figures in the result texts rest on this step: 30 frames make 0.50 s and 60 make
        // 1.00 s.
        cfg.frame_time = 1.0 / 60.0;
        game = std::make_unique<app::Game>(std::move(cfg));
        ASSERT_TRUE(game->boot(kScene));
    }
    /// Plays the scene with a jump at frame 20 (held 8 frames); the cat's position after each frame.
    std::vector<engine::Vec3> play(bool jump = true, const std::string& language = "") {
        boot(language);
        std::vector<engine::Vec3> path;
        for (int f = 0; f < kRunFrames; ++f) {
            // The touch is given inside the step, so it lands on exactly the same frame in each
            // run; a shift of one frame would change the path and perhaps the finish.
            game->step_with([&](engine::Input& in) {
                if (jump && f == 20) in.touch_began(0, engine::Input::kDefaultTapPoint);
                if (jump && f == 28) in.touch_ended(0, engine::Input::kDefaultTapPoint);
            });
            // Taken after the step, so path[f] is where the cat stands once the step numbered f,
            // counted from 0, is done. The replay test compares with the same index.
            path.push_back(game::CatMovement::Instance(game->world())->game_object().position());
        }
        return path;
    }
    GhostRun* ghost() { return GhostRun::Instance(game->world()); }
    fs::path file() const { return game::ghost_path(dir_.string(), kScene); }
    // Writes the raw text without save_ghost, so that a test can store a file the game itself
    // would not write. The folder is created first because the file may lie in a subfolder that
    // does not exist yet.
    void write_file(const std::string& text) {
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << text;
    }
    std::string read_file() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir_;
    std::unique_ptr<app::Game> game;
};

TEST_F(GhostTest, TheBestRunIsKeptAndItsGhostReplaysItFrameByFrame) {
    const std::vector<engine::Vec3> recorded = play();
    ASSERT_NE(ghost(), nullptr);
    ASSERT_TRUE(ghost()->saved_new_best()) << "the first finished run becomes the best";
    EXPECT_EQ(ghost()->replay(), nullptr) << "no ghost on the first run";
    const std::optional<GhostFile> kept = game::load_ghost(dir_.string(), kScene);
    ASSERT_TRUE(kept.has_value());
    // The limit holds the file to the run's inputs: a position for each of the 300 frames would
    // not fit in 400 bytes.
    EXPECT_LT(read_file().size(), 400u) << "a best run is a small file";

    // The next run, without a tap: the ghost takes the recorded jump, frame for frame.
    boot();
    ASSERT_NE(ghost(), nullptr);
    ASSERT_NE(ghost()->replay(), nullptr);
    ASSERT_TRUE(ghost()->best().has_value());
    EXPECT_EQ(ghost()->best()->frames, kept->frames);
    bool jumped = false;
    for (int f = 0; f < kRunFrames; ++f) {
        game->run_frames(1);
        const std::optional<engine::Vec3> at = ghost()->replay()->cat_position();
        ASSERT_TRUE(at.has_value());
        // Exact equality, with no tolerance: the ghost has the same inputs and the same step as
        // the recorded run, so any drift at all means that the replay is not deterministic.
        ASSERT_EQ(at->x, recorded[static_cast<std::size_t>(f)].x) << "frame " << f;
        ASSERT_EQ(at->y, recorded[static_cast<std::size_t>(f)].y) << "frame " << f;
        // Matching positions alone would also pass if neither cat had left the ground. Rising more
        // than one unit above the first position shows that the recorded run really held the jump.
        jumped = jumped || at->y > recorded.front().y + 1.0f;
    }
    EXPECT_TRUE(jumped) << "the replay holds the jump, not just the run";
    // Drawn see-through, with nothing to touch.
    const engine::GameObject* look = ghost()->ghost_object();
    ASSERT_NE(look, nullptr);
    const auto* sprite = look->get_component<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_LT(sprite->color.a, 0.5f);
    // Without a body on the drawn ghost, physics cannot make it push or block the player's cat.
    EXPECT_EQ(look->get_component<engine::Rigidbody2D>(), nullptr);
}

TEST_F(GhostTest, TheBestIsReplacedOnlyByAFasterRun) {
    play();
    const std::optional<GhostFile> first = game::load_ghost(dir_.string(), kScene);
    ASSERT_TRUE(first.has_value());
    struct Case {
        std::uint64_t stored_frames;
        bool replaced;
        const char* line;
    };
    // The same script stored as an equal, a faster and a slower best than the run it plays.
    for (const Case c : {Case{first->frames, false, "Just as fast"}, Case{first->frames - 1, false, "still 0.02 s"},
                         Case{first->frames + 30, true, "New best! 0.50 s"}}) {
        // Each pass plays the same input as the first run and so finishes in first->frames. A
        // stored best of one frame less leaves the player 1/60 s behind, shown rounded as 0.02 s;
        // 30 frames more is beaten by 30/60 = 0.50 s. A tie keeps the old file.
        SCOPED_TRACE(c.stored_frames);
        GhostFile stored = *first;
        // Just the frame count changes, so the stored time no longer agrees with its script. That
        // gives a faster or slower best without having to play one.
        stored.frames = c.stored_frames;
        // Saved through the game's own writer so that the file loads again; editing the number in
        // the text would be refused for its sum.
        ASSERT_TRUE(game::save_ghost(dir_.string(), stored));
        play();
        ASSERT_NE(ghost(), nullptr);
        EXPECT_EQ(ghost()->saved_new_best(), c.replaced);
        // After a win the file holds the new run's count; otherwise the stored count must still be
        // there untouched.
        EXPECT_EQ(game::load_ghost(dir_.string(), kScene)->frames, c.replaced ? first->frames : c.stored_frames);
        EXPECT_NE(ghost()->result_text().find(c.line), std::string::npos)
            << ghost()->result_text();
    }
}

// The result line, on the card too, is worded in the player's language, its figure with that
// language's decimal mark.
TEST_F(GhostTest, TheResultLineIsInThePlayersLanguage) {
    play();
    const std::optional<GhostFile> first = game::load_ghost(dir_.string(), kScene);
    ASSERT_TRUE(first.has_value());
    struct Case {
        const char* language;
        const char* kept;    // the first best
        const char* beaten;  // half a second faster than the ghost
        const char* behind;  // a second slower than the best
    };
    const Case cases[] = {
        {"English", "Best run kept: your ghost runs beside you next time", "New best! 0.50 s faster than your ghost",
         "Your best is still 1.00 s faster"},
        {"German", "Bestzeit gespeichert: Dein Geist läuft nächstes Mal mit", "Neue Bestzeit! 0,50 s schneller als dein Geist",
         "Deine Bestzeit ist noch 1,00 s schneller"},
        {"Russian", "Рекорд сохранён: призрак побежит рядом", "Новый рекорд! На 0,50 с быстрее призрака",
         "Твой рекорд всё ещё быстрее на 1,00 с"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Without this the best left by the language before would still be there, and the run
        // would be compared with it instead of giving the first-best text.
        fs::remove(file());
        play(true, c.language);
        ASSERT_NE(ghost(), nullptr);
        EXPECT_EQ(ghost()->result_text(), c.kept);
        // The offset is added to the stored best, not to the run: +30 makes the best slower, so
        // the run beats it by 0.50 s, and -60 makes it faster, so the run ends 1.00 s behind.
        for (const auto& [offset, text] : {std::pair{30, c.beaten}, std::pair{-60, c.behind}}) {
            GhostFile stored = *first;
            // The sum is made in signed numbers because the offset can be negative. It needs a
            // first run longer than 60 frames, or the cast back would turn a negative count into a
            // huge one.
            stored.frames = static_cast<std::uint64_t>(static_cast<std::int64_t>(first->frames) + offset);
            ASSERT_TRUE(game::save_ghost(dir_.string(), stored));
            play(true, c.language);
            ASSERT_NE(ghost(), nullptr);
            EXPECT_EQ(ghost()->result_text(), text);
            const engine::GameObject* line = nullptr;
            // Looks for the line by name under each root, first with find_child and then by going
            // through the text components below it. Once a root has given a match, the later roots
            // are skipped.
            for (engine::GameObject* root : game->world().roots()) {
                if (line == nullptr) line = root->find_child("GhostResult");
                if (line == nullptr) {
                    std::vector<engine::UiText*> texts;
                    root->get_components_in_children(texts, true);
                    for (engine::UiText* t : texts) {
                        if (t->game_object().name() == "GhostResult") line = &t->game_object();
                    }
                }
            }
            ASSERT_NE(line, nullptr) << "the line is on the level-complete card";
            // The card must show the same words as result_text(), so the two cannot drift apart.
            EXPECT_EQ(line->get_component<engine::UiText>()->text, text);
        }
    }
}

TEST_F(GhostTest, ADamagedOrForeignGhostIsRefusedAndNeverReplayed) {
    play();
    const std::string good = read_file();
    std::string flipped = good;
    // Swaps one character for a digit that surely differs: a '1' becomes '2' and anything else
    // becomes '1'. The length stays the same, so the sum has to catch it.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == '1' ? '2' : '1';  // a frame number changed
    std::string other = good;
    // The name is changed without renewing the sum, yet the log is expected to name the other
    // level, which tells the player's log more than a failed sum would.
    other.replace(other.find(kScene), std::string(kScene).size(), "f1");
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "sum"},
        {"a changed byte", flipped, "sum"},
        {"another level's", other, "ghost of 'f1'"},
        {"not a ghost", "\x89PNG\r\n\x1a\n....", "not a ghost file"},
        {"empty", "", "not a ghost file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.text);
        // Capturing starts before boot() because the ghost file is read there: best() is checked
        // below before a single frame has run.
        engine::log::Capture log;
        boot();
        ASSERT_NE(ghost(), nullptr);
        EXPECT_FALSE(ghost()->best().has_value());
        EXPECT_EQ(ghost()->replay(), nullptr);
        EXPECT_TRUE(log.contains(c.reason)) << "the log says why";
        game->run_frames(5);  // and the level plays on
    }
}

TEST_F(GhostTest, NoGhostInARaceOrWithTheSettingOff) {
    // Leaves a sound best run on disk, so a missing ghost below is due to the race or the setting
    // and not to a missing file.
    play();
    {
        app::GameConfig cfg = test_config();
        cfg.data_dir = dir_.string();
        game = std::make_unique<app::Game>(std::move(cfg));
        // Set between building the game and booting it, since the level decides at its start
        // whether to have a ghost. The boot() helper does both at once and leaves no room for
        // this.
        game->run_state().multiPlayerSelected = true;
        ASSERT_TRUE(game->boot(kScene));
        // A race has no GhostRun at all, so nothing is recorded either; with the setting off,
        // below, the object exists and just its replay is null.
        EXPECT_EQ(ghost(), nullptr);
    }
    {
        // Written before boot(), so that the new game starts with the setting already off.
        std::ofstream(dir_ / "settings.json") << R"({"ghost": false})";
        boot();
        ASSERT_NE(ghost(), nullptr) << "the run is still recorded";
        EXPECT_EQ(ghost()->replay(), nullptr);
    }
}

}  // namespace
}  // namespace scenario
