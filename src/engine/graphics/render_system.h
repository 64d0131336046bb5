#pragma once
// Hands the scene's sprites and particles to the renderer each frame, through the main
// camera. Sprites with parallax < 1 are background layers: they stay centred on the camera
// and scroll their texture, so they repeat without end.
#include "engine/core/system.h"
#include "engine/render/render.h"

#include <vector>

namespace engine {

class SpriteRenderer;
class ParticleEmitter;
class World;

class RenderSystem : public System {
public:
    RenderSystem(World& world, Renderer& renderer) : world_(world), renderer_(renderer) {}

    /// Drawing can be skipped in headless runs that only need the simulation.
    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    void add(SpriteRenderer* s) { sprites_.push_back(s); }
    void remove(SpriteRenderer* s);
    void add(ParticleEmitter* p) { emitters_.push_back(p); }
    void remove(ParticleEmitter* p);

    /// Starts the renderer's frame and submits the world; UI systems draw after this.
    void render() override;
    Renderer& renderer() { return renderer_; }

private:
    void draw_sprite(const SpriteRenderer& s, Vec2 cam, float half_height);
    void draw_particles(const ParticleEmitter& e);

    World& world_;
    Renderer& renderer_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleEmitter*> emitters_;
    bool enabled_ = true;
};

}  // namespace engine
