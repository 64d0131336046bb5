#pragma once
// Types a text out letter by letter: when it starts, the text already in the element is
// taken as the message, the element is emptied, and each character is put back in turn with
// the next-button click, a frame and `letterPause` seconds apart.
//
// The pauses run on real time: the text types on a tutorial page while the game is frozen
// (time scale 0), where game-time waits would never end. Characters are whole UTF-8 code
// points, so a Russian or French text never shows half a letter.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/time/routine.h"

#include <string>

namespace engine {
class UiText;
}

namespace game {

class TypeWrite : public engine::Component {
public:
    ENGINE_COMPONENT(TypeWrite)

    float letterPause = 0.2f;                 ///< real seconds after each character's frame, default 0.2, >= 0
    engine::Ref<engine::UiText> showmessage;  ///< the text element (the object's own when not set)
    std::string message;                      ///< the full text, taken from the element when it starts

    static void declare(engine::FieldTable<TypeWrite>& t);
    void start() override;

    /// Whether every character of the message is showing.
    bool done() const { return done_; }

private:
    engine::Routine Type();
    bool done_ = false;
};

}  // namespace game
