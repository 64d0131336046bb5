#pragma once
// Where things land on screen. The UI is laid out on a 1280x720 reference frame (origin
// top-left, y down) that is scaled into the window without distortion, with black bars
// where the window's shape differs. The world is seen through an orthographic 16:9 camera
// (y up) that fills the same frame.
#include "engine/base/math.h"

namespace engine {

constexpr int kReferenceWidth = 1280;
constexpr int kReferenceHeight = 720;
constexpr float kViewAspect = static_cast<float>(kReferenceWidth) / static_cast<float>(kReferenceHeight);

/// The reference frame's place in the output, in output pixels.
struct Viewport {
    int x = 0;
    int y = 0;
    int w = kReferenceWidth;
    int h = kReferenceHeight;
    float scale = 1.0f;  ///< output pixels per reference pixel

    constexpr Vec2 to_output(Vec2 ref) const {
        return {static_cast<float>(x) + ref.x * scale, static_cast<float>(y) + ref.y * scale};
    }
    constexpr Vec2 to_reference(Vec2 out) const {
        if (scale <= 0.0f) return {};
        return {(out.x - static_cast<float>(x)) / scale, (out.y - static_cast<float>(y)) / scale};
    }
    constexpr bool operator==(const Viewport&) const = default;
};

/// The largest centred frame of the reference shape that fits an output of out_w x out_h
/// pixels. A zero or negative output gives an empty viewport (scale 0).
constexpr Viewport letterbox(int out_w, int out_h, int ref_w = kReferenceWidth, int ref_h = kReferenceHeight) {
    if (out_w <= 0 || out_h <= 0 || ref_w <= 0 || ref_h <= 0) return {0, 0, 0, 0, 0.0f};
    const float sx = static_cast<float>(out_w) / static_cast<float>(ref_w);
    const float sy = static_cast<float>(out_h) / static_cast<float>(ref_h);
    const float s = sx < sy ? sx : sy;
    // Round to whole pixels, never past the output.
    int w = static_cast<int>(static_cast<float>(ref_w) * s + 0.5f);
    int h = static_cast<int>(static_cast<float>(ref_h) * s + 0.5f);
    w = w > out_w ? out_w : w;
    h = h > out_h ? out_h : h;
    return {(out_w - w) / 2, (out_h - h) / 2, w, h, s};
}

/// The orthographic world camera: `half_height` world units above and below the centre,
/// 16:9 wide. Maps world units (y up) to reference pixels (y down) and back.
struct CameraView {
    Vec2 center;
    float half_height = 9.0f;

    constexpr float half_width() const { return half_height * kViewAspect; }
    /// Reference pixels per world unit (40 for the default 18-unit-high view).
    constexpr float pixels_per_unit() const {
        return half_height > 0.0f ? static_cast<float>(kReferenceHeight) / (2.0f * half_height) : 0.0f;
    }
    constexpr Vec2 world_to_reference(Vec2 w) const {
        const float k = pixels_per_unit();
        return {static_cast<float>(kReferenceWidth) * 0.5f + (w.x - center.x) * k,
                static_cast<float>(kReferenceHeight) * 0.5f - (w.y - center.y) * k};
    }
    constexpr Vec2 reference_to_world(Vec2 r) const {
        const float k = pixels_per_unit();
        if (k <= 0.0f) return center;
        return {center.x + (r.x - static_cast<float>(kReferenceWidth) * 0.5f) / k,
                center.y - (r.y - static_cast<float>(kReferenceHeight) * 0.5f) / k};
    }
    constexpr bool operator==(const CameraView&) const = default;
};

}  // namespace engine
