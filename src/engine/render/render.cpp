/*
 * Collects a frame's sprites and UI items in a pending frame, then at end_frame orders the
 * sprites, makes that frame the last one and hands it to the backend's draw_frame. Texture ids are
 * one-based indices into parallel vectors, and a name keeps its id when its pixels are replaced or
 * unloaded. A provider callback can create textures on lookup or when an unloaded one is drawn,
 * with a flag that stops it from re-entering itself. Queries about the last frame share one list
 * of records, built on first request after each end_frame.
 */
#include "engine/render/render.h"

#include "engine/base/log.h"
#include "engine/render/text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rotates the four corners around the centre, projects each one and keeps the extremes, so the box
// stays correct whichever way the projection turns the axes.
Rect sprite_screen_box(const SpriteDraw& d, const CameraView& cam) {
    const Vec2 h = d.size * 0.5f;
    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (const Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
        const Vec2 p = cam.world_to_reference(d.center + rotate(c, d.rotation));
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    return {minx, miny, maxx - minx, maxy - miny};
}

}  // namespace

Renderer::Renderer() : fonts_(std::make_unique<FontLibrary>()) {}

// Defined here because the header only forward-declares FontLibrary, and unique_ptr needs the
// complete type to delete it.
Renderer::~Renderer() = default;

TextureId Renderer::create_texture(const Image& image, std::string name, const TextureOptions& options) {
    if (image.empty()) {
        log::error("Renderer: texture '{}' has no pixels; not created", name);
        return kNoTexture;
    }
    TextureOptions opts = options;
    // Written as a negated comparison so that NaN, like zero and negatives, falls back to the
    // default; both values are used as divisors, as in TextureInfo::world_size.
    if (!(opts.density > 0.0f)) opts.density = 1.0f;
    if (!(opts.pixels_per_unit > 0.0f)) opts.pixels_per_unit = 100.0f;
    opts.border = std::max(0.0f, opts.border);
    if (name.empty()) name = "#" + std::to_string(textures_.size() + 1);
    const auto known = by_name_.find(name);  // not find_texture: that would ask the provider
    TextureId id = known == by_name_.end() ? kNoTexture : known->second;
    if (id == kNoTexture) {
        textures_.push_back({name, image.width(), image.height(), opts});
        // The id is the size after the push, so the first texture gets 1 and 0 stays free for
        // kNoTexture.
        id = static_cast<TextureId>(textures_.size());
        by_name_.emplace(std::move(name), id);
    } else {
        textures_[id - 1] = {std::move(name), image.width(), image.height(), opts};
    }
    if (unloaded_.size() < id) unloaded_.resize(id, false);
    // Creating under a known name is also how an unloaded texture comes back: the id survives and
    // only this mark is cleared.
    unloaded_[id - 1] = false;
    upload(id, image);
    return id;
}

// Repeating the call for a texture already unloaded still returns true, but discard runs only
// once.
bool Renderer::unload_texture(TextureId id) {
    if (id == kNoTexture || id > textures_.size() || !provider_) return false;
    if (unloaded_.size() < id) unloaded_.resize(id, false);
    if (!unloaded_[id - 1]) {
        unloaded_[id - 1] = true;
        discard(id);
    }
    return true;
}

bool Renderer::texture_loaded(TextureId id) const {
    return id != kNoTexture && id <= textures_.size() && (id > unloaded_.size() || !unloaded_[id - 1]);
}

std::uint64_t Renderer::texture_last_drawn(TextureId id) const {
    return id != kNoTexture && id <= last_drawn_.size() ? last_drawn_[id - 1] : 0;
}

// Calls provider_ without testing it, so a provider must be set; end_frame checks that first. If
// the provider does not recreate the texture, it stays marked unloaded and is asked for again the
// next time it is drawn.
void Renderer::note_drawn(TextureId id) {
    if (id == kNoTexture || id > textures_.size()) return;
    if (last_drawn_.size() < id) last_drawn_.resize(textures_.size(), 0);
    last_drawn_[id - 1] = frames_;
    if (id <= unloaded_.size() && unloaded_[id - 1] && !providing_) {
        providing_ = true;
        const std::string name = textures_[id - 1].name;  // the provider may add textures
        provider_(*this, name);
        providing_ = false;
    }
}

TextureId Renderer::find_texture(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    if (it != by_name_.end()) return it->second;
    // While the provider runs, its own lookups stop here and get kNoTexture for missing names
    // instead of recursing.
    if (!provider_ || providing_ || name.empty()) return kNoTexture;
    // Lookups are const for their callers, but making a missing texture is what a lookup
    // means with a provider; no Renderer is ever created const.
    auto& self = const_cast<Renderer&>(*this);
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(providing_);
    provider_(self, name);
    it = by_name_.find(std::string(name));
    return it == by_name_.end() ? kNoTexture : it->second;
}

const TextureInfo* Renderer::texture_info(TextureId id) const {
    if (id == kNoTexture || id > textures_.size()) return nullptr;
    return &textures_[id - 1];
}

Vec2 Renderer::texture_size(TextureId id) const {
    const TextureInfo* t = texture_info(id);
    return t ? Vec2{static_cast<float>(t->width), static_cast<float>(t->height)} : Vec2{};
}

void Renderer::begin_frame(Color clear) {
    pending_.clear = clear;
    pending_.sprites.clear();
    pending_.ui.clear();
}

void Renderer::end_frame() {
    // Sorted by a compact key (layer, order, then submission) and gathered once, rather than
    // moving whole records about; most frames arrive nearly sorted and many fully.
    auto key = [](const SpriteItem& s) {
        // Flipping the sign bit makes signed values sort correctly as unsigned: layer -1 becomes
        // 0x7FFFFFFF and layer 0 becomes 0x80000000, so -1 comes first. Layer fills the high half,
        // so order only matters within a layer.
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.draw.layer) ^ 0x80000000u) << 32) |
               (static_cast<std::uint32_t>(s.draw.order) ^ 0x80000000u);
    };
    auto& items = pending_.sprites;
    bool sorted = true;
    // Equal keys count as sorted, since they already stand in submission order.
    for (std::size_t i = 1; i < items.size() && sorted; ++i) sorted = key(items[i - 1]) <= key(items[i]);
    if (!sorted) {
        sort_keys_.clear();
        sort_keys_.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) sort_keys_.push_back({key(items[i]), static_cast<std::uint32_t>(i)});
        // std::sort is not stable; the index in each pair breaks ties, which keeps submission
        // order for equal layer and order.
        std::sort(sort_keys_.begin(), sort_keys_.end());
        sorted_.clear();
        sorted_.reserve(items.size());
        for (const auto& [k, i] : sort_keys_) sorted_.push_back(items[i]);
        items.swap(sorted_);
    }
    // Swapping instead of copying lets the two frames trade their vectors, so the cleared ones
    // keep their capacity for the next frame.
    std::swap(last_, pending_);
    pending_.sprites.clear();
    pending_.ui.clear();
    pending_.clear = last_.clear;
    records_dirty_ = true;
    // Counted before note_drawn stamps textures, so the first frame is 1 and 0 can mean never
    // drawn.
    ++frames_;
    // Must come before draw_frame, so that textures the provider brings back are uploaded by the
    // time the backend draws them.
    if (provider_) {
        for (const SpriteItem& s : last_.sprites) note_drawn(s.draw.texture);
        for (const UiItem& item : last_.ui)
            if (const auto* img = std::get_if<UiDraw>(&item)) note_drawn(img->texture);
    }
    draw_frame(last_);
}

void Renderer::set_camera(Vec2 center, float half_height) {
    // The negated test catches NaN as well as zero and negatives. A rejected call leaves the
    // previous camera in place.
    if (!(half_height > 0.0f) || !std::isfinite(half_height) || !std::isfinite(center.x) || !std::isfinite(center.y)) {
        log::warn("Renderer: camera ({}, {}) half height {} ignored", center.x, center.y, half_height);
        return;
    }
    camera_ = {center, half_height};
}

// Stores a copy of the camera with the sprite, so a later set_camera in the same frame affects
// only sprites submitted after it.
void Renderer::draw_sprite(const SpriteDraw& sprite) { pending_.sprites.push_back({sprite, camera_}); }

void Renderer::draw_ui_image(const UiDraw& image) { pending_.ui.emplace_back(image); }

void Renderer::draw_text(const TextDraw& text) {
    if (text.text.empty()) return;
    pending_.ui.emplace_back(text);
}

TextMetrics Renderer::layout_text(std::string_view text, float size, bool bold, float wrap_width) const {
    // Layout works in whole pixel sizes, so a size of 23.5 is measured as 24.
    const int px = static_cast<int>(std::lround(size));
    return fonts_->layout(text, px, bold, wrap_width);
}

bool Renderer::fonts_available() const { return fonts_->available(); }

Vec2 Renderer::measure_text(std::string_view text, float size, bool bold, float wrap_width) const {
    return layout_text(text, size, bold, wrap_width).size;
}

bool Renderer::screenshot(const std::string& path) {
    const Image img = capture();
    if (img.empty()) {
        log::error("Renderer: no frame to save as {}", path);
        return false;
    }
    return img.save_png(path);
}

// The returned reference stays the same object, but its contents are rebuilt by the first call
// after another end_frame.
const std::vector<DrawRecord>& Renderer::last_frame() const {
    if (!records_dirty_) return records_;
    records_dirty_ = false;
    records_.clear();
    records_.reserve(last_.sprites.size() + last_.ui.size());
    auto name_of = [&](TextureId id) -> std::string {
        const TextureInfo* t = texture_info(id);
        return t ? t->name : std::string();
    };
    for (const SpriteItem& s : last_.sprites) {
        DrawRecord r;
        r.kind = DrawKind::Sprite;
        r.texture = name_of(s.draw.texture);
        r.world_center = s.draw.center;
        r.world_size = s.draw.size;
        r.screen = sprite_screen_box(s.draw, s.camera);
        r.tint = s.draw.tint;
        r.layer = s.draw.layer;
        r.order = s.draw.order;
        r.rotation = s.draw.rotation;
        records_.push_back(std::move(r));
    }
    for (const UiItem& item : last_.ui) {
        DrawRecord r;
        if (const auto* img = std::get_if<UiDraw>(&item)) {
            r.kind = DrawKind::UiImage;
            r.texture = name_of(img->texture);
            r.screen = img->rect;
            r.tint = img->tint;
            r.rotation = img->rotation;
            r.fill = img->fill;
        } else {
            const auto& t = std::get<TextDraw>(item);
            r.kind = DrawKind::Text;
            r.text = t.text;
            // The box the text really covers, not the box it was aligned in.
            const TextMetrics m = layout_text(t.text, t.size, t.bold, t.wrap ? t.rect.w : 0.0f);
            float x = t.rect.x;
            // With a rect at x 100, 200 wide, and text 80 wide, centring gives 160 and right
            // alignment 220. Text wider than the rect gets a negative offset and sticks out on the
            // left.
            if (t.align == HAlign::Center) x += (t.rect.w - m.size.x) * 0.5f;
            if (t.align == HAlign::Right) x += t.rect.w - m.size.x;
            float y = t.rect.y;
            if (t.valign == VAlign::Middle) y += (t.rect.h - m.size.y) * 0.5f;
            if (t.valign == VAlign::Bottom) y += t.rect.h - m.size.y;
            r.screen = {x, y, m.size.x, m.size.y};
            r.tint = t.color;
        }
        records_.push_back(std::move(r));
    }
    return records_;
}

// The pointer refers into the cached records, so don't keep it past the next end_frame; the
// following query rebuilds them.
const DrawRecord* Renderer::find_drawn(DrawKind kind, std::string_view name) const {
    for (const DrawRecord& r : last_frame()) {
        if (r.kind != kind) continue;
        if ((kind == DrawKind::Text ? r.text : r.texture) == name) return &r;
    }
    return nullptr;
}

bool Renderer::sprite_drawn_near(std::string_view texture, Vec2 world, float tolerance) const {
    for (const DrawRecord& r : last_frame()) {
        if (r.kind == DrawKind::Sprite && r.texture == texture && (r.world_center - world).length() <= tolerance) {
            return true;
        }
    }
    return false;
}

bool Renderer::text_on_screen(std::string_view fragment) const {
    for (const DrawRecord& r : last_frame()) {
        // An empty fragment matches every text, so the call then tells whether any text box
        // touches the screen.
        if (r.kind == DrawKind::Text && r.text.find(fragment) != std::string::npos && r.on_screen()) return true;
    }
    return false;
}

}  // namespace engine
