/*
 * Builds and tears down the pop-up list of a drop-down picker and keeps its chosen index and
 * caption in step. A tap on the picker toggles show() and hide(). show() creates a catcher, a
 * background panel and one entry per option, and the catcher and entries hold a Ref back to the
 * dropdown so that a tap on them calls hide() or pick(). list_ refers to the open list's root and
 * is what is_open() reads. set_value() clamps the index and refreshes the caption before it tells
 * listeners.
 */
#include "engine/ui/dropdown.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

namespace {

// The open list's parts. Built from code only, so they are not registered scene types.
class DropdownItem : public Selectable {
public:
    const char* type_name() const override { return "DropdownItem"; }
    Ref<Dropdown> owner;
    int index = 0;
    void pointer_click(const PointerEvent&) override {
        // The dropdown may be gone when the tap arrives, so the Ref is tested first. A tap on an
        // entry that is not interactable leaves the list open.
        if (Dropdown* d = owner.get(); d != nullptr && is_interactable()) d->pick(index);
    }
};

class DropdownCatcher : public Selectable {
public:
    const char* type_name() const override { return "DropdownCatcher"; }
    Ref<Dropdown> owner;
    void pointer_click(const PointerEvent&) override {
        if (Dropdown* d = owner.get()) d->hide();
    }
};

// Anchors and pivot all sit at the top-left corner, so top_left is a plain offset from the
// parent's corner: {100, 200} with size {300, 48} covers x 100 to 400 and y 200 to 248.
RectTransform* place(GameObject& o, Vec2 top_left, Vec2 size) {
    auto* rt = o.add_component<RectTransform>();
    rt->set_anchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt->set_pivot({0.0f, 0.0f});
    rt->set_anchored_position(top_left);
    rt->set_size_delta(size);
    return rt;
}

}  // namespace

void Dropdown::declare(FieldTable<Dropdown>& t) {
    declare_selectable(t);
    t.field("options", &Dropdown::options)
        .field("value", &Dropdown::value).min(0)
        .field("captionText", &Dropdown::captionText)
        .field("itemHeight", &Dropdown::itemHeight).unit("px").positive(10000)
        .field("itemFontSize", &Dropdown::itemFontSize).unit("px").positive(1000)
        .field("listSprite", &Dropdown::listSprite)
        .field("listBorder", &Dropdown::listBorder).unit("px").range(0, 10000)
        .field("listColor", &Dropdown::listColor)
        .field("itemSprite", &Dropdown::itemSprite)
        .field("itemColor", &Dropdown::itemColor)
        .field("selectedItemColor", &Dropdown::selectedItemColor)
        .field("itemTextColor", &Dropdown::itemTextColor);
}

// With three options, -1 becomes 0 and 7 becomes 2. The empty case must come first, because
// std::clamp is undefined when the upper bound (-1) is below the lower one.
int Dropdown::clamped(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::set_value(int v, bool notify) {
    const int before = value;
    // The comparison below uses the clamped index: with three options and value 2, a request for 9
    // stays at 2 and fires nothing.
    value = clamped(v);
    sync();
    if (notify && value != before) onValueChanged(value);
}

void Dropdown::set_options(std::vector<std::string> opts) {
    options = std::move(opts);
    // This clamp is silent: onValueChanged does not fire even if a shorter option list moves the
    // index. An open list still shows the old entries, so it is closed, not rebuilt.
    value = clamped(value);
    if (is_open()) hide();
    sync();
}

std::string Dropdown::caption() const {
    // Without options clamped() returns 0, which would index past the end.
    if (options.empty()) return {};
    return options[static_cast<std::size_t>(clamped(value))];
}

void Dropdown::sync() {
    Selectable::sync();
    // value is a public field that scene data or code can set directly, so it is brought back into
    // range here before the caption is read.
    value = clamped(value);
    if (UiText* c = captionText.get()) c->text = caption();
}

void Dropdown::pointer_click(const PointerEvent&) {
    if (!is_interactable()) return;
    if (is_open()) {
        hide();
    } else {
        show();
    }
}

void Dropdown::show() {
    // A second list would overwrite list_, and the first could then no longer be closed through
    // it.
    if (is_open() || options.empty()) return;
    Canvas* canvas = Canvas::of(game_object());
    if (canvas == nullptr) {
        log::warn("Dropdown '{}' is not under a Canvas; its list cannot open", game_object().path());
        return;
    }
    World& w = world();
    // The list hangs under the canvas object, not under the dropdown, so it does not go away with
    // the dropdown by itself; on_disable() and on_destroy() close it.
    GameObject* root = w.create_object("DropdownList", &canvas->game_object());
    list_ = root->ref();
    auto* rt = root->add_component<RectTransform>();
    rt->set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The default size delta of 100x100 would make the root 1380 wide on a 1280 screen, starting
    // at x = -50.
    rt->set_size_delta({0.0f, 0.0f});
    auto* veil = root->add_component<UiImage>();
    // At alpha 0 the image draws nothing, but its raycastTarget stays true, so it still takes the
    // pointer.
    veil->color = {0.0f, 0.0f, 0.0f, 0.0f};
    root->add_component<DropdownCatcher>()->owner = ref<Dropdown>();

    // Children of a full-screen rect under the canvas lay out in screen coordinates.
    const Rect r = rect();
    const float total = itemHeight * static_cast<float>(options.size());
    float top = r.bottom();
    // Flips above only if the list overflows below and fits above. With height 720, five 48 px
    // entries need 240: a bottom edge of 648 would reach 888, so a dropdown at y 600 opens at 360.
    // If neither side fits, it stays below.
    if (top + total > static_cast<float>(kReferenceHeight) && r.y - total >= 0.0f) top = r.y - total;

    GameObject* panel = w.create_object("Panel", root);
    place(*panel, {r.x, top}, {r.w, total});
    auto* bg = panel->add_component<UiImage>();
    bg->sprite = listSprite;
    bg->border = listBorder;
    bg->color = listColor;

    for (std::size_t i = 0; i < options.size(); ++i) {
        // Entries are siblings of the panel, created after it, so they draw over it.
        GameObject* item = w.create_object("Item" + std::to_string(i), root);
        place(*item, {r.x, top + itemHeight * static_cast<float>(i)}, {r.w, itemHeight});
        auto* img = item->add_component<UiImage>();
        img->sprite = itemSprite;
        img->color = static_cast<int>(i) == value ? selectedItemColor : itemColor;
        auto* sel = item->add_component<DropdownItem>();
        sel->owner = ref<Dropdown>();
        sel->index = static_cast<int>(i);

        GameObject* label = w.create_object("Label", item);
        auto* lrt = label->add_component<RectTransform>();
        lrt->set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
        // Stretched anchors with the default centre pivot turn -24 into a 12 px margin on the left
        // and right.
        lrt->set_size_delta({-24.0f, 0.0f});
        auto* text = label->add_component<UiText>();
        text->text = options[i];
        text->fontSize = itemFontSize;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
    }
}

void Dropdown::hide() {
    if (GameObject* root = list_.get()) {
        root->set_active(false);  // gone from hits and drawing now; deleted at the frame end
        root->world().destroy(*root);
    }
    // Cleared at once, so is_open() is false although the object lives until the frame end.
    // Calling hide() with no list open changes nothing.
    list_.reset();
}

void Dropdown::pick(int i) {
    // Listeners run while the list is still open. Picking the current entry fires nothing and just
    // closes the list.
    set_value(i);
    hide();
}

void Dropdown::on_disable() {
    Selectable::on_disable();
    hide();
}

void Dropdown::on_destroy() { hide(); }

}  // namespace engine
