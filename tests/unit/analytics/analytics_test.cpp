// The reached-page fan-out over the four stand-in SDKs (what each service gets, in which
// order, read back from their event logs), the SDK start-up steps, and the install counter
// against the maker's server on a loopback port.
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "maker_server.h"
#include "persistence/persistence.h"
#include "platform/platform.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::AnalyticsHandler_TamVore;
using game::DesktopAnalytics;
using Page = AnalyticsHandler_TamVore::Page;
using Json = nlohmann::ordered_json;

// The process id and the test's name keep folders apart when several test programs or tests run
// side by side. Anything already at the path is deleted first, so the caller gets an empty folder
// even if an earlier run was cut off. The same test asking twice for one word gets the same path,
// emptied again; the caller removes it at the end.
fs::path temp_dir(const std::string& what) {
    fs::path p = fs::temp_directory_path() /
                 ("catrun_analytics_" + std::to_string(::getpid()) + "_" + what + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// One launch: a world with the preferences, the stand-in SDKs and the analytics object.
struct Launch {
    // The order matters: preferences, main thread and SDKs must be in the world before
    // start_analytics, and the one frame afterwards runs the adapters' start steps, so a test can
    // report as soon as the constructor returns. The world gets the address of prefs, so the store
    // has to outlive the Launch; the tests declare it first for that reason.
    explicit Launch(engine::PreferenceStore& prefs, DesktopAnalytics::Config config = {})
        : sdks(std::move(config)) {
        world.provide<engine::PreferenceStore>(&prefs);
        game::MainThread::ensure(world);
        sdks.provide_to(world);
        game::start_analytics(world, settings, server_base, "com.tamvore.catrun");
        world.frame(1.0 / 60.0);  // the adapters' start steps
    }
    AnalyticsHandler_TamVore& handler() { return *AnalyticsHandler_TamVore::Instance(world); }
    game::TrackInstallsHandler& installs() { return *game::TrackInstallsHandler::Instance(world); }

    // Runs frames until the condition holds, testing it before each one, so a condition already
    // true costs no frame. The sleep gives a request real time to finish between frames: 1500
    // frames of 2 ms wait at least 3 seconds before giving up. The last call to done() decides the
    // result, so success in the final frame still counts.
    bool pump(const std::function<bool()>& done, int max_frames = 1500) {
        for (int i = 0; i < max_frames && !done(); ++i) {
            world.frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Read by the constructor, so it must be set before a Launch is made. It is static because the
    // install fixture knows the address before any launch exists; the fixture clears it again so
    // that later tests don't point at a stopped server.
    inline static std::string server_base;
    game::AnalyticsSettings settings{"flyer-key", "push-id", false};
    engine::World world;
    DesktopAnalytics sdks;
};

// The order in which one report must reach the services. Row i here belongs to event i and to row
// i of the expected parameters below.
const char* const kServices[] = {DesktopAnalytics::kFirebase, DesktopAnalytics::kFacebook, DesktopAnalytics::kEngine,
                                 DesktopAnalytics::kAppsFlyer};

// Runs the four overloads of SetReachedPage, by text or by page and with or without a level,
// through a fresh launch each, so the event list starts empty for every case.
TEST(AnalyticsFanOut, EachReportGoesToTheFourServicesInOrderWithTheirOwnParameters) {
    struct Case {
        const char* what;
        std::function<void(AnalyticsHandler_TamVore&)> report;
        const char* name;
        std::optional<int> level;
    };
    const Case cases[] = {
        {"text", [](AnalyticsHandler_TamVore& a) { a.SetReachedPage("MENU PAGE"); }, "MENU PAGE", std::nullopt},
        {"page", [](AnalyticsHandler_TamVore& a) { a.SetReachedPage(Page::LC_page); }, "LC_page", std::nullopt},
        {"text and level", [](AnalyticsHandler_TamVore& a) { a.SetReachedPage("MENU PAGE", 3); }, "MENU PAGE", 3},
        {"page and level", [](AnalyticsHandler_TamVore& a) { a.SetReachedPage(Page::Level_Completed, 12); },
         "Level_Completed", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = engine::PreferenceStore::in_memory();
        const fs::path folder = temp_dir("fanout");
        // The braces fill the first member of Config, the folder that the event logs are written
        // to.
        Launch launch(prefs, {folder});
        c.report(launch.handler());

        const std::string n = c.name;
        const Json level = c.level ? Json(*c.level) : Json();
        // The rows follow kServices. For Level_Completed with 12 they are {"level_no":12}, then
        // {"Level_Completed":12,"_valueToSum":1.0}, then {"Level_Completed":12}, then
        // {"Level_Completed":"12"}, where the last value is text. Without a level the first and
        // third are empty objects, Facebook keeps only its sum, and AppsFlyer gets "TamVore" under
        // the page's name.
        const Json expected[] = {
            c.level ? Json{{"level_no", level}} : Json::object(),
            c.level ? Json{{n, level}, {"_valueToSum", 1.0}} : Json{{"_valueToSum", 1.0}},
            c.level ? Json{{n, level}} : Json::object(),
            Json{{n, c.level ? std::to_string(*c.level) : std::string("TamVore")}},
        };
        const auto& sent = launch.sdks.events();
        // Stops the test on a wrong count, since the loop below indexes four events.
        ASSERT_EQ(sent.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(sent[i].service, kServices[i]) << "the order is Firebase, Facebook, engine, AppsFlyer";
            EXPECT_EQ(sent[i].name, n);
            EXPECT_EQ(sent[i].params, expected[i]) << kServices[i];
            // What the service's event log holds is what was sent.
            const auto back = DesktopAnalytics::read_log(launch.sdks.log_path(kServices[i]), kServices[i]);
            // Read while the launch is still alive, so an event has to be in the file by the time
            // the report returns, not only at shutdown.
            ASSERT_EQ(back.size(), 1u) << kServices[i];
            EXPECT_EQ(back[0], sent[i]);
        }
        // The next case uses the same path, and a log left there would add to its count.
        fs::remove_all(folder);
    }
}

TEST(AnalyticsFanOut, PageNamesAreTheEnumerationsOwn) {
    EXPECT_EQ(AnalyticsHandler_TamVore::PageName(Page::Menu_Page), "Menu_Page");
    EXPECT_EQ(AnalyticsHandler_TamVore::PageName(Page::TamVoreAd_Clicked), "TamVoreAd_Clicked");
    EXPECT_EQ(AnalyticsHandler_TamVore::PageName(Page::None), "None");
    // A value outside the enumeration must give a usable name too, the same one as Page::None.
    EXPECT_EQ(AnalyticsHandler_TamVore::PageName(static_cast<Page>(99)), "None");
}

TEST(AnalyticsFanOut, AMissingAdapterOrAnUninitialisedSdkLosesOnlyThatServicesCopy) {
    auto prefs = engine::PreferenceStore::in_memory();
    DesktopAnalytics::Config cfg;
    cfg.facebook_initialized = false;
    Launch launch(prefs, cfg);
    // Taken out after start-up, so the adapter was there for the start steps and is missing only
    // when a report looks for it.
    launch.world.drop_instance(game::EngineAnalyticsHandler::Instance(launch.world));
    // Made after the launch, so the lines counted below come from the two reports alone.
    engine::log::Capture log;
    launch.handler().SetReachedPage("LEVEL FAILED");
    launch.handler().SetReachedPage("LEVEL FAILED Level no4");
    std::vector<std::string> got;
    for (const auto& e : launch.sdks.events()) got.push_back(e.service + ":" + e.name);
    // Two reports times the two services still working make four events. Each report finishes its
    // round before the next begins, and the gaps don't change the order of the rest.
    EXPECT_EQ(got, (std::vector<std::string>{"firebase:LEVEL FAILED", "appsflyer:LEVEL FAILED",
                                             "firebase:LEVEL FAILED Level no4", "appsflyer:LEVEL FAILED Level no4"}));
    int warnings = 0;
    for (const auto& l : log.lines()) warnings += l.find("no engine analytics adapter") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1) << "said once, not per report";
}

TEST(AnalyticsStartUp, FirebaseIsInitialisedOnlyWhenItsDependenciesAreAvailable) {
    for (auto status : {game::analytics::DependencyStatus::Available, game::analytics::DependencyStatus::UnavailableMissing}) {
        auto prefs = engine::PreferenceStore::in_memory();
        DesktopAnalytics::Config cfg;
        cfg.firebase_dependencies = status;
        // Has to exist before the launch, because the dependency message is logged by the start
        // steps inside its constructor.
        engine::log::Capture log;
        Launch launch(prefs, cfg);
        const bool ok = status == game::analytics::DependencyStatus::Available;
        // Collection is switched on in both cases; only the initialisation depends on the status.
        EXPECT_TRUE(launch.sdks.firebase_collection_enabled());
        EXPECT_EQ(launch.sdks.firebase_initialized(), ok);
        EXPECT_EQ(log.contains("Could not resolve all Firebase dependencies: UnavailableMissing"), !ok);
        // AppsFlyer gets its key and the application id before it starts.
        EXPECT_EQ(launch.sdks.appsflyer_key(), "flyer-key");
        EXPECT_EQ(launch.sdks.appsflyer_app_id(), "com.tamvore.catrun");
        EXPECT_TRUE(launch.sdks.appsflyer_started());
    }
}

TEST(AnalyticsStartUp, WithoutADataFolderNothingIsWritten) {
    auto prefs = engine::PreferenceStore::in_memory();
    // With no folder a log's path would be its bare file name, which resolves against the working
    // directory, so that is where a stray file would turn up.
    const fs::path cwd_probe = fs::current_path() / (std::string(DesktopAnalytics::kFirebase) + DesktopAnalytics::kExtension);
    Launch launch(prefs);
    launch.handler().SetReachedPage("MENU PAGE");
    EXPECT_EQ(launch.sdks.events().size(), 4u) << "kept in memory";
    EXPECT_FALSE(fs::exists(cwd_probe));
    EXPECT_TRUE(launch.sdks.log_path(DesktopAnalytics::kFirebase).parent_path().empty());
}

TEST(AnalyticsStartUp, ALaterLaunchAppendsUnderTheNextLaunchNumber) {
    const fs::path folder = temp_dir("launches");
    // The loop value serves as the expected launch number and as the expected line count, since
    // each launch adds one AppsFlyer event to the same file.
    for (std::uint64_t launch : {1u, 2u}) {
        // New preferences for each launch, so the rising number can't have been kept there.
        auto prefs = engine::PreferenceStore::in_memory();
        Launch l(prefs, {folder});
        l.handler().SetReachedPage("MENU PAGE");
        const auto back = DesktopAnalytics::read_log(l.sdks.log_path(DesktopAnalytics::kAppsFlyer), "appsflyer");
        ASSERT_EQ(back.size(), launch);
        EXPECT_EQ(back.back().launch, launch);
        // AppsFlyer is fourth in the fan-out, so its copy is event 4 in both launches; a counter
        // carried over would give 8 the second time.
        EXPECT_EQ(back.back().seq, 4u) << "each launch counts its own events";
    }
    fs::remove_all(folder);
}

// --- the install counter ------------------------------------------------------------------------

class InstallCounter : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = temp_dir("installs");
        serve(maker::Mode::Normal);
    }
    void TearDown() override {
        server_->stop();
        Launch::server_base.clear();
        fs::remove_all(dir_);
    }
    // Only the first call starts a server; later calls just switch its mode. Its hit and install
    // counts therefore run on across a switch, which the failure test relies on when it adds up
    // both launches.
    void serve(maker::Mode mode) {
        if (!server_) {
            server_ = std::make_unique<maker::MakerServer>(maker::ServerOptions{});
            ASSERT_TRUE(server_->start());
        }
        server_->set_mode(mode);
        Launch::server_base = server_->base_url();
    }
    /// One launch's count, on the same preferences file as the launches before.
    void launch_and_count() {
        // Opened and closed within this call, and declared before the launch so that it outlives
        // it. The next call opens the file afresh, so only what was really saved carries over.
        engine::PreferenceStore prefs(dir_ / "prefs.sqlite");
        Launch launch(prefs);
        launch.installs().Initialize();
        // The flag has to rise after a failed request as well as a good one, because the failure
        // test waits on it too.
        ASSERT_TRUE(launch.pump([&] { return launch.installs().isInitialized; }));
        // "missing" marks a key that was never written, which keeps it apart from any stored
        // value.
        stored_ = prefs.has(game::keys::CountIncreasedOnInstall)
                      ? prefs.get_string(game::keys::CountIncreasedOnInstall)
                      : std::string("missing");
    }
    int requests() const { return server_->hits("/gamedownload/installcount.php"); }

    fs::path dir_;
    std::unique_ptr<maker::MakerServer> server_;
    std::string stored_;
};

TEST_F(InstallCounter, TheFirstLaunchCountsTheInstallAndASecondSendsNoRequest) {
    engine::log::Capture log;
    launch_and_count();
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(server_->installs("com.tamvore.catrun"), 1);
    EXPECT_EQ(stored_, "Increased");
    EXPECT_TRUE(log.contains("Download count increased Successfully"));
    launch_and_count();
    EXPECT_EQ(requests(), 1) << "a counted install is never sent again";
    EXPECT_EQ(server_->installs("com.tamvore.catrun"), 1);
}

TEST_F(InstallCounter, AFailedCountIsLoggedAndMadeAgainOnTheNextLaunch) {
    engine::log::Capture log;
    serve(maker::Mode::Fail);
    launch_and_count();
    EXPECT_EQ(stored_, "missing");
    EXPECT_TRUE(log.contains("Download count couldn't be increased"));
    serve(maker::Mode::Normal);
    launch_and_count();
    // The failed try and the repeat make two requests, yet the server has counted one install.
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(server_->installs("com.tamvore.catrun"), 1);
    EXPECT_EQ(stored_, "Increased");
}

}  // namespace
