/*
 * Holds the editing state and content of a one-line text field. Typed text and set_text() both go
 * through append(), which decodes UTF-8, filters by content type and enforces the character limit.
 * sync() then copies the content, with a caret while editing, to the visible text and shows or
 * hides the placeholder. Events fire after sync(), so listeners find the display up to date.
 */
#include "engine/ui/input_field.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

#include <utility>

namespace engine {

namespace {

constexpr const char* kCaret = "|";

// Decodes one code point at s[i]; returns its byte length, 0 for an invalid sequence.
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // The lead byte gives the length and the first bits. For 0xC3 0xA9, n is 2 and cp starts at
    // 0x03; the next byte adds six bits, giving 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // Stops a sequence cut off at the end from being read past the view. Nothing is carried over
    // between calls, so a character split across two is dropped.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by byte length: the smallest code point that needs that many bytes. 0xC0 0x80
    // decodes to 0, below 0x80, and is refused.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, surrogate
    return n;
}

std::size_t code_points(std::string_view s) {
    std::size_t count = 0;
    for (char ch : s) {
        // Counts the bytes that are not continuation bytes, so a two-byte character counts once.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void pop_code_point(std::string& s) {
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((b & 0xC0) != 0x80) return;  // reached the lead byte
    }
}

}  // namespace

void InputField::declare(FieldTable<InputField>& t) {
    declare_selectable(t);
    t.field("text", &InputField::text)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit).range(0, 100000)
        .field("contentType", &InputField::contentType);
}

bool InputField::accepts(char32_t cp, std::size_t position) const {
    if (cp < 0x20 || cp == 0x7F) return false;
    // position is the number of characters already present, so a minus sign is accepted only as
    // the first one.
    if (contentType == ContentType::IntegerNumber) return (cp >= '0' && cp <= '9') || (cp == '-' && position == 0);
    return true;
}

void InputField::begin_edit() {
    if (editing_ || !is_interactable()) return;
    // Set before the UI system is told, so a nested call to begin_edit() returns at once.
    editing_ = true;
    if (auto* ui = world().system<UiSystem>()) ui->on_edit_begun(*this);
    sync();
}

void InputField::end_edit() {
    if (!editing_) return;
    // Cleared first, so onEndEdit fires once per edit, and sync() removes the caret before
    // listeners run.
    editing_ = false;
    sync();
    onEndEdit(text);
}

void InputField::append(std::string_view utf8) {
    std::size_t count = code_points(text);
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t n = decode(utf8, i, cp);
        if (n == 0) {  // invalid byte: skip it alone and resynchronise
            ++i;
            continue;
        }
        // Checked before the filter, so input stops at the limit whatever comes next. For an
        // integer field with limit 3 holding "12", typing "a34" drops the a, adds 3 and stops at
        // 4.
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        if (accepts(cp, count)) {
            text.append(utf8.substr(i, n));
            ++count;
        }
        i += n;
    }
}

void InputField::type(std::string_view utf8) {
    const std::size_t before = text.size();
    append(utf8);  // only ever grows the text
    if (text.size() != before) {
        sync();
        onValueChanged(text);
    }
}

void InputField::backspace() {
    if (text.empty()) return;
    pop_code_point(text);
    sync();
    onValueChanged(text);
}

void InputField::set_text(std::string_view t) {
    // Emptying the text first makes the filter and limit apply from the first character. The whole
    // old string is kept because "12" and "34" differ at equal length.
    const std::string before = std::exchange(text, {});
    append(t);
    sync();
    if (text != before) onValueChanged(text);
}

void InputField::sync() {
    Selectable::sync();
    // The caret goes only into the displayed copy, never into the content that listeners receive.
    if (UiText* shown = textComponent.get()) shown->text = editing_ ? text + kCaret : text;
    if (UiText* ph = placeholder.get()) ph->set_state_alpha(text.empty() && !editing_ ? 1.0f : 0.0f);
}

void InputField::on_disable() {
    Selectable::on_disable();
    // Hiding the field mid-edit still reports the content through onEndEdit; when not editing,
    // this does nothing.
    end_edit();
}

}  // namespace engine
