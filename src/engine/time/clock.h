#pragma once
// The one clock of the game loop. Gameplay reads time only from here, never from the system.
// Frame values change once per frame; inside a physics step delta() is the fixed step.
#include <cstdint>

namespace engine {

class Clock {
public:
    // --- tuned values ------------------------------------------------------------------
    /// Physics step length, seconds. Default 0.02 (50 Hz).
    float fixed_delta = 0.02f;
    /// Longest frame the simulation accepts, seconds; longer stalls are dropped. Default 0.25.
    float max_frame_delta = 0.25f;
    /// Most physics steps run in one frame. Default 8.
    int max_steps_per_frame = 8;
    /// Frame rate the window loop paces itself to, frames per second; -1 (default) = as
    /// fast as the display allows. A request only: the clock itself never waits.
    int target_frame_rate = -1;

    /// Scaled frame time, or the fixed step while a physics step runs.
    float delta() const { return in_fixed_step_ ? fixed_delta : delta_; }
    /// The frame rate that amounts given "per frame" in scene data were tuned at.
    static constexpr float kDesignFrameRate = 60.0f;
    /// delta() counted in frames of that rate: exactly 1 for a 1/60 s frame at normal speed.
    /// A per-frame amount times this moves the same per second at any frame rate.
    float design_frames() const { return delta() * kDesignFrameRate; }
    float unscaled_delta() const { return unscaled_delta_; }
    /// Scaled time since start (frames), seconds.
    double time() const { return in_fixed_step_ ? fixed_time_ : time_; }
    double unscaled_time() const { return unscaled_time_; }
    /// Time of the latest physics step, on the scaled clock.
    double fixed_time() const { return fixed_time_; }
    /// Real (wall or virtual) time since start; unaffected by time scale and pauses.
    double realtime() const { return realtime_; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0.0f ? 0.0f : s; }
    std::uint64_t frame_count() const { return frame_count_; }
    bool in_fixed_step() const { return in_fixed_step_; }

    // --- driven by the loop ---------------------------------------------------------------
    /// Starts a frame of the given real length; returns how many physics steps are due.
    int begin_frame(double real_delta, bool paused_app = false);
    void begin_fixed_step();
    void end_fixed_step();
    /// Forgets the time owed to physics: the next frame counts its steps from now, as the
    /// first frame after start-up does. Each scene load calls it, so a level steps the same
    /// way whatever frame it was entered on.
    void restart_fixed_steps() { fixed_time_ = time_; }

private:
    float time_scale_ = 1.0f;
    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    double fixed_time_ = 0.0;
    double realtime_ = 0.0;
    std::uint64_t frame_count_ = 0;
    bool in_fixed_step_ = false;
};

}  // namespace engine
