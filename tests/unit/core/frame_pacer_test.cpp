// The window loop's pacing: vsync only where the display's refresh is the rate asked for,
// and a timer that starts frames on a steady beat at the target rate.
#include "engine/time/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using engine::FramePacer;
using Mode = FramePacer::Mode;

TEST(FramePacer, VsyncOnlyWhenTheDisplayRefreshesAtTheTarget) {
    struct Case {
        int target;
        int display;
        Mode mode;
    };
    for (const Case& c : {Case{-1, 144, Mode::Vsync}, Case{-1, 0, Mode::Vsync}, Case{60, 60, Mode::Vsync},
                          Case{60, 59, Mode::Vsync}, Case{60, 144, Mode::Timer}, Case{60, 120, Mode::Timer},
                          Case{144, 60, Mode::Timer}, Case{30, 60, Mode::Timer}, Case{60, 0, Mode::Timer}}) {
        SCOPED_TRACE(::testing::Message() << c.target << " fps on " << c.display << " Hz");
        EXPECT_EQ(FramePacer::mode_for(c.target, c.display), c.mode);
    }
}

// A loop whose frames take `work` seconds (plus `late` of oversleep per wait) runs for a
// simulated second; the frames that start in it are the rate the player sees.
int frames_in_a_second(int target, double work, double late) {
    FramePacer p;
    double t = 0.0;
    int frames = 0;
    while (t < 1.0 - 1e-9) {
        ++frames;
        t += work;
        const double wait = p.wait_after(t, target);
        EXPECT_GE(wait, 0.0);
        t += wait > 0.0 ? wait + late : 0.0;
    }
    return frames;
}

TEST(FramePacer, TheTimerKeepsTheTargetRateWhateverTheWorkAndOversleep) {
    for (const int target : {30, 60, 144}) {
        SCOPED_TRACE(target);
        EXPECT_NEAR(frames_in_a_second(target, 0.001, 0.0), target, 1);
        // Waking late is made up on the next wait, not carried on as a slower rate.
        EXPECT_NEAR(frames_in_a_second(target, 0.002, 0.0015), target, 1);
    }
}

TEST(FramePacer, AFrameThatRanLongRestartsTheBeatInsteadOfRushingTheNextOnes) {
    FramePacer p;
    EXPECT_NEAR(p.wait_after(0.001, 60), 1.0 / 60, 1e-12);
    EXPECT_EQ(p.wait_after(0.5, 60), 0.0) << "a stall: the next frame starts at once";
    EXPECT_NEAR(p.wait_after(0.501, 60), 1.0 / 60 - 0.001, 1e-12) << "then one period per frame again";
    EXPECT_EQ(p.wait_after(0.6, -1), 0.0) << "no target: no waiting";
}

}  // namespace
