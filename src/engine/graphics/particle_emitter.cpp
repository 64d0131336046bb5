/*
 * Simulates particles on the CPU and leaves drawing to the RenderSystem, which the emitter joins
 * while enabled. Emit appends particles from both the start burst and the steady rate; update
 * moves and ages them, removes the expired ones, then emits new ones. Randomness comes from one
 * generator seeded in awake, so the sequence of draws decides what a seed looks like.
 */
#include "engine/graphics/particle_emitter.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/render_system.h"
#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

void ParticleEmitter::declare(FieldTable<ParticleEmitter>& t) {
    t.field("sprite", &ParticleEmitter::sprite)
        .field("lifetime", &ParticleEmitter::lifetime).unit("s").positive(600)
        .field("speed", &ParticleEmitter::speed).unit("units/s").range(-1000, 1000)
        .field("speedJitter", &ParticleEmitter::speedJitter).range(0, 1)
        .field("direction", &ParticleEmitter::direction).unit("deg").range(-360, 360)
        .field("spread", &ParticleEmitter::spread).unit("deg").range(0, 360)
        .field("gravity", &ParticleEmitter::gravity).unit("units/s2").range(-1000, 1000)
        .field("startSize", &ParticleEmitter::startSize).unit("units").range(0, 1000)
        .field("endSize", &ParticleEmitter::endSize).unit("units").range(0, 1000)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("spin", &ParticleEmitter::spin).unit("deg/s").range(-36000, 36000)
        .field("rateOverTime", &ParticleEmitter::rateOverTime).unit("1/s").range(0, 10000)
        .field("area", &ParticleEmitter::area).unit("units").range(0, 100000)
        .field("maxParticles", &ParticleEmitter::maxParticles).range(0, 100000)
        .field("sortingLayer", &ParticleEmitter::sortingLayer).range(-1000, 1000)
        .field("seed", &ParticleEmitter::seed)
        .field("burstOnAwake", &ParticleEmitter::burstOnAwake).range(0, 100000)
        .field("destroyWhenDone", &ParticleEmitter::destroyWhenDone);
}

void ParticleEmitter::awake() {
    // The step through uint32 stops a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    rng_.seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
    // The renderer divides age by lifetime, so it must stay above zero even if the field was set
    // in code.
    lifetime = std::max(lifetime, 0.01f);
    // This cap is tighter than the field's declared range: a scene value of 50000 ends up as
    // 10000.
    maxParticles = std::clamp(maxParticles, 0, 10000);
}

void ParticleEmitter::on_enable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void ParticleEmitter::on_disable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

void ParticleEmitter::start() {
    // Emitted at start, not awake: a copy is placed after it wakes.
    if (burstOnAwake > 0) Emit(burstOnAwake);
}

float ParticleEmitter::frand(float lo, float hi) {
    return rng_.uniform(lo, hi);
}

void ParticleEmitter::Emit(int n) {
    const Vec2 origin = game_object().position().xy();
    for (int i = 0; i < n; ++i) {
        // At the cap the rest of the burst is dropped, not queued for later.
        if (static_cast<int>(particles_.size()) >= maxParticles) break;
        Particle p;
        // Braced initialisers evaluate left to right, so x is drawn before y. Adding, removing or
        // reordering frand calls in this loop changes the particles a given seed produces.
        p.pos = origin + Vec2{frand(-0.5f, 0.5f) * area.x, frand(-0.5f, 0.5f) * area.y};
        // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to
        // 120.
        const float angle = direction + frand(-0.5f, 0.5f) * spread;
        // A speed of 4 with a jitter of 0.5 gives 2 to 6 units/s.
        const float s = speed * (1.0f + frand(-speedJitter, speedJitter));
        p.vel = rotate({s, 0.0f}, angle);
        p.rot = frand(0.0f, 360.0f);
        p.spin = frand(0.0f, 1.0f) < 0.5f ? -spin : spin;
        particles_.push_back(p);
        ++emitted_;
    }
}

void ParticleEmitter::update() {
    const float dt = clock().delta();
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so this frame's gravity already counts in the move.
        p.vel += gravity * dt;
        p.pos += p.vel * dt;
        p.rot += p.spin * dt;
    }
    // Expired particles go before the steady emission, which frees their slots under maxParticles.
    // New particles are first aged in the next update.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (rateOverTime > 0.0f) {
        // The fraction is carried over so low rates are not lost to truncation: 30 per second at
        // dt 0.05 is 1.5, which emits 1 and keeps 0.5; the next frame reaches 2 and emits 2.
        carry_ += rateOverTime * dt;
        const int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        Emit(n);
    }
    // Requiring a past emission keeps an emitter that is still waiting for its first burst from
    // being destroyed.
    if (destroyWhenDone && emitted_ > 0 && particles_.empty() && rateOverTime <= 0.0f) {
        world().destroy(game_object());
    }
}

}  // namespace engine
