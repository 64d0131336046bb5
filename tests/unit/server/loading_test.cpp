// Loading both configuration records: online from the maker's server, offline from the
// packed files, and every fault on the way ending in a usable record with one log line.
#include "server_fixture.h"

namespace {

using namespace server_test;
using game::ADS;
using game::ServerDataHandler;
using Source = ServerDataHandler::Source;

// Runs the configuration loader and the whole start-up chain against a local test server, a dead
// address and packed files on disk, then checks which source each record came from. A test sets
// the server bodies or packed files first, builds a handler from settings that point at them, and
// starts the load, whose final step raises a counter. Online loads need world frames pumped until
// that step comes, while an offline load finishes inside the call. The chain tests get one
// start-up result back and then look up the handler and the clock through the world.
class Loading : public ServerTest {
protected:
    // The world owns the object, so the reference holds until a test destroys it. The settings go
    // in through configure before any load, and the packed folder is passed as it is, with no
    // subfolder added.
    ServerDataHandler& handler(const game::ServerSettings& s) {
        engine::GameObject* obj = world_.create_object("ServerDataHandler");
        auto* h = obj->add_component<ServerDataHandler>();
        h->configure(s, packed_.string());
        return *h;
    }
    /// Loads and waits for the final step; false when it never came.
    bool load(ServerDataHandler& h, bool online) {
        // Reset first, or a second load in the same test would end the wait at once on the old
        // count.
        loaded_ = 0;
        // Counts instead of setting a flag, so a final step that ran twice would show as 2.
        h.LoadServerData(online, [this] { ++loaded_; });
        return pump([&] { return loaded_ > 0; });
    }
    int loaded_ = 0;
};

TEST_F(Loading, OnlineTakesBothRecordsFromTheServerAndRewritesTheRotationLists) {
    maker::MakerServer& server = serve();
    server.set_body("/config/CommonData.txt", R"({"MoreGames":"com.tamvore.rivercross","Unknown":5})");
    // No "InterstitialAdsShowingType": the constructor's ROTATIONAL stands.
    server.set_body("/config/BaseData.txt",
                    R"({"InterstitialAds":[2,3],"RewardVideoAds":[0,1,7],"RewardedAdsShowingType":0,)"
                    R"("AdsDelay":{"AdToAdDelay":12.5}})");
    ServerDataHandler& h = handler(settings_for(server.base_url()));
    ASSERT_TRUE(load(h, true));
    EXPECT_EQ(loaded_, 1);
    EXPECT_TRUE(h.isInitilized);
    EXPECT_EQ(h.common_source, Source::Server);
    EXPECT_EQ(h.base_source, Source::Server);
    EXPECT_EQ(h.CommonData->MoreGames, "com.tamvore.rivercross");
    // The rewrite changes the entries and keeps the length: [2,3] comes out as two IRONSOURCE. The
    // rewarded list [0,1,7] becomes three of them although its showing type is 0, NORMAL, so the
    // rewrite does not depend on that type.
    EXPECT_EQ(h.BaseData->InterstitialAds, (std::vector<ADS>{ADS::IRONSOURCE, ADS::IRONSOURCE}));
    EXPECT_EQ(h.BaseData->RewardVideoAds, (std::vector<ADS>{ADS::IRONSOURCE, ADS::IRONSOURCE, ADS::IRONSOURCE}));
    EXPECT_EQ(h.BaseData->InterstitialAdsShowingType, game::ADSHOWINGTYPE::ROTATIONAL);
    EXPECT_EQ(h.BaseData->RewardedAdsShowingType, game::ADSHOWINGTYPE::NORMAL);
    EXPECT_FLOAT_EQ(h.BaseData->AdsDelay.AdToAdDelay, 12.5f);
    // One hit per record: a load neither repeats a request nor asks twice for the same file.
    EXPECT_EQ(server.hits("/config/CommonData.txt"), 1);
    EXPECT_EQ(server.hits("/config/BaseData.txt"), 1);
}

TEST_F(Loading, OfflineReadsThePackedFilesAndAsksNoServer) {
    maker::MakerServer& server = serve();
    ServerDataHandler& h = handler(settings_for(server.base_url()));
    // Called directly, not through load(), because load() pumps frames and would hide a load that
    // needed one.
    h.LoadServerData(false, [this] { ++loaded_; });
    // Offline needs no frame: the chain goes on at once.
    EXPECT_EQ(loaded_, 1);
    EXPECT_EQ(h.common_source, Source::Packed);
    EXPECT_EQ(h.CommonData->MoreGames, "packed.common");
    EXPECT_EQ(h.BaseData->InterstitialAds, std::vector<ADS>{ADS::IRONSOURCE});
    EXPECT_EQ(h.BaseData->exitPageAdType, 1);
    EXPECT_EQ(server.hits("/config/CommonData.txt") + server.hits("/config/BaseData.txt"), 0);
}

// Every fault of the server: each record falls back to its packed file with one log line
// that says why, and the chain goes on.
TEST_F(Loading, EveryServerFaultFallsBackToThePackedFileWithOneLineEach) {
    struct Case {
        const char* name;
        maker::Mode mode;
        const char* said;
    };
    const Case cases[] = {
        {"error status", maker::Mode::Fail, "status 500"},
        {"not JSON", maker::Mode::Garbage, "not valid JSON"},
        {"huge body", maker::Mode::Huge, "larger than 1048576 bytes"},
        {"slow past the time-out", maker::Mode::Slow, "no answer"},
    };
    // One server serves all the cases and set_mode switches its fault. 3u << 20 is 3145728 bytes,
    // three times the limit of 1048576 named in the huge-body message.
    maker::MakerServer& server = serve(maker::Mode::Normal, 3000, 3u << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.set_mode(c.mode);
        game::ServerSettings s = settings_for(server.base_url());
        // Must run out before the slow server answers, or that case would end with Source::Server.
        s.request_timeout = 0.3f;
        ServerDataHandler& h = handler(s);
        // Made anew for each case, so lines from an earlier fault are not counted here.
        engine::log::Capture log;
        ASSERT_TRUE(load(h, true));
        EXPECT_EQ(h.common_source, Source::Packed);
        EXPECT_EQ(h.base_source, Source::Packed);
        EXPECT_EQ(h.CommonData->MoreGames, "packed.common");
        EXPECT_EQ(h.BaseData->version.armv7, "packed");
        int lines = 0;
        for (const std::string& l : log.lines()) {
            // The reason and the fallback must stand in the same line. Two records failing for the
            // same reason give two such lines.
            if (l.find(c.said) != std::string::npos && l.find("reading the packed file") != std::string::npos) ++lines;
        }
        EXPECT_EQ(lines, 2) << "one line per record";
        // The old handler goes, and a frame runs, before the next case creates its own, so no
        // state carries over from one fault to the next.
        world_.destroy(h.game_object());
        world_.frame(1.0 / 60.0);
    }
}

TEST_F(Loading, NoListenerFallsBackAndEachRecordFallsBackOnItsOwn) {
    {
        ServerDataHandler& h = handler(settings_for(dead_address()));
        ASSERT_TRUE(load(h, true));
        EXPECT_EQ(h.common_source, Source::Packed);
        EXPECT_EQ(h.base_source, Source::Packed);
        world_.destroy(h.game_object());
        world_.frame(1.0 / 60.0);
    }
    // A good common record from the server beside a broken per-game one.
    maker::MakerServer& server = serve();
    server.set_body("/config/CommonData.txt", R"({"MoreGames":"from.server"})");
    // The array is never closed, so the request succeeds but the text does not parse. Only this
    // record may fall back.
    server.set_body("/config/BaseData.txt", "[1, 2");
    ServerDataHandler& h = handler(settings_for(server.base_url()));
    ASSERT_TRUE(load(h, true));
    EXPECT_EQ(h.common_source, Source::Server);
    EXPECT_EQ(h.CommonData->MoreGames, "from.server");
    EXPECT_EQ(h.base_source, Source::Packed);
}

TEST_F(Loading, MissingOrDamagedPackedFilesLeaveTheBuiltInDefaults) {
    std::filesystem::remove(packed_ / "CommonData.txt");
    // The two records fail in different ways: the common file is missing, while this one is
    // present but cut off in the middle of a list.
    write_packed("BaseData", "{\"InterstitialAds\": [1, 2");
    ServerDataHandler& h = handler(settings_for(dead_address()));
    engine::log::Capture log;
    h.LoadServerData(false, [this] { ++loaded_; });
    EXPECT_EQ(loaded_, 1);
    EXPECT_TRUE(h.isInitilized);
    EXPECT_EQ(h.common_source, Source::Defaults);
    EXPECT_EQ(h.base_source, Source::Defaults);
    // Stops here on a null record, since the next check dereferences BaseData.
    ASSERT_TRUE(h.CommonData && h.BaseData);
    // Compares the whole record, so the 1 and 2 read before the break must not have leaked into
    // the list.
    EXPECT_EQ(*h.BaseData, game::BaseData{});
    EXPECT_TRUE(log.contains("cannot be read"));
    // The text stops before the column number, so the check does not depend on where the parser
    // reports the break.
    EXPECT_TRUE(log.contains("packed per-game configuration is not valid JSON (parse error at line 1, column "));
    EXPECT_TRUE(log.contains("; using the built-in defaults"));
}

TEST_F(Loading, APackedFileNameFromTheSettingsCannotLeaveTheConfigFolder) {
    // Puts a readable, valid file one level above the packed folder. If the name were followed,
    // MoreGames would read "outside".
    write_packed("../outside", R"({"MoreGames":"outside"})");
    game::ServerSettings s = settings_for(dead_address());
    s.CommomDataFileName = "../outside";
    ServerDataHandler& h = handler(s);
    // The name is already replaced during configure, before any load starts.
    EXPECT_EQ(h.CommomDataFileName, "CommonData");
    h.LoadServerData(false);
    EXPECT_EQ(h.CommonData->MoreGames, "packed.common");
    // This file lies outside the packed folder, so the test removes it itself.
    std::filesystem::remove(packed_.parent_path() / "outside.txt");
}

TEST_F(Loading, AHandlerGoneBeforeItsAnswerIsNeverCalledBack) {
    maker::MakerServer& server = serve(maker::Mode::Slow, 300);
    ServerDataHandler& h = handler(settings_for(server.base_url()));
    h.LoadServerData(true, [this] { ++loaded_; });
    // Destroyed while the request is still open, which is the case under test.
    world_.destroy(h.game_object());
    // Sixty frames make one second on the frame clock. A fixed count is used because there is no
    // event to wait for when the right outcome is silence.
    for (int i = 0; i < 60; ++i) world_.frame(1.0 / 60.0);
    EXPECT_EQ(loaded_, 0);
}

}  // namespace

namespace {

using namespace server_test;

// The service layer's start-up chain: probe, then the time and both records side by side.
class Chain : public ServerTest {
protected:
    // The chain is given the folder above "config", unlike the handler in the Loading tests, so
    // the files go one level deeper. The base set-up runs first, and the directory must exist
    // because ofstream does not create one.
    void SetUp() override {
        ServerTest::SetUp();
        std::filesystem::create_directories(packed_ / "config");
        std::ofstream(packed_ / "config" / "CommonData.txt") << kPackedCommon;
        std::ofstream(packed_ / "config" / "BaseData.txt") << kPackedBase;
    }
    // Returns an empty optional when the chain never reported within the pump, so callers assert
    // on the result before they read it.
    std::optional<game::StartupResult> run(const game::ServerSettings& s, bool probe, bool online) {
        std::optional<game::StartupResult> result;
        game::start_server_chain(world_, hub_, s, packed_.string(), probe, online,
                                 [&](const game::StartupResult& r) { result = r; });
        pump([&] { return result.has_value(); });
        return result;
    }
    game::ServiceHub hub_;
};

TEST_F(Chain, OnlineAgainstTheMakersServer) {
    maker::MakerServer& server = serve();
    server.set_body("/config/BaseData.txt", R"({"version":{"armv7":"9.9"}})");
    game::ServerSettings s = settings_for(server.base_url());
    engine::log::Capture log;
    std::optional<game::StartupResult> r = run(s, true, true);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->online);
    EXPECT_TRUE(hub_.isInternetAvailable);
    // '9.9' from the server differs from this build's '0.1.0', and any difference counts as an
    // update.
    EXPECT_TRUE(r->update_available);
    EXPECT_TRUE(log.contains("the server publishes '9.9', this is '0.1.0'"));
    auto* data = game::ServerDataHandler::Instance(world_);
    EXPECT_EQ(data->common_source, game::ServerDataHandler::Source::Server);
    EXPECT_EQ(data->base_source, game::ServerDataHandler::Source::Server);
    EXPECT_EQ(game::ServerTime::Instance(world_)->currentDateTime, (game::DateTime{2026, 12, 17, 17, 45, 9}));
    EXPECT_EQ(server.hits("/"), 1) << "one probe a launch";
}

TEST_F(Chain, NoListenerMeansOfflineWithThePackedFilesAndTheDeviceClock) {
    std::optional<game::StartupResult> r = run(settings_for(dead_address()), true, true);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->online);
    EXPECT_FALSE(hub_.isInternetAvailable);
    EXPECT_FALSE(r->update_available) << "no version check offline";
    auto* data = game::ServerDataHandler::Instance(world_);
    EXPECT_EQ(data->common_source, game::ServerDataHandler::Source::Packed);
    EXPECT_EQ(data->BaseData->exitPageAdType, 1);
    // The device clock cannot be predicted, so the check is only that the time was set to
    // something other than the default.
    EXPECT_NE(game::ServerTime::Instance(world_)->currentDateTime, game::DateTime{});
}

}  // namespace

namespace {

using namespace server_test;

TEST_F(Chain, APackedRecordNeverAsksForAnUpdate) {
    // Online by the settings (no probe), but the server is not there: the packed record's
    // version is this build's business, not news of a newer one.
    game::ServerSettings s = settings_for(dead_address());
    // With an empty address the chain does no probe even though run() is passed probe = true, and
    // it stays online.
    s.probe_url.clear();
    std::optional<game::StartupResult> r = run(s, true, true);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->online);
    // "packed" differs from the build's version, so a plain comparison would ask for an update.
    // The record's source is what must hold it back.
    EXPECT_EQ(game::ServerDataHandler::Instance(world_)->BaseData->version.armv7, "packed");
    EXPECT_FALSE(r->update_available);
}

}  // namespace

namespace {

using namespace server_test;

TEST_F(Loading, AnAddressOfAnotherSchemeReadsNoLocalFile) {
    // A settings or environment value could name a local file; only web requests are made.
    write_packed("secret", R"({"MoreGames":"local.file"})");
    game::ServerSettings s = settings_for(dead_address());
    // The target exists and holds valid JSON, so a loader that followed the address would show
    // "local.file" and not fall back.
    s.CommonDataURL = "file://" + (packed_ / "secret.txt").string();
    ServerDataHandler& h = handler(s);
    engine::log::Capture log;
    ASSERT_TRUE(load(h, true));
    EXPECT_EQ(h.common_source, Source::Packed);
    EXPECT_EQ(h.CommonData->MoreGames, "packed.common");
    EXPECT_TRUE(log.contains("not supported")) << "refused before any read";
}

}  // namespace
