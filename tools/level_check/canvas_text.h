#pragma once
// Labels on an engine::Image for the tool's pictures, through the game's font library.
// Without font files the labels are left out (the pictures keep their swatches and marks).
#include "engine/base/math.h"
#include "engine/render/text.h"

#include <string>

namespace engine {
class Image;
}

namespace levelcheck {

enum class Anchor { TopLeft, TopCenter, TopRight, MiddleLeft, Center, MiddleRight, BottomCenter };

class CanvasText {
public:
    bool available() const { return fonts_.available(); }
    /// Draws one line of text `px` pixels high placed by `anchor` at `at`; returns its width
    /// in pixels (0 when nothing could be drawn).
    float draw(engine::Image& image, engine::Vec2 at, const std::string& text, int px, engine::Color color,
               bool bold = false, Anchor anchor = Anchor::TopLeft);
    /// The same text turned a quarter anticlockwise (reading upwards), centred on `at`.
    void draw_upwards(engine::Image& image, engine::Vec2 at, const std::string& text, int px, engine::Color color,
                      bool bold = false);
    float width(const std::string& text, int px, bool bold = false);

private:
    engine::Image render(const std::string& text, int px, engine::Color color, bool bold);
    engine::FontLibrary fonts_;
};

}  // namespace levelcheck
