#pragma once
// Elements the pointer works: buttons, toggles, sliders (and, in their own headers, the
// drop-down and the input field). The UI system finds the topmost graphic under a touch,
// walks up to the nearest enabled Selectable and drives it with pointer calls:
//   pointer_down on the press, pointer_drag while held, pointer_up on the release, and
//   pointer_click when the release lands on the same element.
// Handlers may hide, disable or destroy anything (their own object included) from any of
// these calls; the UI system holds only checkable references.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PointerEvent {
    int touch = 0;          ///< touch id (mouse: 0)
    Vec2 position;          ///< pointer now, reference coordinates
    Vec2 press_position;    ///< where the press began
};

class Selectable : public Component {
public:
    Selectable() { add_role(ui_role::kSelectable); }
    bool interactable = true;                              ///< reacts to the pointer, default true
    Ref<UiImage> targetGraphic;                            ///< tinted by state; default: the Image on this object
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};             ///< tint at rest, default white
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};         ///< tint while held, default light grey
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};        ///< tint when not interactable, default grey, half alpha

    /// Field declarations shared by every heir (call from the heir's declare).
    template <typename C>
    static void declare_selectable(FieldTable<C>& t) {
        t.field("interactable", &Selectable::interactable)
            .field("targetGraphic", &Selectable::targetGraphic)
            .field("normalColor", &Selectable::normalColor)
            .field("pressedColor", &Selectable::pressedColor)
            .field("disabledColor", &Selectable::disabledColor);
    }

    /// interactable, enabled, on an active object, and no CanvasGroup above forbids it.
    bool is_interactable() const;
    void set_interactable(bool on) { interactable = on; }
    /// Held by a touch that is still over the element.
    bool is_pressed() const { return holds_ > 0 && inside_; }
    UiImage* target_graphic() const;
    Rect rect() const { return ui_rect_of(game_object()); }

    // --- driven by the UI system -----------------------------------------------------------
    virtual void pointer_down(const PointerEvent&) {}
    virtual void pointer_drag(const PointerEvent&) {}
    virtual void pointer_up(const PointerEvent&) {}
    virtual void pointer_click(const PointerEvent&) {}
    /// Brings visuals in line with the fields (they may have been written directly); runs in
    /// every UI pass before hit testing and drawing. Heirs call the base (state tint).
    virtual void sync();
    /// A touch starts or stops holding this element.
    void hold(bool held);
    /// Whether the holding touch is still over the element (pressed look and click).
    void set_pointer_inside(bool inside);

    /// Heirs overriding this call the base.
    void on_disable() override;

private:
    int holds_ = 0;
    bool inside_ = false;
};

class Button : public Selectable {
public:
    Button() { add_role(ui_role::kButton); }
    ENGINE_COMPONENT(Button)

    float pressedScale = 0.95f;  ///< drawn scale of the button and its children while held, default 0.95, 1 = none
    std::vector<SceneCall> onClickCalls;  ///< scene-bound operations ("onClick": ["Path:Type.Action", ...])

    static void declare(FieldTable<Button>& t);

    /// Fired on every click (after click_sound).
    Event<> onClick;
    /// Played on every button click when set (the game's button sound); off by default.
    static inline std::function<void()> click_sound;

    /// What a tap does: sound and onClick, only when interactable. Returns whether it fired.
    bool click();
    void pointer_click(const PointerEvent&) override { click(); }
    /// The scale the button is drawn at now (pressedScale while pressed, else 1). Drawing
    /// only: layout and hit testing keep the full rect, so a press near the edge still clicks.
    float drawn_scale() const { return is_pressed() ? pressedScale : 1.0f; }
};

class Toggle;

/// At most one toggle of a group is on; with allowSwitchOff false the on one stays on when
/// tapped again.
class ToggleGroup : public Component {
public:
    ENGINE_COMPONENT(ToggleGroup)

    bool allowSwitchOff = false;  ///< the on toggle may be tapped off, default false

    static void declare(FieldTable<ToggleGroup>& t);

    /// Turns every other member off (their events fire).
    void notify_on(Toggle& on);
    Toggle* active_toggle() const;
    bool any_on() const { return active_toggle() != nullptr; }
    void set_all_off();

private:
    friend class Toggle;
    std::vector<Ref<Toggle>> toggles_;  // enabled members
};

class Toggle : public Selectable {
public:
    ENGINE_COMPONENT(Toggle)

    bool isOn = false;             ///< state, default off
    Ref<UiImage> graphic;          ///< checkmark, shown only while on
    Ref<ToggleGroup> group;        ///< optional group of exclusive toggles
    std::string onSprite;          ///< target graphic's texture while on; empty leaves it
    std::string offSprite;         ///< target graphic's texture while off; empty leaves it

    static void declare(FieldTable<Toggle>& t);

    Event<bool> onValueChanged;

    /// Sets the state; the event fires only when it changes and notify is true.
    void set_is_on(bool on, bool notify = true);
    void set_group(ToggleGroup* g);
    void pointer_click(const PointerEvent&) override;
    void sync() override;
    void on_enable() override;
    void on_disable() override;
};

class Slider : public Selectable {
public:
    ENGINE_COMPONENT(Slider)

    float minValue = 0.0f;          ///< value at the left end, default 0
    float maxValue = 1.0f;          ///< value at the right end, default 1
    float value = 0.0f;             ///< current value, clamped to [minValue, maxValue]
    bool wholeNumbers = false;      ///< rounds the value to integers, default false
    Ref<RectTransform> fillRect;    ///< its x anchors span 0 .. normalized value
    Ref<RectTransform> handleRect;  ///< its x anchors sit at the normalized value

    static void declare(FieldTable<Slider>& t);

    Event<float> onValueChanged;

    /// Clamps (a NaN reads as minValue), rounds, moves the visuals; fires when it changed.
    void set_value(float v);
    void set_value_without_notify(float v);
    float normalized_value() const;
    void set_normalized_value(float n) { set_value(lerp(minValue, maxValue, clamp01(n))); }

    void pointer_down(const PointerEvent& e) override { drag_to(e.position); }
    void pointer_drag(const PointerEvent& e) override { drag_to(e.position); }
    void sync() override;

private:
    float constrain(float v) const;
    void drag_to(Vec2 p);
    void update_visuals();
};

}  // namespace engine
