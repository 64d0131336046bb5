#pragma once
// Drives every active canvas of a World: routes touches to the topmost element under them,
// answers Input's "pointer over UI" and "UI element selected", and draws the canvases.
//
// Order. The app calls process_input() right after feeding Input and before World::frame, so
// clicks and selection are settled before gameplay reads touches. If it was not called for a
// frame, the system runs it in frame_update, late but not lost. "Pointer over UI" is answered
// live, from the current layout, whenever gameplay asks. render() submits the canvases'
// images and texts to the Renderer; the app begins and ends the renderer's frame.
//
// Stacking. Canvases stack by sortOrder (ties: creation order); inside a canvas, hierarchy
// order is drawing order, so later siblings and children are on top. A touch goes to the
// topmost hit element: an enabled graphic with raycastTarget, or an enabled Selectable,
// whose rect holds the point. The touch is then handled by the nearest enabled Selectable at
// or above that element; a raycast graphic without one (a veil) just swallows the touch.
// Inactive objects and disabled components are neither drawn nor hit.
#include "engine/core/system.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class World;

class UiSystem : public System {
public:
    /// renderer may be nullptr (no drawing; input and layout still work).
    UiSystem(World& world, Input& input, Renderer* renderer);
    UiSystem(World& world, Input& input, Renderer& renderer) : UiSystem(world, input, &renderer) {}
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Routes this frame's touches (see the header comment for when to call it).
    void process_input();

    // --- queries -------------------------------------------------------------------------------
    /// A hit element (raycast graphic or selectable) of an active canvas lies under p.
    bool pointer_over(Vec2 p) const;
    /// The topmost hit element's object under p, or nullptr.
    GameObject* pick(Vec2 p) const;
    /// The Selectable that a touch at p would work (nullptr over a veil or empty space).
    Selectable* handler_at(Vec2 p) const;
    /// The input field being edited, or nullptr.
    InputField* selected() const;

    // --- text entry (forwarded by the app's event pump) --------------------------------------------
    void type_text(std::string_view utf8);
    void backspace();
    /// Ends editing of the selected field (its onEndEdit fires) and clears the selection.
    void submit();
    void deselect();

    // --- scripted access -----------------------------------------------------------------------------
    /// Screen centre of the interactable element at an object path, if it is shown. The path
    /// is matched against the end of full object paths, so "SettingsPage/Back" finds
    /// "Canvas/Page/Back"; the topmost canvas is searched first.
    std::optional<Vec2> locate(std::string_view path) const;
    /// locate for a scripted click, which the log explains (one line each, starting with
    /// who, e.g. "input script frame 120"): a path that several shown elements match, naming
    /// them and the one clicked, and an element under something else that takes the tap (a
    /// pop-up over it), naming both.
    std::optional<Vec2> locate_click(std::string_view path, std::string_view who) const;
    /// The object at that path on an active canvas (shown or not interactable), or nullptr.
    GameObject* find(std::string_view path) const;
    /// Presses and releases at the element's centre, as a tap would. True when the element
    /// itself took the click (false if it is not shown, or something covers it).
    bool click(std::string_view path);

    // --- System hooks ----------------------------------------------------------------------------------
    void frame_update() override;
    void render() override;

    /// Called by InputField::begin_edit: the one selection moves to that field.
    void on_edit_begun(InputField& field);

private:
    struct Hit {
        GameObject* object = nullptr;
        Graphic* graphic = nullptr;        // a raycast graphic, or
        Selectable* selectable = nullptr;  // a selectable's own rect
    };
    struct Draw {
        const Graphic* graphic = nullptr;
        UiDrawContext ctx;
    };
    struct Scene {
        std::vector<Draw> draws;                // bottom first
        std::vector<Hit> hits;                  // bottom first
        std::vector<Selectable*> selectables;
    };
    struct Press {
        int touch = 0;
        Ref<Selectable> handler;
        Vec2 start;
    };

    Scene collect() const;
    void collect(GameObject& obj, UiDrawContext ctx, bool blocks, bool is_root, Scene& out) const;
    // ties (when given) gets every element as good a match as the one returned, that one first.
    GameObject* locate_object(std::string_view path, Vec2& where, std::vector<GameObject*>* ties = nullptr) const;
    static const Hit* top_hit(const Scene& s, Vec2 p);
    static Selectable* handler_of(const Hit& h);
    Selectable* resolve(Vec2 p) const;
    void sync_all(const Scene& s) const;

    void begin_press(int touch, Vec2 p);
    void move_press(Press& press, Vec2 p);
    void end_press(Press& press, Vec2 p, bool cancelled);
    Press* find_press(int touch);

    World& world_;
    Input& input_;
    Renderer* renderer_;
    std::vector<Press> presses_;
    std::vector<int> ended_;            // touches already ended, until Input drops them
    Ref<InputField> editing_;
    bool processed_this_frame_ = false;
    int scripted_touches_ = 0;          // click(path) presses so far
    std::shared_ptr<LifeToken> alive_ = std::make_shared<LifeToken>();
};

}  // namespace engine
