#pragma once
// Scene-level drawing: sprites, particles, the animator's parameters, the camera and its
// follow rig, and the system that hands them to the renderer each frame.
#include "engine/graphics/animator.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/particle_emitter.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture_scroll.h"

namespace engine {

class ComponentRegistry;
void register_graphics_components(ComponentRegistry& registry);

}  // namespace engine
