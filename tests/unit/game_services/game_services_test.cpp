// Game-services sign-in and the cloud save: the four reconciliation rows, a saved game that
// is not a game data record, failing sign-in, opening and reading, and what needs internet.
// The client is the desktop stand-in, its saved games in a temporary folder.
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "persistence/persistence.h"
#include "platform/platform.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::GooglePlayGamesHandler;
using SignInType = GooglePlayGamesHandler::SignInType;

// The iterator pair copies the characters one to one, so a payload with control bytes, such as the
// "\x01\x02" one below, goes into the saved game unchanged.
std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
// A missing saved game reads as "(none)", which keeps it apart from one that exists but holds no
// bytes.
std::string text(const std::optional<std::vector<std::uint8_t>>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("(none)");
}

// Belongs to the fixture and not to a world, so its messages pile up over the cases of a table
// until a test clears them.
struct RecordingToast : game::NativeToast {
    std::vector<std::string> shown;
    void ShowToast(const std::string& msg) override { shown.push_back(msg); }
};

// The "[de] " mark shows that a message went through the language lookup: the key "Internet Not
// Available" must arrive at the toast as "[de] Internet Not Available".
struct Texts : game::ToastTexts {
    std::string GetCurrentLanguageText(const std::string& key) const override { return "[de] " + key; }
};

// Keeps the sign-in results in order of arrival. The other hub calls are left to the base class,
// which is what lets the button test go through the real ones.
struct HubRecording : game::ServiceHub {
    std::vector<std::string> calls;
    void OnSignIn(bool ok) override { calls.push_back(ok ? "OnSignIn(true)" : "OnSignIn(false)"); }
    void OnSignOut(bool ok) override { calls.push_back(ok ? "OnSignOut(true)" : "OnSignOut(false)"); }
};

// A device: its data folder with the game data file, the stand-in client and the handler.
class GameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. The cases of one table share the
        // name, so the folder is emptied here before each of them.
        dir_ = fs::temp_directory_path() / ("catrun_gpg_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Also called by hand between table cases, and for the first case before anything was started;
    // resetting null pointers and removing a missing folder are both harmless. Afterwards handler_
    // and data_ point to destroyed objects until start() sets them again.
    void TearDown() override {
        // The world goes before the client: it holds a plain pointer to the client from provide(),
        // so the client has to outlive the objects in it.
        world_.reset();
        sdk_.reset();
        fs::remove_all(dir_);
    }

    /// Starts the device; with_local: the game data file holds `local` first.
    void start(std::optional<game::GameData> local, game::DesktopGameServices::Config cfg = {}) {
        if (local) {
            // A short-lived world writes the file through the game's own handler, so the test
            // starts from the format the game itself writes. It is gone before the world under
            // test is built.
            auto w = std::make_unique<engine::World>();
            game::GameConstants_TamVore c(dir_);
            w->provide<game::GameConstants_TamVore>(&c);
            auto* h = w->create_object("Data")->add_component<game::GameDataHandler>();
            h->InitGameData();
            ASSERT_TRUE(h->SetLocalData(c.LocalGameDataPath, *local));
        }
        // The hub outlives a table case, so the calls of the last case and an offline setting must
        // not leak into this one. A test that wants to be offline sets that after start().
        hub_.calls.clear();
        hub_.isInternetAvailable = true;
        world_ = std::make_unique<engine::World>();
        constants_ = std::make_unique<game::GameConstants_TamVore>(dir_);
        // What the components may look up is provided before the first of them is added.
        world_->provide<game::GameConstants_TamVore>(constants_.get());
        world_->provide<game::ServiceHub>(&hub_);
        world_->provide<game::NativeToast>(&toast_);
        world_->provide<game::ToastTexts>(&texts_);
        // Replaces whatever folder the caller's configuration names, so a test sets just the
        // failure flags. The launch test opens further clients on this same folder.
        cfg.folder = dir_ / "game-services";
        sdk_ = std::make_unique<game::DesktopGameServices>(*world_, cfg);
        world_->provide<game::gpg::GameServicesSdk>(sdk_.get());
        handler_ = world_->create_object("GooglePlayGamesHandler")->add_component<GooglePlayGamesHandler>();
        // The record is loaded from the file at the first frame, as at start-up.
        data_ = world_->create_object("GameDataHandler")->add_component<game::GameDataHandler>();
    }
    // Reads the file again instead of the record in memory, so the two can be checked against each
    // other. Without a file the tests expect an empty string.
    std::string local_file() const { return data_->getLocalGameData(constants_->LocalGameDataPath); }
    std::string cloud() const { return text(sdk_->saved(GooglePlayGamesHandler::kSavedGameName)); }
    /// The cloud-data sign-in; true when it handed over.
    bool cloud_sign_in() {
        bool handed_over = false;
        GooglePlayGamesHandler::SignInOnStart(*world_, [&] { handed_over = true; });
        return handed_over;
    }

    fs::path dir_;
    HubRecording hub_;
    RecordingToast toast_;
    Texts texts_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<game::GameConstants_TamVore> constants_;
    std::unique_ptr<game::DesktopGameServices> sdk_;
    // Owned by the world, like data_: valid from start() until the world is reset.
    GooglePlayGamesHandler* handler_ = nullptr;
    game::GameDataHandler* data_ = nullptr;
};

// Sets these four fields; anything else in the record keeps its default.
game::GameData record(bool promo, bool rated, std::vector<std::string> games, int version) {
    game::GameData d;
    d.isPromoCodeApplied = promo;
    d.isRated = rated;
    d.miniMoregames = std::move(games);
    d.miniMoregamesVersion = version;
    return d;
}

TEST_F(GameServicesTest, TheFourReconciliationRows) {
    // The two records differ in each of the four fields, so a result merged from both would match
    // neither.
    const game::GameData mine = record(true, false, {"com.a"}, 2);
    const game::GameData theirs = record(false, true, {"com.b", "com.c"}, 5);
    const std::string fresh_json = game::to_json_text(game::GameData{});
    struct Case {
        const char* what;
        std::optional<game::GameData> cloud;
        std::optional<game::GameData> local;
        game::GameData result;        // the record in memory and in the file afterwards
        std::string cloud_after;      // the saved game afterwards
        // Fragments, each to be found in a later log line than the one before it.
        std::vector<std::string> logs;
    };
    const Case cases[] = {
        {"both empty: a new record, saved and uploaded", std::nullopt, std::nullopt, game::GameData{}, fresh_json,
         {"Local Data::::New Data", "Cloud Data::::New Data"}},
        {"cloud only: adopted, nothing uploaded", theirs, std::nullopt, theirs, game::to_json_text(theirs),
         {"Cloud Data::::" + game::to_json_text(theirs)}},
        {"local only: kept and uploaded", std::nullopt, mine, mine, game::to_json_text(mine),
         {"Local Data::::" + game::to_json_text(mine)}},
        {"both: the local record wins and replaces the cloud copy", theirs, mine, mine, game::to_json_text(mine),
         {"Local Data::::" + game::to_json_text(mine), "Cloud Data::::" + game::to_json_text(theirs)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets the fixture up once per test and not per row, so each row is given an
        // empty folder and a new client by hand.
        TearDown();
        SetUp();
        start(c.local);
        // Comes after start(), which creates the client. The commit count is read after it, so
        // this seeding cannot be taken for an upload by the sign-in.
        if (c.cloud) sdk_->put_saved(GooglePlayGamesHandler::kSavedGameName, bytes(game::to_json_text(*c.cloud)));
        const int commits_before = sdk_->commits();
        // Starts after the set-up, so its lines come from the sign-in.
        engine::log::Capture log;
        EXPECT_TRUE(cloud_sign_in());
        EXPECT_TRUE(handler_->isSignIn);
        EXPECT_TRUE(handler_->isInitialized);
        ASSERT_TRUE(data_->GameData.has_value());
        EXPECT_EQ(*data_->GameData, c.result);
        EXPECT_EQ(local_file(), game::to_json_text(c.result));
        EXPECT_EQ(cloud(), c.cloud_after);
        // The condition is worked out before the ?: choice: cloud without local expects 0 uploads,
        // the other three rows expect 1. With both present it is true && false, hence 1.
        EXPECT_EQ(sdk_->commits() - commits_before, c.cloud && !c.local ? 0 : 1) << "uploads";
        std::size_t at = 0;  // the lines come in this order
        for (const std::string& want : c.logs) {
            bool found = false;
            for (; at < log.lines().size() && !found; ++at) found = log.lines()[at].find(want) != std::string::npos;
            EXPECT_TRUE(found) << want;
        }
        EXPECT_TRUE(log.contains("Authentication::::True"));
        EXPECT_TRUE(log.contains("Login Success"));
        world_->frame(1.0 / 60.0);  // the handler's own first load leaves the file as it is
        EXPECT_EQ(local_file(), game::to_json_text(c.result));
    }
}

// An unreadable cloud copy counts as no record, but it is not treated like an empty one: without a
// local file nothing is uploaded over it, while an existing local record does replace it.
TEST_F(GameServicesTest, ACloudCopyThatIsNotAGameDataRecordLeavesTheLocalDataAlone) {
    const game::GameData mine = record(false, true, {"com.a"}, 1);
    struct Case {
        const char* what;
        std::string payload;
        bool with_local;
    };
    const Case cases[] = {
        {"not JSON, no local file", "\x01\x02 not json {", false},
        {"wrong types, no local file", R"({"isRated":"yes","miniMoregames":7})", false},
        {"not JSON, local file", "garbage", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        start(c.with_local ? std::optional<game::GameData>(mine) : std::nullopt);
        // The payload goes in raw, without to_json_text, since it must not be a valid record.
        sdk_->put_saved(GooglePlayGamesHandler::kSavedGameName, bytes(c.payload));
        engine::log::Capture log;
        EXPECT_TRUE(cloud_sign_in()) << "the start-up goes on";
        EXPECT_TRUE(handler_->isInitialized);
        if (c.with_local) {
            EXPECT_EQ(local_file(), game::to_json_text(mine));
            EXPECT_EQ(cloud(), game::to_json_text(mine)) << "the local record replaces it";
        } else {
            EXPECT_EQ(local_file(), "") << "nothing adopted";
            EXPECT_EQ(cloud(), c.payload) << "and nothing written over it";
            EXPECT_TRUE(log.contains("not a game data record"));
        }
    }
}

// With both copies present a working sign-in would upload the local record. Here the cloud copy
// must stay as it was, because its content was never seen.
TEST_F(GameServicesTest, WhenSignInOpeningOrReadingFailsTheGameGoesOnWithTheLocalData) {
    const game::GameData mine = record(true, true, {}, 3);
    struct Case {
        const char* what;
        bool fail_auth, fail_open, fail_read;
        // Opening and reading come after authentication, so when they fail the player still counts
        // as signed in.
        bool signed_in;
    };
    const Case cases[] = {
        {"authentication refused", true, false, false, false},
        {"opening fails", false, true, false, true},
        {"reading fails", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        game::DesktopGameServices::Config cfg;
        cfg.fail_authentication = c.fail_auth;
        cfg.fail_open = c.fail_open;
        cfg.fail_reading = c.fail_read;
        start(mine, cfg);
        sdk_->put_saved(GooglePlayGamesHandler::kSavedGameName, bytes(game::to_json_text(game::GameData{})));
        engine::log::Capture log;
        EXPECT_TRUE(cloud_sign_in());
        EXPECT_TRUE(handler_->isInitialized);
        EXPECT_EQ(handler_->isSignIn, c.signed_in);
        // Comparing the whole list also fails on a second report, not just on a wrong one.
        EXPECT_EQ(hub_.calls, (std::vector<std::string>{c.signed_in ? "OnSignIn(true)" : "OnSignIn(false)"}));
        EXPECT_EQ(log.contains("Authentication::::False"), c.fail_auth);
        EXPECT_EQ(local_file(), game::to_json_text(mine));
        EXPECT_EQ(cloud(), game::to_json_text(game::GameData{})) << "nothing uploaded";
    }
}

TEST_F(GameServicesTest, TheScreensNeedInternetAndASuccessfulSignIn) {
    struct Case {
        const char* what;
        bool online;
        bool fail_auth;
        SignInType type;
        std::string screen;
        std::vector<std::string> toasts;
        // Counts what reached the client: 0 offline, as the request stops before it, but 1 for a
        // refused sign-in, since the client was asked.
        int authentications;
    };
    const Case cases[] = {
        {"achievements offline: the toast, no sign-in", false, false, SignInType::ACHEIVMENTS, "",
         {"[de] Internet Not Available"}, 0},
        {"leaderboard offline", false, false, SignInType::LEADERBOARD, "", {"[de] Internet Not Available"}, 0},
        {"a plain sign-in offline is silent", false, false, SignInType::NONE, "", {}, 0},
        {"achievements", true, false, SignInType::ACHEIVMENTS, "achievements", {}, 1},
        {"leaderboard", true, false, SignInType::LEADERBOARD, "leaderboard", {}, 1},
        {"leaderboard with a refused sign-in: no screen", true, true, SignInType::LEADERBOARD, "", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        game::DesktopGameServices::Config cfg;
        cfg.fail_authentication = c.fail_auth;
        start(std::nullopt, cfg);
        // Has to follow start(), which switches the internet back on.
        hub_.isInternetAvailable = c.online;
        toast_.shown.clear();  // the toast is the test's own, kept across cases
        handler_->SignIn(c.type);
        EXPECT_EQ(sdk_->screen(), c.screen);
        EXPECT_EQ(toast_.shown, c.toasts);
        EXPECT_EQ(sdk_->authentications(), c.authentications);
        // For the refused leaderboard row this is true && !true, so false; the offline rows are
        // false whatever the client would have answered.
        EXPECT_EQ(handler_->isSignIn, c.online && !c.fail_auth);
    }
}

TEST_F(GameServicesTest, TheHubsButtonsReachTheHandler) {
    start(std::nullopt);
    // Goes through the hub found in the world, not through handler_, so it also covers the way
    // from the hub to the handler.
    game::ServiceHub::get(*world_).ShowAcheivments();
    EXPECT_EQ(sdk_->screen(), "achievements");
    ASSERT_NE(sdk_->overlay(), nullptr);
    EXPECT_NE(sdk_->overlay()->find_child("Card/Rows/Row1"), nullptr);
    sdk_->close_screen();
    game::ServiceHub::get(*world_).ShowLeaderboard();
    EXPECT_EQ(sdk_->screen(), "leaderboard");
}

TEST_F(GameServicesTest, ScoresAndProgressGoOutOnlineOnlyAndOutliveTheLaunch) {
    start(std::nullopt);
    handler_->SignIn(SignInType::NONE);
    hub_.isInternetAvailable = false;
    handler_->ReportScore("best_coins", 900);
    handler_->ReportProgress("first_steps", 100);
    // The offline calls are lost, not queued, which is why the same reports are made again below
    // once the internet is back.
    EXPECT_FALSE(sdk_->best_score("best_coins").has_value()) << "dropped offline";
    hub_.isInternetAvailable = true;
    handler_->ReportScore("best_coins", 900);
    handler_->ReportScore("best_coins", 400);
    handler_->ReportProgress("first_steps", 100);
    handler_->IncrementAchievement("gem_hunter", 3);
    EXPECT_EQ(sdk_->best_score("best_coins"), 900) << "the best one stands";
    EXPECT_DOUBLE_EQ(sdk_->progress("first_steps"), 100.0);
    // Progress is kept as a percentage: 3 steps read back as 30, so a step of this achievement is
    // worth 10.
    EXPECT_DOUBLE_EQ(sdk_->progress("gem_hunter"), 30.0);
    handler_->Logout();
    EXPECT_FALSE(handler_->isSignIn);
    // The last entry is checked, since the sign-in at the top has already left its own call in the
    // list.
    EXPECT_EQ(hub_.calls.back(), "OnSignOut(false)");

    // The next launch reads them back; a damaged progress file is not trusted.
    game::DesktopGameServices again(*world_, {dir_ / "game-services"});
    // The first client is still alive here, so the score must have reached the disk when it was
    // reported and not when the client is destroyed.
    EXPECT_EQ(again.best_score("best_coins"), 900);
    // The temporary stream is closed at the end of this statement, so the next client finds the
    // complete file. It holds a text where a number belongs and an array where an object belongs.
    std::ofstream(dir_ / "game-services/progress.json") << R"({"achievements":{"first_steps":"all"},"scores":[1]})";
    // Must exist before the client below, which reads the file while it is being constructed.
    engine::log::Capture log;
    game::DesktopGameServices damaged(*world_, {dir_ / "game-services"});
    // The damaged entries fall back to no progress and no score, and the client still starts.
    EXPECT_DOUBLE_EQ(damaged.progress("first_steps"), 0.0);
    EXPECT_FALSE(damaged.best_score("best_coins").has_value());
    EXPECT_TRUE(log.contains("has the wrong type"));
    EXPECT_TRUE(log.contains("is not an object"));
}

}  // namespace
