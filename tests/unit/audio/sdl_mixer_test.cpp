// Every test picks its SDL audio driver itself: "dummy" is a real SDL device that makes no
// sound, so the tests neither depend on nor disturb the machine's sound card.
#include "engine/audio/null_mixer.h"
#include "engine/audio/sdl_mixer.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <thread>

namespace {

using engine::ClipPtr;
using engine::Mixer;
using engine::SourceId;

// The sine advances 0.05 radians per stored sample, not per frame, so the two channels of a stereo
// clip differ slightly. Being float, these clips must be converted before a 16-bit device can play
// them.
ClipPtr tone_clip(const std::string& name, double seconds, int channels) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * engine::AudioClip::kSampleRate));
    std::vector<float> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * std::sin(0.05f * static_cast<float>(i));
    return engine::AudioClip::from_float(name, std::move(s), channels);
}

// Flattens the state of one source into a string, so a single comparison covers every field and a
// mismatch prints both sides in full. std::to_string keeps six decimals, which hides rounding
// differences in the positions too small to matter.
std::string describe(const Mixer& m, SourceId id) {
    const engine::SourceInfo i = m.info(id);
    return i.clip + " v" + std::to_string(i.volume) + " l" + std::to_string(i.loop) + " p" +
           std::to_string(static_cast<int>(i.playback)) + " @" + std::to_string(i.position) + " o" +
           std::to_string(i.one_shots) + (m.all_paused() ? " ALL-PAUSED" : "");
}

// Sets SDL_AUDIODRIVER for one scope.
class DriverOverride {
public:
    explicit DriverOverride(const char* driver) {
        // The old value is copied into a string at once, because the pointer from getenv() may no
        // longer be valid after setenv().
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // Restores the earlier value, or removes the variable if there was none. Nested overrides
    // therefore unwind correctly as long as they are destroyed in reverse order, as scopes do.
    ~DriverOverride() {
        if (old_) {
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    // Empty means the variable was not set at all, which is different from being set to an empty
    // string.
    std::optional<std::string> old_;
};

class SdlMixerTest : public ::testing::Test {
protected:
    // As a fixture member, this is in place before a test body creates its mixer and is undone
    // only after that mixer is gone.
    DriverOverride driver{"dummy"};
};

// Both mixers run one script; after every step their sources must read the same.
TEST_F(SdlMixerTest, GivesTheSameStateAsTheNullMixer) {
    engine::SdlMixer sdl;
    ASSERT_TRUE(sdl.has_device()) << "the dummy driver should open";
    engine::NullMixer null;

    const ClipPtr music = tone_clip("music", 1.0, 2);  // float: the device gets a converted copy
    const ClipPtr mono = tone_clip("mono", 0.5, 1);
    const ClipPtr stereo16 =  // already the device format: played in place
        engine::AudioClip::from_int16("s16", std::vector<std::int16_t>(std::size_t{4410} * 2, 500), 2);

    // Pairs a mixer with its own two sources. Ids belong to the mixer that made them, so a step
    // must take both from the same Both.
    struct Both {
        Mixer& m;
        SourceId a, b;
    };
    Both s{sdl, sdl.create_source(), sdl.create_source()};
    Both n{null, null.create_source(), null.create_source()};

    // The steps build on each other, so their order matters. Source a is at 0.3 when paused and
    // holds there through "pause all". After "resume a" it reaches 1.2 and wraps to 0.2, "loop
    // off" takes it to 0.7, and the replay of 1.5 s ends at 0.5. Source b gets its clip during the
    // global pause and starts moving only at "resume all".
    const std::vector<std::pair<const char*, std::function<void(Both&)>>> steps = {
        {"clip+loop", [&](Both& x) { x.m.set_clip(x.a, music); x.m.set_loop(x.a, true); }},
        {"play a", [&](Both& x) { x.m.play(x.a); }},
        {"one-shots", [&](Both& x) { x.m.play_one_shot(x.a, mono, 0.5f); x.m.play_one_shot(x.b, stereo16); }},
        {"tick", [&](Both& x) { x.m.update(0.3); }},
        {"volume", [&](Both& x) { x.m.set_volume(x.a, 0.4f); x.m.set_master_volume(0.8f); }},
        {"pause a", [&](Both& x) { x.m.pause(x.a); }},
        {"pause all", [&](Both& x) { x.m.pause_all(); x.m.update(2.0); }},
        {"play b while all paused", [&](Both& x) { x.m.set_clip(x.b, mono); x.m.play(x.b); }},
        {"resume all", [&](Both& x) { x.m.resume_all(); x.m.update(0.2); }},
        {"resume a", [&](Both& x) { x.m.resume(x.a); x.m.update(0.9); }},
        {"loop off", [&](Both& x) { x.m.set_loop(x.a, false); x.m.update(0.5); }},
        {"loop on again", [&](Both& x) { x.m.play(x.a); x.m.set_loop(x.a, true); x.m.update(1.5); }},
        {"switch clip", [&](Both& x) { x.m.set_clip(x.a, stereo16); }},
        {"replay", [&](Both& x) { x.m.play(x.a); x.m.update(0.05); }},
        {"stop", [&](Both& x) { x.m.stop(x.a); x.m.update(0.01); }},
        {"destroy b", [&](Both& x) { x.m.destroy_source(x.b); x.m.update(1.0); }},
    };
    // Each step runs on both mixers before anything is compared, and the step's name in the
    // message shows where they first part.
    for (const auto& [what, step] : steps) {
        step(s);
        step(n);
        EXPECT_EQ(describe(sdl, s.a), describe(null, n.a)) << "after " << what;
        EXPECT_EQ(describe(sdl, s.b), describe(null, n.b)) << "after " << what;
    }
}

TEST_F(SdlMixerTest, WithoutADeviceLogsOneLineAndRunsSilently) {
    // Nests inside the fixture's override, so "dummy" is back in force when this test's scope
    // ends.
    DriverOverride missing("no-such-audio-driver");
    engine::log::Capture log;
    engine::SdlMixer mixer;
    EXPECT_FALSE(mixer.has_device());
    // The exact count matters: the missing device is reported once, not again for every call that
    // would have made a sound.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("running silent"));

    const SourceId src = mixer.create_source();
    mixer.set_clip(src, tone_clip("x", 0.5, 1));
    mixer.play(src);
    mixer.play_one_shot(src, tone_clip("y", 0.1, 1));
    // Without a device the clock still governs playback: two steps of 0.25 s finish the 0.5 s
    // clip, so callers waiting for a clip's end are not stuck.
    mixer.update(0.25);
    EXPECT_TRUE(mixer.is_playing(src));
    mixer.update(0.25);
    EXPECT_FALSE(mixer.is_playing(src));
    EXPECT_EQ(mixer.cached_chunks(), 0u);
}

TEST_F(SdlMixerTest, OnlyOneMixerHoldsTheDevice) {
    engine::SdlMixer first;
    ASSERT_TRUE(first.has_device());
    engine::log::Capture log;
    {
        // The second mixer is destroyed at the end of this block. The check after it shows that a
        // mixer which never got the device does not close it for the one that did.
        engine::SdlMixer second;
        EXPECT_FALSE(second.has_device());
        EXPECT_TRUE(log.contains("this one runs silent"));
    }
    EXPECT_TRUE(first.has_device());
}

TEST_F(SdlMixerTest, ReleasesDeviceCopiesOfClipsNoLongerUsed) {
    engine::SdlMixer mixer;
    ASSERT_TRUE(mixer.has_device());
    const SourceId src = mixer.create_source();
    {
        // Both clips are held by the test only inside this block, so afterwards nothing but the
        // mixer can keep them alive.
        ClipPtr c = tone_clip("short", 0.05, 1);
        mixer.set_clip(src, c);
        mixer.play(src);
        mixer.play_one_shot(src, tone_clip("shot", 0.05, 2));
    }
    EXPECT_EQ(mixer.cached_chunks(), 2u);
    mixer.set_clip(src, nullptr);
    mixer.stop(src);
    // The copies are dropped by a periodic sweep, not at the moment of the stop, hence enough
    // updates to pass one.
    for (int i = 0; i < 200; ++i) mixer.update(1.0 / 60.0);
    EXPECT_EQ(mixer.cached_chunks(), 0u);
}

}  // namespace

namespace {

// A music track made when the device first plays it: the clock runs from the call, the
// device sounds it once it has arrived, and lets it go when no source holds it.
TEST_F(SdlMixerTest, ADeferredTrackSoundsWhenMadeAndIsDroppedWhenUnused) {
    engine::SdlMixer sdl;
    ASSERT_TRUE(sdl.has_device());
    // Shared ownership lets the recipe, which runs on a worker, outlive this test's locals.
    auto runs = std::make_shared<std::atomic<int>>(0);
    const ClipPtr track = engine::AudioClip::deferred("track", 2, 44100, [runs] {
        ++*runs;
        return engine::AudioClip::from_int16("track", std::vector<std::int16_t>(std::size_t{44100} * 2, 900), 2);
    });
    const SourceId music = sdl.create_source();
    sdl.set_clip(music, track);
    sdl.set_loop(music, true);
    sdl.play(music);
    EXPECT_TRUE(sdl.is_playing(music)) << "the clock does not wait for the samples";
    // Updates of zero length let the mixer pick up the finished samples without moving the
    // playback clock. The loop's limit only bounds the wait if the track never arrives.
    for (int i = 0; i < 20000 && sdl.cached_chunks() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sdl.update(0.0);
    }
    EXPECT_EQ(sdl.cached_chunks(), 1u) << "the track reached the device";
    EXPECT_EQ(*runs, 1);

    sdl.set_clip(music, nullptr);
    for (int i = 0; i < 200; ++i) sdl.update(1.0 / 60.0);  // past a sweep of unused chunks
    EXPECT_EQ(sdl.cached_chunks(), 0u);
    // ready() only asks and does not make the samples, so this check cannot bring them back; the
    // unchanged run count below confirms it.
    EXPECT_FALSE(track->ready()) << "nobody plays it: its samples are gone";
    EXPECT_EQ(*runs, 1);
}

}  // namespace

namespace {

// A player clicking on before a track arrives: the track nobody waits for is not kept.
TEST_F(SdlMixerTest, ATrackSupersededBeforeItArrivesIsNotKept) {
    engine::SdlMixer sdl;
    ASSERT_TRUE(sdl.has_device());
    // The first track is still being made when the second is asked for.
    auto go = std::make_shared<std::atomic<bool>>(false);
    auto made_first = std::make_shared<std::atomic<bool>>(false);
    auto started_first = std::make_shared<std::atomic<bool>>(false);
    // Builds a deferred clip whose recipe, if `hold` is set, blocks until `go` is raised. The
    // flags are captured as shared pointers because the worker may still use them after the test
    // has returned.
    auto make = [go, made_first, started_first](const char* name, bool hold) {
        return engine::AudioClip::deferred(name, 2, 44100, [name, hold, go, made_first, started_first] {
            if (hold) *started_first = true;
            while (hold && !*go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            auto clip = engine::AudioClip::from_int16(name, std::vector<std::int16_t>(std::size_t{44100} * 2, 7), 2);
            if (hold) *made_first = true;
            return clip;
        });
    };
    const ClipPtr first = make("first", true);
    const ClipPtr second = make("second", false);
    const SourceId music = sdl.create_source();
    sdl.set_clip(music, first);
    sdl.play(music);
    // Waits until the worker is inside the first recipe. Otherwise the switch could come before
    // any work had begun, and the case of a track overtaken while being made would not be
    // exercised.
    for (int i = 0; i < 20000 && !*started_first; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sdl.set_clip(music, second);  // before the first one has arrived
    sdl.play(music);
    *go = true;
    for (int i = 0; i < 20000 && sdl.cached_chunks() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sdl.update(0.0);
    }
    // One chunk and not two: the first track's samples were finished but never handed to the
    // device.
    ASSERT_EQ(sdl.cached_chunks(), 1u);
    EXPECT_EQ(sdl.info(music).clip, "second");
    // The first recipe was holding the only worker, so the second track's arrival implies that the
    // first was completed before it.
    ASSERT_TRUE(*made_first) << "the worker makes one track at a time";
    ASSERT_TRUE(first->ready()) << "made after all";
    for (int i = 0; i < 20000 && first->ready(); ++i) {  // a sweep runs every 120 updates
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sdl.update(1.0 / 60.0);
    }
    EXPECT_FALSE(first->ready()) << "the superseded track's samples are let go";
    // The second track lasts one second and does not loop, so it may have run out during these
    // updates. It is still the source's clip, though, and that is enough to keep its samples.
    EXPECT_TRUE(second->ready()) << "the playing one stays";
}

}  // namespace
