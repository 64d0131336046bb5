/*
 * Walks the active canvases to find what is drawn and what can be hit, routes touches to controls,
 * and draws. collect flattens the hierarchy into draw, hit and selectable lists; resolve reads the
 * hit list from the back to find the control under a point; process_input turns touch phases into
 * begin_press, move_press and end_press. Scripted clicks find an element by path and then go
 * through the same press functions. Both process_input and render mark rects dirty and sync the
 * controls before relying on them. Presses and the edited field are kept as checkable references,
 * since handlers may destroy their targets.
 */
#include "engine/ui/ui_system.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Touch ids of click(path): far from device and script ids.
constexpr int kScriptedTouch = -1000;

// Empty parts are dropped, so "/Page//Play/" gives Page and Play. The parts are views into path,
// whose text must outlive them.
std::vector<std::string_view> split_path(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        if (!head.empty()) parts.push_back(head);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return parts;
}

// obj's own name is the last part and its ancestors' names end with the others; with gaps,
// the others need only stand among the ancestors in that order ("Page/Play" still finds a
// Play button that a later layout wrapped in a card inside the page).
bool path_ends_with(const GameObject& obj, const std::vector<std::string_view>& parts, bool gaps) {
    if (parts.empty() || obj.name() != parts.back()) return false;
    const GameObject* o = obj.parent();
    // The last part was compared above, so matching starts at the one before it and moves up from
    // the parent. For Page/Play on a Play inside Card inside Page, the exact form fails at Card;
    // with gaps the loop skips Card and matches Page.
    for (auto it = std::next(parts.rbegin()); it != parts.rend(); ++it) {
        if (gaps) {
            while (o != nullptr && o->name() != *it) o = o->parent();
        }
        if (o == nullptr || o->name() != *it) return false;
        o = o->parent();
    }
    return true;
}

// Depth-first search that tests an object before its children and stops at the first one that
// matches the path and passes accept. An inactive or destroyed object cuts off its whole subtree.
template <typename Fn>
GameObject* find_in(GameObject& obj, const std::vector<std::string_view>& parts, bool gaps, Fn&& accept) {
    if (!obj.active_self() || obj.destroyed()) return nullptr;
    if (path_ends_with(obj, parts, gaps) && accept(obj)) return &obj;
    for (GameObject* ch : obj.children()) {
        if (GameObject* found = find_in(*ch, parts, gaps, accept)) return found;
    }
    return nullptr;
}

// Every match in obj's subtree, in hierarchy order.
template <typename Fn>
void find_all_in(GameObject& obj, const std::vector<std::string_view>& parts, bool gaps, Fn&& accept,
                 std::vector<GameObject*>& out) {
    if (!obj.active_self() || obj.destroyed()) return;
    if (path_ends_with(obj, parts, gaps) && accept(obj)) out.push_back(&obj);
    for (GameObject* ch : obj.children()) find_all_in(*ch, parts, gaps, accept, out);
}

// The exact path wins on every canvas (topmost first) before a path with gaps is tried.
template <typename Fn>
GameObject* find_on(const std::vector<Canvas*>& canvases, const std::vector<std::string_view>& parts, Fn&& accept) {
    for (bool gaps : {false, true}) {
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            if (GameObject* o = find_in((*it)->game_object(), parts, gaps, accept)) return o;
        }
    }
    return nullptr;
}

// The same search, keeping every element that ties with the winner (same kind of match, any
// canvas), the winner first.
template <typename Fn>
std::vector<GameObject*> find_all_on(const std::vector<Canvas*>& canvases, const std::vector<std::string_view>& parts,
                                     Fn&& accept) {
    std::vector<GameObject*> out;
    for (bool gaps : {false, true}) {
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            find_all_in((*it)->game_object(), parts, gaps, accept, out);
        }
        if (!out.empty()) break;
    }
    return out;
}

// Returns the first enabled, live Selectable on the object itself. It does not ask
// is_interactable, so a greyed-out control still counts as the owner of its area and a press on it
// is not handed to a control further up.
Selectable* own_selectable(const GameObject& obj) {
    for (const auto& c : obj.components()) {
        if ((c->roles() & ui_role::kSelectable) == 0) continue;
        auto* s = static_cast<Selectable*>(c.get());
        if (s->enabled() && !s->destroyed()) return s;
    }
    return nullptr;
}

bool has_canvas(const GameObject& obj) {
    for (const auto& c : obj.components()) {
        if ((c->roles() & ui_role::kCanvas) != 0) return true;
    }
    return false;
}

// Alpha and raycast gating from the CanvasGroups at and above obj, up to its canvas.
void group_state(const GameObject& obj, float& alpha, bool& blocks) {
    alpha = 1.0f;
    blocks = true;
    for (const GameObject* o = &obj; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            if ((c->roles() & ui_role::kCanvasGroup) == 0) continue;
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            if (!g->enabled() || g->destroyed()) continue;
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25, while a single group with
            // blocksRaycasts off is enough to stop hits.
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
        }
        if (has_canvas(*o)) break;
    }
}

}  // namespace

UiSystem::UiSystem(World& world, Input& input, Renderer* renderer)
    : world_(world), input_(input), renderer_(renderer) {
    // The hooks check a token instead of being cleared on destruction: Input may be a system
    // of the same World and be gone before this one, or outlive it.
    std::weak_ptr<LifeToken> alive = alive_;
    input_.set_ui_hooks(
        [this, alive](Vec2 p) {
            auto t = alive.lock();
            return t && t->alive && pointer_over(p);
        },
        [this, alive] {
            auto t = alive.lock();
            return t && t->alive && selected() != nullptr;
        });
}

// The hooks handed to Input capture this, so the token is cleared here and they answer false from
// now on.
UiSystem::~UiSystem() { alive_->alive = false; }

// --- the walk ------------------------------------------------------------------------------------

UiSystem::Scene UiSystem::collect() const {
    Scene s;
    for (Canvas* c : Canvas::active_canvases(world_)) {
        float alpha = 1.0f;
        bool blocks = true;
        // Groups above a nested canvas still count; the canvas's own are applied in the walk.
        if (const GameObject* parent = c->game_object().parent()) group_state(*parent, alpha, blocks);
        collect(c->game_object(), {alpha, {}, 1.0f}, blocks, true, s);
    }
    return s;
}

// ctx and blocks are passed by value, so what a group or pressed button changes here reaches this
// object and its children but not its siblings. Entries are added parent first, then children in
// order, and that order is both the drawing order and, read backwards, the hit order.
void UiSystem::collect(GameObject& obj, UiDrawContext ctx, bool blocks, bool is_root, Scene& out) const {
    if (!obj.active_self() || obj.destroyed()) return;
    const auto& comps = obj.components();
    unsigned roles = 0;
    for (const auto& c : comps) roles |= c->roles();
    if (!is_root && (roles & ui_role::kCanvas) != 0) return;  // a nested canvas draws on its own
    const Button* button = nullptr;
    for (const auto& c : comps) {
        const unsigned r = c->roles();
        if ((r & ui_role::kCanvasGroup) != 0) {
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            if (g->enabled() && !g->destroyed()) {
                ctx.alpha *= g->alpha;
                blocks = blocks && g->blocksRaycasts;
            }
        }
        if ((r & ui_role::kButton) != 0 && button == nullptr) button = static_cast<const Button*>(c.get());
    }
    // A pressed button shrinks with everything below it, about its pivot, in drawing only.
    if (const auto* b = button; b != nullptr && b->enabled() && b->drawn_scale() != 1.0f) {
        const Rect r = b->rect();
        Vec2 pivot{0.5f, 0.5f};
        if (const auto* rt = obj.get_component<RectTransform>()) pivot = rt->pivot;
        const Vec2 c{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
        const float f = b->drawn_scale();
        // Keeps the pivot point c still under offset + scale * p. With c.x 200, f 0.95 and a fresh
        // context, offset.x becomes 10 and scale 0.95, so 200 maps to 10 + 190 = 200. The old
        // ctx.scale is needed here, so this line must come before the next.
        ctx.offset = ctx.offset + c * (ctx.scale * (1.0f - f));
        ctx.scale *= f;
    }
    if ((roles & (ui_role::kGraphic | ui_role::kSelectable)) != 0) {
        for (const auto& c : comps) {
            if (!c->enabled() || c->destroyed()) continue;
            const unsigned r = c->roles();
            if ((r & ui_role::kGraphic) != 0) {
                auto* g = static_cast<Graphic*>(c.get());
                out.draws.push_back({g, ctx});
                if (blocks && g->raycast_target()) out.hits.push_back({&obj, g, nullptr});
            } else if ((r & ui_role::kSelectable) != 0) {
                auto* s = static_cast<Selectable*>(c.get());
                out.selectables.push_back(s);
                // A Selectable adds its own rect as a hit area, so it can be pressed even without
                // a graphic.
                if (blocks) out.hits.push_back({&obj, nullptr, s});
            }
        }
    }
    for (GameObject* ch : obj.children()) collect(*ch, ctx, blocks, false, out);
}

const UiSystem::Hit* UiSystem::top_hit(const Scene& s, Vec2 p) {
    for (auto it = s.hits.rbegin(); it != s.hits.rend(); ++it) {
        const Rect r = it->graphic ? it->graphic->rect() : it->selectable->rect();
        if (r.contains(p)) return &*it;
    }
    return nullptr;
}

Selectable* UiSystem::handler_of(const Hit& h) {
    // The hit may be a label or icon inside a control, so the search climbs to the nearest object
    // with an enabled Selectable. It checks the canvas object too and then stops, so a nested
    // canvas does not pass presses to controls outside it.
    for (const GameObject* o = h.object; o != nullptr; o = o->parent()) {
        if (Selectable* s = own_selectable(*o)) return s;
        if (o->get_component<Canvas>() != nullptr) break;
    }
    return nullptr;
}

Selectable* UiSystem::resolve(Vec2 p) const {
    const Scene s = collect();
    const Hit* h = top_hit(s, p);
    return h ? handler_of(*h) : nullptr;
}

void UiSystem::sync_all(const Scene& s) const {
    for (Selectable* sel : s.selectables) sel->sync();
}

// --- queries ------------------------------------------------------------------------------------------

bool UiSystem::pointer_over(Vec2 p) const {
    RectTransform::mark_dirty(world_);
    const Scene s = collect();
    return top_hit(s, p) != nullptr;
}

GameObject* UiSystem::pick(Vec2 p) const {
    RectTransform::mark_dirty(world_);
    const Scene s = collect();
    const Hit* h = top_hit(s, p);
    return h ? h->object : nullptr;
}

Selectable* UiSystem::handler_at(Vec2 p) const {
    RectTransform::mark_dirty(world_);
    return resolve(p);
}

InputField* UiSystem::selected() const {
    InputField* f = editing_.get();
    // editing_ can outlast the edit, for instance when the field was disabled, so the state is
    // checked on each call.
    return f != nullptr && f->is_editing() && f->is_active_and_enabled() ? f : nullptr;
}

// --- touches --------------------------------------------------------------------------------------------

void UiSystem::process_input() {
    processed_this_frame_ = true;
    RectTransform::mark_dirty(world_);
    // Nothing to hit-test: leave the walk to drawing (most frames).
    if (input_.touches().empty() && presses_.empty() && ended_.empty()) return;
    sync_all(collect());

    const std::vector<Touch> touches = input_.touches();  // handlers may touch Input
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            // A new press reuses the id, so an old note that it had ended must go, or its moves
            // and release would be skipped below.
            std::erase(ended_, t.id);
            // A second Began for an id still held cancels the first press: its control gets the
            // release but no click.
            if (Press* old = find_press(t.id)) end_press(*old, t.position, true);
            begin_press(t.id, t.position);
            continue;
        }
        if (std::find(ended_.begin(), ended_.end(), t.id) != ended_.end()) continue;  // already handled
        Press* p = find_press(t.id);
        if (t.phase == TouchPhase::Ended) {
            // An end without a press we saw (a tap inside one frame) is a press and release.
            if (p == nullptr) {
                begin_press(t.id, t.position);
                p = find_press(t.id);
            }
            if (p != nullptr) end_press(*p, t.position, false);
            // An ended touch may still be listed at another call; the noted id keeps it from being
            // taken for a new tap.
            ended_.push_back(t.id);
        } else if (p != nullptr) {
            move_press(*p, t.position);
        }
    }
    auto live = [&](int id) {
        return std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.id == id; });
    };
    // A touch that vanished without an end (focus lost, input reset) cancels its press.
    for (std::size_t i = 0; i < presses_.size();) {
        if (!live(presses_[i].touch)) {
            // end_press removes the entry at i, so i stays put and names the next one.
            end_press(presses_[i], presses_[i].start, true);
        } else {
            ++i;
        }
    }
    std::erase_if(ended_, [&](int id) { return !live(id); });
}

UiSystem::Press* UiSystem::find_press(int touch) {
    for (Press& p : presses_) {
        if (p.touch == touch) return &p;
    }
    return nullptr;
}

void UiSystem::begin_press(int touch, Vec2 p) {
    Selectable* h = resolve(p);
    // A press anywhere but on the field being edited ends its editing.
    if (InputField* f = selected(); f != nullptr && f != h) deselect();
    Press press{touch, {}, p};
    if (h != nullptr && h->is_interactable()) press.handler = h->ref<Selectable>();
    // Stored even with no handler, so a later Ended finds this press and does not start another
    // one.
    presses_.push_back(press);
    if (Selectable* s = press.handler.get()) {
        s->hold(true);
        s->pointer_down({touch, p, p});
        if (auto* f = dynamic_cast<InputField*>(s)) f->begin_edit();
    }
}

void UiSystem::move_press(Press& press, Vec2 p) {
    Selectable* h = press.handler.get();
    if (h == nullptr) return;
    const PointerEvent e{press.touch, p, press.start};
    // The press stays with the control it began on; sliding off only drops the pressed look, and
    // drags keep arriving, so a slider follows a finger beyond its edge.
    h->set_pointer_inside(resolve(p) == h);
    if (Selectable* still = press.handler.get()) still->pointer_drag(e);
}

void UiSystem::end_press(Press& press_ref, Vec2 p, bool cancelled) {
    const Press press = press_ref;  // the handlers below may start or end other presses
    // Removed before any handler runs, so code started from one does not find this press still
    // active.
    std::erase_if(presses_, [&](const Press& q) { return q.touch == press.touch; });
    Selectable* h = press.handler.get();
    if (h == nullptr) return;
    const PointerEvent e{press.touch, p, press.start};
    // Worked out before hold and pointer_up, whose handlers may change the layout. A cancelled
    // press is never inside, so it gets pointer_up without pointer_click.
    const bool inside = !cancelled && resolve(p) == h;
    h->hold(false);
    h->pointer_up(e);
    if (Selectable* still = press.handler.get(); still != nullptr && inside && still->is_interactable()) {
        still->pointer_click(e);
    }
}

void UiSystem::frame_update() {
    // Runs input only when the app has not called process_input since the last frame_update, so
    // touches are not handled twice in a frame.
    if (!processed_this_frame_) process_input();
    processed_this_frame_ = false;
}

// --- text entry --------------------------------------------------------------------------------------------

void UiSystem::on_edit_begun(InputField& field) {
    InputField* old = editing_.get();
    // Replaced before the old field ends, so anything end_edit sets off already sees the new
    // field.
    editing_ = field.ref<InputField>();
    if (old != nullptr && old != &field) old->end_edit();
}

void UiSystem::type_text(std::string_view utf8) {
    if (InputField* f = selected()) f->type(utf8);
}

void UiSystem::backspace() {
    if (InputField* f = selected()) f->backspace();
}

void UiSystem::submit() { deselect(); }

void UiSystem::deselect() {
    InputField* f = editing_.get();
    // Cleared first, so a deselect called from within end_edit finds nothing and does not end the
    // field twice.
    editing_.reset();
    if (f != nullptr) f->end_edit();
}

// --- scripted access -------------------------------------------------------------------------------------------

GameObject* UiSystem::find(std::string_view path) const {
    const auto parts = split_path(path);
    if (parts.empty()) return nullptr;
    return find_on(Canvas::active_canvases(world_), parts, [](GameObject&) { return true; });
}

GameObject* UiSystem::locate_object(std::string_view path, Vec2& where, std::vector<GameObject*>* ties) const {
    const auto parts = split_path(path);
    if (parts.empty()) return nullptr;
    RectTransform::mark_dirty(world_);
    sync_all(collect());  // visuals (slider handles) may move rects
    // Accepts a control only if its own state lets it take a tap: interactable, not fully
    // transparent, not in a non-blocking group, and with the centre of a non-empty rect on the
    // screen. What lies over it is not tested here.
    auto shown = [&](GameObject& o) {
        Selectable* s = own_selectable(o);
        if (s == nullptr || !s->is_interactable()) return false;
        float alpha = 1.0f;
        bool blocks = true;
        group_state(o, alpha, blocks);
        if (alpha <= 0.0f || !blocks) return false;
        const Rect r = s->rect();
        return r.w > 0.0f && r.h > 0.0f && kUiScreenRect.contains(r.center());
    };
    GameObject* found = nullptr;
    if (ties != nullptr) {
        *ties = find_all_on(Canvas::active_canvases(world_), parts, shown);
        found = ties->empty() ? nullptr : ties->front();
    } else {
        found = find_on(Canvas::active_canvases(world_), parts, shown);
    }
    if (found != nullptr) where = own_selectable(*found)->rect().center();
    return found;
}

std::optional<Vec2> UiSystem::locate(std::string_view path) const {
    Vec2 where;
    if (locate_object(path, where) == nullptr) return std::nullopt;
    return where;
}

// Both warnings are only reports: the point is returned even when another element covers it.
std::optional<Vec2> UiSystem::locate_click(std::string_view path, std::string_view who) const {
    Vec2 where;
    std::vector<GameObject*> ties;
    GameObject* obj = locate_object(path, where, &ties);
    if (obj == nullptr) return std::nullopt;
    if (ties.size() > 1) {
        std::string names;
        for (const GameObject* o : ties) names += (names.empty() ? "" : ", ") + o->path();
        log::warn("{}: click '{}' matches {} shown elements ({}); clicking {}", who, path, ties.size(), names,
                  obj->path());
    }
    const Scene s = collect();
    const Hit* top = top_hit(s, where);
    Selectable* taker = top != nullptr ? handler_of(*top) : nullptr;
    if (taker != own_selectable(*obj)) {
        const std::string over = taker != nullptr ? taker->game_object().path()
                                 : top != nullptr ? top->object->path()
                                                  : std::string("nothing");
        log::warn("{}: click '{}' lands on {}, which lies over {}", who, path, over, obj->path());
    }
    return where;
}

bool UiSystem::click(std::string_view path) {
    Vec2 where;
    GameObject* obj = locate_object(path, where);
    if (obj == nullptr) return false;
    Selectable* target = own_selectable(*obj);
    // Asked before the press, because handlers may hide or move the target. The result tells
    // whether the tap reaches the named element, while the press itself goes to whatever lies on
    // top.
    const bool reaches = target != nullptr && resolve(where) == target;
    // Ids run from -1000 down to -1999 and then repeat, so a click made inside another click's
    // handler gets an id of its own.
    const int touch = kScriptedTouch - (scripted_touches_++ % 1000);
    begin_press(touch, where);
    if (Press* p = find_press(touch)) end_press(*p, where, false);
    return reaches;
}

// --- drawing ---------------------------------------------------------------------------------------------------------

void UiSystem::render() {
    if (renderer_ == nullptr) return;
    RectTransform::mark_dirty(world_);
    Scene s = collect();
    // Synced before drawing so that tints, sprites and anchors show their current state; the
    // collected draws hold pointers to the graphics and pick the changes up.
    sync_all(s);
    for (const Draw& d : s.draws) d.graphic->draw(*renderer_, d.ctx);
}

}  // namespace engine
