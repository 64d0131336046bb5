#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

int Clock::begin_frame(double real_delta, bool paused_app) {
    realtime_ += real_delta;
    ++frame_count_;
    if (paused_app) {
        // A minimised window stops game time entirely.
        delta_ = 0.0f;
        unscaled_delta_ = 0.0f;
        return 0;
    }
    const double capped = std::min(real_delta, static_cast<double>(max_frame_delta));
    unscaled_delta_ = static_cast<float>(capped);
    unscaled_time_ += capped;
    delta_ = static_cast<float>(capped * time_scale_);
    time_ += delta_;
    // Steps run while a whole step fits before the frame's time (fixed time never passes it).
    const double step = fixed_delta;
    int due = 0;
    double t = fixed_time_;
    while (t + step <= time_ + 1e-9 && due < max_steps_per_frame) {
        t += step;
        ++due;
    }
    if (due == max_steps_per_frame && t + step <= time_) {
        fixed_time_ = time_ - step * due;  // drop the backlog instead of spiralling
    }
    return due;
}

void Clock::begin_fixed_step() {
    fixed_time_ += fixed_delta;
    in_fixed_step_ = true;
}

void Clock::end_fixed_step() { in_fixed_step_ = false; }

}  // namespace engine
