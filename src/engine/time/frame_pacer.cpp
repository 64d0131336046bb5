#include "engine/time/frame_pacer.h"

#include <cstdlib>

namespace engine {

FramePacer::Mode FramePacer::mode_for(int target_fps, int display_hz) {
    if (target_fps <= 0) return Mode::Vsync;
    if (display_hz <= 0) return Mode::Timer;  // vsync at an unknown rate may be any rate
    return std::abs(display_hz - target_fps) <= kRefreshTolerance ? Mode::Vsync : Mode::Timer;
}

double FramePacer::wait_after(double now, int target_fps) {
    if (target_fps <= 0) {
        next_start_ = -1.0;
        return 0.0;
    }
    const double period = 1.0 / target_fps;
    next_start_ = next_start_ < 0.0 ? now + period : next_start_ + period;
    if (next_start_ <= now) {
        // Behind the beat (a long frame, a stall): start over from now.
        next_start_ = now;
        return 0.0;
    }
    if (next_start_ > now + period) next_start_ = now + period;  // the target rose, or the clock went back
    return next_start_ - now;
}

}  // namespace engine
