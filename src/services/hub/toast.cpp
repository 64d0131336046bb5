/*
 * Shows short messages by sliding a single persistent panel in and out, or hands them to the
 * native toast when the world has no panel. The free ShowToast() is the way in: it finds the
 * panel, sets its text and then starts the slide. The panel's tweens are registered with the panel
 * as their target, which lets a new toast or the panel's destruction cancel them. The
 * unsaved-progress notice goes through the same path.
 */
#include "services/hub/toast.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"

#include <sstream>

namespace game {

ToastPopupScript* ToastPopupScript::Instance(const engine::World& world) {
    return world.instance<ToastPopupScript>();
}

void ToastPopupScript::declare(engine::FieldTable<ToastPopupScript>& t) {
    t.field("shownY", &ToastPopupScript::shownY).field("hiddenY", &ToastPopupScript::hiddenY);
}

// The first panel to wake claims the world's instance and makes its container persistent. A later
// one destroys its container, not just itself, so no empty parent is left behind.
void ToastPopupScript::awake() {
    ToastPopupScript* live = Instance(world());
    engine::GameObject* container = game_object().parent();
    if (live == nullptr) {
        world().set_instance(this);
        (container != nullptr ? container : &game_object())->set_persistent(true);
    } else if (live != this) {
        world().destroy(container != nullptr ? *container : game_object());  // one panel a run
    }
    rectTransform = game_object().get_component<engine::RectTransform>();
}

void ToastPopupScript::start() {
    // A second try, for a transform that was not there yet in awake().
    if (rectTransform == nullptr) rectTransform = game_object().get_component<engine::RectTransform>();
}

void ToastPopupScript::on_destroy() {
    // The slide's setters hold a raw pointer to the panel's transform, so its tweens must end with
    // it. The tween system itself may be absent.
    if (auto* system = world().system<engine::TweenSystem>()) system->tweens().kill_target(this);
    world().drop_instance(this);
}

engine::UiText* ToastPopupScript::find_text() const {
    return game_object().get_component_in_children<engine::UiText>(true);
}

engine::UiText* ToastPopupScript::text() const { return find_text(); }

void ToastPopupScript::ToastContent(const std::string& msg) {
    if (engine::UiText* t = find_text()) t->set_text(msg);
}

void ToastPopupScript::hidetoast() { game_object().set_active(false); }

// Needs both the transform and the tween system; without either it returns before activating the
// object.
void ToastPopupScript::ShowToast() {
    auto* system = world().system<engine::TweenSystem>();
    if (rectTransform == nullptr || system == nullptr) return;
    game_object().set_active(true);
    engine::TweenManager& tweens = system->tweens();
    tweens.kill_target(this);  // a new toast restarts the slide
    engine::RectTransform* rt = rectTransform;
    engine::Ref<ToastPopupScript> self = ref<ToastPopupScript>();
    // The tweens test this Ref to learn whether the panel still exists, since the raw transform
    // pointer cannot tell them.
    auto alive = [self] { return static_cast<bool>(self); };
    // y grows downwards here, so "up from the bottom edge" is negative.
    auto get_y = [rt] { return rt->anchoredPosition.y; };
    auto set_y = [rt](float y) { rt->set_anchored_position({rt->anchoredPosition.x, y}); };
    // Both delays count from this call: the panel moves in from 0.5 to 1.0 s, rests, and moves out
    // from 2.0 to 2.5 s. With the defaults y goes to -85 and then to 64; only shownY is negated,
    // so both fields are given as positive distances.
    tweens.to<float>(get_y, -shownY, 0.5f, set_y).delay(0.5f).ease(engine::Ease::OutBack).unscaled().target(this).alive(alive);
    tweens.to<float>(get_y, hiddenY, 0.5f, set_y).delay(2.0f).ease(engine::Ease::InBack).unscaled().target(this).alive(alive);
}

namespace {

// Leading blanks are skipped, so " 50 Coins" gives "50"; an empty or blank message gives an empty
// string.
std::string first_word(const std::string& msg) {
    std::istringstream in(msg);
    std::string w;
    in >> w;
    return w;
}

}  // namespace

void ShowToast(engine::World& world, const std::string& msg) {
    if (ToastPopupScript* panel = ToastPopupScript::Instance(world)) {
        const ToastTexts* texts = world.service<ToastTexts>();
        auto lookup = [texts](const std::string& key) { return texts != nullptr ? texts->GetCurrentLanguageText(key) : key; };
        std::string shown;
        if (msg.find("Coins added Sucessfully") != std::string::npos) {
            shown = first_word(msg) + " " + lookup("Gold Added Successfully");
        } else if (msg.find("Diamond Added Successfully") != std::string::npos) {
            shown = first_word(msg) + " " + lookup("Diamond Added Successfully");
        } else {
            shown = lookup(msg);
        }
        panel->ToastContent(shown);
        // The bridge manager's hook writes the message as passed over it: that is what shows.
        panel->ToastContent(msg);
        panel->ShowToast();
        return;
    }
    // The native toast gets the message untranslated, and with neither panel nor native toast it
    // is dropped.
    if (NativeToast* native = world.service<NativeToast>()) native->ShowToast(msg);
}

void TellWhenProgressIsNotSaved(engine::World& world, engine::PreferenceStore& prefs) {
    engine::World* w = &world;
    // The text is looked up when the callback runs, so it follows the language in use then. The
    // callback keeps a pointer to the world, which must outlive it.
    prefs.when_unsaved([w] {
        const ToastTexts* texts = w->service<ToastTexts>();
        ShowToast(*w, texts != nullptr ? texts->GetCurrentLanguageText(kProgressNotSavedKey) : kProgressNotSavedKey);
    });
}

}  // namespace game
