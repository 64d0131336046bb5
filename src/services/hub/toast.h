#pragma once
// Toasts: a short message that slides into view and out again, shown by the game's own toast
// panel (drawn with our UI), or by the native module when no panel exists.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

#include <string>

namespace engine {
class PreferenceStore;
class World;
class RectTransform;
class UiText;
}  // namespace engine

namespace game {

/// The native module's toast (the phone's own), provided to the world by the platform layer.
class NativeToast {
public:
    virtual ~NativeToast() = default;
    virtual void ShowToast(const std::string& msg) = 0;
};

/// The current-language text of a key, provided by the localisation (null: the key itself).
class ToastTexts {
public:
    virtual ~ToastTexts() = default;
    virtual std::string GetCurrentLanguageText(const std::string& key) const = 0;
};

/// The toast panel: its vertical anchored position is tweened in (to 85 up from the bottom
/// edge, out-back, 0.5 s after a 0.5 s delay) and out (to 64 below it, in-back, after 2 s),
/// on unscaled time so a toast also plays in a paused game. Its parent persists.
class ToastPopupScript : public engine::Component {
public:
    ENGINE_COMPONENT(ToastPopupScript)

    /// Reference pixels above the bottom edge while shown (default 85) and below it while
    /// hidden (default 64).
    float shownY = 85.0f;
    float hiddenY = 64.0f;

    static ToastPopupScript* Instance(const engine::World& world);
    static void declare(engine::FieldTable<ToastPopupScript>& t);

    void awake() override;
    void start() override;
    void on_destroy() override;

    /// Plays the slide-in / slide-out animation.
    void ShowToast();
    /// Deactivates the panel's own object.
    void hidetoast();
    /// Writes msg into the panel's text (BridgeManager_Tamvore.ToastContent).
    void ToastContent(const std::string& msg);
    /// The panel's first text element (null when it has none).
    engine::UiText* text() const;
    engine::RectTransform* rectTransform = nullptr;

private:
    engine::UiText* find_text() const;
};

/// PluginManager.ShowToast: the panel when there is one, else the native toast, else nothing.
void ShowToast(engine::World& world, const std::string& msg);

/// The text key of the toast that says progress is not being saved.
inline constexpr const char* kProgressNotSavedKey = "Progress Cannot Be Saved";
/// Tells the player once, with a toast in their language, when the preference store stops
/// saving (a read-only or full data folder; at once when it already has): the log says it
/// to the developer, this to the player, and the game plays on.
void TellWhenProgressIsNotSaved(engine::World& world, engine::PreferenceStore& prefs);

}  // namespace game
