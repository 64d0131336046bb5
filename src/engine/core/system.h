#pragma once
// An engine facility driven by the World's loop (physics, tweens, animation, audio, drawing).
// Systems are registered once by type and found with World::system<T>().
namespace engine {

class GameObject;

class System {
public:
    virtual ~System() = default;
    /// Before the components' fixed_update of a physics step.
    virtual void before_fixed_step() {}
    /// After the components' fixed_update: the physics engine steps and dispatches here.
    virtual void fixed_step() {}
    /// After update, delayed calls, routines and late_update of a frame.
    virtual void frame_update() {}
    /// Draws the frame (only the renderer's system does work here).
    virtual void render() {}
    /// An object is about to be deleted at the end of the frame.
    virtual void on_object_destroyed(GameObject&) {}
};

}  // namespace engine
