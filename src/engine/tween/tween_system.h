#pragma once
// Drives the world's TweenManager once a frame, after the frame's updates: scaled tweens on
// the scaled frame time, unscaled ones on real frame time.
#include "engine/core/system.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenSystem : public System {
public:
    explicit TweenSystem(const Clock& clock) : clock_(clock) {}
    TweenManager& tweens() { return tweens_; }
    void frame_update() override { tweens_.update(clock_.delta(), clock_.unscaled_delta()); }

private:
    const Clock& clock_;
    TweenManager tweens_;
};

}  // namespace engine
