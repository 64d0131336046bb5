/*
 * Drives NullMixer through its whole source interface without a sound device. Time moves only
 * through update(), so a test sets the state, advances the clock by a chosen step, and reads
 * positions and playback states that follow by arithmetic. Two records back this up: history()
 * lists what was started, with time and volume, and halts() lists what was cut off. A source's own
 * clip and its one-shots are tracked apart, and much of the suite checks which operations touch
 * one, the other or both.
 */
#include "engine/audio/null_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::ClipPtr;
using engine::NullMixer;
using engine::Playback;
using engine::SourceId;

// A quiet clip of exactly `seconds` (whole frames).
ClipPtr clip(const std::string& name, double seconds) {
    // Rounding to the nearest frame keeps a product that lands just under a whole number from
    // losing a frame; 0.25 s gives 11025 frames.
    const auto frames = static_cast<std::size_t>(std::llround(seconds * engine::AudioClip::kSampleRate));
    return engine::AudioClip::from_int16(name, std::vector<std::int16_t>(frames, 100), 1);
}

// The mixer must stay declared before src, because members are initialised in declaration order
// and src is created from the mixer. Each test gets a new fixture, so the clock starts at 0 and
// the history is empty.
class NullMixerTest : public ::testing::Test {
protected:
    NullMixer mixer;
    SourceId src = mixer.create_source();
    ClipPtr music = clip("music", 2.0);
    ClipPtr jingle = clip("jingle", 1.0);
    ClipPtr blip = clip("blip", 0.25);
};

TEST_F(NullMixerTest, PlayCutsOffThePreviousClipOfTheSource) {
    mixer.set_clip(src, music);
    mixer.play(src);
    mixer.update(0.5);
    EXPECT_NEAR(mixer.info(src).position, 0.5, 1e-9);

    // Switching clips stops the old one; play() starts the new one from its start.
    mixer.set_clip(src, jingle);
    EXPECT_EQ(mixer.playback(src), Playback::Stopped);
    mixer.play(src);
    EXPECT_EQ(mixer.clip_name(src), "jingle");
    EXPECT_EQ(mixer.info(src).position, 0.0);

    // play() again restarts the same clip.
    mixer.update(0.3);
    mixer.play(src);
    EXPECT_EQ(mixer.info(src).position, 0.0);
    EXPECT_TRUE(mixer.is_playing(src));

    // Three starts are expected: music at 0, jingle at 0.5, and the jingle's restart at 0.5 + 0.3
    // = 0.8. set_clip() alone adds no entry.
    const auto h = mixer.history(src);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].clip, "music");
    EXPECT_EQ(h[1].clip, "jingle");
    EXPECT_DOUBLE_EQ(h[1].time, 0.5);
    EXPECT_DOUBLE_EQ(h[2].time, 0.8);
    EXPECT_FALSE(h[2].one_shot);

    // The cuts are on record: the clip switch cut the music alone, stop() everything.
    mixer.stop(src);
    // Only two cuts are listed, so restarting the same clip with play() does not count as one. The
    // field `after` holds how many history entries existed at the cut, which orders events sharing
    // a timestamp, like the cut and the jingle's start at 0.5.
    const auto& cuts = mixer.halts();
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_DOUBLE_EQ(cuts[0].time, 0.5);
    EXPECT_FALSE(cuts[0].one_shots);
    EXPECT_EQ(cuts[0].after, 1u) << "after the music's start, before the jingle's";
    EXPECT_TRUE(cuts[1].one_shots);
    EXPECT_EQ(cuts[1].after, 3u);
}

TEST_F(NullMixerTest, SettingTheSameClipAgainKeepsItPlaying) {
    mixer.set_clip(src, music);
    mixer.play(src);
    mixer.update(0.4);
    // Only a change of clip stops a source, so a caller may set the wanted clip repeatedly without
    // restarting it.
    mixer.set_clip(src, music);
    EXPECT_TRUE(mixer.is_playing(src));
    EXPECT_NEAR(mixer.info(src).position, 0.4, 1e-9);
}

TEST_F(NullMixerTest, OneShotsLayerOverTheSourcesClip) {
    mixer.set_clip(src, music);
    mixer.set_loop(src, true);
    mixer.play(src);
    mixer.update(0.1);
    mixer.play_one_shot(src, blip, 0.5f);
    mixer.play_one_shot(src, blip);
    EXPECT_TRUE(mixer.is_playing(src));
    EXPECT_EQ(mixer.clip_name(src), "music");  // one-shots never replace the source's clip
    EXPECT_EQ(mixer.info(src).one_shots, 2);

    // At 0.2 s the 0.25 s one-shots are still sounding; the next 0.05 s takes them exactly to
    // their end.
    mixer.update(0.2);
    EXPECT_EQ(mixer.info(src).one_shots, 2);
    mixer.update(0.05);  // 0.25 s in: the one-shots are over, the music goes on
    EXPECT_EQ(mixer.info(src).one_shots, 0);
    EXPECT_TRUE(mixer.is_playing(src));

    const auto h = mixer.history(src);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_TRUE(h[1].one_shot);
    EXPECT_EQ(h[1].clip, "blip");
    EXPECT_FLOAT_EQ(h[1].volume, 0.5f);
    EXPECT_DOUBLE_EQ(h[1].time, 0.1);

    // A new play() of the source leaves a sounding one-shot alone.
    mixer.play_one_shot(src, blip);
    mixer.play(src);
    EXPECT_EQ(mixer.info(src).one_shots, 1);
}

TEST_F(NullMixerTest, OneShotNeedsNoClipOfItsOwn) {
    mixer.play_one_shot(src, blip);
    EXPECT_FALSE(mixer.is_playing(src));
    EXPECT_EQ(mixer.info(src).one_shots, 1);
    mixer.play_one_shot(src, nullptr);
    EXPECT_EQ(mixer.history().size(), 1u);
}

TEST_F(NullMixerTest, ANonLoopingClipStopsAtItsEnd) {
    mixer.set_clip(src, jingle);
    mixer.play(src);
    // 63 steps reach 63/64 s, just short of the one-second clip, and the 64th lands exactly on its
    // end. Powers of two add up without error in a double, so the end is tested as inclusive.
    for (int i = 0; i < 63; ++i) mixer.update(1.0 / 64.0);  // exact steps: no rounding at the edge
    EXPECT_TRUE(mixer.is_playing(src));
    mixer.update(1.0 / 64.0);
    EXPECT_FALSE(mixer.is_playing(src));
    EXPECT_EQ(mixer.playback(src), Playback::Stopped);
    EXPECT_EQ(mixer.clip_name(src), "jingle");  // the clip stays set, ready to play again
}

TEST_F(NullMixerTest, ALoopWrapsAndTurningLoopOffEndsTheCurrentPass) {
    mixer.set_clip(src, jingle);
    mixer.set_loop(src, true);
    mixer.play(src);
    // One large step may span several passes: 2.25 s into a 1 s clip leaves the position at 0.25.
    mixer.update(2.25);
    EXPECT_TRUE(mixer.is_playing(src));
    EXPECT_NEAR(mixer.info(src).position, 0.25, 1e-9);

    mixer.set_loop(src, false);
    // The pass in progress is played out: 0.25 + 0.7 = 0.95 is still inside the clip, and the next
    // 0.1 runs past its end.
    mixer.update(0.7);
    EXPECT_TRUE(mixer.is_playing(src));
    mixer.update(0.1);
    EXPECT_FALSE(mixer.is_playing(src));
}

TEST_F(NullMixerTest, PauseFreezesTheSourceAndResumeContinues) {
    mixer.set_clip(src, jingle);
    mixer.play(src);
    mixer.play_one_shot(src, blip);
    mixer.update(0.2);
    mixer.pause(src);
    EXPECT_TRUE(mixer.is_paused(src));
    EXPECT_FALSE(mixer.is_playing(src));

    mixer.update(5.0);  // nothing moves while paused
    EXPECT_NEAR(mixer.info(src).position, 0.2, 1e-9);
    EXPECT_EQ(mixer.info(src).one_shots, 1);
    mixer.play_one_shot(src, blip);  // waits with the source
    mixer.update(1.0);
    EXPECT_EQ(mixer.info(src).one_shots, 2);

    mixer.resume(src);
    EXPECT_TRUE(mixer.is_playing(src));
    // The older one-shot had played 0.2 s of its 0.25 s before the pause, so it ends within this
    // step. The one added during the pause starts counting only now and has 0.15 s left.
    mixer.update(0.1);
    EXPECT_NEAR(mixer.info(src).position, 0.3, 1e-9);
    EXPECT_EQ(mixer.info(src).one_shots, 1);  // the first one-shot had 0.05 s left
    mixer.update(0.7);
    EXPECT_FALSE(mixer.is_playing(src));  // 0.2 + 0.1 + 0.7 = the clip's second
}

TEST_F(NullMixerTest, PauseAndResumeOnlyActFromTheMatchingState) {
    mixer.set_clip(src, jingle);
    mixer.pause(src);  // stopped: stays stopped
    EXPECT_EQ(mixer.playback(src), Playback::Stopped);
    mixer.resume(src);  // not paused: does not start
    EXPECT_EQ(mixer.playback(src), Playback::Stopped);

    mixer.play(src);
    mixer.update(0.3);
    mixer.pause(src);
    mixer.play(src);  // play() from paused restarts from the start
    EXPECT_TRUE(mixer.is_playing(src));
    EXPECT_EQ(mixer.info(src).position, 0.0);
}

TEST_F(NullMixerTest, StopEndsTheClipAndItsOneShots) {
    mixer.set_clip(src, music);
    mixer.play(src);
    mixer.play_one_shot(src, blip);
    mixer.update(0.1);
    mixer.stop(src);
    EXPECT_EQ(mixer.playback(src), Playback::Stopped);
    EXPECT_EQ(mixer.info(src).one_shots, 0);
    EXPECT_EQ(mixer.info(src).position, 0.0);
    // A stop is not a pause: the source is in the stopped state, so resume() finds nothing to
    // continue.
    mixer.resume(src);
    EXPECT_FALSE(mixer.is_playing(src));
}

TEST_F(NullMixerTest, PauseAllFreezesEverythingAndKeepsEachSourcesOwnState) {
    const SourceId other = mixer.create_source();
    mixer.set_clip(src, jingle);
    mixer.set_clip(other, music);
    mixer.play(src);
    mixer.play(other);
    mixer.update(0.1);
    mixer.pause(other);

    mixer.pause_all();
    EXPECT_TRUE(mixer.all_paused());
    // The global pause is kept apart from each source's state, so is_playing() stays true although
    // the position is frozen. That separation lets resume_all() leave an individually paused
    // source as it was.
    EXPECT_TRUE(mixer.is_playing(src));  // a window minimised is not the source's business
    mixer.update(10.0);
    EXPECT_NEAR(mixer.info(src).position, 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(mixer.now(), 10.1);  // the clock itself still runs

    mixer.resume_all();
    EXPECT_TRUE(mixer.is_paused(other));  // individually paused stays paused
    // src continues from 0.1 and reaches its full second here, while the paused source stays at
    // 0.1.
    mixer.update(0.9);
    EXPECT_FALSE(mixer.is_playing(src));
    EXPECT_NEAR(mixer.info(other).position, 0.1, 1e-9);
}

TEST_F(NullMixerTest, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{0.25f, 0.25f},
                          {-1.0f, 0.0f},
                          {3.0f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    // NaN needs handling of its own, since it compares false with both bounds and a plain clamp
    // would let it through. The source, master and one-shot volumes follow the same rule.
    for (const Case& c : cases) {
        mixer.set_volume(src, c.in);
        EXPECT_EQ(mixer.volume(src), c.out) << c.in;
        mixer.set_master_volume(c.in);
        EXPECT_EQ(mixer.master_volume(), c.out) << c.in;
    }
    mixer.play_one_shot(src, blip, 7.0f);
    EXPECT_EQ(mixer.history().back().volume, 1.0f);
}

TEST_F(NullMixerTest, StaleAndUnknownIdsAreIgnored) {
    mixer.set_clip(src, music);
    mixer.play(src);
    mixer.destroy_source(src);
    EXPECT_FALSE(mixer.has_source(src));
    // Calls on a destroyed id must neither fail nor leave a trace, so the history still holds just
    // the first play().
    mixer.play(src);
    mixer.set_volume(src, 0.5f);
    mixer.play_one_shot(src, blip);
    EXPECT_FALSE(mixer.is_playing(src));
    EXPECT_EQ(mixer.clip_name(src), "");
    EXPECT_EQ(mixer.history().size(), 1u);

    const SourceId next = mixer.create_source();
    EXPECT_NE(next, src);  // ids are never reused
    EXPECT_FALSE(mixer.is_playing(SourceId{}));
}

TEST_F(NullMixerTest, PlayWithoutAClipDoesNothing) {
    mixer.play(src);
    EXPECT_FALSE(mixer.is_playing(src));
    EXPECT_TRUE(mixer.history().empty());
}

TEST_F(NullMixerTest, BadTimeStepsDoNotMoveTheClock) {
    mixer.set_clip(src, jingle);
    mixer.play(src);
    // A rejected step leaves the whole mixer as it was. Had NaN or infinity been added to the
    // clock, no later step could have brought it back to a usable time.
    mixer.update(-1.0);
    mixer.update(std::numeric_limits<double>::quiet_NaN());
    mixer.update(std::numeric_limits<double>::infinity());
    EXPECT_EQ(mixer.now(), 0.0);
    EXPECT_TRUE(mixer.is_playing(src));
}

TEST_F(NullMixerTest, AnEmptyClipEndsAtOnceEvenWhenLooping) {
    // A clip of no length has no pass to repeat, so looping must not keep it alive; even a step of
    // zero ends it.
    mixer.set_clip(src, clip("empty", 0.0));
    mixer.set_loop(src, true);
    mixer.play(src);
    mixer.update(0.0);
    EXPECT_FALSE(mixer.is_playing(src));
}

}  // namespace
