// The stored volumes and the settings page, on the game's own sound service.
#include "engine/audio/null_mixer.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "menus/menus.h"
#include "persistence/persistence.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

using game::SoundManager;

// Follows a volume or switch from the settings page through the preference store to the mixer,
// where the tests read what each source really has. Effects and music have one source each: a new
// track sets the music to its stored volume and the effects to half of theirs, and the open
// settings page applies the full slider values. A switch that is off brings its source to 0
// without changing the stored volume. Unlike a fixture with a SetUp, each test starts the game
// itself, so one of them can write preferences before the boot. sm points into the current game
// and must be fetched again when the game is replaced.
class SoundSettingsTest : public ::testing::Test {
protected:
    void boot(const std::string& scene) {
        game = std::make_unique<app::Game>(app::GameConfig{});
        ASSERT_TRUE(game->boot(scene));
        sm = SoundManager::Instance(game->world());
        ASSERT_NE(sm, nullptr);
    }
    float effects_volume() { return game->mixer().volume(sm->SoundAudioSource->id()); }
    float music_volume() { return game->mixer().volume(sm->MuiscAudioSource->id()); }
    engine::PreferenceStore& prefs() { return game->prefs(); }
    engine::NullMixer& null_mixer() { return static_cast<engine::NullMixer&>(game->mixer()); }
    void TearDown() override { game.reset(); }

    std::unique_ptr<app::Game> game;
    SoundManager* sm = nullptr;
};

TEST_F(SoundSettingsTest, NewMusicSetsHalfTheEffectsVolumeAndTheOpenSettingsPageRaisesIt) {
    boot("Settings");
    EXPECT_FLOAT_EQ(prefs().get_float(game::keys::MusicVolume), 1.0f) << "created on first use";
    // Written after the boot, so MusicPlay has to read the store when it is called: half of 0.8
    // gives the 0.4 below.
    prefs().set_float(game::keys::SoundVolume, 0.8f);
    sm->MusicPlay(sm->coinsound);
    EXPECT_FLOAT_EQ(effects_volume(), 0.4f);
    game->ui()->click("Canvas/MenuPage/SettingsButton");
    game->run_frames(2);
    EXPECT_FLOAT_EQ(effects_volume(), 0.8f) << "the slider value while the page is open";
    EXPECT_EQ(prefs().get_int(game::keys::Sound), 1);
    EXPECT_EQ(prefs().get_int(game::keys::Music), 1);
}

TEST_F(SoundSettingsTest, MusicSliderAtZeroIsStoredAtOnceAndTheNextTrackStartsSilent) {
    boot("Settings");
    game->ui()->click("Canvas/MenuPage/SettingsButton");
    game->run_frames(1);
    auto* page = game->world().find("SettingsPage")->get_component<game::Settings>();
    page->MusicVolumeSlider->set_value(0.0f);
    // One frame with the page still open is enough to store the value; nothing has to be closed or
    // confirmed.
    game->run_frames(1);
    EXPECT_FLOAT_EQ(prefs().get_float(game::keys::MusicVolume), 0.0f);
    sm->MusicPlay(sm->coinsound);
    EXPECT_FLOAT_EQ(music_volume(), 0.0f);
    // Volume 0 only silences the track, which still runs.
    EXPECT_TRUE(game->mixer().is_playing(sm->MuiscAudioSource->id()));
}

TEST_F(SoundSettingsTest, EffectsCutEachOtherButTheChestLayersAndAStoppedCoinLoopIsSilent) {
    boot("Settings");
    // The effects share this one source, so a new clip replaces the one before unless it is
    // layered as a one-shot.
    const engine::SourceId fx = sm->SoundAudioSource->id();
    sm->FishSound();
    sm->KeySound();
    EXPECT_EQ(game->mixer().clip_name(fx), "Key") << "only the second clip sounds";
    sm->chestopensound();
    // one_shots counts only the layered clips, not the source's own clip.
    EXPECT_EQ(game->mixer().info(fx).one_shots, 1) << "the chest layers over the key";
    EXPECT_TRUE(game->mixer().is_playing(fx));
    // With false, true as the last two arguments the source stops; with true, false the clip plays
    // in a loop.
    sm->coinssound(sm->coinsound, 1.0f, false, true);
    EXPECT_FALSE(game->mixer().is_playing(fx));
    sm->coinssound(sm->coinsound, 1.0f, true, false);
    EXPECT_TRUE(game->mixer().is_playing(fx));
    EXPECT_TRUE(game->mixer().loop(fx));
}

TEST_F(SoundSettingsTest, TheSameEffectAgainBeforeItEndsIsLayeredNotCut) {
    boot("Settings");
    const engine::SourceId fx = sm->SoundAudioSource->id();
    sm->FishSound();
    // No time has passed since the first call, so the second is dropped instead of doubling the
    // loudness.
    sm->FishSound();  // two coins in one frame
    EXPECT_EQ(game->mixer().info(fx).one_shots, 0) << "one chime, not a louder one";
    // Six frames at the default frame time come to the 0.1 s expected below.
    game->run_frames(6);
    sm->FishSound();  // the next coin of a row
    // A restart would have put the position back to 0.
    EXPECT_NEAR(game->mixer().info(fx).position, 0.1, 1e-6) << "the first chime plays on";
    EXPECT_EQ(game->mixer().info(fx).one_shots, 1) << "the second layered over it";
    sm->KeySound();
    EXPECT_EQ(game->mixer().clip_name(fx), "Key") << "another effect still takes over";
    EXPECT_EQ(game->mixer().info(fx).position, 0.0);
    // Moves the mixer alone past the end of the clip, without running any game frames.
    game->mixer().update(sm->Key.ptr->duration() + 0.01);
    sm->KeySound();  // once it has ended the clip simply starts again
    EXPECT_EQ(game->mixer().info(fx).one_shots, 0);
    EXPECT_TRUE(game->mixer().is_playing(fx));
}

TEST_F(SoundSettingsTest, SwitchesStoreTheirFlagsAndTabsSwapPages) {
    boot("Settings");
    game->ui()->click("Canvas/MenuPage/SettingsButton");
    game->run_frames(2);
    // Fetched while the page is open, because find() no longer returns it once hidden. The pointer
    // stays good after Back, as the page is switched off and not destroyed.
    auto* page = game->world().find("SettingsPage")->get_component<game::Settings>();
    const std::string p = "Canvas/SettingsPage/Panel/OptionsPage/";
    ASSERT_TRUE(game->ui()->click(p + "SoundOff"));
    game->run_frames(1);
    EXPECT_EQ(prefs().get_int(game::keys::Sound), 0);
    // Each button is named after what it does, so after SoundOff is clicked only SoundOn is left
    // to click.
    EXPECT_TRUE(page->SoundOnBtn->game_object().active_self());
    EXPECT_FALSE(page->SoundOffBtn->game_object().active_self());
    ASSERT_TRUE(game->ui()->click(p + "MusicOff"));
    game->run_frames(1);
    EXPECT_EQ(prefs().get_int(game::keys::Music), 0);

    ASSERT_TRUE(game->ui()->click("Canvas/SettingsPage/Panel/AboutTab"));
    game->run_frames(1);
    EXPECT_TRUE(page->AboutPage->active_self());
    EXPECT_FALSE(page->OptionsPage->active_self());
    // The button of the tab on show cannot be clicked; the other one can.
    EXPECT_FALSE(page->aboutButton->interactable);
    EXPECT_TRUE(page->optionsButton->interactable);

    ASSERT_TRUE(game->ui()->click("Canvas/SettingsPage/Panel/Back"));
    game->run_frames(1);
    EXPECT_FALSE(game->world().find("SettingsPage"));
    EXPECT_TRUE(game->world().find("MenuPage"));
    EXPECT_EQ(game->mixer().clip_name(sm->SoundAudioSource->id()), "Btn");

    // Shown again, the page opens on the options tab.
    ASSERT_TRUE(game->ui()->click("Canvas/MenuPage/SettingsButton"));
    game->run_frames(1);
    EXPECT_TRUE(page->OptionsPage->active_self());
    EXPECT_FALSE(page->AboutPage->active_self());
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

TEST_F(SoundSettingsTest, AnObjectWithItsOwnSoundPausesTheMusicAndPlaysAtTheMusicVolume) {
    boot("Settings");
    sm->MusicPlay(sm->coinsound);
    // Changed after the track began, so the 0.3 below must come from the store and not from the
    // music source.
    prefs().set_float(game::keys::MusicVolume, 0.3f);
    engine::GameObject* popup = game->world().create_object("Popup");
    // Hidden before the components go in, so PEsound finds the clip already set when the pop-up is
    // first shown.
    popup->set_active(false);
    auto* source = popup->add_component<engine::AudioSource>();
    source->set_clip(sm->Fish.ptr);
    popup->add_component<game::PEsound>();
    popup->set_active(true);  // shown for the first time: before its start
    // Checked without running a frame: showing the pop-up must pause the music at once.
    EXPECT_TRUE(game->mixer().is_paused(sm->MuiscAudioSource->id()));
    EXPECT_TRUE(game->mixer().is_playing(source->id()));
    EXPECT_FLOAT_EQ(game->mixer().volume(source->id()), 0.3f);
    // Stops only the pop-up's own source; the music waits for the PlayMusic call below.
    popup->get_component<game::PEsound>()->stop();
    EXPECT_FALSE(game->mixer().is_playing(source->id()));
    sm->PlayMusic();
    EXPECT_TRUE(game->mixer().is_playing(sm->MuiscAudioSource->id())) << "whoever closes the pop-up resumes the music";
}

TEST_F(SoundSettingsTest, SwitchesOffMuteTheirSourceAndOnBringsTheStoredVolumeBack) {
    boot("Settings");
    prefs().set_float(game::keys::MusicVolume, 0.6f);
    prefs().set_float(game::keys::SoundVolume, 0.8f);
    game->ui()->click("Canvas/MenuPage/SettingsButton");
    game->run_frames(2);
    const std::string p = "Canvas/SettingsPage/Panel/OptionsPage/";
    ASSERT_TRUE(game->ui()->click(p + "SoundOff"));
    ASSERT_TRUE(game->ui()->click(p + "MusicOff"));
    game->run_frames(2);  // the open page applies its sliders every frame
    EXPECT_FLOAT_EQ(effects_volume(), 0.0f);
    EXPECT_FLOAT_EQ(music_volume(), 0.0f);
    sm->MusicPlay(sm->coinsound);  // a new track stays silent too
    EXPECT_FLOAT_EQ(music_volume(), 0.0f);
    EXPECT_FLOAT_EQ(effects_volume(), 0.0f);
    EXPECT_FLOAT_EQ(prefs().get_float(game::keys::MusicVolume), 0.6f) << "the slider volumes stay as stored";
    EXPECT_FLOAT_EQ(prefs().get_float(game::keys::SoundVolume), 0.8f);
    ASSERT_TRUE(game->ui()->click(p + "SoundOn"));
    ASSERT_TRUE(game->ui()->click(p + "MusicOn"));
    game->run_frames(1);
    // The full 0.8 and not half of it, because the open page applies the slider value.
    EXPECT_FLOAT_EQ(effects_volume(), 0.8f);
    EXPECT_FLOAT_EQ(music_volume(), 0.6f);
}

TEST_F(SoundSettingsTest, SwitchesStoredOffHoldFromTheStart) {
    struct Case {
        int music, sound;
        float music_volume, effects_volume;  // after the menu's first track
    };
    // Stored volumes are at their default of 1, so a source that is on gives 1.0 for music and
    // half, 0.5, for effects; one that is off gives 0.
    for (const Case& c : {Case{0, 1, 0.0f, 0.5f}, Case{1, 0, 1.0f, 0.0f}, Case{0, 0, 0.0f, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.sound));
        // boot() is not used here because the switches must be stored between creating the game
        // and booting it, before the menu's first track starts. Until sm is fetched again below,
        // it still points into the previous game.
        game = std::make_unique<app::Game>(app::GameConfig{});
        prefs().set_int(game::keys::Music, c.music);
        prefs().set_int(game::keys::Sound, c.sound);
        ASSERT_TRUE(game->boot("MainMenu"));
        sm = SoundManager::Instance(game->world());
        game->run_frames(2);
        EXPECT_FLOAT_EQ(music_volume(), c.music_volume);
        EXPECT_FLOAT_EQ(effects_volume(), c.effects_volume);
    }
}

}  // namespace
}  // namespace scenario
