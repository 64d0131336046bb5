#pragma once
// How the window loop keeps to the clock's target frame rate. The display's vsync paces
// best, but only when the display refreshes at the rate asked for (or no rate is asked for);
// otherwise a timer waits out each frame. No clock of its own: the loop passes the time in.
namespace engine {

class FramePacer {
public:
    enum class Mode { Vsync, Timer };

    /// Refresh rates this close to the target count as the target (displays report 59.94 Hz
    /// as 59 or 60).
    static constexpr int kRefreshTolerance = 1;

    /// The pacing for a target of target_fps frames per second (<= 0: as fast as the
    /// display allows) on a display refreshing at display_hz (<= 0: unknown).
    static Mode mode_for(int target_fps, int display_hz);

    /// Timer pacing: seconds to wait after a frame whose work ended at `now` (seconds on any
    /// steady clock), so that frames start target_fps times a second. Frames start on a fixed
    /// beat: a late wake-up shortens the next wait instead of slowing the rate, and a frame that
    /// ran long restarts the beat rather than rushing the frames after it. 0 with no target.
    double wait_after(double now, int target_fps);

private:
    double next_start_ = -1.0;  // when the next frame is due; < 0: no beat yet
};

}  // namespace engine
