/*
 * Turns text into small transparent images and blends them into a larger picture. Both draw
 * methods go through render, which gives an empty image when there is no font, no text or SDL
 * fails; they then leave the picture untouched. The font library member supplies the fonts and
 * also the measurements for width.
 */
#include "canvas_text.h"

#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace levelcheck {

using engine::Color;
using engine::Image;
using engine::Vec2;

Image CanvasText::render(const std::string& text, int px, Color color, bool bold) {
    TTF_Font* font = fonts_.font(bold, px);
    if (font == nullptr || text.empty()) return {};
    // Drawn in white, so only the alpha channel matters: it holds the glyph coverage, and the ink
    // colour is put in below.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (s == nullptr) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (rgba == nullptr) return {};
    Image out(rgba->w, rgba->h);
    const engine::Rgba8 ink = engine::to_rgba8(color);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // pitch is in bytes and may include padding, so rows are stepped by pitch / 4 pixels, not
        // by the width.
        const auto* row = static_cast<const engine::Rgba8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * (rgba->pitch / 4);
        for (int x = 0; x < rgba->w; ++x) {
            // Coverage times ink opacity: 128 with ink alpha 128 gives 64.
            const auto a = static_cast<std::uint8_t>(row[x].a * ink.a / 255);
            out.set(x, y, {ink.r, ink.g, ink.b, a});
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

float CanvasText::width(const std::string& text, int px, bool bold) {
    return fonts_.layout(text, px, bold, 0.0f).size.x;
}

float CanvasText::draw(Image& image, Vec2 at, const std::string& text, int px, Color color, bool bold, Anchor anchor) {
    const Image t = render(text, px, color, bold);
    if (t.empty()) return 0.0f;
    const auto w = static_cast<float>(t.width());
    const auto h = static_cast<float>(t.height());
    Vec2 p = at;
    switch (anchor) {
        case Anchor::TopLeft: break;
        case Anchor::TopCenter: p.x -= w * 0.5f; break;
        case Anchor::TopRight: p.x -= w; break;
        case Anchor::MiddleLeft: p.y -= h * 0.5f; break;
        case Anchor::Center: p = p - Vec2{w * 0.5f, h * 0.5f}; break;
        case Anchor::MiddleRight: p = p - Vec2{w, h * 0.5f}; break;
        case Anchor::BottomCenter: p = p - Vec2{w * 0.5f, h}; break;
    }
    // Rounded to whole pixels, since centring can give halves.
    image.composite(t, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    return w;
}

void CanvasText::draw_upwards(Image& image, Vec2 at, const std::string& text, int px, Color color, bool bold) {
    const Image t = render(text, px, color, bold);
    if (t.empty()) return;
    image.draw_image(t, at, {1.0f, 1.0f}, 90.0f);
}

}  // namespace levelcheck
