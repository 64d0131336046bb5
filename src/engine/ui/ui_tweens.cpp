/*
 * Builds UI tweens that read and write a component's colour alpha, fill or text through a raw
 * pointer. Each one passes through bound, which ties it to the component's object and lifetime.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/core/game_object.h"

#include <vector>

namespace engine {

namespace {
template <typename C>
TweenHandle bound(TweenHandle h, C& component) {
    // The lambdas hold raw pointers, so the alive test watches the component itself: it turns
    // false once the component is gone, even if its object remains.
    Ref<C> ref = component.template ref<C>();
    return h.target(&component.game_object()).alive([ref] { return static_cast<bool>(ref); });
}

// Byte offsets where each UTF-8 character starts, plus the end.
std::vector<std::size_t> char_starts(const std::string& s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte starts a character.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    }
    out.push_back(s.size());
    return out;
}
}  // namespace

TweenHandle tween_fade(TweenManager& tweens, UiImage& image, float alpha, float duration) {
    UiImage* i = &image;
    return bound(tweens.to<float>([i] { return i->color.a; }, alpha, duration, [i](float a) { i->color.a = a; }), image);
}

TweenHandle tween_fade(TweenManager& tweens, UiText& text, float alpha, float duration) {
    UiText* t = &text;
    return bound(tweens.to<float>([t] { return t->color.a; }, alpha, duration, [t](float a) { t->color.a = a; }), text);
}

TweenHandle tween_fill(TweenManager& tweens, UiImage& image, float fill, float duration) {
    UiImage* i = &image;
    return bound(tweens.to<float>([i] { return i->fillAmount; }, fill, duration,
                                  [i](float f) { i->set_fill_amount(f); }),
                 image);
}

TweenHandle tween_text(TweenManager& tweens, UiText& text, std::string to, float duration) {
    UiText* t = &text;
    auto starts = char_starts(to);
    // The closing end offset is not a character. "é!" gives starts 0, 2, 3 and so 2 characters;
    // step 1 shows bytes 0 to 2, the whole "é".
    const int chars = static_cast<int>(starts.size()) - 1;
    return bound(tweens.to<int>(0, chars, duration,
                                [t, to = std::move(to), starts = std::move(starts)](int n) {
                                    t->set_text(to.substr(0, starts[static_cast<std::size_t>(n)]));
                                }),
                 text);
}

}  // namespace engine
