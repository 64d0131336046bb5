// A data folder that takes no writes: the game starts on what the folder holds, tells the
// player once (a toast in their language) that progress cannot be saved, and plays on;
// the folder is left as it was.
#include "as_other_user.h"
#include "hub_fixture.h"

#include "engine/ui/ui.h"
#include "services/hub/toast.h"

#include <unistd.h>

namespace {

using namespace hub_test;

using test_support::AsOtherUser;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveWarning : public HubTest {
protected:
    std::string toast_text() {
        auto* panel = game::ToastPopupScript::Instance(world());
        if (panel == nullptr || panel->text() == nullptr) return "(no panel)";
        return panel->text()->text;
    }
};

TEST_F(SaveWarning, AReadOnlyDataFolderIsToldOnceInThePlayersLanguageAndPlayedOn) {
    {
        engine::PreferenceStore prefs(dir_ / "prefs.sqlite");
        prefs.set_int("DEL", 1);  // not a first launch: nothing is wiped
        prefs.set_int("TotalCoins", 500);
        prefs.set_int("LanguageIndex", 1);  // German
    }
    const std::string before = read_bytes(dir_ / "prefs.sqlite");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    {
        AsOtherUser other;
        ASSERT_TRUE(other.ok());
        make(false);  // the store is opened here
    }
    EXPECT_TRUE(game_->prefs().unsaved());
    start();
    ASSERT_TRUE(reach("MainMenu")) << game_->scenes().active_scene();
    EXPECT_EQ(toast_text(), "Speichern nicht möglich: spiel weiter");
    EXPECT_EQ(game_->prefs().get_int("TotalCoins"), 500) << "what the folder held is played with";

    // Playing on: every later write lands in memory and says nothing more.
    if (auto* panel = game::ToastPopupScript::Instance(world())) panel->ToastContent("");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(game_->prefs().set_int("TotalCoins", 600 + i));
    game_->run_frames(120);
    EXPECT_EQ(toast_text(), "") << "said once";
    EXPECT_EQ(game_->prefs().get_int("TotalCoins"), 604);

    game_.reset();
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(read_bytes(dir_ / "prefs.sqlite"), before) << "nothing stored before is damaged";
}

TEST_F(SaveWarning, AWritableFolderAndAMemoryOnlyRunSayNothing) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "data folder" : "no data folder");
        app::GameConfig cfg;
        if (folder) cfg.data_dir = dir_.string();
        cfg.network = false;
        game_ = std::make_unique<app::Game>(std::move(cfg));
        game::PluginManager::Instance(game_->world())->LoginScene.clear();
        start();
        ASSERT_TRUE(reach("MainMenu"));
        EXPECT_FALSE(game_->prefs().unsaved());
        EXPECT_NE(toast_text(), game::kProgressNotSavedKey);
        EXPECT_EQ(toast_text().find("Speichern"), std::string::npos);
        EXPECT_EQ(toast_text().find("cannot be saved"), std::string::npos);
        game_.reset();
    }
}

}  // namespace
