// The mix as the player hears it: coin chimes in a row each sound whole, and the effects
// rise above the music at the volumes the game sets.
#include "content/sound/clip_recipes.h"
#include "content/sound/loudness.h"
#include "engine/audio/null_mixer.h"
#include "scenario_fixture.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace scenario {
namespace {

using game::Res;
using game::SoundManager;

struct Cuts {
    int chimes = 0;             // coin chimes started
    int by_next_coin = 0;       // a chime cut by the next one (restarted on its source)
    int by_other = 0;           // cut by another effect or a stop (a new effect takes over)
    double shortest_gap = 1e9;  // seconds between two chimes in a row
};

// Reads the mixer's record: a chime is cut when, before its length is up, its source starts
// its own clip again (it plays one at a time) or is halted; a layered one-shot only by a
// halt of the one-shots too.
Cuts count_chime_cuts(const engine::NullMixer& mixer, engine::SourceId effects, const engine::AudioClip& chime) {
    Cuts c;
    const std::vector<engine::NullMixer::Event>& all = mixer.history();
    double last_chime = -1.0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const engine::NullMixer::Event& e = all[i];
        if (e.source != effects || e.clip != chime.name()) continue;
        ++c.chimes;
        if (last_chime >= 0.0) c.shortest_gap = std::min(c.shortest_gap, e.time - last_chime);
        last_chime = e.time;
        const double ends = e.time + chime.duration();
        // The first cut after the start, if it comes before the end.
        std::optional<std::pair<double, bool>> cut;  // when, and whether by the next chime
        if (!e.one_shot) {
            for (std::size_t j = i + 1; j < all.size() && !cut; ++j)
                if (all[j].source == effects && !all[j].one_shot) cut = {all[j].time, all[j].clip == chime.name()};
        }
        for (const engine::NullMixer::Halt& h : mixer.halts()) {
            if (h.source != effects || h.after <= i || (e.one_shot && !h.one_shots)) continue;
            if (!cut || h.time < cut->first) cut = {h.time, false};
            break;
        }
        if (cut && cut->first < ends) ++(cut->second ? c.by_next_coin : c.by_other);
    }
    return c;
}

TEST(SoundMix, EveryCoinChimeOfTheFirstLevelSoundsWhole) {
    app::Game game(app::GameConfig{});
    std::string err;
    auto script = engine::InputScript::load(game.assets_dir() + "/scenes/f1.solution.txt", err);
    ASSERT_TRUE(script) << err;
    game.set_input_script(std::move(*script));
    ASSERT_TRUE(game.boot("f1"));
    const engine::GameObject* end = game.world().find("End");
    ASSERT_NE(end, nullptr);
    const game::CatMovement& cat = *game::CatMovement::Instance(game.world());
    int coin_frames = 0;  // frames in which the cat took a coin (or several)
    for (int i = 0; i < 6000 && cat.game_object().position().x < end->position().x; ++i) {
        const int before = cat.Coins;
        game.run_frames(1);
        if (cat.Coins > before) ++coin_frames;
    }
    ASSERT_GE(cat.game_object().position().x, end->position().x);

    SoundManager& sm = *SoundManager::Instance(game.world());
    ASSERT_TRUE(sm.Fish);
    const auto& mixer = static_cast<const engine::NullMixer&>(game.mixer());
    const Cuts c = count_chime_cuts(mixer, sm.SoundAudioSource->id(), *sm.Fish.ptr);
    std::printf("f1: %d coins, %d chimes, cut by the next coin %d, by another effect %d, closest %.3f s, chime %.3f s\n",
                cat.Coins, c.chimes, c.by_next_coin, c.by_other, c.shortest_gap, sm.Fish.ptr->duration());
    EXPECT_GT(c.chimes, 100) << "the level is full of coin rows";
    EXPECT_EQ(c.chimes, coin_frames) << "a chime for each coin, one for coins taken together";
    EXPECT_EQ(c.by_next_coin, 0);
}

// Every effect the sound service holds against every music loop, at the volumes a level
// plays them with (the effects at half their slider, the music at its own).
TEST(SoundMix, EffectsRiseAboveTheMusicAtTheVolumesTheGamePlaysThem) {
    app::Game game(app::GameConfig{});
    ASSERT_TRUE(game.boot("f1"));
    game.run_frames(1);
    SoundManager& sm = *SoundManager::Instance(game.world());
    const engine::Mixer& mixer = game.mixer();
    ASSERT_EQ(mixer.clip_name(sm.MuiscAudioSource->id()), "BGForest") << "the level's music is on";
    const float fx_gain = game::to_db(mixer.volume(sm.SoundAudioSource->id()));
    const float music_gain = game::to_db(mixer.volume(sm.MuiscAudioSource->id()));

    struct Heard {
        std::string name;
        float level = 0.0f;  // dB as heard: an effect's loudest 0.1 s, a loop's average
        float loudest = 0.0f;
    };
    std::vector<Heard> effects, music;
    for (const Res<game::AudioClip>* r : {&sm.PlayBtn, &sm.SelectBtn, &sm.NextBtn, &sm.Btn, &sm.CharJump, &sm.Fish, &sm.Key,
                                          &sm.Collectable, &sm.Death, &sm.LCWinDing, &sm.JumpPad, &sm.RockFall,
                                          &sm.StoneBreak, &sm.CheckPoint, &sm.coinsound, &sm.dimondsound, &sm.giftbox}) {
        ASSERT_TRUE(*r) << r->name;
        const game::Loudness l = game::measure(*r->ptr);
        effects.push_back({r->ptr->name(), game::to_db(l.short_term) + fx_gain, game::to_db(l.short_term) + fx_gain});
    }
    for (std::string_view n : game::clip_names()) {
        if (game::clip_info(n)->kind != game::ClipKind::Music) continue;
        const game::Loudness l = game::measure(*game::make_clip(n));
        music.push_back({std::string(n), game::to_db(l.average) + music_gain, game::to_db(l.short_term) + music_gain});
    }
    std::printf("as heard in a level (effects %+.1f dB, music %+.1f dB):\n", fx_gain, music_gain);
    for (const Heard& h : effects) std::printf("  %-12s %6.1f dB\n", h.name.c_str(), h.level);
    for (const Heard& h : music) std::printf("  %-12s %6.1f dB, loudest 0.1 s %6.1f dB\n", h.name.c_str(), h.level, h.loudest);

    auto by_level = [](const Heard& a, const Heard& b) { return a.level < b.level; };
    auto by_loudest = [](const Heard& a, const Heard& b) { return a.loudest < b.loudest; };
    const Heard& quietest = *std::min_element(effects.begin(), effects.end(), by_level);
    const Heard& loudest = *std::max_element(effects.begin(), effects.end(), by_level);
    const Heard& bed = *std::max_element(music.begin(), music.end(), by_level);
    const Heard& burst = *std::max_element(music.begin(), music.end(), by_loudest);
    EXPECT_GE(quietest.level - bed.level, 6.0f) << quietest.name << " is lost in " << bed.name;
    EXPECT_LE(loudest.level - bed.level, 12.0f) << loudest.name << " jumps out of " << bed.name;
    EXPECT_GE(quietest.level, burst.loudest) << burst.name << " at its loudest covers " << quietest.name;
}

}  // namespace
}  // namespace scenario
