#pragma once
// Easing curves: map linear progress t in [0, 1] to eased progress. Every curve is exact at
// its ends, ease(e, 0) == 0 and ease(e, 1) == 1, so a finished tween lands on its target.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic,
    InBounce, OutBounce,
    Spring,      // overshoots about 15 %, then settles on 1 with a damped wobble
    Flash,       // straight legs out and back `flashes` times, then a last leg out to 1
    InOutFlash,  // as Flash, each leg eased in-out so it lingers at both extremes
};

/// Shape knobs of the curves that have them; the others ignore these.
struct EaseParams {
    float overshoot = 1.70158f;  // Back: how far it swings past the ends (unitless, default 1.70158, >= 0)
    float period = 0.3f;         // Elastic: wobble period as a fraction of the tween (default 0.3, > 0)
    int flashes = 1;             // Flash, InOutFlash: out-and-back trips before the final leg (default 1, >= 0)
};

/// Eased progress for t; t is clamped to [0, 1]. Back and Elastic leave [0, 1] in between.
/// Flash with n flashes runs 2n + 1 legs 0 -> 1 -> 0 -> ... -> 1, so it ends on 1 like every curve;
/// a value tweened from A to B with it visits B n + 1 times and A n times after the start.
/// Out-of-range params are clamped (period to a small positive, overshoot and flashes to 0).
float ease(Ease e, float t, const EaseParams& params = {});

/// The enumerator's name ("OutExpo"); used by data files and logs.
std::string_view ease_name(Ease e);
/// Inverse of ease_name; nullopt for an unknown name (callers log and fall back).
std::optional<Ease> ease_from_name(std::string_view name);

}  // namespace engine
