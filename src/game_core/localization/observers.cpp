/*
 * Connects scene components to the LanguageHandler. Enabling a component registers it, and from
 * then on the handler calls its OnLanguageChanged with the text of its key. Text components fill
 * the placeholders and write the result to a label, while picture components ignore that text and
 * choose by language index. Game code goes through set_localized_text or show_plain_text, which
 * switch a label's observer on or off so that the last call decides what the label shows.
 */
#include "game_core/localization/observers.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/registry.h"
#include "engine/ui/graphic.h"

namespace game {

// --- registration ------------------------------------------------------------------------

LanguageHandler* ObserverComponent::handler() const { return LanguageHandler::Instance(world()); }

void ObserverComponent::on_enable() {
    // The handler is remembered so that on_disable leaves the same one it joined, without looking
    // it up again. Null means the component stays unregistered.
    registered_ = handler();
    if (registered_ != nullptr) registered_->add_observer(*this);
}

void ObserverComponent::on_disable() {
    if (registered_ != nullptr) registered_->remove_observer(*this);
    // Cleared so that a second call does nothing: on_destroy runs this too, possibly after a
    // disable. The handler's list holds plain pointers, so an observer must be out of it before it
    // dies.
    registered_ = nullptr;
}

void ObserverComponent::on_destroy() { on_disable(); }

// --- texts -------------------------------------------------------------------------------

void TextObserverBase::OnLanguageChanged(const std::string& value) {
    engine::UiText* text = target();
    if (text == nullptr) return;
    if (args.empty()) {
        text->set_text(value);
        return;
    }
    // Translated on a copy, because args must keep the keys. Overwriting them would make the next
    // language change look up an already translated text.
    std::vector<std::string> shown = args;
    LanguageHandler* h = handler();
    // argIsKey may be shorter than args; values past its end are shown as given. With args
    // {"Cave", "3"} and argIsKey {true}, "Cave" is looked up and "3" is left alone.
    for (std::size_t i = 0; i < shown.size() && i < argIsKey.size(); ++i) {
        if (argIsKey[i] && h != nullptr) shown[i] = h->GetCurrentLanguageText(shown[i]);
    }
    text->set_text(format_text(value, shown));
}

void TextObserverBase::set_key(std::string new_key, std::vector<std::string> new_args, std::vector<bool> keyed) {
    key = std::move(new_key);
    args = std::move(new_args);
    argIsKey = std::move(keyed);
    // The label is written here directly, without waiting for the handler's next push. With no
    // handler, the key serves as the pattern.
    LanguageHandler* h = handler();
    OnLanguageChanged(h != nullptr ? h->GetCurrentLanguageText(key) : key);
}

void TextObserver::declare(engine::FieldTable<TextObserver>& t) {
    declare_text(t);
    t.field("textHolder", &TextObserver::textHolder);
}

void UITextObserver3D::declare(engine::FieldTable<UITextObserver3D>& t) {
    declare_text(t);
    t.field("textHolder", &UITextObserver3D::textHolder);
}

void UITextObserver::declare(engine::FieldTable<UITextObserver>& t) {
    declare_text(t);
    t.field("textHolder", &UITextObserver::textHolder);
}

engine::UiText* UITextObserver::target() {
    if (auto* own = game_object().get_component<engine::UiText>()) return own;
    return textHolder.get();
}

// --- pictures ----------------------------------------------------------------------------

namespace {

// The picture of the current language; null (and one warning) when the list has none for it.
const std::string* picture_for(const LanguageHandler* h, const std::vector<std::string>& sprites, bool& warned,
                               const engine::GameObject& where) {
    // Without a handler the first picture is used. The bounds check matters when the table has
    // more languages than the list has pictures: index 2 with two pictures gives null.
    const int index = h != nullptr ? h->currentLanguageIndex() : 0;
    if (index >= 0 && static_cast<std::size_t>(index) < sprites.size()) return &sprites[static_cast<std::size_t>(index)];
    // The flag belongs to the calling component, so each one warns once, however often the
    // language changes.
    if (!warned) {
        engine::log::warn("'{}': no picture for language {} among its {}; it keeps the one it shows", where.path(),
                          index, sprites.size());
        warned = true;
    }
    return nullptr;
}

}  // namespace

void ImageObserver::declare(engine::FieldTable<ImageObserver>& t) {
    t.field("key", &ImageObserver::key)
        .field("targetImg", &ImageObserver::targetImg)
        .field("sourceSprites", &ImageObserver::sourceSprites);
}

void ImageObserver::OnLanguageChanged(const std::string&) {
    engine::UiImage* img = targetImg.get();
    if (img == nullptr) return;
    if (const std::string* s = picture_for(handler(), sourceSprites, warned_, game_object())) img->sprite = *s;
}

void SpriteeObserver::declare(engine::FieldTable<SpriteeObserver>& t) {
    t.field("key", &SpriteeObserver::key)
        .field("targetImg", &SpriteeObserver::targetImg)
        .field("sourceSprites", &SpriteeObserver::sourceSprites);
}

void SpriteeObserver::OnLanguageChanged(const std::string&) {
    engine::SpriteRenderer* r = targetImg.get();
    if (r == nullptr) return;
    if (const std::string* s = picture_for(handler(), sourceSprites, warned_, game_object())) r->sprite = *s;
}

// --- code that sets texts ----------------------------------------------------------------

void set_localized_text(engine::UiText& label, std::string key, std::vector<std::string> args,
                        std::vector<bool> argIsKey) {
    auto* observer = label.game_object().get_component<UITextObserver>();
    if (observer == nullptr) observer = label.game_object().add_component<UITextObserver>();
    // Enabled before the key is set: registering may push the text of the old key, and set_key
    // then overwrites it.
    observer->set_enabled(true);
    observer->set_key(std::move(key), std::move(args), std::move(argIsKey));
}

void show_plain_text(engine::UiText& label, std::string text) {
    // No observer is added here, since a label without one has nothing that would re-text it.
    if (auto* observer = label.game_object().get_component<UITextObserver>()) observer->set_enabled(false);
    label.set_text(std::move(text));
}

std::string localized(const engine::World& world, std::string_view key) {
    const LanguageHandler* h = LanguageHandler::Instance(world);
    return h != nullptr ? h->GetCurrentLanguageText(key) : std::string(key);
}

void register_localization_components(engine::ComponentRegistry& registry) {
    registry.add<TextObserver>();
    registry.add<UITextObserver3D>();
    registry.add<UITextObserver>();
    registry.add<ImageObserver>();
    registry.add<SpriteeObserver>();
}

}  // namespace game
