#pragma once
// The back-key page stack: every page, pop-up and dialog that is open and knows what "back"
// means for it has one entry (its close action), the latest on top. The back key runs the
// top entry and leaves removing it to the page's own close handler; with nothing open the
// native bridge decides (exit dialog, exit web page or exit page). One per world, as a
// system, so two games in one process keep their own stacks.
#include "engine/core/system.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Input;
class World;
}  // namespace engine

namespace game {

/// How a CallMethod is run.
enum class MethodType { PARAMETERIZED = 0, NONPARAMETERIZED = 1, GAMEOBJECTPARAM = 2 };

/// One open page's close action.
struct CallMethod {
    using Func = std::function<void()>;
    using Function = std::function<void(const std::string&)>;
    using FunctionGameObject = std::function<void(engine::GameObject&)>;

    std::string parameter;
    game::MethodType MethodType = MethodType::NONPARAMETERIZED;
    Func fun;
    Function function;
    FunctionGameObject functionGameObject;
    /// The page that pushed the entry (null for anonymous entries): lets a page take its own
    /// entry off wherever it sits, and re-push without doubling.
    const void* owner = nullptr;
};

class StackManager : public engine::System {
public:
    /// The name of the object handed to GAMEOBJECTPARAM entries.
    static constexpr const char* BACKBUTONCODE = "BTN_BACK";

    /// input: where the desktop key (Escape, a pad's Back) is read each frame; null: only
    /// OnBackButton() presses it.
    StackManager(engine::World& world, const engine::Input* input = nullptr) : world_(world), input_(input) {}

    std::vector<CallMethod> pages;

    /// Puts an entry on top. An entry with an owner already on the stack is moved up with
    /// the new action (a page shown again is the one in view).
    void push(CallMethod entry);
    /// The page protocol's close: removes the top entry (nothing when empty).
    void pop_last();

    // Owner-keyed form used by the menu pages and the HUD.
    void push(const void* owner, std::function<void()> action);
    /// Takes owner's entry off, wherever it is; nothing when it is not there.
    void pop(const void* owner);
    bool holds(const void* owner) const;
    std::size_t size() const { return pages.size(); }

    /// Runs the top entry by its method type (the entry stays). False when empty.
    bool RunTop();
    /// The back key: the native bridge's OnBackButton when the world has one (it runs the
    /// top entry or, with none, the exit flow), else just the top entry. False when nothing ran.
    bool back();

    void frame_update() override;

    /// The world's stack, or null in a world built without one.
    static StackManager* Instance(const engine::World& world);

private:
    engine::World& world_;
    const engine::Input* input_;
};

/// Runs the back key's "nothing open" step: provided by the native bridge handler.
class BackButtonHandler {
public:
    virtual ~BackButtonHandler() = default;
    virtual void OnBackButton() = 0;
};

}  // namespace game
