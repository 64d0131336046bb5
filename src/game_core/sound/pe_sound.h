#pragma once
// For an object that brings its own sound (an effect or pop-up): when shown it pauses the
// game music and plays its own source at the music volume.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class AudioSource;
}

namespace game {

class PEsound : public engine::Component {
public:
    ENGINE_COMPONENT(PEsound)

    engine::AudioSource* AS = nullptr;  ///< the object's own source, found at start

    void start() override;
    void on_enable() override;
    void stop();

private:
    void find_source();
    float music_volume();
};

}  // namespace game
