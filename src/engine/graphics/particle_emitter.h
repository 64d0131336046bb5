#pragma once
// Simple particles: bursts on demand (emit) and an optional steady rate (snow, embers).
// Particles live in world space, so a burst stays where it was made when its emitter moves.
#include "engine/base/random.h"
#include "engine/core/component.h"
#include "engine/graphics/texture_name.h"
#include "engine/scene/fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ParticleEmitter : public Component {
public:
    ENGINE_COMPONENT(ParticleEmitter)

    TextureName sprite = "star";    ///< texture of each particle
    float lifetime = 0.6f;          ///< seconds, > 0
    float speed = 4.0f;             ///< start speed, units/s
    float speedJitter = 0.5f;       ///< fraction of speed varied randomly, 0..1
    float direction = 90.0f;        ///< mean direction, degrees (90 = up)
    float spread = 360.0f;          ///< full cone angle, degrees
    Vec2 gravity{0.0f, -9.0f};      ///< units/s^2
    float startSize = 0.5f;         ///< world units
    float endSize = 0.1f;
    Color startColor;               ///< default white
    Color endColor{1, 1, 1, 0};
    float spin = 180.0f;            ///< degrees/s, random sign
    float rateOverTime = 0.0f;      ///< particles per second emitted while enabled; 0 = bursts only
    Vec2 area;                      ///< emission box size around the object, units
    int maxParticles = 200;
    int sortingLayer = 5;
    int seed = 1;                   ///< same seed, same particles (headless runs replay exactly)
    int burstOnAwake = 0;           ///< particles emitted when the object wakes (one-shot effects)
    bool destroyWhenDone = false;   ///< destroys the object once a burst has faded (one-shot effects)

    static void declare(FieldTable<ParticleEmitter>& t);

    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

    /// Emits n particles at once from the emitter's current position.
    void Emit(int n);
    void Clear() { particles_.clear(); }

    struct Particle {
        Vec2 pos;
        Vec2 vel;
        float age = 0.0f;
        float rot = 0.0f;
        float spin = 0.0f;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    /// Total emitted since creation (tests and reports).
    std::uint64_t emitted() const { return emitted_; }

private:
    float frand(float lo, float hi);

    std::vector<Particle> particles_;
    SmallRng rng_;
    float carry_ = 0.0f;
    std::uint64_t emitted_ = 0;
};

}  // namespace engine
