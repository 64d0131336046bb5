#pragma once
// The game's one sound service: a music source, an effects source and one operation per
// game sound. Kept alive across scene loads; the most recently created one is Instance.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/fields.h"

#include <cstdint>

namespace game {

using engine::AudioClip;
using engine::Res;

class SoundManager : public engine::Component {
public:
    ENGINE_COMPONENT(SoundManager)

    engine::Ref<engine::AudioSource> MuiscAudioSource;  ///< music
    engine::Ref<engine::AudioSource> SoundAudioSource;  ///< effects
    Res<AudioClip> PlayBtn, SelectBtn, NextBtn, Btn;
    Res<AudioClip> CharJump, Fish, Key, Collectable, Death, LCWinDing, JumpPad, RockFall, StoneBreak,
        CheckPoint, coinsound, dimondsound, giftbox;

    static void declare(engine::FieldTable<SoundManager>& t);
    void awake() override;
    void on_destroy() override;

    /// The world's sound service: the most recently created one.
    static SoundManager* Instance(const engine::World& world);

    void MusicPlay(const Res<AudioClip>& clip);
    void MusicPlay(const engine::ClipPtr& clip);
    void StopMusic();
    void PauseMusic();
    void PlayMusic();
    /// The effects source takes the clip and plays it from the start, cutting off another
    /// effect; the same clip while it still plays is layered as a one-shot instead (once a
    /// frame: two coins taken together are one chime).
    void SoundPlay(const Res<AudioClip>& clip);
    void coinssound(const Res<AudioClip>& clip, float delay, bool loop, bool stop);
    void StopSound();
    void PauseSound();
    void PlaySound();
    void chestopensound();

    /// The "Music" / "Sound" switches (on when unset). Off mutes that source; the stored
    /// volumes stay, so switching back on brings them back.
    bool music_on() const;
    bool sound_on() const;
    /// Sets a source's volume as the player hears it: v, or 0 while its switch is off.
    void set_music_volume(float v);
    void set_effects_volume(float v);
    /// Both sources at their stored volumes under the switches (start-up, a switch flipped).
    void apply_switches();

    void PlayBtnSound() { SoundPlay(PlayBtn); }
    void SelectBtnSound() { SoundPlay(SelectBtn); }
    void NextBtnSound() { SoundPlay(NextBtn); }
    void BtnSound() { SoundPlay(Btn); }
    void TextTypeSound() { SoundPlay(NextBtn); }
    void CharJumpSound() { SoundPlay(CharJump); }
    void FishSound() { SoundPlay(Fish); }
    void diamondsound() { SoundPlay(dimondsound); }
    void KeySound() { SoundPlay(Key); }
    void CollectableSound() { SoundPlay(Collectable); }
    void DeathSound() { SoundPlay(Death); }
    void StoneBreakSound() { SoundPlay(StoneBreak); }
    void RockFallSound() { SoundPlay(RockFall); }
    void JumpPadSound() { SoundPlay(JumpPad); }
    void LcWinDingSound() { SoundPlay(LCWinDing); }
    void CheckPointSound() { SoundPlay(CheckPoint); }

private:
    engine::AudioSource* music() const { return MuiscAudioSource.get(); }
    engine::AudioSource* effects() const { return SoundAudioSource.get(); }

    // What SoundPlay last started and in which frame: a frame is one instant to the ear.
    const engine::AudioClip* last_effect_ = nullptr;
    std::uint64_t last_effect_frame_ = 0;
};

}  // namespace game
