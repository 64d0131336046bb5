/*
 * Computes the anchored rectangles of UI elements and keeps the list of canvases. layout() asks
 * ui_layout_of() for the parent's frame, which climbs until it meets a RectTransform, a canvas or
 * the top of the tree, and caches its result in the component. A cached layout holds while two
 * counters stand still: the world's layout generation and the object's transform version. The
 * generation and the canvas list live in one UiLayoutState per world.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

namespace {

// ui_layout_of() returns a reference, so the screen frame needs an object that outlives the call.
const RectTransform::Layout kScreenLayout = RectTransform::Layout::screen();

// The first live component of obj with that role (layout runs for every element each
// frame: role bits, not casts).
const Component* with_role(const GameObject& obj, unsigned role) {
    for (const auto& c : obj.components()) {
        // A destroyed component can still be in the list; it counts as absent here.
        if ((c->roles() & role) != 0 && !c->destroyed()) return c.get();
    }
    return nullptr;
}

}  // namespace

UiLayoutState& ui_layout_state(World& world) { return world.ensure_service<UiLayoutState>(); }

// No cache is touched: a layout() call that finds a different generation recomputes its own entry.
void RectTransform::mark_dirty(World& world) { ++ui_layout_state(world).generation; }

std::uint64_t& RectTransform::generation() const {
    // Keeps a raw pointer into the world's UiLayoutState, so that service must stay at one address
    // while this component lives.
    if (generation_ == nullptr) generation_ = &ui_layout_state(world()).generation;
    return *generation_;
}

void RectTransform::declare(FieldTable<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin).range(0, 1)
        .field("anchorMax", &RectTransform::anchorMax).range(0, 1)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition).unit("px").range(-100000, 100000)
        .field("sizeDelta", &RectTransform::sizeDelta).unit("px").range(-100000, 100000);
}

const RectTransform::Layout& RectTransform::layout() const {
    const GameObject& obj = game_object();
    const std::uint64_t version = obj.transform_version();
    const std::uint64_t generation_now = generation();
    // Local position, scale and rotation feed the result, as does the parent's layout, so the
    // version has to change when any of these does, here or further up.
    if (cache_generation_ == generation_now && cache_version_ == version) return cache_;

    if (with_role(obj, ui_role::kCanvas) != nullptr) {
        // On a canvas object the rect's own anchors, size and scale are ignored.
        cache_ = kScreenLayout;
    } else {
        const Layout parent = obj.parent() ? ui_layout_of(*obj.parent()) : kScreenLayout;
        const Rect& p = parent.local;
        // With the defaults under a 1280x720 screen, both anchors land on (640, 360), the size is
        // 100x100 and the pivot point is (640, 360), so the local rect starts at (590, 310).
        const Vec2 a0{p.x + anchorMin.x * p.w, p.y + anchorMin.y * p.h};
        const Vec2 a1{p.x + anchorMax.x * p.w, p.y + anchorMax.y * p.h};
        const Vec2 size{a1.x - a0.x + sizeDelta.x, a1.y - a0.y + sizeDelta.y};
        const Vec3 offset = obj.local_position();
        const Vec2 pv{a0.x + (a1.x - a0.x) * pivot.x + anchoredPosition.x + offset.x,
                      a0.y + (a1.y - a0.y) * pivot.y + anchoredPosition.y + offset.y};
        const Vec3 ls = obj.local_scale();
        const Vec2 s{ls.x, ls.y};

        Layout l;
        l.local = {pv.x - size.x * pivot.x, pv.y - size.y * pivot.y, size.x, size.y};
        // Scaling about pv inside the parent frame, then the parent's own mapping.
        l.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
        // Keeps the pivot point fixed while scaling. With pv.x 640, scale 0.5 and an unscaled
        // parent, the origin is 320; the left edge 590 maps to 320 + 295 = 615 and the width to
        // 50, so the centre stays at 640.
        l.origin = {parent.origin.x + parent.scale.x * pv.x * (1.0f - s.x),
                    parent.origin.y + parent.scale.y * pv.y * (1.0f - s.y)};
        l.rotation = parent.rotation + obj.local().rotation.z;
        cache_ = l;
    }
    cache_generation_ = generation_now;
    cache_version_ = version;
    return cache_;
}

// Objects with neither a RectTransform nor a Canvas are passed over, so their own position and
// scale do not affect the UI below them.
const RectTransform::Layout& ui_layout_of(const GameObject& obj) {
    for (const GameObject* o = &obj; o != nullptr; o = o->parent()) {
        // Tested before the canvas role; layout() itself handles an object that has both.
        if (const Component* rt = with_role(*o, ui_role::kRectTransform)) {
            return static_cast<const RectTransform*>(rt)->layout();
        }
        if (with_role(*o, ui_role::kCanvas) != nullptr) return kScreenLayout;
    }
    return kScreenLayout;
}

// --- Canvas ------------------------------------------------------------------------------

void Canvas::declare(FieldTable<Canvas>& t) {
    t.field("sortOrder", &Canvas::sortOrder).range(-1000, 1000).field("renderCamera", &Canvas::renderCamera);
}

void Canvas::on_enable() {
    auto& list = ui_layout_state(world()).canvases;
    // Removing its own entry first keeps a canvas from being listed twice, and dead references go
    // in the same pass. List order does not matter, as active_canvases() sorts.
    std::erase_if(list, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
    list.push_back(ref<Canvas>());
    RectTransform::mark_dirty(world());
}

void Canvas::on_disable() {
    std::erase_if(ui_layout_state(world()).canvases, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
    RectTransform::mark_dirty(world());
}

std::vector<Canvas*> Canvas::active_canvases(const World& world) {
    // The bookkeeping is made on first use; a world that never had a canvas has none.
    auto* state = world.service<UiLayoutState>();
    if (state == nullptr) return {};
    auto& list = state->canvases;
    // Dropping dead references here is what allows the loop below to use r.get() without a null
    // test.
    std::erase_if(list, [](const Ref<Canvas>& r) { return !r; });
    std::vector<Canvas*> out;
    for (const auto& r : list) {
        Canvas* c = r.get();
        if (c->is_active_and_enabled() && !c->game_object().destroyed()) {
            out.push_back(c);
        }
    }
    // Ids break ties so the order stays the same between calls: sort orders 0, 5, 0 with ids 7, 3,
    // 9 come out as ids 7, 9, 3.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->game_object().id() < b->game_object().id();
    });
    return out;
}

Canvas* Canvas::of(const GameObject& obj) {
    // The search starts at obj itself, so a canvas object finds its own Canvas. Callers must
    // handle nullptr, as Dropdown::show() does by logging and staying closed.
    for (const GameObject* o = &obj; o != nullptr; o = o->parent()) {
        if (auto* c = o->get_component<Canvas>()) return c;
    }
    return nullptr;
}

// --- CanvasGroup ---------------------------------------------------------------------------

void CanvasGroup::declare(FieldTable<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha).range(0, 1)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace engine
