// The start-up chain from the start scene to NextScene, online against the maker's server and
// offline, the first launch's wipe of the store, and the update dialog.
#include "hub_fixture.h"

#include "engine/base/log.h"

namespace {

using namespace hub_test;

// The order of the preparation counts: the records are published again after base_ changes, the
// settings are on disk before the game exists, and the hook is registered on a game that is made
// but not booted, which start() then reuses.
TEST_F(HubTest, OnlineTheChainTakesTheServersRecordsAndHandsOverThroughBaseScene) {
    maker::MakerServer& server = serve();
    base_["MenuAds"] = {2};  // no house ad: straight through
    base_["ExitGame"] = {{"gameLink", pictures() + "exit.png"}};
    server.set_body("/pictures/exit.png", png(40, 20));
    publish();
    write_settings(server.base_url());
    std::vector<std::string> order;
    make().plugin_manager().on_data_loaded.push_back([&] { order.push_back("data loaded"); });
    start();
    ASSERT_TRUE(reach("MainMenu")) << "stuck in " << game_->scenes().active_scene();
    EXPECT_TRUE(hub().isInternetAvailable);
    auto* data = game::ServerDataHandler::Instance(world());
    EXPECT_EQ(data->base_source, game::ServerDataHandler::Source::Server);
    // The server's text 17-12-2026#17:45:09 is read as day, month, year and then the time.
    EXPECT_EQ(hub().currentDateTime, (game::DateTime{2026, 12, 17, 17, 45, 9}));
    const auto& loaded = game_->scenes().loaded_log();
    ASSERT_GE(loaded.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(loaded.end() - 3, loaded.end()),
              (std::vector<std::string>{"StartScene", "BaseScene", "MainMenu"}));
    EXPECT_EQ(order, std::vector<std::string>{"data loaded"}) << "the social and install hooks run once, online";
    EXPECT_TRUE(bridge_.dialogs.empty()) << "same version: no update dialog";
    // The exit picture may still be on its way when MainMenu opens, so it is waited for on its
    // own.
    ASSERT_TRUE(pump([&] { return hub().gameExitTexture.has_value(); }));
    EXPECT_EQ(hub().gameExitTexture->width(), 40);
    EXPECT_EQ(server.hits("/"), 1) << "one probe a launch";
}

TEST_F(HubTest, OfflineTheChainFinishesQuicklyOnThePackedFiles) {
    {
        // Starting and stopping a server yields a loopback port that nothing listens on any more,
        // so the launch meets a refused connection and not a slow answer.
        maker::MakerServer dead({});
        dead.start();
        write_settings(dead.base_url());
        dead.stop();
    }
    make().plugin_manager().on_data_loaded.push_back([] { ADD_FAILURE() << "no network: no social start-up"; });
    start();
    int frames = 0;
    ASSERT_TRUE(pump([&] {
        ++frames;
        return game_->scenes().active_scene() == "MainMenu";
    }));
    EXPECT_LT(frames, 60) << "a refused connection must not hold the player up";
    EXPECT_FALSE(hub().isInternetAvailable);
    EXPECT_EQ(game::ServerDataHandler::Instance(world())->base_source, game::ServerDataHandler::Source::Packed);
    EXPECT_EQ(game::TamVoreAdHandler_TamVore::Instance(world()), nullptr) << "no house-ad step offline";
}

// The login scene sits after the house ad, for a player not signed in; it leads on to
// NextScene itself, so the chain never comes back to it.
TEST_F(HubTest, APlayerNotSignedInMeetsTheLoginSceneAfterTheHandOver) {
    // Has to be set before make(), which clears the hub's LoginScene while this is empty.
    login_scene_ = "Login";
    // The order matters: the first pass is this folder's first launch, and its wipe leaves DEL at
    // 1. With the signed-in pass first, the sign-in type stored before start() would be wiped too.
    for (const bool signed_in : {false, true}) {
        SCOPED_TRACE(signed_in ? "signed in" : "not signed in");
        make(false);
        if (signed_in) game_->prefs().set_int(game::keys::login_page_authetication_type, 1);
        start();
        const std::string want = signed_in ? "MainMenu" : "Login";
        ASSERT_TRUE(pump([&] { return game_->scenes().active_scene() == want; })) << game_->scenes().active_scene();
    }
}

TEST_F(HubTest, TheStartSceneAgainInTheSameLaunchKeepsOneHubAndPassesThrough) {
    make(false);
    start();
    ASSERT_TRUE(reach("MainMenu"));
    game_->prefs().set_int("TotalCoins", 9);
    ASSERT_TRUE(game_->scenes().load("StartScene"));
    // Without this frame reach() could succeed at once on the MainMenu that was active before the
    // load.
    game_->run_frames(1);
    EXPECT_TRUE(reach("MainMenu"));
    int hubs = 0;
    // Adds 1 for each root object that carries the hub's host component, so a second hub made by
    // the second pass would give 2.
    for (engine::GameObject* root : world().roots()) hubs += root->get_component<game::PluginManagerHost>() != nullptr;
    EXPECT_EQ(hubs, 1);
    EXPECT_NE(game::BridgeManager_Tamvore::Instance(world()), nullptr);
    EXPECT_EQ(game_->prefs().get_int("TotalCoins"), 9) << "no second wipe";
}

TEST_F(HubTest, TheFirstLaunchWipesTheStoreOnceAndLaterLaunchesKeepIt) {
    serve();
    base_["MenuAds"] = {2};
    publish();
    write_settings(server_->base_url());
    {
        // The block closes this store before the game opens the same file. With no DEL in it, the
        // launch counts as a first one.
        engine::PreferenceStore prefs(dir_ / "prefs.sqlite");
        prefs.set_int("TotalCoins", 500);  // left over from before the install
    }
    make(true, "German");
    start();
    ASSERT_TRUE(reach("MainMenu"));
    EXPECT_FALSE(game_->prefs().has("TotalCoins"));
    EXPECT_EQ(game_->prefs().get_int("DEL"), 1);
    EXPECT_TRUE(game_->prefs().has("LanguageIndex")) << "the device language taken at boot outlives the wipe";
    game_->prefs().set_int("TotalCoins", 70);
    game_.reset();

    // game_ is empty after the reset, so start() makes a new game on the same folder, where DEL is
    // now 1.
    start();
    ASSERT_TRUE(reach("MainMenu"));
    EXPECT_EQ(game_->prefs().get_int("TotalCoins"), 70);
}

TEST_F(HubTest, ANewerVersionAsksForTheUpdateAndCancelGoesOn) {
    serve();
    // 9.9 is above the 0.1.0 that serve() publishes, which brings no dialog.
    base_["version"] = {{"armv7", "9.9"}};
    base_["MenuAds"] = {2};
    publish();
    write_settings(server_->base_url());
    start();
    ASSERT_TRUE(pump([&] { return !bridge_.dialogs.empty(); }));
    EXPECT_EQ(bridge_.dialogs[0].kind, game::NativeDialogType::UPDATEPOPUP);
    EXPECT_EQ(bridge_.dialogs[0].msg, "Please Update The Game To Latest Version!!!");
    // These frames give a chain that did not wait the chance to move on.
    game_->run_frames(30);
    EXPECT_EQ(game_->scenes().active_scene(), "StartScene") << "the chain waits for the answer";
    // The bridge's "Cancel" arrives through the hub facade.
    game::ServiceHub::get(world()).OnUpdateVersionCancel();
    EXPECT_TRUE(reach("MainMenu"));
    game::ServiceHub::get(world()).OnUpdateVersionCancel();  // a stray answer later changes nothing
    game_->run_frames(5);
    EXPECT_EQ(game_->scenes().active_scene(), "MainMenu");
}

TEST_F(HubTest, BadConfigurationIsLoggedAndTheChainGoesOn) {
    // Objects missing, lists of the wrong type, a body that is no JSON at all.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"MenuAd":7,"MiniMoreGames":{"miniGamesPkg":"not a list"}})", R"({"MenuAds":"TAMVORE"})"},
        {R"({"MenuAd":{"TamVoreAd":{"PackageName":["x"]}}})", R"({"MenuAds":[0,"x",{}]})"},
        {"\x7f{not json", "]]"},
    };
    for (const auto& [common, base] : cases) {
        SCOPED_TRACE(common);
        // serve() publishes good records, so the broken ones must be set after it.
        serve();
        server_->set_body("/config/CommonData.txt", common);
        server_->set_body("/config/BaseData.txt", base);
        write_settings(server_->base_url());
        start();
        EXPECT_TRUE(reach("MainMenu")) << "stuck in " << game_->scenes().active_scene();
        // The game goes before its server and its folder. The folder is then made anew, so each
        // case is a first launch and write_settings() has a place to write.
        game_.reset();
        server_->stop();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

TEST_F(HubTest, HeadlessRunsKeepTheirOwnFirstSceneAndTheStartSceneCanBeAsked) {
    make(false);
    start("MainMenu");
    game_->run_frames(5);
    // DEL is what a launch through the start scene leaves behind, so its absence shows that this
    // one did not pass there.
    EXPECT_FALSE(game_->prefs().has("DEL")) << "no hub creation outside the start scene";
    game_.reset();
    make(false);
    start();
    EXPECT_TRUE(reach("MainMenu")) << "offline by the settings' network switch, the chain still ends";
}

}  // namespace
