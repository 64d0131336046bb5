// Clips whose samples are made when first needed: the shape is known at once, the samples
// arrive on first read or from a worker, and a released clip makes them again.
#include "engine/audio/clip.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace engine {
namespace {

constexpr std::size_t kFrames = 4410;

// A recipe that counts its runs and says which thread ran it last.
struct Recipe {
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<std::thread::id>> thread = std::make_shared<std::atomic<std::thread::id>>();

    ClipPtr deferred(std::size_t made_frames = kFrames, int made_channels = 2) const {
        return AudioClip::deferred("track", 2, kFrames, [runs = runs, thread = thread, made_frames, made_channels] {
            ++*runs;
            *thread = std::this_thread::get_id();
            std::vector<std::int16_t> s(made_frames * static_cast<std::size_t>(made_channels));
            for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i % 1000);
            return AudioClip::from_int16("made", std::move(s), made_channels);
        });
    }
};

// Waits for a worker (no time is asserted: the bound only keeps a broken build from hanging).
bool wait_ready(const AudioClip& clip) {
    for (int i = 0; i < 20000 && !clip.ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return clip.ready();
}

TEST(DeferredClip, KnowsItsShapeBeforeAnySampleAndMakesThemOnceOnFirstRead) {
    Recipe recipe;
    const ClipPtr clip = recipe.deferred();
    EXPECT_TRUE(clip->is_deferred());
    EXPECT_EQ(clip->frames(), kFrames);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_DOUBLE_EQ(clip->duration(), 0.1);
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(*recipe.runs, 0);

    EXPECT_EQ(clip->int16_samples()[999], 999);
    EXPECT_FLOAT_EQ(clip->sample(1, 1), 3.0f / 32767.0f);
    EXPECT_GT(clip->rms(), 0.0f);
    EXPECT_EQ(clip->to_int16(2).size(), kFrames * 2);
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(*recipe.runs, 1);
    EXPECT_EQ(*recipe.thread, std::this_thread::get_id());
}

TEST(DeferredClip, PrepareMakesTheSamplesOnAWorkerAndReleaseLetsThemGo) {
    Recipe recipe;
    const ClipPtr clip = recipe.deferred();
    clip->prepare();
    clip->prepare();  // already on its way: no second worker
    ASSERT_TRUE(wait_ready(*clip));
    EXPECT_EQ(*recipe.runs, 1);
    EXPECT_NE(*recipe.thread, std::this_thread::get_id());

    const auto held = clip->samples();
    clip->release();
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(std::get<0>(*held)[999], 999) << "a holder keeps its samples through a release";
    EXPECT_EQ(clip->int16_samples()[999], 999);
    EXPECT_EQ(*recipe.runs, 2);
}

TEST(DeferredClip, AQuitDoesNotWaitForAWorker) {
    Recipe recipe;
    { recipe.deferred()->prepare(); }  // the clip is gone at once; its worker finishes alone
    for (int i = 0; i < 20000 && *recipe.runs == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(*recipe.runs, 1);
}

TEST(DeferredClip, AMadeClipOfAnotherShapeIsFittedToTheAnnouncedOne) {
    struct Case {
        std::size_t frames;
        int channels;
    };
    for (const Case c : {Case{kFrames / 2, 2}, Case{kFrames * 2, 2}, Case{kFrames, 1}}) {
        log::Capture cap;
        const ClipPtr clip = Recipe{}.deferred(c.frames, c.channels);
        ASSERT_EQ(clip->to_int16(2).size(), kFrames * 2) << c.frames << "x" << c.channels;
        EXPECT_TRUE(cap.contains("fitted to that")) << c.frames << "x" << c.channels;
        EXPECT_EQ(clip->frames(), kFrames);
        if (c.frames < kFrames) EXPECT_EQ(clip->sample(kFrames - 1, 0), 0.0f) << "padded with silence";
        if (c.channels == 1) EXPECT_EQ(clip->sample(5, 0), clip->sample(5, 1)) << "mono on both sides";
    }
    log::Capture cap;
    const ClipPtr failed = AudioClip::deferred("broken", 2, kFrames, [] { return ClipPtr{}; });
    EXPECT_EQ(failed->peak(), 0.0f);
    EXPECT_EQ(failed->frames(), kFrames);
    EXPECT_TRUE(cap.contains("'broken' could not be made"));
}

}  // namespace
}  // namespace engine
