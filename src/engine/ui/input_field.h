#pragma once
// A one-line text entry. A press on it starts editing: it becomes the UI's selected element
// (Input::ui_selected() reads true) and takes the text the app forwards through
// UiSystem::type_text / backspace / submit. Editing ends on submit, on a press elsewhere, or
// when the field is hidden or disabled; onEndEdit then fires with the text.
#include "engine/ui/selectable.h"

#include <string>
#include <string_view>

namespace engine {

class InputField : public Selectable {
public:
    ENGINE_COMPONENT(InputField)

    std::string text;                                   ///< UTF-8 content
    Ref<UiText> textComponent;                          ///< shows the content (plus a caret while editing)
    Ref<UiText> placeholder;                            ///< shown while the content is empty and not editing
    int characterLimit = 0;                             ///< most characters (code points), default 0 = no limit
    ContentType contentType = ContentType::Standard;    ///< standard or integerNumber (digits, leading '-')

    static void declare(FieldTable<InputField>& t);

    Event<const std::string&> onValueChanged;  ///< after each change of the content
    Event<const std::string&> onEndEdit;       ///< when editing ends, with the content

    bool is_editing() const { return editing_; }
    /// Editing starts and ends through the UI system (it tracks the one selected field).
    void begin_edit();
    void end_edit();
    /// Sets the content (limited and filtered like typed text); fires onValueChanged.
    void set_text(std::string_view t);
    /// Appends typed UTF-8 text: control characters and invalid bytes are dropped, the
    /// content type and the character limit are enforced.
    void type(std::string_view utf8);
    /// Removes the last character (code point).
    void backspace();

    void sync() override;
    void on_disable() override;

private:
    bool accepts(char32_t cp, std::size_t position) const;
    void append(std::string_view utf8);
    bool editing_ = false;
};

}  // namespace engine
