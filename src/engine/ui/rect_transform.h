#pragma once
// Anchored layout. Every UI element's rectangle is placed inside its parent's: the nearest
// ancestor RectTransform, or the whole screen under a Canvas. Coordinates are reference units
// (1280x720, origin top-left, y down), so anchors (0, 0) are the parent's top-left corner and
// (1, 1) its bottom-right.
//
//   anchor box  = parent rect between anchorMin and anchorMax
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box point at `pivot` + anchoredPosition + the object's local position
//   rect        = size placed so its own `pivot` lies on the pivot point
//
// The object's local scale (x, y) then scales the rect and everything below it around the
// pivot point. Local z rotations add up down the chain and turn each picture about its own
// centre when drawn; layout and hit testing ignore them. The object's local position is an
// extra offset, so move tweens slide UI elements as they do sprites.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/ui_types.h"

#include <cstdint>
#include <vector>

namespace engine {

class RectTransform : public Component {
public:
    ENGINE_COMPONENT(RectTransform)
    RectTransform() { add_role(ui_role::kRectTransform); }

    // Write these through the setters (or call mark_dirty()) to see a change in rect() before
    // the UI system's next pass; the UI system itself re-reads them every frame.
    Vec2 anchorMin{0.5f, 0.5f};         ///< lower anchor, fraction of the parent rect, default centre, 0..1
    Vec2 anchorMax{0.5f, 0.5f};         ///< upper anchor, fraction of the parent rect, default centre, 0..1
    Vec2 pivot{0.5f, 0.5f};             ///< own point placed on the anchors, fraction of own size, default centre
    Vec2 anchoredPosition;              ///< offset of the pivot from the anchor point, reference px, y down
    Vec2 sizeDelta{100.0f, 100.0f};     ///< size added to the anchor box, reference px, default 100x100

    static void declare(FieldTable<RectTransform>& t);

    /// Screen rect in reference coordinates, scale of the chain included.
    Rect rect() const { return layout().screen_rect(); }
    /// Product of the local scales down the chain (x, y).
    Vec2 scale() const { return layout().scale; }
    /// Sum of the local z rotations down the chain, degrees.
    float rotation() const { return layout().rotation; }

    void set_anchor_min(Vec2 v) { assign(anchorMin, v); }
    void set_anchor_max(Vec2 v) { assign(anchorMax, v); }
    void set_anchors(Vec2 min, Vec2 max) { assign(anchorMin, min); assign(anchorMax, max); }
    void set_pivot(Vec2 v) { assign(pivot, v); }
    void set_anchored_position(Vec2 v) { assign(anchoredPosition, v); }
    void set_size_delta(Vec2 v) { assign(sizeDelta, v); }

    /// Forgets every cached rect of that world (after writing fields directly).
    static void mark_dirty(World& world);

    /// A rect in the unscaled frame of its parent plus the mapping of that frame to the screen:
    /// screen = origin + scale * p.
    struct Layout {
        Rect local;
        Vec2 origin;
        Vec2 scale{1.0f, 1.0f};
        float rotation = 0.0f;
        Rect screen_rect() const {
            return {origin.x + local.x * scale.x, origin.y + local.y * scale.y, local.w * scale.x, local.h * scale.y};
        }
        static Layout screen() { return {kUiScreenRect, {}, {1.0f, 1.0f}, 0.0f}; }
    };
    const Layout& layout() const;

    // A rect added or removed re-frames everything below it.
    void awake() override { mark_dirty(world()); }
    void on_destroy() override { mark_dirty(world()); }

private:
    void assign(Vec2& field, Vec2 v) {
        if (field == v) return;
        field = v;
        ++generation();
    }
    /// The world's layout generation, found once (rect() runs for every element each frame).
    std::uint64_t& generation() const;

    mutable Layout cache_;
    mutable std::uint64_t cache_generation_ = 0;  // 0: never computed (generations start at 1)
    mutable std::uint64_t cache_version_ = 0;
    mutable std::uint64_t* generation_ = nullptr;
};

/// Layout frame an object's graphics draw into: its own RectTransform, else the nearest
/// ancestor's, else the screen. A Canvas object always lays out as the whole screen.
const RectTransform::Layout& ui_layout_of(const GameObject& obj);
inline Rect ui_rect_of(const GameObject& obj) { return ui_layout_of(obj).screen_rect(); }

/// Root of a UI tree. Its rect is the whole screen; canvases draw in sortOrder (lower first),
/// ties in creation order, and the topmost canvas takes the pointer first.
class Canvas : public Component {
public:
    Canvas() { add_role(ui_role::kCanvas); }
    ENGINE_COMPONENT(Canvas)

    int sortOrder = 0;                 ///< draw and hit order among canvases, default 0, lower first
    Ref<GameObject> renderCamera;      ///< camera the canvas is bound to; overlay drawing does not depend on it

    static void declare(FieldTable<Canvas>& t);

    /// Enabled canvases on active objects of this world, in draw order (bottom first).
    static std::vector<Canvas*> active_canvases(const World& world);
    /// The canvas whose tree holds obj (nearest Canvas at or above it), or nullptr.
    static Canvas* of(const GameObject& obj);

    void on_enable() override;
    void on_disable() override;
};

/// A world's layout bookkeeping: the generation every cached rect is checked against and the
/// enabled canvases (held per world, so two games in one process never share them).
struct UiLayoutState {
    std::uint64_t generation = 1;
    std::vector<Ref<Canvas>> canvases;
};
UiLayoutState& ui_layout_state(World& world);

/// Fades and gates a whole subtree: alpha multiplies every graphic below, interactable false
/// makes every selectable below inert, blocksRaycasts false lets the pointer pass through.
class CanvasGroup : public Component {
public:
    CanvasGroup() { add_role(ui_role::kCanvasGroup); }
    ENGINE_COMPONENT(CanvasGroup)

    float alpha = 1.0f;          ///< opacity of the subtree, default 1, 0..1
    bool interactable = true;    ///< selectables below react to the pointer, default true
    bool blocksRaycasts = true;  ///< graphics below can be hit, default true

    static void declare(FieldTable<CanvasGroup>& t);
};

}  // namespace engine
