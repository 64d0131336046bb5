#include "engine/render/sdl_renderer.h"

#include "engine/base/log.h"
#include "engine/render/text.h"
#include "engine/render/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// Texts unused for this many frames are dropped, and never more than kMaxTexts are kept.
constexpr std::uint64_t kTextIdleFrames = 120;
constexpr std::size_t kMaxTexts = 768;
// A repeating sprite is split into at most this many tiles; beyond it the picture stretches.
constexpr int kMaxTiles = 4096;

SDL_Color to_sdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

struct TextKey {
    std::string text;
    int px = 0;
    int outline = 0;
    int wrap = 0;
    int align = 0;
    bool bold = false;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        auto mix = [&](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(k.px));
        mix(static_cast<std::size_t>(k.outline));
        mix(static_cast<std::size_t>(k.wrap));
        mix(static_cast<std::size_t>(k.align));
        mix(k.bold ? 1u : 0u);
        return h;
    }
};

struct TextEntry {
    SDL_Texture* texture = nullptr;
    int w = 0;        // texture size, output px
    int h = 0;
    int block_w = 0;  // the laid-out lines without outline, used for alignment
    int block_h = 0;
    std::uint64_t used = 0;
};

// Rotation on a y-down screen: positive degrees turn counter-clockwise as seen.
Vec2 turn_on_screen(Vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    const float r = deg_to_rad(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

}  // namespace

struct SdlRenderer::Impl {
    Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* white = nullptr;
    std::vector<SDL_Texture*> textures;  // index = id - 1
    std::unordered_set<TextureId> warned_missing;
    bool warned_tiles = false;

    // The batch being built: consecutive draws of one texture go out in one call.
    SDL_Texture* batch_texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    std::unordered_map<TextKey, TextEntry, TextKeyHash> texts;
    std::uint64_t frame = 0;
    Viewport vp;

    ~Impl() {
        for (auto& [k, e] : texts) SDL_DestroyTexture(e.texture);
        for (SDL_Texture* t : textures) {
            if (t) SDL_DestroyTexture(t);
        }
        if (white) SDL_DestroyTexture(white);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }

    SDL_Texture* make_texture(const Image& image) const {
        if (sdl == nullptr || image.empty()) return nullptr;
        SDL_Texture* t =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
        if (t == nullptr) {
            log::error("Renderer: cannot make a {}x{} texture: {}", image.width(), image.height(), SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(t, nullptr, image.data(), image.width() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    void setup() {
        if (sdl == nullptr) return;
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        Image px(2, 2, Color{1.0f, 1.0f, 1.0f, 1.0f});
        white = make_texture(px);
    }

    Vec2 output_size() const {
        int w = 0;
        int h = 0;
        if (sdl) SDL_GetRendererOutputSize(sdl, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // ---- batching

    void flush() {
        if (!vertices.empty()) {
            SDL_RenderGeometry(sdl, batch_texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        }
        vertices.clear();
        indices.clear();
    }

    void use(SDL_Texture* t) {
        if (t != batch_texture) {
            flush();
            batch_texture = t;
        }
    }

    void quad(SDL_Texture* t, const Vec2 (&p)[4], const Vec2 (&uv)[4], SDL_Color c) {
        use(t);
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) vertices.push_back({{p[i].x, p[i].y}, c, {uv[i].x, uv[i].y}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }

    // ---- sprites

    void sprite(const SpriteItem& item, SDL_Texture* tex) {
        const SpriteDraw& d = item.draw;
        const CameraView& cam = item.camera;
        if (d.size.x == 0.0f || d.size.y == 0.0f || d.tint.a <= 0.0f) return;
        const float radius = 0.5f * std::hypot(d.size.x, d.size.y);
        if (std::abs(d.center.x - cam.center.x) > cam.half_width() + radius ||
            std::abs(d.center.y - cam.center.y) > cam.half_height + radius) {
            return;
        }
        bool flip_x = d.flip_x;
        bool flip_y = d.flip_y;
        float su = d.uv_scale.x;
        float sv = d.uv_scale.y;
        if (su < 0.0f) {
            su = -su;
            flip_x = !flip_x;
        }
        if (sv < 0.0f) {
            sv = -sv;
            flip_y = !flip_y;
        }
        if (su < 1e-6f || sv < 1e-6f) return;
        const float u0 = d.uv_offset.x;
        const float v0 = d.uv_offset.y;
        const float u1 = u0 + su;
        const float v1 = v0 + sv;
        int ku0 = static_cast<int>(std::floor(u0));
        int ku1 = static_cast<int>(std::ceil(u1)) - 1;
        int kv0 = static_cast<int>(std::floor(v0));
        int kv1 = static_cast<int>(std::ceil(v1)) - 1;
        bool stretch = false;
        if (static_cast<long long>(ku1 - ku0 + 1) * (kv1 - kv0 + 1) > kMaxTiles) {
            if (!warned_tiles) log::warn("Renderer: a sprite repeats its texture too often; drawn stretched");
            warned_tiles = true;
            stretch = true;
        }
        const SDL_Color color = to_sdl(d.tint);
        const float k = cam.pixels_per_unit() * vp.scale;
        const float rad = deg_to_rad(d.rotation);
        const float cs = std::cos(rad);
        const float sn = std::sin(rad);
        const float ox = static_cast<float>(vp.x) + static_cast<float>(kReferenceWidth) * 0.5f * vp.scale +
                         (d.center.x - cam.center.x) * k;
        const float oy = static_cast<float>(vp.y) + static_cast<float>(kReferenceHeight) * 0.5f * vp.scale -
                         (d.center.y - cam.center.y) * k;
        const Vec2 half = d.size * 0.5f;
        // Upright sprites land on whole pixels: tiles and neighbouring pieces then share their
        // edges exactly (the software backend cuts each upright quad to whole pixels on its
        // own, which otherwise leaves a one-pixel crack wherever two fractions meet).
        const bool upright = sn == 0.0f;
        auto to_out = [&](float lx, float ly) -> Vec2 {
            if (flip_x) lx = -lx;
            if (flip_y) ly = -ly;
            const float wx = lx * cs - ly * sn;
            const float wy = lx * sn + ly * cs;
            const Vec2 out{ox + wx * k, oy - wy * k};
            return upright ? Vec2{std::round(out.x), std::round(out.y)} : out;
        };
        auto emit = [&](float s0, float s1, float t0, float t1, float tu0, float tu1, float tv0, float tv1) {
            // s: texture-space u of the sprite span, t: v (bottom up); tu/tv: coordinates in the image.
            const float lx0 = -half.x + (s0 - u0) / su * d.size.x;
            const float lx1 = -half.x + (s1 - u0) / su * d.size.x;
            const float ly0 = -half.y + (t0 - v0) / sv * d.size.y;
            const float ly1 = -half.y + (t1 - v0) / sv * d.size.y;
            const Vec2 p[4] = {to_out(lx0, ly1), to_out(lx1, ly1), to_out(lx1, ly0), to_out(lx0, ly0)};
            const Vec2 uv[4] = {{tu0, tv1}, {tu1, tv1}, {tu1, tv0}, {tu0, tv0}};
            quad(tex, p, uv, color);
        };
        if (stretch || (ku0 == ku1 && kv0 == kv1)) {
            const float fu = stretch ? 0.0f : static_cast<float>(ku0);
            const float fv = stretch ? 0.0f : static_cast<float>(kv0);
            float tu0 = u0 - fu, tu1 = u1 - fu, tv0 = 1.0f - (v0 - fv), tv1 = 1.0f - (v1 - fv);
            if (stretch) {
                tu0 = 0.0f;
                tu1 = 1.0f;
                tv0 = 1.0f;
                tv1 = 0.0f;
            }
            emit(u0, u1, v0, v1, tu0, tu1, tv0, tv1);
            return;
        }
        for (int kv = kv0; kv <= kv1; ++kv) {
            const float t0 = std::max(v0, static_cast<float>(kv));
            const float t1 = std::min(v1, static_cast<float>(kv + 1));
            if (t1 <= t0) continue;
            for (int ku = ku0; ku <= ku1; ++ku) {
                const float s0 = std::max(u0, static_cast<float>(ku));
                const float s1 = std::min(u1, static_cast<float>(ku + 1));
                if (s1 <= s0) continue;
                emit(s0, s1, t0, t1, s0 - static_cast<float>(ku), s1 - static_cast<float>(ku),
                     1.0f - (t0 - static_cast<float>(kv)), 1.0f - (t1 - static_cast<float>(kv)));
            }
        }
    }

    // ---- UI images

    struct Piece {
        float x0, y0, x1, y1;  // rect-local reference px
        float u0, v0, u1, v1;
    };

    Vec2 ui_point(const UiDraw& d, float lx, float ly) const {
        const Vec2 c{d.rect.w * 0.5f, d.rect.h * 0.5f};
        const Vec2 r = turn_on_screen(Vec2{lx, ly} - c, d.rotation);
        return vp.to_output(Vec2{d.rect.x, d.rect.y} + c + r);
    }

    void ui_image(const UiDraw& d, const TextureInfo* info, SDL_Texture* tex) {
        const float fill = clamp01(d.fill);
        if (fill <= 0.0f || d.rect.w <= 0.0f || d.rect.h <= 0.0f || d.tint.a <= 0.0f) return;
        const SDL_Color color = to_sdl(d.tint);
        const float w = d.rect.w;
        const float h = d.rect.h;

        if (d.fill_method == FillMethod::Radial360 && fill < 1.0f) {
            radial(d, tex, color, fill);
            return;
        }

        std::vector<Piece> pieces;
        float border = info ? (d.border < 0.0f ? info->options.border : d.border) : 0.0f;
        if (border > 0.0f && info) {
            const auto tw = static_cast<float>(info->width);
            const auto th = static_cast<float>(info->height);
            const float bx = std::min(border, tw * 0.5f);
            const float by = std::min(border, th * 0.5f);
            const float dx = std::min(bx / info->options.density, w * 0.5f);
            const float dy = std::min(by / info->options.density, h * 0.5f);
            const float xs[4] = {0.0f, dx, w - dx, w};
            const float ys[4] = {0.0f, dy, h - dy, h};
            float us[4] = {0.0f, bx / tw, 1.0f - bx / tw, 1.0f};
            float vs[4] = {0.0f, by / th, 1.0f - by / th, 1.0f};
            // Borders that meet leave the middle row or column no texture of its own: it
            // stretches the one texel line where they meet (an empty span samples anywhere).
            if (us[2] - us[1] < 1.0f / tw) {
                us[1] = 0.5f - 0.5f / tw;
                us[2] = 0.5f + 0.5f / tw;
            }
            if (vs[2] - vs[1] < 1.0f / th) {
                vs[1] = 0.5f - 0.5f / th;
                vs[2] = 0.5f + 0.5f / th;
            }
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    pieces.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]});
                }
            }
        } else {
            pieces.push_back({0.0f, 0.0f, w, h, 0.0f, 0.0f, 1.0f, 1.0f});
        }

        float cx0 = 0.0f, cy0 = 0.0f, cx1 = w, cy1 = h;
        if (fill < 1.0f) {
            if (d.fill_method == FillMethod::Horizontal) {
                if (d.fill_reverse) cx0 = w * (1.0f - fill);
                else cx1 = w * fill;
            } else {
                if (d.fill_reverse) cy1 = h * fill;
                else cy0 = h * (1.0f - fill);
            }
        }
        for (const Piece& p : pieces) {
            const float x0 = std::max(p.x0, cx0);
            const float x1 = std::min(p.x1, cx1);
            const float y0 = std::max(p.y0, cy0);
            const float y1 = std::min(p.y1, cy1);
            if (x1 <= x0 || y1 <= y0) continue;
            auto u = [&](float x) { return p.u0 + (p.u1 - p.u0) * (x - p.x0) / (p.x1 - p.x0); };
            auto v = [&](float y) { return p.v0 + (p.v1 - p.v0) * (y - p.y0) / (p.y1 - p.y0); };
            const Vec2 pos[4] = {ui_point(d, x0, y0), ui_point(d, x1, y0), ui_point(d, x1, y1), ui_point(d, x0, y1)};
            const Vec2 uv[4] = {{u(x0), v(y0)}, {u(x1), v(y0)}, {u(x1), v(y1)}, {u(x0), v(y1)}};
            quad(tex, pos, uv, color);
        }
    }

    void radial(const UiDraw& d, SDL_Texture* tex, SDL_Color color, float fill) {
        const float w = d.rect.w;
        const float h = d.rect.h;
        const float hw = w * 0.5f;
        const float hh = h * 0.5f;
        const float end = fill * 2.0f * kPi;
        const float corner = std::atan2(hw, hh);
        std::vector<float> angles{0.0f};
        for (float a : {corner, kPi - corner, kPi + corner, 2.0f * kPi - corner}) {
            if (a < end) angles.push_back(a);
        }
        angles.push_back(end);
        auto boundary = [&](float a) -> Vec2 {
            // Clockwise from the top on a y-down screen.
            const float sx = std::sin(a);
            const float cy = -std::cos(a);
            float t = 1e30f;
            if (std::abs(sx) > 1e-6f) t = std::min(t, hw / std::abs(sx));
            if (std::abs(cy) > 1e-6f) t = std::min(t, hh / std::abs(cy));
            Vec2 p{hw + sx * t, hh + cy * t};
            if (d.fill_reverse) p.x = w - p.x;
            return p;
        };
        use(tex);
        const int base = static_cast<int>(vertices.size());
        auto vertex = [&](Vec2 local) {
            const Vec2 o = ui_point(d, local.x, local.y);
            vertices.push_back({{o.x, o.y}, color, {local.x / w, local.y / h}});
        };
        vertex({hw, hh});
        for (float a : angles) vertex(boundary(a));
        for (std::size_t i = 1; i + 1 < angles.size() + 1; ++i) {
            indices.push_back(base);
            indices.push_back(base + static_cast<int>(i));
            indices.push_back(base + static_cast<int>(i) + 1);
        }
    }

    // ---- texts

    const TextEntry* text_texture(FontLibrary& fonts, const TextDraw& t, int px, int outline, int wrap) {
        // Alignment only shapes blocks of several lines.
        const bool multi = wrap > 0 || t.text.find('\n') != std::string::npos;
        TextKey key{t.text, px, outline, wrap, multi ? static_cast<int>(t.align) : 0, t.bold};
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.used = frame;
            return &it->second;
        }
        const TextMetrics m = fonts.layout(t.text, px, t.bold, static_cast<float>(wrap));
        TTF_Font* font = fonts.font(t.bold, px, outline);
        if (font == nullptr || m.lines.empty()) return nullptr;
        const int lw = static_cast<int>(std::ceil(m.size.x));
        const int skip = static_cast<int>(m.line_height);
        const int lines = static_cast<int>(m.lines.size());
        const int bw = lw + 2 * outline;
        const int bh = skip * (lines - 1) + std::max(skip, TTF_FontHeight(font)) + 2 * outline;
        Image block(bw, bh, Color{1.0f, 1.0f, 1.0f, 0.0f});
        for (std::size_t i = 0; i < m.lines.size(); ++i) {
            if (m.lines[i].empty()) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, m.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
            if (s == nullptr) continue;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba == nullptr) continue;
            float x = 0.0f;
            if (t.align == HAlign::Center) x = (m.size.x - m.line_widths[i]) * 0.5f;
            if (t.align == HAlign::Right) x = m.size.x - m.line_widths[i];
            const int ox = static_cast<int>(std::lround(x));
            const int oy = static_cast<int>(i) * skip;
            SDL_LockSurface(rgba);
            for (int y = 0; y < rgba->h; ++y) {
                const auto* row = static_cast<const Rgba8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * (rgba->pitch / 4);
                for (int xx = 0; xx < rgba->w; ++xx) {
                    const int dx = ox + xx;
                    const int dy = oy + y;
                    if (dx < 0 || dy < 0 || dx >= bw || dy >= bh) continue;
                    // Lines of an outlined text overlap a little: keep the stronger coverage.
                    Rgba8& p = block.at(dx, dy);
                    p.a = std::max(p.a, row[xx].a);
                }
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
        SDL_Texture* tex = make_texture(block);
        if (tex == nullptr) return nullptr;
        if (texts.size() >= kMaxTexts) evict_texts(true);
        auto [pos, inserted] = texts.emplace(std::move(key), TextEntry{tex, bw, bh, lw, skip * lines, frame});
        (void)inserted;
        return &pos->second;
    }

    void evict_texts(bool oldest_only) {
        if (oldest_only) {
            auto oldest = texts.begin();
            for (auto i = texts.begin(); i != texts.end(); ++i) {
                if (i->second.used < oldest->second.used) oldest = i;
            }
            if (oldest != texts.end()) {
                SDL_DestroyTexture(oldest->second.texture);
                texts.erase(oldest);
            }
            return;
        }
        for (auto i = texts.begin(); i != texts.end();) {
            if (frame - i->second.used > kTextIdleFrames) {
                SDL_DestroyTexture(i->second.texture);
                i = texts.erase(i);
            } else {
                ++i;
            }
        }
    }

    void text_quad(SDL_Texture* tex, float x, float y, int w, int h, Color c) {
        const auto fw = static_cast<float>(w);
        const auto fh = static_cast<float>(h);
        const Vec2 p[4] = {{x, y}, {x + fw, y}, {x + fw, y + fh}, {x, y + fh}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        quad(tex, p, uv, to_sdl(c));
    }

    void text(FontLibrary& fonts, const TextDraw& t) {
        if (!fonts.available() || vp.scale <= 0.0f || t.color.a <= 0.0f) return;
        const int px = static_cast<int>(std::lround(t.size * vp.scale));
        if (px <= 0) return;
        const int wrap = t.wrap ? static_cast<int>(t.rect.w * vp.scale) : 0;
        const TextEntry* main = text_texture(fonts, t, px, 0, wrap);
        if (main == nullptr) return;
        const int outline = t.outline > 0.0f ? std::max(1, static_cast<int>(std::lround(t.outline * vp.scale))) : 0;
        const TextEntry* ring = outline > 0 ? text_texture(fonts, t, px, outline, wrap) : nullptr;
        // Glyph box of the unoutlined text, placed in the rect by alignment (whole output pixels).
        const int tw = main->block_w;
        const int th = main->block_h;
        const Vec2 o = vp.to_output({t.rect.x, t.rect.y});
        const float rw = t.rect.w * vp.scale;
        const float rh = t.rect.h * vp.scale;
        float x = o.x;
        float y = o.y;
        if (t.align == HAlign::Center) x += (rw - static_cast<float>(tw)) * 0.5f;
        if (t.align == HAlign::Right) x += rw - static_cast<float>(tw);
        if (t.valign == VAlign::Middle) y += (rh - static_cast<float>(th)) * 0.5f;
        if (t.valign == VAlign::Bottom) y += rh - static_cast<float>(th);
        x = std::round(x);
        y = std::round(y);
        if (t.shadow_offset.x != 0.0f || t.shadow_offset.y != 0.0f) {
            const float sx = std::round(t.shadow_offset.x * vp.scale);
            const float sy = std::round(t.shadow_offset.y * vp.scale);
            if (ring) {
                text_quad(ring->texture, x + sx - static_cast<float>(outline), y + sy - static_cast<float>(outline),
                          ring->w, ring->h, t.shadow_color);
            } else {
                text_quad(main->texture, x + sx, y + sy, main->w, main->h, t.shadow_color);
            }
        }
        if (ring) {
            text_quad(ring->texture, x - static_cast<float>(outline), y - static_cast<float>(outline), ring->w, ring->h,
                      t.outline_color);
        }
        text_quad(main->texture, x, y, main->w, main->h, t.color);
    }
};

SdlRenderer::SdlRenderer(Window& window, bool vsync) : impl_(std::make_unique<Impl>()) {
    impl_->window = &window;
    if (!window.ok()) {
        log::error("Renderer: the window is not open; frames are only recorded");
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    impl_->sdl = SDL_CreateRenderer(window.sdl(), -1, flags);
    if (impl_->sdl == nullptr) {
        log::warn("Renderer: no GPU renderer ({}); using the software one", SDL_GetError());
        impl_->sdl = SDL_CreateRenderer(window.sdl(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (impl_->sdl == nullptr) {
        log::error("Renderer: cannot draw into the window: {}", SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->sdl, &info) == 0) log::info("Renderer: SDL {} renderer", info.name);
    impl_->setup();
}

SdlRenderer::SdlRenderer(int width, int height) : impl_(std::make_unique<Impl>()) {
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (impl_->surface == nullptr) {
        log::error("Renderer: cannot make a {}x{} off-screen surface: {}", width, height, SDL_GetError());
        return;
    }
    impl_->sdl = SDL_CreateSoftwareRenderer(impl_->surface);
    if (impl_->sdl == nullptr) {
        log::error("Renderer: no software renderer: {}", SDL_GetError());
        return;
    }
    impl_->setup();
}

SdlRenderer::~SdlRenderer() = default;

bool SdlRenderer::ok() const { return impl_->sdl != nullptr; }

std::size_t SdlRenderer::cached_texts() const { return impl_->texts.size(); }

bool SdlRenderer::set_vsync(bool on) {
    if (impl_->sdl == nullptr || impl_->window == nullptr) return false;
    return SDL_RenderSetVSync(impl_->sdl, on ? 1 : 0) == 0;
}

Viewport SdlRenderer::viewport() const {
    const Vec2 out = impl_->output_size();
    return letterbox(static_cast<int>(out.x), static_cast<int>(out.y));
}

Vec2 SdlRenderer::window_to_reference(Vec2 window_point) const {
    Vec2 p = window_point;
    if (impl_->window != nullptr && impl_->window->ok()) {
        // Mouse positions are in window points; the output may have more pixels (high DPI).
        const Vec2 ws = impl_->window->size();
        const Vec2 out = impl_->output_size();
        if (ws.x > 0.0f && ws.y > 0.0f) p = {p.x * out.x / ws.x, p.y * out.y / ws.y};
    }
    return viewport().to_reference(p);
}

void SdlRenderer::upload(TextureId id, const Image& image) {
    if (impl_->textures.size() < id) impl_->textures.resize(id, nullptr);
    SDL_Texture*& slot = impl_->textures[id - 1];
    if (slot != nullptr) SDL_DestroyTexture(slot);
    const TextureInfo* info = texture_info(id);
    slot = impl_->make_texture(info != nullptr && info->options.edges_bled ? image : image.with_bled_edges());
    impl_->warned_missing.erase(id);
}

void SdlRenderer::draw_frame(const Frame& frame) {
    Impl& m = *impl_;
    if (m.sdl == nullptr) return;
    if (m.window != nullptr && m.window->is_minimized()) return;
    ++m.frame;
    render(frame);
    SDL_RenderPresent(m.sdl);
    m.evict_texts(false);
}

void SdlRenderer::render(const Frame& frame) {
    Impl& m = *impl_;
    const Vec2 out = m.output_size();
    const int ow = static_cast<int>(out.x);
    const int oh = static_cast<int>(out.y);
    m.vp = letterbox(ow, oh);

    SDL_RenderSetClipRect(m.sdl, nullptr);
    SDL_SetRenderDrawColor(m.sdl, 0, 0, 0, 255);
    SDL_RenderClear(m.sdl);
    if (m.vp.w <= 0 || m.vp.h <= 0) return;
    const SDL_Rect clip{m.vp.x, m.vp.y, m.vp.w, m.vp.h};
    const SDL_Color bg = to_sdl(frame.clear);
    SDL_SetRenderDrawColor(m.sdl, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(m.sdl, &clip);
    SDL_RenderSetClipRect(m.sdl, &clip);

    auto lookup = [&](TextureId id, const TextureInfo*& info) -> SDL_Texture* {
        info = texture_info(id);
        SDL_Texture* t = (info && id <= m.textures.size()) ? m.textures[id - 1] : nullptr;
        if (t == nullptr && m.warned_missing.insert(id).second) {
            log::warn("Renderer: texture id {} is unknown or failed to load; not drawn", id);
        }
        return t;
    };
    for (const SpriteItem& s : frame.sprites) {
        const TextureInfo* info = nullptr;
        SDL_Texture* t = lookup(s.draw.texture, info);
        if (t) m.sprite(s, t);
    }
    for (const UiItem& item : frame.ui) {
        if (const auto* img = std::get_if<UiDraw>(&item)) {
            const TextureInfo* info = nullptr;
            SDL_Texture* t = m.white;
            if (img->texture != kNoTexture) t = lookup(img->texture, info);
            if (t) m.ui_image(*img, info, t);
        } else {
            m.text(fonts(), std::get<TextDraw>(item));
        }
    }
    m.flush();
    m.batch_texture = nullptr;
    SDL_RenderSetClipRect(m.sdl, nullptr);
}

Image SdlRenderer::capture() {
    Impl& m = *impl_;
    if (m.sdl == nullptr || frames_drawn() == 0) {
        log::error("Renderer: no frame has been drawn to capture");
        return {};
    }
    const Vec2 out = m.output_size();
    Image img(static_cast<int>(out.x), static_cast<int>(out.y));
    if (img.empty()) return {};
    if (m.surface != nullptr) {
        // The software renderer drew straight into the surface.
        if (SDL_RenderReadPixels(m.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), img.width() * 4) != 0) {
            log::error("Renderer: cannot read the frame: {}", SDL_GetError());
            return {};
        }
    } else {
        // A window's back buffer is gone after present: draw the last frame again off-screen.
        SDL_Texture* target = SDL_CreateTexture(m.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, img.width(),
                                                img.height());
        if (target == nullptr) {
            log::error("Renderer: cannot capture: {}", SDL_GetError());
            return {};
        }
        SDL_SetRenderTarget(m.sdl, target);
        render(last_frame_items());
        const int rc = SDL_RenderReadPixels(m.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), img.width() * 4);
        SDL_SetRenderTarget(m.sdl, nullptr);
        SDL_DestroyTexture(target);
        if (rc != 0) {
            log::error("Renderer: cannot read the frame: {}", SDL_GetError());
            return {};
        }
    }
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) img.at(x, y).a = 255;
    }
    return img;
}

}  // namespace engine
