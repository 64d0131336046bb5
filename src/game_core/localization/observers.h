#pragma once
// The components that make labels and pictures follow the interface language. Each holds
// one key of the text table; while enabled it is registered with the world's
// LanguageHandler, which hands it the key's text at once (outside a scene change) and again
// whenever the language changes or a scene has loaded.
//
// Scene types: TextObserver, UITextObserver3D, UITextObserver, ImageObserver, SpriteeObserver.
// The engine has one kind of text, so the "3D text" of TextObserver and UITextObserver3D is
// the Text component they reference.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "game_core/localization/language_handler.h"

#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class SpriteRenderer;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

/// Registers with the world's handler while enabled. Fields: "key".
class ObserverComponent : public engine::Component, public Observer {
public:
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

protected:
    LanguageHandler* handler() const;

private:
    LanguageHandler* registered_ = nullptr;
};

/// A text with a key and, for texts holding figures, the values of its "{0}", "{1}", ...
class TextObserverBase : public ObserverComponent {
public:
    std::vector<std::string> args;  ///< placeholder values, in order; none by default
    /// Which args are keys themselves (a theme's name inside a sentence): shown translated.
    std::vector<bool> argIsKey;

    void OnLanguageChanged(const std::string& value) override;
    /// Shows key (with args) now and from then on in every language.
    void set_key(std::string new_key, std::vector<std::string> new_args = {}, std::vector<bool> keyed = {});

protected:
    template <typename T>
    static void declare_text(engine::FieldTable<T>& t) {
        t.field("key", &T::key).field("args", &T::args);
    }
    /// The text that shows it; null when there is none (nothing is written then).
    virtual engine::UiText* target() = 0;
};

class TextObserver : public TextObserverBase {
public:
    ENGINE_COMPONENT(TextObserver)
    engine::Ref<engine::UiText> textHolder;  ///< the text to set
    static void declare(engine::FieldTable<TextObserver>& t);

protected:
    engine::UiText* target() override { return textHolder.get(); }
};

class UITextObserver3D : public TextObserverBase {
public:
    ENGINE_COMPONENT(UITextObserver3D)
    engine::Ref<engine::UiText> textHolder;  ///< the text to set
    static void declare(engine::FieldTable<UITextObserver3D>& t);

protected:
    engine::UiText* target() override { return textHolder.get(); }
};

/// The label's own Text, looked up each time; textHolder when the object has none.
class UITextObserver : public TextObserverBase {
public:
    ENGINE_COMPONENT(UITextObserver)
    engine::Ref<engine::UiText> textHolder;  ///< used only when the object has no Text
    static void declare(engine::FieldTable<UITextObserver>& t);

protected:
    engine::UiText* target() override;
};

/// Pictures with words in them: one picture per language, in the table's order.
class ImageObserver : public ObserverComponent {
public:
    ENGINE_COMPONENT(ImageObserver)
    engine::Ref<engine::UiImage> targetImg;
    std::vector<std::string> sourceSprites;  ///< texture names, one per language
    static void declare(engine::FieldTable<ImageObserver>& t);
    void OnLanguageChanged(const std::string& value) override;

private:
    bool warned_ = false;
};

class SpriteeObserver : public ObserverComponent {
public:
    ENGINE_COMPONENT(SpriteeObserver)
    engine::Ref<engine::SpriteRenderer> targetImg;
    std::vector<std::string> sourceSprites;  ///< texture names, one per language
    static void declare(engine::FieldTable<SpriteeObserver>& t);
    void OnLanguageChanged(const std::string& value) override;

private:
    bool warned_ = false;
};

/// Shows key (its "{n}" filled from args) on label now and after every language change,
/// through the label's UITextObserver (added when it has none). Without a handler in the
/// world the key itself, formatted, is shown: keys are English texts.
void set_localized_text(engine::UiText& label, std::string key, std::vector<std::string> args = {},
                        std::vector<bool> argIsKey = {});
/// Shows a text that is no key (a figure, a name) on a label that may carry an observer: the
/// observer stops re-texting it until set_localized_text gives it a key again.
void show_plain_text(engine::UiText& label, std::string text);
/// The text of key in the world's current language (the key itself without a handler).
std::string localized(const engine::World& world, std::string_view key);

void register_localization_components(engine::ComponentRegistry& registry);

}  // namespace game
