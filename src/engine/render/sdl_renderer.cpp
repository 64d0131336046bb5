#include "engine/render/sdl_renderer.h"

#include "engine/base/log.h"
#include "engine/render/text.h"
#include "engine/render/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <thread>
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
    std::vector<Uint8> coverage;  // w x h, the glyphs' alpha
    int w = 0;        // output px
    int h = 0;
    int block_w = 0;  // the laid-out lines without outline, used for alignment
    int block_h = 0;
    std::uint64_t used = 0;
};

// A text's shadow, outline and glyphs in their colours, composed into one picture: one plain
// blend instead of three tinted blits, which take the software path's slowest blitter.
struct ComposedKey {
    TextKey text;  // the glyphs' key (outline 0)
    int outline = 0;
    int shadow_x = 0;
    int shadow_y = 0;
    bool shadow = false;
    Uint32 color = 0;
    Uint32 outline_color = 0;
    Uint32 shadow_color = 0;
    bool operator==(const ComposedKey&) const = default;
};

struct ComposedKeyHash {
    std::size_t operator()(const ComposedKey& k) const {
        std::size_t h = TextKeyHash()(k.text);
        auto mix = [&](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(k.outline));
        mix(static_cast<std::size_t>(k.shadow_x) * 31u + static_cast<std::size_t>(k.shadow_y));
        mix(k.shadow ? 1u : 0u);
        mix(k.color);
        mix(k.outline_color);
        mix(k.shadow_color);
        return h;
    }
};

struct ComposedText {
    SDL_Texture* texture = nullptr;
    int x = 0;  // top-left, relative to the glyph block's
    int y = 0;
    int w = 0;
    int h = 0;
    std::uint64_t used = 0;
};
// A text fading in makes a composition a frame: those go soon, and never more than this.
constexpr std::uint64_t kComposedIdleFrames = 30;
constexpr std::size_t kMaxComposed = 256;

Uint32 pack(SDL_Color c) {
    return (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
}

// Rotation on a y-down screen: positive degrees turn counter-clockwise as seen.
Vec2 turn_on_screen(Vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    const float r = deg_to_rad(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

// What drawing needs to know of a texture's pixels, found once at upload.
struct TextureShape {
    int w = 0;
    int h = 0;
    int band_top = 0;     // rows [band_top, band_bottom) hold every pixel that is not clear
    int band_bottom = 0;
    bool opaque = false;  // no pixel lets anything through
    float reach = 0.0f;   // texels from the centre to the farthest pixel that is not clear
    int solid_from = 0;   // rows from here to the bottom let nothing through
};

TextureShape shape_of(const Image& image) {
    TextureShape t;
    t.w = image.width();
    t.h = image.height();
    t.band_top = t.h;
    bool opaque = !image.empty();
    for (int y = 0; y < t.h; ++y) {
        // The row's outermost visible pixels: the band, and the farthest from the centre.
        int x0 = 0;
        while (x0 < t.w && image.at(x0, y).a == 0) ++x0;
        if (x0 == t.w) {
            opaque = false;
            continue;
        }
        int x1 = t.w - 1;
        while (image.at(x1, y).a == 0) --x1;
        for (int x = 0; opaque && x < t.w; ++x) opaque = image.at(x, y).a == 255;
        t.band_top = std::min(t.band_top, y);
        t.band_bottom = y + 1;
        const float dy = static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(t.h);
        for (const int x : {x0, x1}) {
            const float dx = static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(t.w);
            t.reach = std::max(t.reach, std::sqrt(dx * dx + dy * dy) + 0.7072f);  // to the pixel's corner
        }
    }
    if (t.band_bottom == 0) t.band_top = 0;
    t.opaque = opaque;
    t.solid_from = t.h;
    for (int y = t.h - 1; y >= 0; --y) {
        for (int x = 0; x < t.w; ++x) {
            if (image.at(x, y).a != 255) return t;
        }
        t.solid_from = y;
    }
    return t;
}

// A big UI picture turned (and scaled, tinted) at its size on the output by our own sampler,
// then blitted 1:1: the software path turns and scales through triangles or intermediate
// pictures, many times slower. Made again only when the angle, size or tint changes. One
// texture drawn at several sizes in a frame (rays behind rays) keeps a copy per size.
struct TurnedCopy {
    std::vector<Uint32> source;  // the texture's pixels (ARGB), read back once
    int sw = 0;
    int sh = 0;
    SDL_Texture* texture = nullptr;  // streaming, output px
    int w = 0;
    int h = 0;
    float angle = 0.0f;
    float scale = 0.0f;
    Uint32 tint = 0;
    bool drawn = false;
    SDL_Rect part{0, 0, 0, 0};  // the part sampled: what showed of it on the output
    std::uint64_t used = 0;     // frame it was last drawn in
};
constexpr std::size_t kTurnedPerTexture = 4;

// A texture scaled (and mirrored) to the size a repeat of it takes on the output, so upright
// sprites blit it 1:1: a scaled blit costs the software path an intermediate picture each time.
struct ScaledCopy {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    bool flip_x = false;
    bool flip_y = false;
    std::uint64_t used = 0;  // frame it was last drawn in
};

// A nine-slice UI picture put together at its size on the output, blitted 1:1 from then on:
// its nine scaled pieces cost the software path an intermediate picture each, every frame.
// One texture shows at several sizes (buttons), so a few are kept per texture.
struct NineCopy {
    SDL_Texture* texture = nullptr;
    int w = 0;  // output px
    int h = 0;
    float rect_w = 0.0f;  // what the pieces were cut for: reference px and border
    float rect_h = 0.0f;
    float border = 0.0f;
    std::uint64_t used = 0;
};
constexpr std::size_t kNinePerTexture = 6;
constexpr std::uint64_t kNineIdleFrames = 300;

// A backdrop texture scaled to the output once, so each frame blits it 1:1. Only the rows
// of its visible band are kept.
struct ScaledBackdrop {
    SDL_Texture* texture = nullptr;  // band rows [0, solid)
    // Band rows [solid, rows), in the output's own format: copying them is a plain copy of
    // memory, where a picture with an alpha channel goes through the per-pixel converter.
    SDL_Texture* solid_texture = nullptr;
    // The see-through rows [0, solid) again, run-length coded: on the software path they are
    // blitted straight onto the output, skipping clear runs and copying opaque ones, where the
    // texture's blit weighs every pixel. nullptr when the renderer is not the software one.
    SDL_Surface* runs = nullptr;
    int w = 0;       // one repeat at the output's scale
    int h = 0;
    int row0 = 0;    // the band's first row inside those h
    int rows = 0;
    int solid = 0;   // band rows from here down are opaque: copied, not blended
    // The size asked for in the last frame that drew the layer: while it changes from frame to
    // frame (a zoom), the layer is drawn scaled instead of making a copy each frame.
    int asked_w = 0;
    int asked_h = 0;
    std::uint64_t asked_frame = 0;
};

// Whether two draws put the same pixels down (given the same textures and output). Every
// field counts: the sizes below catch a field added to a draw and not compared here.
static_assert(sizeof(SpriteDraw) == 72 && sizeof(UiDraw) == 56 && sizeof(TextDraw) == 128,
              "compare the new field in same()");
bool same(const SpriteDraw& a, const SpriteDraw& b) {
    return a.texture == b.texture && a.center == b.center && a.size == b.size && a.rotation == b.rotation &&
           a.tint == b.tint && a.flip_x == b.flip_x && a.flip_y == b.flip_y && a.uv_offset == b.uv_offset &&
           a.uv_scale == b.uv_scale && a.layer == b.layer && a.order == b.order && a.backdrop == b.backdrop;
}
bool same(const UiDraw& a, const UiDraw& b) {
    return a.texture == b.texture && a.rect == b.rect && a.tint == b.tint && a.fill == b.fill &&
           a.fill_method == b.fill_method && a.fill_reverse == b.fill_reverse && a.border == b.border &&
           a.rotation == b.rotation;
}
bool same(const TextDraw& a, const TextDraw& b) {
    return a.text == b.text && a.size == b.size && a.bold == b.bold && a.color == b.color && a.rect == b.rect &&
           a.align == b.align && a.valign == b.valign && a.wrap == b.wrap && a.outline == b.outline &&
           a.outline_color == b.outline_color && a.shadow_offset == b.shadow_offset &&
           a.shadow_color == b.shadow_color;
}

}  // namespace

struct SdlRenderer::Impl {
    Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* white = nullptr;
    std::vector<SDL_Texture*> textures;  // index = id - 1
    std::vector<TextureShape> shapes;    // index = id - 1
    std::vector<ScaledBackdrop> backdrops;  // index = id - 1
    std::vector<std::vector<TurnedCopy>> turned;  // index = id - 1
    std::vector<ScaledCopy> scaled;         // index = id - 1
    std::vector<std::vector<NineCopy>> nine;  // index = id - 1
    // Picture formats: textures in the one the blitters have fast paths for, opaque
    // backdrops in the output's own (a plain copy).
    Uint32 texture_format = SDL_PIXELFORMAT_ARGB8888;
    Uint32 opaque_format = SDL_PIXELFORMAT_ARGB8888;
    bool software = false;  // SDL's software renderer: it draws into a surface we can reach
    std::unordered_set<TextureId> warned_missing;
    bool warned_tiles = false;
    bool warned_backdrop = false;
    SDL_Rect clip{0, 0, 0, 0};
    std::vector<int> covers;  // per sprite of the frame: the row later backdrops hide it from

    // The batch being built: consecutive draws of one texture go out in one call.
    SDL_Texture* batch_texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    std::unordered_map<TextKey, TextEntry, TextKeyHash> texts;
    std::unordered_map<ComposedKey, ComposedText, ComposedKeyHash> composed;
    std::uint64_t frame = 0;
    Viewport vp;

    // The still part of a frame: when a frame's first items (its whole world and some of its
    // UI) are the ones of the frames before (a level frozen behind a pause or result veil, a
    // menu at rest), it starts from a copy of the picture they made instead of drawing them.
    // The copy is taken once they have stayed the same over three frames, and dropped when
    // any of them, a texture or the output changes.
    std::vector<SpriteItem> prev_sprites;  // the last frame drawn
    std::vector<UiItem> prev_ui;
    Color prev_clear;
    int prev_w = 0;
    int prev_h = 0;
    bool prev_valid = false;
    std::size_t prev_same = 0;     // leading items the last frame shared with the one before
    // Rows of one colour in the output's format: a see-through rectangle (a veil) is blitted
    // from them with an alpha, which the blitter does two channels at a time, where a blended
    // fill works each channel of each pixel on its own.
    SDL_Texture* veil = nullptr;
    int veil_w = 0;
    Uint32 veil_rgb = 0;
    SDL_Texture* still = nullptr;  // output px, in the output's format
    int still_w = 0;
    int still_h = 0;
    std::size_t still_items = 0;   // leading items the copy holds; 0 = no copy
    bool live = false;             // drawing a frame to present (not a capture's redraw)
    std::uint64_t backdrop_made = 0;  // the last frame that made a layer's copy
    std::size_t reused = 0;        // items the last presented frame took from the copy

    ~Impl() {
        for (auto& [k, e] : composed) SDL_DestroyTexture(e.texture);
        for (SDL_Texture* t : textures) {
            if (t) SDL_DestroyTexture(t);
        }
        for (ScaledBackdrop& b : backdrops) {
            if (b.texture) SDL_DestroyTexture(b.texture);
            if (b.solid_texture) SDL_DestroyTexture(b.solid_texture);
            if (b.runs) SDL_FreeSurface(b.runs);
        }
        for (std::vector<TurnedCopy>& copies : turned) {
            for (TurnedCopy& t : copies) {
                if (t.texture) SDL_DestroyTexture(t.texture);
            }
        }
        for (ScaledCopy& c : scaled) {
            if (c.texture) SDL_DestroyTexture(c.texture);
        }
        for (std::vector<NineCopy>& copies : nine) {
            for (NineCopy& c : copies) {
                if (c.texture) SDL_DestroyTexture(c.texture);
            }
        }
        if (still) SDL_DestroyTexture(still);
        if (veil) SDL_DestroyTexture(veil);
        if (white) SDL_DestroyTexture(white);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }

    SDL_Texture* make_texture(const Image& image) const {
        if (sdl == nullptr || image.empty()) return nullptr;
        SDL_Texture* t =
            SDL_CreateTexture(sdl, texture_format, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
        if (t == nullptr) {
            log::error("Renderer: cannot make a {}x{} texture: {}", image.width(), image.height(), SDL_GetError());
            return nullptr;
        }
        if (texture_format == SDL_PIXELFORMAT_RGBA32) {
            SDL_UpdateTexture(t, nullptr, image.data(), image.width() * 4);
        } else {
            std::vector<Uint32> px(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
            SDL_ConvertPixels(image.width(), image.height(), SDL_PIXELFORMAT_RGBA32, image.data(), image.width() * 4,
                              texture_format, px.data(), image.width() * 4);
            SDL_UpdateTexture(t, nullptr, px.data(), image.width() * 4);
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    void setup() {
        if (sdl == nullptr) return;
        SDL_RendererInfo info;
        bool argb = false;
        bool out_ok = false;
        const Uint32 out = surface != nullptr ? surface->format->format
                           : window != nullptr ? SDL_GetWindowPixelFormat(window->sdl())
                                               : SDL_PIXELFORMAT_UNKNOWN;
        if (SDL_GetRendererInfo(sdl, &info) == 0) {
            for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
                argb = argb || info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888;
                out_ok = out_ok || info.texture_formats[i] == out;
            }
        }
        texture_format = argb ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
        software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        opaque_format = out_ok && SDL_BYTESPERPIXEL(out) == 4 ? out : texture_format;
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

    // ---- the still part of a frame

    // How many leading items (sprites, then UI) this frame shares with the last one drawn.
    // UI items count only when every sprite is the same: the world's pictures depend on one
    // another (a later layer hides part of an earlier one), the UI's do not.
    std::size_t same_prefix(const Frame& f, int w, int h) const {
        if (!prev_valid || w != prev_w || h != prev_h || !(f.clear == prev_clear)) return 0;
        const std::size_t ns = std::min(f.sprites.size(), prev_sprites.size());
        std::size_t n = 0;
        while (n < ns && f.sprites[n].camera == prev_sprites[n].camera && same(f.sprites[n].draw, prev_sprites[n].draw)) {
            ++n;
        }
        if (n < f.sprites.size() || n < prev_sprites.size()) return n;
        const std::size_t nu = std::min(f.ui.size(), prev_ui.size());
        std::size_t u = 0;
        auto same_item = [](const UiItem& a, const UiItem& b) {
            if (a.index() != b.index()) return false;
            if (const auto* i = std::get_if<UiDraw>(&a)) return same(*i, std::get<UiDraw>(b));
            return same(std::get<TextDraw>(a), std::get<TextDraw>(b));
        };
        while (u < nu && same_item(f.ui[u], prev_ui[u])) ++u;
        return n + u;
    }

    void remember(const Frame& f, int w, int h, std::size_t shared) {
        prev_sprites = f.sprites;
        prev_ui = f.ui;
        prev_clear = f.clear;
        prev_w = w;
        prev_h = h;
        prev_valid = true;
        prev_same = shared;
    }

    void forget_still() {
        prev_valid = false;
        prev_same = 0;
        still_items = 0;
    }

    // Copies what the output shows now as the picture of the frame's first `items` items.
    void take_still(std::size_t items, int w, int h) {
        flush();
        still_items = 0;
        if (still == nullptr || still_w != w || still_h != h) {
            if (still) SDL_DestroyTexture(still);
            still = SDL_CreateTexture(sdl, opaque_format, SDL_TEXTUREACCESS_STREAMING, w, h);
            still_w = w;
            still_h = h;
            if (still == nullptr) return;
            SDL_SetTextureBlendMode(still, SDL_BLENDMODE_NONE);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(still, nullptr, &pixels, &pitch) != 0) return;
        const bool ok = SDL_RenderReadPixels(sdl, nullptr, opaque_format, pixels, pitch) == 0;
        SDL_UnlockTexture(still);
        if (ok) still_items = items;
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
        const float k = cam.pixels_per_unit() * vp.scale;
        const float ox = static_cast<float>(vp.x) + static_cast<float>(kReferenceWidth) * 0.5f * vp.scale +
                         (d.center.x - cam.center.x) * k;
        const float oy = static_cast<float>(vp.y) + static_cast<float>(kReferenceHeight) * 0.5f * vp.scale -
                         (d.center.y - cam.center.y) * k;
        const Vec2 half = d.size * 0.5f;
        if (d.rotation == 0.0f && k > 0.0f) {
            // Only the repeats that reach into the view: a long ground is thousands of tiles.
            // One pixel of slack on each side keeps a tile whose rounded edge touches the view.
            auto span = [](float a, float b, float lo, float hi, float t0, float ts, bool flip, int& k0, int& k1) {
                // a..b: the view in sprite-local units from the low edge; lo..hi its width
                float s0 = (a - lo) / (hi - lo);
                float s1 = (b - lo) / (hi - lo);
                if (flip) {
                    const float f0 = 1.0f - s1;
                    s1 = 1.0f - s0;
                    s0 = f0;
                }
                k0 = std::max(k0, static_cast<int>(std::floor(t0 + s0 * ts)));
                k1 = std::min(k1, static_cast<int>(std::ceil(t0 + s1 * ts)) - 1);
            };
            const float slack = 1.0f / k;
            const float vx0 = (static_cast<float>(clip.x) - ox) / k - slack;
            const float vx1 = (static_cast<float>(clip.x + clip.w) - ox) / k + slack;
            const float vy0 = (oy - static_cast<float>(clip.y + clip.h)) / k - slack;  // y up
            const float vy1 = (oy - static_cast<float>(clip.y)) / k + slack;
            span(vx0, vx1, -half.x, half.x, u0, su, flip_x, ku0, ku1);
            span(vy0, vy1, -half.y, half.y, v0, sv, flip_y, kv0, kv1);
            if (ku1 < ku0 || kv1 < kv0) return;
        }
        bool stretch = false;
        if (static_cast<long long>(ku1 - ku0 + 1) * (kv1 - kv0 + 1) > kMaxTiles) {
            if (!warned_tiles) log::warn("Renderer: a sprite repeats its texture too often; drawn stretched");
            warned_tiles = true;
            stretch = true;
        }
        const SDL_Color color = to_sdl(d.tint);
        const float rad = deg_to_rad(d.rotation);
        const float cs = std::cos(rad);
        const float sn = std::sin(rad);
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
        // Upright and not stretched: repeats blit 1:1 from a copy at the output's scale, as big
        // as the largest whole-pixel repeat (the rounded tiles are that or a pixel less).
        const ScaledCopy* copy = nullptr;
        if (d.rotation == 0.0f && !stretch) {
            const float rw = d.size.x / su * k;
            const float rh = d.size.y / sv * k;
            copy = scaled_copy(d.texture, tex, static_cast<int>(std::ceil(rw - 1e-3f)),
                               static_cast<int>(std::ceil(rh - 1e-3f)), flip_x, flip_y);
            if (copy != nullptr) {
                flush();
                SDL_SetTextureColorMod(copy->texture, color.r, color.g, color.b);
                SDL_SetTextureAlphaMod(copy->texture, color.a);
                const bool opaque = shapes[d.texture - 1].opaque && color.a == 255;
                SDL_SetTextureBlendMode(copy->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            }
        }
        auto emit = [&](float s0, float s1, float t0, float t1, float tu0, float tu1, float tv0, float tv1) {
            // s: texture-space u of the sprite span, t: v (bottom up); tu/tv: coordinates in the image.
            const float lx0 = -half.x + (s0 - u0) / su * d.size.x;
            const float lx1 = -half.x + (s1 - u0) / su * d.size.x;
            const float ly0 = -half.y + (t0 - v0) / sv * d.size.y;
            const float ly1 = -half.y + (t1 - v0) / sv * d.size.y;
            const Vec2 p[4] = {to_out(lx0, ly1), to_out(lx1, ly1), to_out(lx1, ly0), to_out(lx0, ly0)};
            if (copy != nullptr) {
                const int x0 = static_cast<int>(std::min(p[0].x, p[1].x));
                const int x1 = static_cast<int>(std::max(p[0].x, p[1].x));
                const int y0 = static_cast<int>(std::min(p[0].y, p[2].y));
                const int y1 = static_cast<int>(std::max(p[0].y, p[2].y));
                if (x1 <= x0 || y1 <= y0) return;
                // Where this piece starts in the (mirrored) copy: image u grows rightwards, image
                // v downwards; a mirrored copy reads from the other side.
                const float cu = flip_x ? 1.0f - tu1 : tu0;
                const float cv = flip_y ? 1.0f - tv0 : tv1;
                const int w = std::min(x1 - x0, copy->w);
                const int h = std::min(y1 - y0, copy->h);
                const int sx = std::clamp(static_cast<int>(std::lround(cu * static_cast<float>(copy->w))), 0, copy->w - w);
                const int sy = std::clamp(static_cast<int>(std::lround(cv * static_cast<float>(copy->h))), 0, copy->h - h);
                const SDL_Rect src{sx, sy, w, h};
                const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
                SDL_RenderCopy(sdl, copy->texture, &src, &dst);
                return;
            }
            const Vec2 uv[4] = {{tu0, tv1}, {tu1, tv1}, {tu1, tv0}, {tu0, tv0}};
            quad(tex, p, uv, color);
        };
        if (stretch) {
            emit(u0, u1, v0, v1, 0.0f, 1.0f, 1.0f, 0.0f);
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

    // The texture at w x h output px, mirrored as asked; made again when the size changes,
    // but not twice in one frame (a texture drawn at several sizes takes the scaled path).
    const ScaledCopy* scaled_copy(TextureId id, SDL_Texture* tex, int w, int h, bool fx, bool fy) {
        if (id == kNoTexture || id > shapes.size() || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
        if (scaled.size() < id) scaled.resize(id);
        ScaledCopy& c = scaled[id - 1];
        if (c.texture != nullptr && c.w == w && c.h == h && c.flip_x == fx && c.flip_y == fy) {
            c.used = frame;
            return &c;
        }
        if (c.texture != nullptr && c.used == frame) return nullptr;
        if (c.texture) SDL_DestroyTexture(c.texture);
        c = {};
        const bool opaque = shapes[id - 1].opaque;
        c.texture = SDL_CreateTexture(sdl, opaque ? opaque_format : texture_format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (c.texture == nullptr) return nullptr;
        SDL_Texture* target = begin_copy_into(c.texture, tex);
        const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) {
            SDL_RenderCopy(sdl, tex, nullptr, nullptr);
        } else {
            SDL_RenderCopyEx(sdl, tex, nullptr, nullptr, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(sdl, target);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(sdl, &clip);
        SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
        c.w = w;
        c.h = h;
        c.flip_x = fx;
        c.flip_y = fy;
        c.used = frame;
        return &c;
    }

    // ---- backdrops

    void drop_backdrop(TextureId id) {
        if (id != kNoTexture && id <= nine.size()) {
            for (NineCopy& c : nine[id - 1]) {
                if (c.texture) SDL_DestroyTexture(c.texture);
            }
            nine[id - 1].clear();
        }
        if (id != kNoTexture && id <= scaled.size()) {
            if (scaled[id - 1].texture) SDL_DestroyTexture(scaled[id - 1].texture);
            scaled[id - 1] = {};
        }
        if (id != kNoTexture && id <= turned.size()) {
            for (TurnedCopy& t : turned[id - 1]) {
                if (t.texture) SDL_DestroyTexture(t.texture);
            }
            turned[id - 1].clear();  // the pixels are read back again from the new texture
        }
        if (id == kNoTexture || id > backdrops.size()) return;
        ScaledBackdrop& b = backdrops[id - 1];
        if (b.texture) SDL_DestroyTexture(b.texture);
        if (b.solid_texture) SDL_DestroyTexture(b.solid_texture);
        if (b.runs) SDL_FreeSurface(b.runs);
        const ScaledBackdrop asked = b;
        b = {};
        b.asked_w = asked.asked_w;
        b.asked_h = asked.asked_h;
        b.asked_frame = asked.asked_frame;
    }

    // The texture scaled to w x h output px (band rows only), made when the size changes.
    const ScaledBackdrop* scaled_backdrop(TextureId id, SDL_Texture* tex, int w, int h) {
        if (backdrops.size() < id) backdrops.resize(id);
        ScaledBackdrop& b = backdrops[id - 1];
        if ((b.texture != nullptr || b.solid_texture != nullptr) && b.w == w && b.h == h) return &b;
        drop_backdrop(id);
        const TextureShape& shape = shapes[id - 1];
        // The band's rows at the new scale, a row wider each side for the filter's reach.
        const int row0 = std::max(0, static_cast<int>(std::floor(static_cast<float>(shape.band_top) * h / shape.h)) - 1);
        const int row1 =
            std::min(h, static_cast<int>(std::ceil(static_cast<float>(shape.band_bottom) * h / shape.h)) + 1);
        if (row1 <= row0) return nullptr;
        SDL_Texture* full = SDL_CreateTexture(sdl, texture_format, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_Texture* band = SDL_CreateTexture(sdl, shape.opaque ? opaque_format : texture_format,
                                              SDL_TEXTUREACCESS_TARGET, w, row1 - row0);
        if (full == nullptr || band == nullptr) {
            if (!warned_backdrop) {
                log::warn("Renderer: cannot pre-scale a background layer ({}); drawn scaled", SDL_GetError());
            }
            warned_backdrop = true;
            if (full) SDL_DestroyTexture(full);
            if (band) SDL_DestroyTexture(band);
            return nullptr;
        }
        SDL_Texture* target = begin_copy_into(full, tex);
        SDL_RenderCopy(sdl, tex, nullptr, nullptr);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(sdl, band);
        SDL_SetTextureBlendMode(full, SDL_BLENDMODE_NONE);
        const SDL_Rect rows{0, row0, w, row1 - row0};
        SDL_RenderCopy(sdl, full, &rows, nullptr);
        SDL_SetRenderTarget(sdl, target);
        SDL_DestroyTexture(full);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(sdl, &clip);
        // Rows a filter tap away from any see-through texel are opaque at the new scale too.
        const int solid_row = shape.opaque ? row0
                                           : std::clamp(static_cast<int>(std::ceil(static_cast<float>(shape.solid_from) *
                                                                                   h / shape.h)) + 1,
                                                        row0, row1);
        const int rows_n = row1 - row0;
        const int solid = solid_row - row0;
        SDL_Texture* top = band;
        SDL_Texture* bottom = nullptr;
        if (shape.opaque) {
            top = nullptr;
            bottom = band;
        } else if (solid < rows_n) {
            // The opaque rows move to a picture in the output's format; the band keeps the rest.
            bottom = SDL_CreateTexture(sdl, opaque_format, SDL_TEXTUREACCESS_TARGET, w, rows_n - solid);
            top = solid > 0 ? SDL_CreateTexture(sdl, texture_format, SDL_TEXTUREACCESS_TARGET, w, solid) : nullptr;
            if (bottom == nullptr || (solid > 0 && top == nullptr)) {
                if (bottom) SDL_DestroyTexture(bottom);
                if (top) SDL_DestroyTexture(top);
                top = band;  // one picture, blended and copied as before
                bottom = nullptr;
            } else {
                SDL_Texture* previous = SDL_GetRenderTarget(sdl);
                SDL_SetTextureBlendMode(band, SDL_BLENDMODE_NONE);
                SDL_SetRenderTarget(sdl, bottom);
                const SDL_Rect lower{0, solid, w, rows_n - solid};
                SDL_RenderCopy(sdl, band, &lower, nullptr);
                if (top != nullptr) {
                    SDL_SetRenderTarget(sdl, top);
                    const SDL_Rect upper{0, 0, w, solid};
                    SDL_RenderCopy(sdl, band, &upper, nullptr);
                }
                SDL_SetRenderTarget(sdl, previous);
                SDL_RenderSetClipRect(sdl, &clip);
                SDL_DestroyTexture(band);
            }
        }
        for (SDL_Texture* t : {top, bottom}) {
            if (t == nullptr) continue;
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);  // only the edge rows ever stretch
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        b.texture = top;
        b.solid_texture = bottom;
        if (software && top != nullptr && top != band && texture_format == SDL_PIXELFORMAT_ARGB8888) {
            b.runs = read_runs(top, w, solid);
        }
        b.w = w;
        b.h = h;
        b.row0 = row0;
        b.rows = rows_n;
        b.solid = solid;
        return &b;
    }

    // A background layer blitted 1:1 from its pre-scaled copy; false when it cannot be
    // (then it is drawn as any sprite).
    static bool backdrop_fits(const SpriteDraw& d, TextureId id, std::size_t shapes) {
        return d.rotation == 0.0f && !d.flip_x && !d.flip_y && d.uv_scale.x > 1e-6f && d.uv_scale.y == 1.0f &&
               d.uv_offset.y == 0.0f && id != kNoTexture && id <= shapes && std::isfinite(d.uv_offset.x);
    }

    // The output row from which this backdrop hides everything drawn before it across the
    // whole view (its opaque lower rows, and the bottom row reaching on), or none.
    int backdrop_cover(const SpriteItem& item) const {
        constexpr int kNone = std::numeric_limits<int>::max();
        const SpriteDraw& d = item.draw;
        if (!backdrop_fits(d, d.texture, shapes.size()) || d.tint.a < 1.0f || d.size.x <= 0.0f || d.size.y <= 0.0f) {
            return kNone;
        }
        const TextureShape& shape = shapes[d.texture - 1];
        if (shape.solid_from >= shape.h) return kNone;
        const float k = item.camera.pixels_per_unit() * vp.scale;
        const float ox = static_cast<float>(vp.x) + static_cast<float>(kReferenceWidth) * 0.5f * vp.scale +
                         (d.center.x - item.camera.center.x) * k;
        const float oy = static_cast<float>(vp.y) + static_cast<float>(kReferenceHeight) * 0.5f * vp.scale -
                         (d.center.y - item.camera.center.y) * k;
        if (std::lround(ox - d.size.x * 0.5f * k) > clip.x || std::lround(ox + d.size.x * 0.5f * k) < clip.x + clip.w) {
            return kNone;
        }
        const int y0 = static_cast<int>(std::lround(oy - d.size.y * 0.5f * k));
        const int h = static_cast<int>(std::lround(oy + d.size.y * 0.5f * k)) - y0;
        if (h <= 0) return kNone;
        return y0 + static_cast<int>(std::ceil(static_cast<float>(shape.solid_from) * h / shape.h)) + 1;
    }

    // rows x w pixels of a target texture, as a run-length coded surface blended when blitted.
    SDL_Surface* read_runs(SDL_Texture* t, int w, int rows) {
        if (w <= 0 || rows <= 0) return nullptr;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, rows, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out == nullptr) return nullptr;
        SDL_Texture* previous = SDL_GetRenderTarget(sdl);
        SDL_SetRenderTarget(sdl, t);
        const bool ok = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) == 0;
        SDL_SetRenderTarget(sdl, previous);
        SDL_RenderSetClipRect(sdl, &clip);
        if (!ok) {
            SDL_FreeSurface(out);
            return nullptr;
        }
        SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(out, 1);
        return out;
    }

    // The surface the software renderer draws into now (the window's or the off-screen one);
    // nullptr when drawing goes to a texture (a capture) or through another renderer.
    SDL_Surface* output_surface() const {
        if (!software || SDL_GetRenderTarget(sdl) != nullptr) return nullptr;
        if (surface != nullptr) return surface;
        return window != nullptr ? SDL_GetWindowSurface(window->sdl()) : nullptr;
    }

    // A layer drawn straight from its texture, scaled on the way: only what shows of it, cut
    // to whole texels at the frame's edges (a blit reaching past the output would make the
    // software path scale the whole of it first). y0, h: its output rows.
    void scaled_backdrop_direct(const SpriteDraw& d, SDL_Texture* tex, const TextureShape& shape, float repeat, float ox,
                                int y0, int h, int cover) {
        const float k = repeat * d.uv_scale.x / d.size.x;  // output px per world unit
        const int left = std::max(static_cast<int>(std::lround(ox - d.size.x * 0.5f * k)), clip.x);
        const int right = std::min(static_cast<int>(std::lround(ox + d.size.x * 0.5f * k)), clip.x + clip.w);
        const int top = clip.y;
        const int bottom = std::min(cover, clip.y + clip.h);
        if (right <= left || bottom <= top || repeat < 1.0f) return;
        const SDL_Color c = to_sdl(d.tint);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_SetTextureBlendMode(tex, shape.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const float ty = static_cast<float>(h) / static_cast<float>(shape.h);  // output rows per texel row
        const float tx = repeat / static_cast<float>(shape.w);
        // Texel rows [r0, r1) to output rows [o0, o1): cut to [top, bottom) at whole texel rows.
        auto rows = [&](int r0, int r1, float o0, float o1, float x, int a, int e) {
            const float per = (o1 - o0) / static_cast<float>(r1 - r0);
            if (o1 <= static_cast<float>(top) || o0 >= static_cast<float>(bottom)) return;
            if (o0 < static_cast<float>(top)) {
                const int skip = static_cast<int>(std::floor((static_cast<float>(top) - o0) / per));
                r0 += skip;
                o0 += static_cast<float>(skip) * per;
            }
            if (o1 > static_cast<float>(bottom)) {
                const int drop = static_cast<int>(std::floor((o1 - static_cast<float>(bottom)) / per));
                r1 -= drop;
                o1 -= static_cast<float>(drop) * per;
            }
            const int s0 = std::clamp(static_cast<int>(std::floor((static_cast<float>(a) - x) / tx)), 0, shape.w - 1);
            const int s1 = std::clamp(static_cast<int>(std::ceil((static_cast<float>(e) - x) / tx)), s0 + 1, shape.w);
            const SDL_Rect src{s0, r0, s1 - s0, r1 - r0};
            const SDL_FRect dst{static_cast<float>(a), o0, static_cast<float>(e - a), o1 - o0};
            if (src.h > 0 && dst.h > 0.0f) SDL_RenderCopyF(sdl, tex, &src, &dst);
        };
        const double phase = static_cast<double>(d.uv_offset.x) - std::floor(static_cast<double>(d.uv_offset.x));
        const double start = static_cast<double>(ox - d.size.x * 0.5f * k) - phase * static_cast<double>(repeat);
        const float band0 = static_cast<float>(y0) + static_cast<float>(shape.band_top) * ty;
        const float band1 = static_cast<float>(y0) + static_cast<float>(shape.band_bottom) * ty;
        for (double x = start; x < static_cast<double>(right); x += static_cast<double>(repeat)) {
            const int a = std::max(static_cast<int>(std::floor(x)), left);
            const int e = std::min(static_cast<int>(std::ceil(x + static_cast<double>(repeat))), right);
            if (e <= a) continue;
            const auto fx = static_cast<float>(x);
            rows(shape.band_top, shape.band_bottom, band0, band1, fx, a, e);
            // A view taller than the picture: its edge rows go on.
            if (shape.band_top == 0 && band0 > static_cast<float>(top)) rows(0, 1, static_cast<float>(top), band0, fx, a, e);
            if (shape.band_bottom == shape.h && band1 < static_cast<float>(bottom)) {
                rows(shape.h - 1, shape.h, band1, static_cast<float>(bottom), fx, a, e);
            }
        }
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }

    // cover: the output row from which later backdrops hide this one.
    bool backdrop(const SpriteItem& item, TextureId id, SDL_Texture* tex, int cover) {
        const SpriteDraw& d = item.draw;
        const CameraView& cam = item.camera;
        if (!backdrop_fits(d, id, shapes.size())) return false;
        if (d.size.x <= 0.0f || d.size.y <= 0.0f || d.tint.a <= 0.0f) return true;
        const TextureShape& shape = shapes[id - 1];
        if (shape.band_bottom <= shape.band_top) return true;  // nothing to see
        const float k = cam.pixels_per_unit() * vp.scale;
        const float ox = static_cast<float>(vp.x) + static_cast<float>(kReferenceWidth) * 0.5f * vp.scale +
                         (d.center.x - cam.center.x) * k;
        const float oy = static_cast<float>(vp.y) + static_cast<float>(kReferenceHeight) * 0.5f * vp.scale -
                         (d.center.y - cam.center.y) * k;
        const float repeat = d.size.x / d.uv_scale.x * k;
        const int w = static_cast<int>(std::lround(repeat));
        const int y0 = static_cast<int>(std::lround(oy - d.size.y * 0.5f * k));
        const int y1 = static_cast<int>(std::lround(oy + d.size.y * 0.5f * k));
        const int h = y1 - y0;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
        flush();
        if (backdrops.size() < id) backdrops.resize(id);
        {
            ScaledBackdrop& slot = backdrops[id - 1];
            const bool have = (slot.texture != nullptr || slot.solid_texture != nullptr) && slot.w == w && slot.h == h;
            const bool drawn_before = slot.asked_frame != 0 && slot.asked_frame + 1 == frame;
            const bool moving = drawn_before && (slot.asked_w != w || slot.asked_h != h);
            slot.asked_w = w;
            slot.asked_h = h;
            slot.asked_frame = frame;
            // A copy made now would be thrown away next frame: scaling the visible part costs a
            // fraction of scaling the whole repeat. Layers shown the frame before make their
            // copies one a frame, so the frame a zoom ends in does not make them all at once.
            if (!have && (moving || (live && drawn_before && backdrop_made == frame))) {
                if (cover > clip.y) scaled_backdrop_direct(d, tex, shape, repeat, ox, y0, h, cover);
                return true;
            }
            if (!have && live) backdrop_made = frame;
        }
        const ScaledBackdrop* b = scaled_backdrop(id, tex, w, h);
        if (b == nullptr) return false;
        if (cover <= clip.y) return true;  // hidden whole
        const bool covered = cover < clip.y + clip.h;
        const SDL_Rect cut = covered ? SDL_Rect{clip.x, clip.y, clip.w, cover - clip.y} : clip;
        if (covered) SDL_RenderSetClipRect(sdl, &cut);
        const SDL_Color c = to_sdl(d.tint);
        // The coded rows blend as the texture does only untinted.
        const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        SDL_Surface* output = output_surface();
        for (SDL_Texture* t : {b->texture, b->solid_texture}) {
            if (t == nullptr) continue;
            SDL_SetTextureColorMod(t, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(t, c.a);
        }
        // Opaque rows are copied; the rest (and all of a faded layer) blended.
        const int split = b->solid;
        const bool copy_solid = c.a == 255;
        // Band rows [r0, r1) to output rows from y, columns [sx, sx + cols) to x, from whichever
        // picture holds them; a single row (r1 == r0 + 1) reaches down `tall` rows.
        auto put = [&](int r0, int r1, int sx, int x, int y, int cols, int tall) {
            while (r0 < r1) {
                const bool lower = r0 >= split;
                SDL_Texture* t = lower && b->solid_texture != nullptr ? b->solid_texture : b->texture;
                const int base = t == b->solid_texture ? split : 0;
                const int end = lower ? r1 : std::min(r1, split);
                SDL_SetTextureBlendMode(t, lower && copy_solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                const SDL_Rect src{sx, r0 - base, cols, end - r0};
                SDL_Rect dst{x, y, cols, r1 - r0 == 1 ? tall : end - r0};
                if (!lower && plain && b->runs != nullptr && dst.h == src.h && output != nullptr) {
                    // Straight onto the output, after what the renderer has queued.
                    SDL_RenderFlush(sdl);
                    SDL_Rect kept;
                    SDL_GetClipRect(output, &kept);
                    SDL_SetClipRect(output, &cut);
                    SDL_Rect from{sx, r0, cols, end - r0};
                    SDL_BlitSurface(b->runs, &from, output, &dst);
                    SDL_SetClipRect(output, &kept);
                } else {
                    SDL_RenderCopy(sdl, t, &src, &dst);
                }
                y += end - r0;
                r0 = end;
            }
        };
        const int left = std::max(static_cast<int>(std::lround(ox - d.size.x * 0.5f * k)), clip.x);
        const int right = std::min(static_cast<int>(std::lround(ox + d.size.x * 0.5f * k)), clip.x + clip.w);
        const double u0 = d.uv_offset.x;
        const double phase = u0 - std::floor(u0);
        // The repeat that holds the sprite's left edge starts phase repeats before it.
        long long x = std::llround(ox - d.size.x * 0.5f * k - phase * repeat);
        if (x + w <= left) x += (left - x) / w * w;
        const int band_y = y0 + b->row0;
        const int band_end = band_y + b->rows;
        // The view may be taller than the picture (a zoomed-out view): its edge rows go on.
        const int above = shape.band_top == 0 && b->row0 == 0 ? band_y - clip.y : 0;
        const int below = shape.band_bottom == shape.h && b->row0 + b->rows == h ? clip.y + clip.h - band_end : 0;
        for (; x < right; x += w) {
            const int a = static_cast<int>(std::max<long long>(x, left));
            const int e = static_cast<int>(std::min<long long>(x + w, right));
            if (e <= a) continue;
            const int sx = static_cast<int>(a - x);
            put(0, b->rows, sx, a, band_y, e - a, 1);
            if (above > 0) put(0, 1, sx, a, band_y - above, e - a, above);
            if (below > 0) put(b->rows - 1, b->rows, sx, a, band_end, e - a, below);
        }
        if (covered) SDL_RenderSetClipRect(sdl, &clip);
        return true;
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
        {
            // Outside the frame (a slid-out panel): nothing to send.
            const float reach = d.rotation == 0.0f ? 0.0f : 0.5f * std::hypot(w, h);
            const float cx = d.rect.x + w * 0.5f;
            const float cy = d.rect.y + h * 0.5f;
            const float ex = d.rotation == 0.0f ? w * 0.5f : reach;
            const float ey = d.rotation == 0.0f ? h * 0.5f : reach;
            if (cx + ex <= 0.0f || cy + ey <= 0.0f || cx - ex >= static_cast<float>(kReferenceWidth) ||
                cy - ey >= static_cast<float>(kReferenceHeight)) {
                return;
            }
        }

        if (d.fill_method == FillMethod::Radial360 && fill < 1.0f) {
            radial(d, tex, color, fill);
            return;
        }

        std::vector<Piece> pieces;
        float border = info ? (d.border < 0.0f ? info->options.border : d.border) : 0.0f;
        if (d.rotation != 0.0f && fill >= 1.0f && border <= 0.0f && tex != white && turned_image(d, tex, color)) return;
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
        if (pieces.size() > 1 && d.rotation == 0.0f && tex != white) {
            const int cw = static_cast<int>(w * vp.scale);
            const int ch = static_cast<int>(h * vp.scale);
            flush();
            if (const NineCopy* c = nine_copy(d, border, tex, cw, ch, pieces)) {
                // Placed and cut as a plain picture is (whole pixels from the truncated corner).
                blit_cut(c->texture, d, cw, ch, {cx0, cy0, cx1, cy1}, color, std::nullopt);
                return;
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
            if (tex == white && d.rotation == 0.0f) {
                // A plain rectangle is a fill: a stretched texture costs the software path an
                // intermediate picture of the whole rectangle.
                flush();
                if (color.a < 255 && veil_fill(pos[0], pos[2], color)) continue;
                if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(sdl, color.r, color.g, color.b, color.a);
                const SDL_FRect r{pos[0].x, pos[0].y, pos[2].x - pos[0].x, pos[2].y - pos[0].y};
                SDL_RenderFillRectF(sdl, &r);
                if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                continue;
            }
            if (pieces.size() == 1 && d.rotation == 0.0f) {
                // A plain picture: blitted 1:1 from a copy at its size on the output (the
                // positions truncate to whole pixels as the software path does).
                const int cw = static_cast<int>(w * vp.scale);
                const int ch = static_cast<int>(h * vp.scale);
                flush();
                if (const ScaledCopy* c = scaled_copy(d.texture, tex, cw, ch, false, false)) {
                    const bool opaque = shapes[d.texture - 1].opaque && color.a == 255;
                    blit_cut(c->texture, d, cw, ch, {x0, y0, x1, y1}, color,
                             opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    continue;
                }
            }
            const Vec2 uv[4] = {{u(x0), v(y0)}, {u(x1), v(y0)}, {u(x1), v(y1)}, {u(x0), v(y1)}};
            quad(tex, pos, uv, color);
        }
    }

    // A see-through rectangle from corner a to b (output px, cut to whole pixels as a fill is),
    // blitted from the veil rows; false when they cannot be had (then it is a blended fill).
    bool veil_fill(Vec2 a, Vec2 b, SDL_Color color) {
        constexpr int kVeilRows = 16;
        SDL_Rect r{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
        SDL_Rect shown;
        if (r.w <= 0 || r.h <= 0 || !SDL_IntersectRect(&r, &clip, &shown)) return true;
        if (shown.w * shown.h < 64 * 64) return false;  // small: the fill is as quick
        const int ow = clip.x + clip.w;
        if (veil == nullptr || veil_w < ow) {
            if (veil) SDL_DestroyTexture(veil);
            veil = SDL_CreateTexture(sdl, opaque_format, SDL_TEXTUREACCESS_STREAMING, ow, kVeilRows);
            veil_w = ow;
            veil_rgb = 0xFFFFFFFFu;  // not a colour: filled below
            if (veil == nullptr) return false;
        }
        const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
        if (rgb != veil_rgb) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(veil, nullptr, &pixels, &pitch) != 0) return false;
            SDL_PixelFormat* format = SDL_AllocFormat(opaque_format);
            const Uint32 px = format ? SDL_MapRGBA(format, color.r, color.g, color.b, 255) : 0;
            if (format) SDL_FreeFormat(format);
            for (int y = 0; y < kVeilRows; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
                std::fill(row, row + veil_w, px);
            }
            SDL_UnlockTexture(veil);
            if (format == nullptr) return false;
            veil_rgb = rgb;
        }
        SDL_SetTextureBlendMode(veil, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(veil, 255, 255, 255);
        SDL_SetTextureAlphaMod(veil, color.a);
        for (int y = 0; y < shown.h; y += kVeilRows) {
            const int rows = std::min(kVeilRows, shown.h - y);
            const SDL_Rect src{0, 0, shown.w, rows};
            const SDL_Rect dst{shown.x, shown.y + y, shown.w, rows};
            SDL_RenderCopy(sdl, veil, &src, &dst);
        }
        return true;
    }

    // The nine-slice pieces of `d` put together at cw x ch output px; nullptr when no copy can
    // be had this frame (then the pieces are drawn one by one).
    const NineCopy* nine_copy(const UiDraw& d, float border, SDL_Texture* tex, int cw, int ch,
                              const std::vector<Piece>& pieces) {
        const TextureId id = d.texture;
        if (id == kNoTexture || id > shapes.size() || cw <= 0 || ch <= 0 || cw > 4096 || ch > 4096) return nullptr;
        if (nine.size() < id) nine.resize(id);
        std::vector<NineCopy>& copies = nine[id - 1];
        for (NineCopy& c : copies) {
            if (c.w == cw && c.h == ch && c.rect_w == d.rect.w && c.rect_h == d.rect.h && c.border == border) {
                c.used = frame;
                return &c;
            }
        }
        NineCopy* pick = nullptr;
        if (copies.size() < kNinePerTexture) {
            pick = &copies.emplace_back();
        } else {
            pick = &*std::min_element(copies.begin(), copies.end(),
                                      [](const NineCopy& a, const NineCopy& b) { return a.used < b.used; });
            if (pick->used == frame) return nullptr;  // all drawn this frame: a size that changes each frame
        }
        NineCopy& c = *pick;
        if (c.texture) SDL_DestroyTexture(c.texture);
        c = {};
        c.texture = SDL_CreateTexture(sdl, texture_format, SDL_TEXTUREACCESS_TARGET, cw, ch);
        if (c.texture == nullptr) return nullptr;  // the empty slot matches no size and is dropped unused
        SDL_Texture* target = begin_copy_into(c.texture, tex);
        const float k = vp.scale;
        for (const Piece& p : pieces) {
            const Vec2 pos[4] = {{p.x0 * k, p.y0 * k}, {p.x1 * k, p.y0 * k}, {p.x1 * k, p.y1 * k}, {p.x0 * k, p.y1 * k}};
            const Vec2 uv[4] = {{p.u0, p.v0}, {p.u1, p.v0}, {p.u1, p.v1}, {p.u0, p.v1}};
            quad(tex, pos, uv, SDL_Color{255, 255, 255, 255});
        }
        flush();
        batch_texture = nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(sdl, target);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(sdl, &clip);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        c.w = cw;
        c.h = ch;
        c.rect_w = d.rect.w;
        c.rect_h = d.rect.h;
        c.border = border;
        c.used = frame;
        return &c;
    }

    void evict_nine() {
        for (std::vector<NineCopy>& copies : nine) {
            std::erase_if(copies, [&](const NineCopy& c) {
                if (frame - c.used <= kNineIdleFrames) return false;
                if (c.texture) SDL_DestroyTexture(c.texture);
                return true;
            });
        }
    }

    // A big turned UI image, from its turned copy (see TurnedCopy). False when it does not
    // apply (then it goes through triangles).
    bool turned_image(const UiDraw& d, SDL_Texture* tex, SDL_Color color) {
        const TextureId id = d.texture;
        if (id == kNoTexture || id > shapes.size() || texture_format != SDL_PIXELFORMAT_ARGB8888) return false;
        const TextureShape& shape = shapes[id - 1];
        if (shape.w <= 0 || shape.h <= 0 || shape.w > 2048 || shape.h > 2048) return false;
        const float sx = d.rect.w * vp.scale / static_cast<float>(shape.w);
        const float sy = d.rect.h * vp.scale / static_cast<float>(shape.h);
        // One scale both ways (a turned, stretched picture is left to the triangles).
        if (std::abs(sx - sy) > 0.01f * std::max(sx, sy)) return false;
        if (d.rect.w * d.rect.h * vp.scale * vp.scale < 160.0f * 160.0f) return false;  // small: triangles are cheap
        const float k = 0.5f * (sx + sy);
        // Room for any angle: the diagonal, or for a picture inside a circle (a star, a glow)
        // that circle; so the size stays put while it turns.
        const float side = std::min(std::hypot(static_cast<float>(shape.w), static_cast<float>(shape.h)),
                                    2.0f * shape.reach) * k;
        const int w = static_cast<int>(std::ceil(side)) + 2;
        const int h = w;
        if (w > 4096) return false;
        if (turned.size() < id) turned.resize(id);
        std::vector<TurnedCopy>& copies = turned[id - 1];
        // The copy of this size; else a new one, or the one drawn longest ago.
        TurnedCopy* pick = nullptr;
        for (TurnedCopy& c : copies) {
            if (c.w == w && c.h == h && c.used != frame) pick = &c;
        }
        if (pick == nullptr && copies.size() < kTurnedPerTexture) {
            copies.emplace_back();
            if (copies.size() > 1) copies.back().source = copies.front().source;
            pick = &copies.back();
        }
        if (pick == nullptr) {
            pick = &*std::min_element(copies.begin(), copies.end(),
                                      [](const TurnedCopy& a, const TurnedCopy& b) { return a.used < b.used; });
        }
        TurnedCopy& t = *pick;
        t.used = frame;
        if (t.source.empty() && !read_back(tex, shape.w, shape.h, t.source)) return false;
        t.sw = shape.w;
        t.sh = shape.h;
        if (t.texture == nullptr || t.w != w || t.h != h) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            t.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            t.drawn = false;
            if (t.texture == nullptr) return false;
            t.w = w;
            t.h = h;
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        }
        const Uint32 tint = (Uint32{color.a} << 24) | (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
        flush();
        const Vec2 centre = vp.to_output({d.rect.x + d.rect.w * 0.5f, d.rect.y + d.rect.h * 0.5f});
        const SDL_Rect out{static_cast<int>(std::lround(centre.x - 0.5f * static_cast<float>(w))),
                           static_cast<int>(std::lround(centre.y - 0.5f * static_cast<float>(h))), w, h};
        // Only the part that lands inside the frame is sampled: rays as big as the card's
        // backdrop reach far past the screen's edges.
        SDL_Rect shown;
        if (!SDL_IntersectRect(&out, &clip, &shown)) return true;
        const SDL_Rect part{shown.x - out.x, shown.y - out.y, shown.w, shown.h};
        const bool same_part = t.part.x == part.x && t.part.y == part.y && t.part.w == part.w && t.part.h == part.h;
        if (!t.drawn || t.angle != d.rotation || t.scale != k || t.tint != tint || !same_part) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(t.texture, &part, &pixels, &pitch) != 0) return false;
            turn_rows(t, static_cast<Uint32*>(pixels), pitch / 4, part, d.rotation, k, color);
            SDL_UnlockTexture(t.texture);
            t.angle = d.rotation;
            t.scale = k;
            t.tint = tint;
            t.part = part;
            t.drawn = true;
        }
        SDL_RenderCopy(sdl, t.texture, &part, &shown);
        return true;
    }

    // Blits the part [x0, x1) x [y0, y1) (UI units of the drawable, whose w x h is `copy`'s cw x
    // ch on the output) of a copy made at output size, 1:1 at the drawable's place: whole
    // pixels from the truncated corner, as the software path places a plain picture. A
    // `blend` of nullopt keeps the copy's own mode.
    void blit_cut(SDL_Texture* copy, const UiDraw& d, int cw, int ch, const std::array<float, 4>& cut, SDL_Color color,
                  std::optional<SDL_BlendMode> blend) {
        const float w = d.rect.w;
        const float h = d.rect.h;
        const int sx0 = static_cast<int>(std::lround(cut[0] / w * static_cast<float>(cw)));
        const int sx1 = static_cast<int>(std::lround(cut[2] / w * static_cast<float>(cw)));
        const int sy0 = static_cast<int>(std::lround(cut[1] / h * static_cast<float>(ch)));
        const int sy1 = static_cast<int>(std::lround(cut[3] / h * static_cast<float>(ch)));
        if (sx1 <= sx0 || sy1 <= sy0) return;
        const Vec2 o = vp.to_output({d.rect.x, d.rect.y});
        SDL_SetTextureColorMod(copy, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(copy, color.a);
        if (blend) SDL_SetTextureBlendMode(copy, *blend);
        const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
        const SDL_Rect dst{static_cast<int>(o.x) + sx0, static_cast<int>(o.y) + sy0, sx1 - sx0, sy1 - sy0};
        SDL_RenderCopy(sdl, copy, &src, &dst);
    }

    // Draws into `dst` from here on, cleared to see-through, with `src` set to copy its pixels
    // as they are; gives the target to go back to once the copy is made.
    SDL_Texture* begin_copy_into(SDL_Texture* dst, SDL_Texture* src) {
        SDL_Texture* target = SDL_GetRenderTarget(sdl);
        SDL_SetRenderTarget(sdl, dst);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(src, 255, 255, 255);
        SDL_SetTextureAlphaMod(src, 255);
        return target;
    }

    // The texture's own pixels, drawn into a target and read back (textures keep none here).
    bool read_back(SDL_Texture* tex, int w, int h, std::vector<Uint32>& out) {
        SDL_Texture* scratch = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (scratch == nullptr) return false;
        SDL_Texture* target = SDL_GetRenderTarget(sdl);
        SDL_SetRenderTarget(sdl, scratch);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderCopy(sdl, tex, nullptr, nullptr);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        out.assign(static_cast<std::size_t>(w) * h, 0u);
        const bool ok = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
        SDL_SetRenderTarget(sdl, target);
        SDL_RenderSetClipRect(sdl, &clip);
        SDL_DestroyTexture(scratch);
        if (!ok) out.clear();
        return ok;
    }

    // turn_into over all rows, a big picture's bands at once on a few threads: each row is
    // worked out on its own, so the picture is the same however it is split.
    // dst: the top-left pixel of `part` of the picture.
    static void turn_rows(const TurnedCopy& t, Uint32* dst, int stride, SDL_Rect part, float degrees, float k,
                          SDL_Color tint) {
        constexpr int kRowsPerBand = 64;
        const int bands =
            std::clamp(std::min(part.h / kRowsPerBand, static_cast<int>(std::thread::hardware_concurrency())), 1, 8);
        auto rows = [&](int r0, int r1) {
            SDL_Rect band{part.x, part.y + r0, part.w, r1 - r0};
            turn_into(t, dst + static_cast<std::ptrdiff_t>(r0) * stride, stride, band, degrees, k, tint);
        };
        if (bands == 1) {
            rows(0, part.h);
            return;
        }
        std::vector<std::future<void>> others;
        const int step = (part.h + bands - 1) / bands;
        for (int b = 1; b < bands; ++b) {
            if (b * step >= part.h) break;
            others.push_back(std::async(std::launch::async, [&, b] { rows(b * step, std::min(part.h, (b + 1) * step)); }));
        }
        rows(0, std::min(part.h, step));
        for (std::future<void>& f : others) f.get();
    }

    // Samples the source turned by `degrees` (counter-clockwise as seen) and scaled by k, with
    // the tint multiplied in, into `part` of a w x h picture centred on the source's centre;
    // dst is the part's top-left pixel.
    static void turn_into(const TurnedCopy& t, Uint32* dst, int stride, SDL_Rect part, float degrees, float k,
                          SDL_Color tint) {
        const float r = deg_to_rad(degrees);
        const float c = std::cos(r) / k;
        const float s = std::sin(r) / k;
        const float half = 0.5f * static_cast<float>(t.w);
        const float reach = half;  // a circle holds everything the picture shows at any angle
        const unsigned tr = tint.r + 1u, tg = tint.g + 1u, tb = tint.b + 1u, ta = tint.a + 1u;
        constexpr float kOne = 65536.0f;  // texel coordinates in 16.16 fixed point
        const auto du = static_cast<std::int32_t>(c * kOne);
        const auto dv = static_cast<std::int32_t>(s * kOne);
        const Uint32* src = t.source.data();
        // Two channels at a time: 0x00RR00BB and 0x00AA00GG.
        auto mix = [](Uint32 a, Uint32 b, unsigned f) {
            const Uint32 rb = (((a & 0xFF00FFu) * (256u - f) + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
            const Uint32 ag = (((a >> 8) & 0xFF00FFu) * (256u - f) + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
            return rb | ag;
        };
        auto at = [&](int x, int y) -> Uint32 {
            return x < 0 || y < 0 || x >= t.sw || y >= t.sh ? 0u : src[static_cast<std::size_t>(y) * t.sw + x];
        };
        for (int y = part.y; y < part.y + part.h; ++y) {
            Uint32* row = dst + static_cast<std::ptrdiff_t>(y - part.y) * stride - part.x;  // row[x]: column x
            std::fill(row + part.x, row + part.x + part.w, 0u);
            const float dy = static_cast<float>(y) + 0.5f - half;
            if (std::abs(dy) >= reach) continue;
            const float span = std::sqrt(reach * reach - dy * dy);
            const int x0 = std::max(part.x, static_cast<int>(std::floor(half - span)));
            const int x1 = std::min(part.x + part.w, static_cast<int>(std::ceil(half + span)));
            if (x1 <= x0) continue;
            const float dx0 = static_cast<float>(x0) + 0.5f - half;
            // Back from the screen turn (v = turn(v', -degrees)), in texels, less half a texel
            // for the filter's centres.
            auto u = static_cast<std::int32_t>((dx0 * c - dy * s + 0.5f * static_cast<float>(t.sw) - 0.5f) * kOne);
            auto v = static_cast<std::int32_t>((dx0 * s + dy * c + 0.5f * static_cast<float>(t.sh) - 0.5f) * kOne);
            for (int x = x0; x < x1; ++x, u += du, v += dv) {
                const int iu = u >> 16;
                const int iv = v >> 16;
                if (iu < -1 || iv < -1 || iu >= t.sw || iv >= t.sh) continue;
                const unsigned fu = (static_cast<Uint32>(u) >> 8) & 255u;
                const unsigned fv = (static_cast<Uint32>(v) >> 8) & 255u;
                Uint32 p00, p10, p01, p11;
                if (iu >= 0 && iv >= 0 && iu + 1 < t.sw && iv + 1 < t.sh) {
                    const Uint32* q = src + static_cast<std::size_t>(iv) * t.sw + iu;
                    p00 = q[0];
                    p10 = q[1];
                    p01 = q[t.sw];
                    p11 = q[t.sw + 1];
                } else {
                    p00 = at(iu, iv);
                    p10 = at(iu + 1, iv);
                    p01 = at(iu, iv + 1);
                    p11 = at(iu + 1, iv + 1);
                }
                if ((p00 | p10 | p01 | p11) >> 24 == 0) continue;  // all clear
                const Uint32 p = mix(mix(p00, p10, fu), mix(p01, p11, fu), fv);
                const unsigned a = ((p >> 24) * ta) >> 8;
                if (a == 0) continue;
                row[x] = (a << 24) | (((((p >> 16) & 255u) * tr) >> 8) << 16) | (((((p >> 8) & 255u) * tg) >> 8) << 8) |
                         (((p & 255u) * tb) >> 8);
            }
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
        TextEntry entry{std::vector<Uint8>(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh)), bw, bh, lw,
                        skip * lines, frame};
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) entry.coverage[static_cast<std::size_t>(y) * bw + x] = block.at(x, y).a;
        }
        if (texts.size() >= kMaxTexts) evict_texts(true);
        auto [pos, inserted] = texts.emplace(std::move(key), std::move(entry));
        (void)inserted;
        return &pos->second;
    }

    void evict_texts(bool oldest_only) {
        if (oldest_only) {
            auto oldest = texts.begin();
            for (auto i = texts.begin(); i != texts.end(); ++i) {
                if (i->second.used < oldest->second.used) oldest = i;
            }
            if (oldest != texts.end()) texts.erase(oldest);
            return;
        }
        std::erase_if(texts, [&](const auto& kv) { return frame - kv.second.used > kTextIdleFrames; });
        std::erase_if(composed, [&](const auto& kv) {
            if (frame - kv.second.used <= kComposedIdleFrames) return false;
            SDL_DestroyTexture(kv.second.texture);
            return true;
        });
    }

    // The text's layers (shadow, outline, glyphs; each a coverage mask at an offset from the
    // glyph block, in its colour) laid over one another into one picture, without premultiplied
    // alpha as the blitters take it: blending it equals blending the layers one by one.
    const ComposedText* compose(const ComposedKey& key, const TextEntry& main, const TextEntry* ring, SDL_Color color,
                                SDL_Color outline_color, SDL_Color shadow_color) {
        auto it = composed.find(key);
        if (it != composed.end()) {
            it->second.used = frame;
            return &it->second;
        }
        struct Layer {
            const TextEntry* mask;
            int x, y;
            SDL_Color c;
        };
        Layer layers[3];
        int n = 0;
        const int o = key.outline;
        if (key.shadow) {
            layers[n++] = ring ? Layer{ring, key.shadow_x - o, key.shadow_y - o, shadow_color}
                               : Layer{&main, key.shadow_x, key.shadow_y, shadow_color};
        }
        if (ring) layers[n++] = Layer{ring, -o, -o, outline_color};
        layers[n++] = Layer{&main, 0, 0, color};
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (int i = 0; i < n; ++i) {
            const Layer& l = layers[i];
            x0 = i == 0 ? l.x : std::min(x0, l.x);
            y0 = i == 0 ? l.y : std::min(y0, l.y);
            x1 = i == 0 ? l.x + l.mask->w : std::max(x1, l.x + l.mask->w);
            y1 = i == 0 ? l.y + l.mask->h : std::max(y1, l.y + l.mask->h);
        }
        const int w = x1 - x0;
        const int h = y1 - y0;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
        // Premultiplied colour and alpha, 0..1.
        std::vector<float> acc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0.0f);
        for (int i = 0; i < n; ++i) {
            const Layer& l = layers[i];
            const float ca = static_cast<float>(l.c.a) / (255.0f * 255.0f);
            const float cr = static_cast<float>(l.c.r) / 255.0f;
            const float cg = static_cast<float>(l.c.g) / 255.0f;
            const float cb = static_cast<float>(l.c.b) / 255.0f;
            for (int y = 0; y < l.mask->h; ++y) {
                const Uint8* m = l.mask->coverage.data() + static_cast<std::size_t>(y) * l.mask->w;
                float* row = acc.data() + (static_cast<std::size_t>(y + l.y - y0) * w + (l.x - x0)) * 4u;
                for (int x = 0; x < l.mask->w; ++x) {
                    if (m[x] == 0) continue;
                    const float a = static_cast<float>(m[x]) * ca;
                    float* p = row + static_cast<std::size_t>(x) * 4u;
                    const float keep = 1.0f - a;
                    p[0] = cr * a + p[0] * keep;
                    p[1] = cg * a + p[1] * keep;
                    p[2] = cb * a + p[2] * keep;
                    p[3] = a + p[3] * keep;
                }
            }
        }
        Image img(w, h, Color{0.0f, 0.0f, 0.0f, 0.0f});
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float* p = acc.data() + (static_cast<std::size_t>(y) * w + x) * 4u;
                if (p[3] <= 0.0f) continue;
                auto b = [](float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
                img.at(x, y) = Rgba8{b(p[0] / p[3]), b(p[1] / p[3]), b(p[2] / p[3]), b(p[3])};
            }
        }
        SDL_Texture* tex = make_texture(img);
        if (tex == nullptr) return nullptr;
        if (composed.size() >= kMaxComposed) {
            auto oldest = composed.begin();
            for (auto i = composed.begin(); i != composed.end(); ++i) {
                if (i->second.used < oldest->second.used) oldest = i;
            }
            SDL_DestroyTexture(oldest->second.texture);
            composed.erase(oldest);
        }
        return &composed.emplace(key, ComposedText{tex, x0, y0, w, h, frame}).first->second;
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
        ComposedKey key;
        const bool multi = wrap > 0 || t.text.find('\n') != std::string::npos;
        key.text = TextKey{t.text, px, 0, wrap, multi ? static_cast<int>(t.align) : 0, t.bold};
        key.outline = ring ? outline : 0;
        key.shadow = t.shadow_offset.x != 0.0f || t.shadow_offset.y != 0.0f;
        if (key.shadow) {
            key.shadow_x = static_cast<int>(std::round(t.shadow_offset.x * vp.scale));
            key.shadow_y = static_cast<int>(std::round(t.shadow_offset.y * vp.scale));
        }
        const SDL_Color color = to_sdl(t.color);
        const SDL_Color outline_color = ring ? to_sdl(t.outline_color) : SDL_Color{0, 0, 0, 0};
        const SDL_Color shadow_color = key.shadow ? to_sdl(t.shadow_color) : SDL_Color{0, 0, 0, 0};
        key.color = pack(color);
        key.outline_color = pack(outline_color);
        key.shadow_color = pack(shadow_color);
        const ComposedText* c = compose(key, *main, ring, color, outline_color, shadow_color);
        if (c == nullptr) return;
        flush();
        const SDL_Rect dst{static_cast<int>(x) + c->x, static_cast<int>(y) + c->y, c->w, c->h};
        SDL_RenderCopy(sdl, c->texture, nullptr, &dst);
    }
};

SdlRenderer::SdlRenderer(Window& window, bool vsync) : impl_(std::make_unique<Impl>()) {
    impl_->window = &window;
    if (!window.ok()) {
        log::error("Renderer: the window is not open; frames are only recorded");
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's frame reaches the window by a plain copy, not through an
    // OpenGL rasteriser (half a frame's time and ~100 MB); the environment may still ask.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    // The pixel format of a window on a usual display, so pictures blend as they do there.
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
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

std::size_t SdlRenderer::reused_items() const { return impl_->reused; }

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
    if (impl_->shapes.size() < id) impl_->shapes.resize(id);
    impl_->shapes[id - 1] = shape_of(image);
    impl_->drop_backdrop(id);
    impl_->warned_missing.erase(id);
    impl_->forget_still();  // the same draws now show other pixels
}

void SdlRenderer::discard(TextureId id) {
    if (id == kNoTexture || id > impl_->textures.size()) return;
    SDL_Texture*& slot = impl_->textures[id - 1];
    if (slot != nullptr) SDL_DestroyTexture(slot);
    slot = nullptr;
    impl_->drop_backdrop(id);  // its scaled and turned copies too
    impl_->warned_missing.insert(id);  // gone on purpose: no warning if a draw finds it so
    impl_->forget_still();
}

void SdlRenderer::draw_frame(const Frame& frame) {
    Impl& m = *impl_;
    if (m.sdl == nullptr) return;
    if (m.window != nullptr && m.window->is_minimized()) return;
    ++m.frame;
    m.live = true;
    render(frame);
    m.live = false;
    SDL_RenderPresent(m.sdl);
    m.evict_texts(false);
    m.evict_nine();
}

void SdlRenderer::render(const Frame& frame) {
    Impl& m = *impl_;
    const Vec2 out = m.output_size();
    const int ow = static_cast<int>(out.x);
    const int oh = static_cast<int>(out.y);
    m.vp = letterbox(ow, oh);

    // Items [0, from) come from the still copy; a new copy is taken after `take` items.
    std::size_t from = 0;
    std::size_t take = 0;
    if (m.live) {
        const std::size_t shared = m.same_prefix(frame, ow, oh);
        // The copy holds the whole world: of any use only while all of it is the same.
        if (m.still_items > 0 && shared >= m.still_items && shared >= frame.sprites.size()) {
            from = m.still_items;
        } else {
            m.still_items = 0;
        }
        // Only a part still over three frames is worth a copy: one that changes every other
        // frame would cost a copy each time.
        const std::size_t still = std::min(shared, m.prev_same);
        if (still > from && still >= frame.sprites.size()) take = still;
        m.remember(frame, ow, oh, shared);
        m.reused = from;
    }

    const bool whole = m.vp.x == 0 && m.vp.y == 0 && m.vp.w == ow && m.vp.h == oh;
    SDL_RenderSetClipRect(m.sdl, nullptr);
    if (from > 0) {
        SDL_RenderCopy(m.sdl, m.still, nullptr, nullptr);
    } else if (!whole) {
        // Only the letterbox bars need it: the frame's own fill covers the rest.
        SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m.sdl, 0, 0, 0, 255);
        SDL_RenderClear(m.sdl);
        SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_BLEND);
    }
    if (m.vp.w <= 0 || m.vp.h <= 0) return;
    m.clip = {m.vp.x, m.vp.y, m.vp.w, m.vp.h};

    auto lookup = [&](TextureId id, const TextureInfo*& info) -> SDL_Texture* {
        info = texture_info(id);
        SDL_Texture* t = (info && id <= m.textures.size()) ? m.textures[id - 1] : nullptr;
        if (t == nullptr && m.warned_missing.insert(id).second) {
            log::warn("Renderer: texture id {} is unknown or failed to load; not drawn", id);
        }
        return t;
    };
    const std::size_t sprites = frame.sprites.size();
    int cover = std::numeric_limits<int>::max();
    if (from < sprites) {
        // Background layers hide one another's lower parts: each is drawn only above the rows
        // a later one covers whole (the sky and far hills are mostly hidden by the near ones).
        m.covers.assign(sprites, std::numeric_limits<int>::max());
        for (std::size_t i = sprites; i-- > 0;) {
            const SpriteItem& s = frame.sprites[i];
            if (!s.draw.backdrop) continue;
            m.covers[i] = cover;
            const TextureInfo* info = texture_info(s.draw.texture);
            const bool drawable =
                info != nullptr && s.draw.texture <= m.textures.size() && m.textures[s.draw.texture - 1];
            if (drawable) cover = std::min(cover, m.backdrop_cover(s));
        }
    }
    if (from == 0) {
        // The clear colour shows only above the rows the backdrops hide whole. An opaque fill
        // is a plain store; blending it costs a multiply per channel and pixel.
        const int bottom = std::min(m.clip.y + m.clip.h, cover);
        if (bottom > m.clip.y) {
            const SDL_Color bg = to_sdl(frame.clear);
            const SDL_Rect fill{m.clip.x, m.clip.y, m.clip.w, bottom - m.clip.y};
            SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m.sdl, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRect(m.sdl, &fill);
            SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_BLEND);
        }
    }
    SDL_RenderSetClipRect(m.sdl, &m.clip);
    for (std::size_t i = from; i < sprites; ++i) {
        const SpriteItem& s = frame.sprites[i];
        const TextureInfo* info = nullptr;
        SDL_Texture* t = lookup(s.draw.texture, info);
        if (t != nullptr && !(s.draw.backdrop && m.backdrop(s, s.draw.texture, t, m.covers[i]))) m.sprite(s, t);
        if (i + 1 == take) m.take_still(take, ow, oh);
    }
    for (std::size_t i = std::max(from, sprites); i < sprites + frame.ui.size(); ++i) {
        const UiItem& item = frame.ui[i - sprites];
        if (const auto* img = std::get_if<UiDraw>(&item)) {
            const TextureInfo* info = nullptr;
            SDL_Texture* t = m.white;
            if (img->texture != kNoTexture) t = lookup(img->texture, info);
            if (t) m.ui_image(*img, info, t);
        } else {
            m.text(fonts(), std::get<TextDraw>(item));
        }
        if (i + 1 == take) m.take_still(take, ow, oh);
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
