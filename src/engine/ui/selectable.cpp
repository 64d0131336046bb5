/*
 * Implements the state and reactions of pointer-driven controls. Clicks and slider drags pass
 * is_interactable first, and each control's sync turns its current fields into tints, sprites and
 * anchors, so fields written directly also show up at the next pass. Toggles and their group refer
 * to each other through checkable references: a toggle stands in the group's list while enabled,
 * and the group switches the others off when one is turned on. Value changes update state and
 * visuals before their own event fires.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- Selectable ------------------------------------------------------------------------------

bool Selectable::is_interactable() const {
    if (!interactable || !is_active_and_enabled() || game_object().destroyed()) return false;
    // Climbs from this object to the nearest live canvas. The inner loop finishes the whole
    // component list before the break, so a CanvasGroup on the canvas object itself still counts,
    // while groups above that canvas do not.
    for (const GameObject* o = &game_object(); o != nullptr; o = o->parent()) {
        bool canvas = false;
        for (const auto& c : o->components()) {
            const unsigned r = c->roles();
            canvas = canvas || ((r & ui_role::kCanvas) != 0 && !c->destroyed());
            if ((r & ui_role::kCanvasGroup) == 0) continue;
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            if (g->enabled() && !g->destroyed() && !g->interactable) return false;
        }
        if (canvas) break;
    }
    return true;
}

UiImage* Selectable::target_graphic() const {
    if (UiImage* g = targetGraphic.get()) return g;
    return game_object().get_component<UiImage>();
}

void Selectable::sync() {
    if (UiImage* g = target_graphic()) {
        g->set_state_tint(!is_interactable() ? disabledColor : (is_pressed() ? pressedColor : normalColor));
    }
}

void Selectable::hold(bool held) {
    const bool was = is_pressed();
    if (held) {
        // Touches are counted: with two fingers down and one lifted, holds_ goes 1, 2, 1 and the
        // element stays pressed as long as inside_ is true.
        ++holds_;
        inside_ = true;
    } else if (holds_ > 0) {
        // The check above keeps a release that comes after on_disable has zeroed the count from
        // taking it below zero.
        --holds_;
    }
    if (was != is_pressed()) sync();
}

void Selectable::set_pointer_inside(bool inside) {
    const bool was = is_pressed();
    inside_ = inside;
    if (was != is_pressed()) sync();
}

void Selectable::on_disable() {
    holds_ = 0;
    inside_ = false;
    // Written directly because sync would pick disabledColor for an element that is not
    // interactable.
    if (UiImage* g = target_graphic()) g->set_state_tint(normalColor);
}

// --- Button ------------------------------------------------------------------------------------

void Button::declare(FieldTable<Button>& t) {
    declare_selectable(t);
    t.field("pressedScale", &Button::pressedScale).positive(2).field("onClick", &Button::onClickCalls);
}

bool Button::click() {
    if (!is_interactable()) return false;
    if (click_sound) click_sound();
    onClick();
    // Copied: a call may reload the scene or destroy this button.
    const std::vector<SceneCall> calls = onClickCalls;
    for (const SceneCall& c : calls) c();
    return true;
}

// --- ToggleGroup -----------------------------------------------------------------------------

void ToggleGroup::declare(FieldTable<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::notify_on(Toggle& on) {
    const auto members = toggles_;  // events below may re-register toggles
    for (const auto& r : members) {
        // Turning a member off does not by itself lead back here, since set_is_on calls notify_on
        // only when turning on.
        if (Toggle* t = r.get(); t != nullptr && t != &on && t->isOn) t->set_is_on(false);
    }
}

Toggle* ToggleGroup::active_toggle() const {
    for (const auto& r : toggles_) {
        if (Toggle* t = r.get(); t != nullptr && t->isOn) return t;
    }
    return nullptr;
}

void ToggleGroup::set_all_off() {
    const auto members = toggles_;
    for (const auto& r : members) {
        if (Toggle* t = r.get()) t->set_is_on(false);
    }
}

// --- Toggle --------------------------------------------------------------------------------------

void Toggle::declare(FieldTable<Toggle>& t) {
    declare_selectable(t);
    t.field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::group)
        .field("onSprite", &Toggle::onSprite)
        .field("offSprite", &Toggle::offSprite);
}

void Toggle::set_is_on(bool on, bool notify) {
    if (isOn == on) return;
    isOn = on;
    sync();
    if (on) {
        // The others go off first, so their events come before this toggle's own, and they fire
        // even when notify is false.
        if (ToggleGroup* g = group.get()) g->notify_on(*this);
    }
    if (notify) onValueChanged(on);
}

void Toggle::set_group(ToggleGroup* g) {
    // The predicate also drops references whose toggle is gone, so the list does not collect dead
    // entries.
    if (ToggleGroup* old = group.get()) std::erase_if(old->toggles_, [this](const Ref<Toggle>& r) { return r.get() == this || !r; });
    group = g ? g->ref<ToggleGroup>() : Ref<ToggleGroup>();
    // A disabled toggle only stores the group; on_enable adds it to the list later.
    if (g && is_active_and_enabled()) {
        g->toggles_.push_back(ref<Toggle>());
        if (isOn) g->notify_on(*this);
    }
}

void Toggle::pointer_click(const PointerEvent&) {
    if (!is_interactable()) return;
    ToggleGroup* g = group.get();
    if (isOn && g != nullptr && !g->allowSwitchOff) return;
    set_is_on(!isOn);
}

void Toggle::sync() {
    Selectable::sync();
    if (UiImage* check = graphic.get()) check->set_state_alpha(isOn ? 1.0f : 0.0f);
    const std::string& sprite = isOn ? onSprite : offSprite;
    if (!sprite.empty()) {
        if (UiImage* g = target_graphic()) g->sprite = sprite;
    }
}

void Toggle::on_enable() {
    if (ToggleGroup* g = group.get()) {
        std::erase_if(g->toggles_, [this](const Ref<Toggle>& r) { return r.get() == this || !r; });
        g->toggles_.push_back(ref<Toggle>());
    }
    sync();
}

void Toggle::on_disable() {
    Selectable::on_disable();
    if (ToggleGroup* g = group.get()) std::erase_if(g->toggles_, [this](const Ref<Toggle>& r) { return r.get() == this || !r; });
}

// --- Slider -----------------------------------------------------------------------------------------

void Slider::declare(FieldTable<Slider>& t) {
    declare_selectable(t);
    t.field("minValue", &Slider::minValue).range(-1e6, 1e6)
        .field("maxValue", &Slider::maxValue).range(-1e6, 1e6)
        .field("value", &Slider::value).range(-1e6, 1e6)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect);
}

float Slider::constrain(float v) const {
    const float lo = std::fmin(minValue, maxValue);
    const float hi = std::fmax(minValue, maxValue);
    // std::clamp would hand a NaN straight back, and it needs lo <= hi, which is why reversed
    // limits are sorted above. With limits 0 and 10 and wholeNumbers, 12.3 becomes 10 and 3.6
    // becomes 4.
    if (std::isnan(v)) v = minValue;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set_value(float v) {
    const float before = value;
    set_value_without_notify(v);
    // Compares the constrained result, so setting 15 on a slider already at its maximum of 10
    // fires nothing.
    if (value != before) onValueChanged(value);
}

void Slider::set_value_without_notify(float v) {
    value = constrain(v);
    update_visuals();
}

float Slider::normalized_value() const {
    if (maxValue == minValue) return 0.0f;
    // Reversed limits work too: minValue 10, maxValue 0 and value 7.5 give -2.5 / -10 = 0.25.
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::drag_to(Vec2 p) {
    if (!is_interactable()) return;
    // The track is the area the handle (or the fill) moves in: its parent's rect.
    const GameObject* area = nullptr;
    if (RectTransform* h = handleRect.get()) area = h->game_object().parent();
    if (area == nullptr) {
        if (RectTransform* f = fillRect.get()) area = f->game_object().parent();
    }
    const Rect track = area ? ui_rect_of(*area) : rect();
    if (track.w <= 0.0f) return;
    // A track at x 100 with width 400 and a pointer at 200 gives 0.25; positions beyond the ends
    // are clamped by set_normalized_value.
    set_normalized_value((p.x - track.x) / track.w);
}

void Slider::update_visuals() {
    const float n = normalized_value();
    if (RectTransform* f = fillRect.get()) f->set_anchors({0.0f, f->anchorMin.y}, {n, f->anchorMax.y});
    if (RectTransform* h = handleRect.get()) h->set_anchors({n, h->anchorMin.y}, {n, h->anchorMax.y});
}

void Slider::sync() {
    Selectable::sync();
    // Corrects a value written directly to the field, without firing onValueChanged.
    value = constrain(value);
    update_visuals();
}

}  // namespace engine
