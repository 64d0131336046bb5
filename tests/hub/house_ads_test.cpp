// The house ad on the hand-over scene, the once-a-day picture, the more-games set download,
// the side icon and the slider, and pictures that are not what they claim.
#include "hub_fixture.h"

#include "engine/base/log.h"
#include "engine/ui/graphic.h"

namespace {

using namespace hub_test;

// Runs the game against a local picture server and checks which advertising it shows, fetches and
// records. A test serves and adjusts the configuration, writes settings that point at the server,
// starts the game, pumps it until an outcome is visible, then reads server hits, preferences,
// scenes and the log. The more-games menu tests work on picture files written straight to the test
// folder instead, and the last test calls the picture functions with no game at all. Tests that
// loop over cases take down the game, server and folder by hand, because the fixture's state is
// shared by all rounds of one test.
class HouseAds : public HubTest {
protected:
    /// Runs the chain until the hand-over scene has decided: the ad is up, or the game left.
    game::MenuAdHandler_TamVore* on_base_scene() {
        // Declared outside the lambda so the return can tell the two endings apart: null once
        // MainMenu is active, the handler when its panel stopped the wait.
        bool left = false;
        pump([&] {
            auto* h = game::MenuAdHandler_TamVore::Instance(world());
            left = game_->scenes().active_scene() == "MainMenu";
            return left || (h != nullptr && h->panel_shown());
        });
        return left ? nullptr : game::MenuAdHandler_TamVore::Instance(world());
    }
    // Puts a picture in place with no download. The bytes are a PNG although the name ends in
    // .jpg.
    void picture_on_disk() {
        std::ofstream(dir_ / "tamvore_ad.jpg", std::ios::binary) << png(30, 17);
    }
    // Needs game_ to exist already, so callers run make() first. The ASSERT ends only this helper,
    // not the test that called it.
    void write_build_list(const std::vector<std::string>& scenes) {
        nlohmann::json j{{"scenes", scenes}};
        std::ofstream(dir_ / "build.json") << j.dump();
        ASSERT_TRUE(game_->scenes().read_build_list((dir_ / "build.json").string()));
    }
};

// Follows one ad from fetch to exit: a single download, the day and the advertised game stored in
// preferences, a click that opens the store page, and the move to MainMenu after the pause and
// resume.
TEST_F(HouseAds, TheFirstLaunchFetchesThePictureAndShowsItOnceThenGoesOn) {
    serve();
    write_settings(server_->base_url());
    start();
    game::MenuAdHandler_TamVore* ad = on_base_scene();
    ASSERT_NE(ad, nullptr) << "no house ad shown";
    EXPECT_EQ(server_->hits("/pictures/house_ad.png"), 1);
    EXPECT_EQ(game_->prefs().get_string("last_download_time"), "2026-12-17");
    EXPECT_EQ(game_->prefs().get_string("previous_pkg"), kAdGame);
    EXPECT_EQ(ad->menuAd.get()->sprite, "house_ad_picture");
    ad->OnAdClick();
    EXPECT_EQ(bridge_.store_pages, std::vector<std::string>{kAdGame});
    // Back from the store with the ad still up: the player has seen it.
    world().broadcast_application_pause(true);
    world().broadcast_application_pause(false);
    EXPECT_TRUE(reach("MainMenu"));
    EXPECT_TRUE(game::house_ad_state(world()).isAdLoaded);
}

TEST_F(HouseAds, APictureFetchedTodayForTheSameGameIsNotFetchedAgain) {
    serve();
    write_settings(server_->base_url());
    // The game is made before start() here so that its preferences can be seeded before the chain
    // runs.
    make();
    game_->prefs().set_int("DEL", 1);
    // The same day and game that the first-launch test finds stored after its fetch, so this start
    // looks like a second one on that day. The ad must still appear, with zero hits on the server.
    game_->prefs().set_string("last_download_time", "2026-12-17");
    game_->prefs().set_string("previous_pkg", kAdGame);
    picture_on_disk();
    start();
    ASSERT_NE(on_base_scene(), nullptr);
    EXPECT_EQ(server_->hits("/pictures/house_ad.png"), 0);
}

TEST_F(HouseAds, WhatTheMenuAdsListAndTheDeviceSayDecidesTheAd) {
    struct Case {
        const char* what;
        std::vector<int> menu_ads;
        std::vector<std::string> build;  // empty: the shipped list ("BaseScene" at 1)
        bool exclude_self;
        bool ad_game_installed;
        bool shown;
    };
    const std::vector<std::string> base_at_3{"StartScene", "f1", "f2", "BaseScene", "MainMenu"};
    // By the labels, 2 stands for ADMOB and 0 for TAMVORE. The first two rows have the same list
    // {2, 0} and differ only in the build list: BaseScene at index 1 shows the ad, at index 3 it
    // does not.
    const std::vector<Case> cases{
        {"ADMOB then TAMVORE at build index 1", {2, 0}, {}, false, false, true},
        {"ADMOB then TAMVORE at another index", {2, 0}, base_at_3, false, false, false},
        {"the game's own id excluded", {0}, {}, true, false, false},
        {"the advertised game installed", {0}, {}, false, true, false},
        {"a list with nothing to show", {5, 7}, {}, false, false, false},
        {"an empty list", {}, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve();
        base_["MenuAds"] = c.menu_ads;
        if (c.exclude_self) common_["MenuAd"]["excludeMenuAds"] = {"com.tamvore.catrun"};
        publish();
        write_settings(server_->base_url());
        make();
        if (!c.build.empty()) write_build_list(c.build);
        // The bridge outlives each round's game, so a package installed for one row would
        // otherwise still count in the next.
        bridge_.installed.clear();
        if (c.ad_game_installed) bridge_.installed.insert(kAdGame);
        // Written for the rows that expect no ad as well, so a missing file cannot be what keeps
        // the ad away there.
        picture_on_disk();  // from an earlier launch
        start();
        EXPECT_EQ(on_base_scene() != nullptr, c.shown);
        if (!c.shown) EXPECT_EQ(game_->scenes().active_scene(), "MainMenu") << "the scene must go on";
        // Drops the game before its folder is emptied, so the next row finds no files from this
        // one.
        game_.reset();
        server_->stop();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

// Each row spoils the picture after serve() and before start(). The ad is lost, yet the chain must
// still arrive at MainMenu.
TEST_F(HouseAds, AFailedOrBrokenPictureCostsTheAdNeverTheStartUp) {
    const std::vector<std::pair<const char*, std::function<void(maker::MakerServer&)>>> cases{
        {"missing on the server", [](maker::MakerServer& s) { s.set_missing("/pictures/house_ad.png"); }},
        {"an empty file", [](maker::MakerServer& s) { s.set_body("/pictures/house_ad.png", ""); }},
        {"not a picture", [](maker::MakerServer& s) { s.set_body("/pictures/house_ad.png", "<html>oops</html>"); }},
        {"a PNG that claims 100000 x 100000",
         [](maker::MakerServer& s) {
             std::string p = png(2, 2);
             // A PNG starts with an 8-byte signature, a 4-byte chunk length and the 4-byte chunk
             // type, which puts the width at offset 16 and the height at 20. 100000 is 0x000186a0,
             // so the bytes written are 00, 01, 86, a0.
             for (int at : {16, 20}) {  // IHDR width and height, big-endian
                 const std::uint32_t v = 100000;
                 p[at] = static_cast<char>(v >> 24);
                 p[at + 1] = static_cast<char>(v >> 16);
                 p[at + 2] = static_cast<char>(v >> 8);
                 p[at + 3] = static_cast<char>(v);
             }
             s.set_body("/pictures/house_ad.png", p);
         }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        serve();
        spoil(*server_);
        write_settings(server_->base_url());
        engine::log::Capture log;
        start();
        EXPECT_EQ(on_base_scene(), nullptr) << "no house ad";
        EXPECT_EQ(game_->scenes().active_scene(), "MainMenu");
        // Picks the oversized row by its label, so the label must keep the text 100000 for this
        // check to run. The log line shows that the claimed size was the ground for refusal.
        if (std::string(what).find("100000") != std::string::npos) {
            EXPECT_TRUE(log.contains("claims 100000x100000 px")) << "the refusal is logged";
        }
        game_.reset();
        server_->stop();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

TEST_F(HouseAds, ASecureAddressStaysSecure) {
    serve();
    // The server speaks plain HTTP only: a secure request to it fails, a rewritten one would not.
    std::string secure = pictures() + "house_ad.png";
    // Replaces the four characters "http" with "https" and leaves the rest of the address alone,
    // which relies on pictures() starting with the plain scheme.
    secure.replace(0, 4, "https");
    common_["MenuAd"]["TamVoreAd"]["Landscape_Link"] = secure;
    publish();
    write_settings(server_->base_url());
    engine::log::Capture log;
    start();
    EXPECT_EQ(on_base_scene(), nullptr);
    // A request quietly changed to plain HTTP would reach this server and be counted, so zero hits
    // rules that out.
    EXPECT_EQ(server_->hits("/pictures/house_ad.png"), 0);
    EXPECT_TRUE(log.contains("no answer from " + secure)) << "the request went to the address as configured";
}

// Runs the same download twice, first with one icon missing and then complete. The three large
// pictures arrive both times, but the list and its version are recorded only for the complete set.
TEST_F(HouseAds, TheMoreGamesSetCountsOnlyWhenEveryPictureAndIconArrived) {
    for (bool one_fails : {true, false}) {
        SCOPED_TRACE(one_fails ? "one icon missing" : "all there");
        serve();
        base_["MenuAds"] = {2};
        publish();
        if (one_fails) server_->set_missing("/pictures/dash_I.png");
        write_settings(server_->base_url());
        start();
        ASSERT_TRUE(reach("MainMenu"));
        ASSERT_TRUE(downloads_over());
        game_->run_frames(2);
        for (int n = 0; n < 3; ++n) EXPECT_TRUE(fs::exists(dir_ / ("AD" + std::to_string(n) + ".jpg"))) << n;
        if (one_fails) {
            // The files on disk alone do not make a set: the list stays empty and the version
            // stays 0.
            EXPECT_TRUE(game_data().miniMoregames.empty());
            EXPECT_EQ(game_data().miniMoregamesVersion, 0) << "tried again on the next launch";
        } else {
            EXPECT_EQ(game_data().miniMoregames, kSet);
            EXPECT_EQ(game_data().miniMoregamesVersion, 3);
            auto* slider = game::SliderMenuAdHandler::Instance(world());
            ASSERT_NE(slider, nullptr);
            EXPECT_TRUE(slider->icon_shown()) << "the finished set shows on the menu";
        }
        game_.reset();
        server_->stop();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

// The menu's side icon and slider over a set already on disk.
class MoreGames : public HubTest {
protected:
    // Writes a picture and an icon for each index before the game starts, then fills in the list
    // of games once the menu has run two frames. The tests call the slider's methods themselves
    // from there.
    void SetUp() override {
        HubTest::SetUp();
        for (int n = 0; n < 3; ++n) {
            std::ofstream(dir_ / ("AD" + std::to_string(n) + ".jpg"), std::ios::binary) << png(64, 40);
            std::ofstream(dir_ / ("AD" + std::to_string(n) + "_I.png"), std::ios::binary) << png(16, 16);
        }
        make(false);
        start("MainMenu");
        game_->run_frames(2);
        game_data().miniMoregames = kSet;
        slider_ = game::SliderMenuAdHandler::Instance(world());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use slider_
        // without checking it for null.
        ASSERT_NE(slider_, nullptr);
    }
    game::SliderMenuAdHandler* slider_ = nullptr;
};

// With kSet[0] and kSet[2] installed, only kSet[1] is left to advertise. With the whole set
// installed nothing is left, and the icon must go.
TEST_F(MoreGames, InstalledGamesLeaveTheIconAndEveryOneInstalledHidesIt) {
    bridge_.installed = {kSet[0], kSet[2]};
    slider_->ShowMenuAdIcon();
    EXPECT_TRUE(slider_->icon_shown());
    EXPECT_EQ(slider_->pkgs, std::vector<std::string>{kSet[1]});
    EXPECT_EQ(slider_->SliderMenuAdIcon.get()->get_component<engine::UiImage>()->sprite, "more_games_icon");

    bridge_.installed = {kSet.begin(), kSet.end()};
    // Removes the kSet[1] left by the first call, so the second starts from an empty list.
    slider_->pkgs.clear();
    slider_->ShowMenuAdIcon();
    EXPECT_FALSE(slider_->icon_shown());
}

// Tries an empty file and a text that merely begins like a GIF. Only the icon files are
// overwritten; the large pictures stay good. The log capture is new in each round, so each body
// has to produce its own message.
TEST_F(MoreGames, AnIconFileThatIsNoPictureLeavesNoBlankFrame) {
    for (const std::string& body : {std::string(), std::string("GIF89a not really")}) {
        for (int n = 0; n < 3; ++n) std::ofstream(dir_ / ("AD" + std::to_string(n) + "_I.png"), std::ios::binary) << body;
        engine::log::Capture log;
        slider_->ShowMenuAdIcon();
        EXPECT_FALSE(slider_->icon_shown());
        EXPECT_TRUE(log.contains("_I.png")) << "the refused file is named in the log";
    }
}

TEST_F(MoreGames, TheSliderWrapsAroundAndTheBackKeyClosesIt) {
    slider_->ShowMenuAdIcon();
    ASSERT_TRUE(slider_->icon_shown());
    slider_->OnIconClick();
    ASSERT_TRUE(slider_->slider_shown());
    game::SliderView_Tamvore& view = *slider_->View.get();
    ASSERT_EQ(view.childCount, 3);
    // The slider opens on the page of the game whose icon was clicked: iconIndex selects the
    // package in pkgs, and page_of turns that package into a page number.
    EXPECT_EQ(view.ShowingItem, view.page_of(slider_->pkgs[static_cast<std::size_t>(slider_->iconIndex)]));
    // From the last of three pages, Right wraps to 0 and Left wraps back to 2.
    view.show(2);
    view.Arrow("Right");
    EXPECT_EQ(view.ShowingItem, 0);
    view.Arrow("Left");
    EXPECT_EQ(view.ShowingItem, 2);
    // The dot's colour is read only after a frame has run, unlike ShowingItem, which is checked
    // right after each arrow.
    game_->run_frames(1);
    EXPECT_EQ(view.dots[2].get()->color, (engine::Color{1.0f, 0.82f, 0.25f, 1.0f})) << "the dot follows the page";

    // A page's button opens that page's game.
    auto* item = view.items[2].get()->get_component<game::SliderView_Item_tamvore>();
    item->DownloadNow();
    EXPECT_EQ(bridge_.store_pages.back(), kSet[2]);

    // The back key closes only the slider; the icon is visible again afterwards.
    game::back_keys(world())->back();
    EXPECT_FALSE(slider_->slider_shown());
    EXPECT_TRUE(slider_->icon_shown()) << "a new game goes on the icon";
}

TEST_F(MoreGames, AReleaseTurnsThePageByTheDragOrTheQuarterScreenRule) {
    slider_->ShowMenuAdSlider();
    game::SliderView_Tamvore& view = *slider_->View.get();
    struct Case {
        const char* what;
        float press_x, drag_x, release_x;  // drag_x < 0: no movement recorded
        int page;
    };
    // Rows run in order and each starts on the page the previous one left: 1 to 2, back to 1,
    // still 1, then 0, then 1. A recorded drag of 40 turns the page, while without one a release
    // 200 away does not and one 400 away does. Moving left goes to the next page, moving right to
    // the previous one.
    const std::vector<Case> cases{
        {"dragged left", 600, 560, 560, 2},
        {"dragged right", 600, 640, 640, 1},
        {"no drag, a short way", 600, -1, 800, 1},
        {"no drag, beyond a quarter", 600, -1, 1000, 0},
        {"no drag, beyond a quarter leftwards", 900, -1, 100, 1},
    };
    view.show(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = view.ShowingItem;
        // The second point stays at the press position through the drag and the release, while the
        // first follows the pointer.
        view.pointer_down({0, {c.press_x, 300}, {c.press_x, 300}});
        if (c.drag_x >= 0) view.pointer_drag({0, {c.drag_x, 300}, {c.press_x, 300}});
        view.pointer_up({0, {c.release_x, 300}, {c.press_x, 300}});
        EXPECT_EQ(view.ShowingItem, c.page) << "from page " << before;
    }
}

// Checks that the size comes from the header alone, and that decoding refuses both missing pixels
// and an excessive claimed size.
TEST(Pictures, HeadersAreMeasuredBeforeAnyPixelIsDecoded) {
    const std::string good = png(3, 2);
    const auto* b = reinterpret_cast<const std::uint8_t*>(good.data());
    EXPECT_EQ(game::picture_header_size({b, good.size()}), (std::pair<int, int>{3, 2}));
    const auto decoded = game::decode_picture({b, good.size()}, "good");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 3);
    // A truncated PNG: its header is fine, its pixels are not there.
    const std::string cut = good.substr(0, 40);
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so the 40 bytes kept hold the whole
    // header and only 7 bytes of what follows.
    EXPECT_FALSE(game::decode_picture({reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()}, "cut"));
    // A JPEG frame header that claims 60000 x 60000.
    const std::uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0xea, 0x60, 0xea, 0x60, 0x03, 0x01};
    // The array carries no pixel data, so a size can be had only by reading the header.
    EXPECT_EQ(game::picture_header_size(jpeg), (std::pair<int, int>{60000, 60000}));
    engine::log::Capture log;
    EXPECT_FALSE(game::decode_picture(jpeg, "jpeg"));
    EXPECT_TRUE(log.contains("claims 60000x60000 px"));
}

}  // namespace
