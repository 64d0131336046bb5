#pragma once
// The engine's drawing interface. Each frame, code submits world sprites (sorted by layer,
// order, then submission) and screen-space UI images and texts (drawn after the world, in
// submission order); end_frame() draws them all. Backends: SdlRenderer (a window or an
// off-screen surface) and NullRenderer (draws nothing). Every backend keeps the records of
// the last frame, so tests can ask what was drawn where.
#include "engine/base/math.h"
#include "engine/render/image.h"
#include "engine/render/view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class FontLibrary;

using TextureId = std::uint32_t;
constexpr TextureId kNoTexture = 0;

struct TextureOptions {
    float border = 0.0f;             ///< nine-slice border, texture px (0 = stretch)
    float density = 1.0f;            ///< texture px per reference px (2 for double-resolution UI art), > 0
    float pixels_per_unit = 100.0f;  ///< texture px per world unit, gives a sprite's natural size, > 0
    /// The pixels went through Image::with_bled_edges already (it changes nothing done
    /// twice), so a backend that bleeds what it uploads can take them as they are.
    bool edges_bled = false;
};

struct TextureInfo {
    std::string name;
    int width = 0;   ///< px
    int height = 0;  ///< px
    TextureOptions options;

    Vec2 world_size() const {
        return {static_cast<float>(width) / options.pixels_per_unit, static_cast<float>(height) / options.pixels_per_unit};
    }
};

struct SpriteDraw {
    TextureId texture = kNoTexture;
    Vec2 center;                   ///< world units
    Vec2 size{1.0f, 1.0f};         ///< world units
    float rotation = 0.0f;         ///< degrees, counter-clockwise
    Color tint;                    ///< multiplies the texture, alpha fades
    bool flip_x = false;
    bool flip_y = false;
    /// The sprite's left and bottom edges show this point of the texture, in texture widths
    /// and heights; the texture repeats, so raising x scrolls the picture left.
    Vec2 uv_offset;
    Vec2 uv_scale{1.0f, 1.0f};     ///< texture repeats across the sprite (2 = twice)
    int layer = 0;                 ///< lower layers draw first
    int order = 0;                 ///< order inside the layer
    /// A background layer behind the whole view: it repeats only across (uv_scale.y 1), may
    /// be drawn from a copy made at the output's scale, and its top and bottom pixel rows
    /// reach on to the view's edges when the view is taller than the picture.
    bool backdrop = false;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

struct UiDraw {
    TextureId texture = kNoTexture;  ///< kNoTexture draws a plain rectangle of the tint
    Rect rect;                       ///< reference px, origin top-left, y down
    Color tint;
    float fill = 1.0f;               ///< visible part, 0..1
    /// Horizontal grows from the left, vertical from the bottom, radial clockwise from the top.
    FillMethod fill_method = FillMethod::Horizontal;
    bool fill_reverse = false;       ///< from the right / from the top / counter-clockwise
    float border = -1.0f;            ///< nine-slice border in texture px; < 0 uses the texture's own, 0 stretches
    float rotation = 0.0f;           ///< degrees, counter-clockwise on screen, about the rect's centre
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextDraw {
    std::string text;                   ///< UTF-8; '\n' breaks a line
    float size = 24.0f;                 ///< font size, px at the reference size
    bool bold = false;
    Color color;
    Rect rect;                          ///< reference px; the text is aligned in it and may overflow it
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;                  ///< break lines at rect.w
    float outline = 0.0f;               ///< outline thickness, reference px (0 = none)
    Color outline_color{0.0f, 0.0f, 0.0f, 1.0f};
    Vec2 shadow_offset;                 ///< reference px; (0, 0) = no shadow
    Color shadow_color{0.0f, 0.0f, 0.0f, 0.5f};
};

enum class DrawKind { Sprite, UiImage, Text };

/// One item of the last frame, in drawing order.
struct DrawRecord {
    DrawKind kind = DrawKind::Sprite;
    std::string texture;  ///< texture name; empty for plain rectangles and texts
    std::string text;
    Vec2 world_center;    ///< sprites only, world units
    Vec2 world_size;
    Rect screen;          ///< reference px; for sprites the box around the rotated quad
    Color tint;           ///< texts: the text colour
    int layer = 0;
    int order = 0;
    float rotation = 0.0f;
    float fill = 1.0f;

    bool on_screen() const {
        return screen.right() > 0.0f && screen.bottom() > 0.0f && screen.x < static_cast<float>(kReferenceWidth) &&
               screen.y < static_cast<float>(kReferenceHeight);
    }
};

/// Size and lines of a text block.
struct TextMetrics {
    Vec2 size;               ///< px
    float line_height = 0;   ///< px
    std::vector<std::string> lines;
    std::vector<float> line_widths;
};

class Renderer {
public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Textures. Creating with a name already used replaces its pixels under the same id.
    TextureId create_texture(const Image& image, std::string name, const TextureOptions& options = {});
    /// Makes textures when they are first asked for: called with a name no texture has, it
    /// may create that texture (and others) before find_texture looks again. A name it does
    /// not make stays missing. Empty: no provider.
    using TextureProvider = std::function<void(Renderer&, std::string_view name)>;
    void set_texture_provider(TextureProvider provider) { provider_ = std::move(provider); }
    /// kNoTexture when no texture has that name (and the provider, if any, made none).
    TextureId find_texture(std::string_view name) const;
    /// nullptr for kNoTexture or an unknown id.
    const TextureInfo* texture_info(TextureId id) const;
    /// px; (0, 0) for an unknown id.
    Vec2 texture_size(TextureId id) const;
    std::size_t texture_count() const { return textures_.size(); }
    /// Frees a texture's pixels and every copy the backend made of them, to be made again
    /// when next drawn: its id, name and size stay, so holders keep using them, and the frame
    /// that draws it asks the provider for its name first (what it creates under the name
    /// comes back under the id). False, and nothing freed, for an unknown id or without a
    /// provider to bring it back.
    bool unload_texture(TextureId id);
    /// The texture has its pixels (false for an unloaded or unknown one).
    bool texture_loaded(TextureId id) const;
    /// frames_drawn() of the last frame that drew it; 0 when none did. Kept while a
    /// provider is set (headless runs without one keep no count).
    std::uint64_t texture_last_drawn(TextureId id) const;

    // Frame.
    void begin_frame(Color clear);
    /// Sorts and draws everything submitted since begin_frame, then presents.
    void end_frame();
    std::uint64_t frames_drawn() const { return frames_; }

    // World space.
    /// Orthographic, 16:9; a sprite uses the camera set when it was submitted.
    void set_camera(Vec2 center, float half_height);
    const CameraView& camera() const { return camera_; }
    void draw_sprite(const SpriteDraw& sprite);

    // Screen space, reference pixels.
    void draw_ui_image(const UiDraw& image);
    void draw_text(const TextDraw& text);
    /// Size of a text block in reference px (wrap_width > 0 breaks lines there).
    Vec2 measure_text(std::string_view text, float size, bool bold = false, float wrap_width = 0.0f) const;
    TextMetrics layout_text(std::string_view text, float size, bool bold = false, float wrap_width = 0.0f) const;
    /// False when no font file was found: texts are then measured by estimate and not drawn.
    bool fonts_available() const;

    /// Where the reference frame lands in the output.
    virtual Viewport viewport() const = 0;
    /// A window position (mouse, touch) in reference pixels.
    virtual Vec2 window_to_reference(Vec2 window_point) const { return viewport().to_reference(window_point); }
    /// The pixels of the last presented frame; empty when the backend has none.
    virtual Image capture() = 0;
    /// Saves capture() as PNG; false (and a log line) when there is nothing to save.
    bool screenshot(const std::string& path);

    // What the last frame drew, in drawing order.
    const std::vector<DrawRecord>& last_frame() const;
    /// The first record of that kind whose texture (sprites, images) or text (texts) equals name.
    const DrawRecord* find_drawn(DrawKind kind, std::string_view name) const;
    /// A sprite of that texture centred within `tolerance` world units of `world`.
    bool sprite_drawn_near(std::string_view texture, Vec2 world, float tolerance = 0.5f) const;
    /// A text containing `fragment` that lies at least partly on screen.
    bool text_on_screen(std::string_view fragment) const;

protected:
    struct SpriteItem {
        SpriteDraw draw;
        CameraView camera;
    };
    using UiItem = std::variant<UiDraw, TextDraw>;
    struct Frame {
        Color clear{0.0f, 0.0f, 0.0f, 1.0f};
        std::vector<SpriteItem> sprites;  ///< sorted for drawing
        std::vector<UiItem> ui;           ///< submission order
    };

    /// Takes the pixels of a new or replaced texture.
    virtual void upload(TextureId id, const Image& image) = 0;
    /// Draws a sorted frame and presents it.
    virtual void draw_frame(const Frame& frame) = 0;
    /// Lets go of a texture's pixels (unload_texture); upload() brings new ones.
    virtual void discard(TextureId) {}

    const Frame& last_frame_items() const { return last_; }
    FontLibrary& fonts() const { return *fonts_; }

private:
    // Marks what the frame draws, and brings back unloaded textures it draws.
    void note_drawn(TextureId id);

    std::vector<TextureInfo> textures_;  // index = id - 1
    std::vector<std::uint64_t> last_drawn_;  // index = id - 1; kept with a provider
    std::vector<bool> unloaded_;             // index = id - 1
    std::unordered_map<std::string, TextureId> by_name_;
    CameraView camera_;
    Frame pending_;
    Frame last_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sort_keys_;  // reused each frame
    std::vector<SpriteItem> sorted_;
    std::uint64_t frames_ = 0;
    mutable std::vector<DrawRecord> records_;
    mutable bool records_dirty_ = false;
    std::unique_ptr<FontLibrary> fonts_;
    TextureProvider provider_;
    mutable bool providing_ = false;  // a provider asking for names of its own finds only what exists
};

}  // namespace engine
