/*
 * Replays a text element's own content as typing. start() moves the text into `message` and
 * launches the Type() routine, which appends one whole UTF-8 sequence per step until the message
 * is used up or the element is gone.
 */
#include "level_objects/tutorial/type_write.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game_core/game_core.h"

namespace game {

namespace {

// Length of the UTF-8 sequence a lead byte starts (1 for a stray continuation byte, so a
// damaged text still moves on).
std::size_t sequence_length(unsigned char lead) {
    // Tested from the highest threshold down, as a lower one also matches longer leads: 0xD0 fails
    // the first two tests and gives 2.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TypeWrite::declare(engine::FieldTable<TypeWrite>& t) {
    t.field("letterPause", &TypeWrite::letterPause).unit("s").range(0, 10)
        .field("showmessage", &TypeWrite::showmessage)
        .field("message", &TypeWrite::message);
}

void TypeWrite::start() {
    if (!showmessage) {
        if (auto* text = game_object().get_component<engine::UiText>()) showmessage = text->ref<engine::UiText>();
    }
    engine::UiText* text = showmessage.get();
    if (text == nullptr) {
        engine::log::warn("TypeWrite on '{}': no text element to type into", game_object().path());
        return;
    }
    message = text->text;
    text->set_text("");
    start_routine(Type());
}

engine::Routine TypeWrite::Type() {
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(message[at])), message.size() - at);
        // Fetched again on each pass because the element can disappear during the waits; the
        // routine then ends with done_ still false.
        engine::UiText* text = showmessage.get();
        if (text == nullptr) co_return;
        text->set_text(text->text + message.substr(at, n));
        at += n;
        if (SoundManager* sm = SoundManager::Instance(world())) sm->SoundPlay(sm->NextBtn);
        co_await engine::next_frame();
        co_await engine::real_seconds(letterPause);
    }
    done_ = true;
}

}  // namespace game
