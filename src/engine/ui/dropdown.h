#pragma once
// A drop-down picker. A tap opens a list of its options right below it (above when there is
// no room below), drawn over the rest of its canvas; a tap on an entry picks it, a tap
// anywhere else closes the list. The open list is built from code as the last child of the
// canvas root:
//   <canvas>/DropdownList          full-screen catcher that closes the list
//   <canvas>/DropdownList/Panel    the list's background
//   <canvas>/DropdownList/Item<i>  one entry per option (label child "Label")
// so input scripts can reach an entry as "DropdownList/Item2".
#include "engine/ui/selectable.h"

#include <string>
#include <vector>

namespace engine {

class Dropdown : public Selectable {
public:
    ENGINE_COMPONENT(Dropdown)

    std::vector<std::string> options;                    ///< entries, top to bottom
    int value = 0;                                       ///< index of the chosen entry, default 0
    Ref<UiText> captionText;                             ///< shows the chosen entry
    float itemHeight = 48.0f;                            ///< height of one list entry, reference px, default 48
    float itemFontSize = 24.0f;                          ///< entry text size, px, default 24
    std::string listSprite = "ui_panel";                 ///< list background texture; empty = plain colour
    float listBorder = 0.0f;                             ///< nine-slice border of the list background, px
    Color listColor{1.0f, 1.0f, 1.0f, 1.0f};             ///< list background colour, default white
    std::string itemSprite;                              ///< entry background texture; empty = plain colour
    Color itemColor{1.0f, 1.0f, 1.0f, 0.0f};             ///< entry background, default invisible
    Color selectedItemColor{0.55f, 0.75f, 1.0f, 0.6f};   ///< background of the chosen entry
    Color itemTextColor{0.12f, 0.12f, 0.15f, 1.0f};      ///< entry text colour

    static void declare(FieldTable<Dropdown>& t);

    Event<int> onValueChanged;

    /// Clamps to the options; fires when the index changed and notify is true.
    void set_value(int v, bool notify = true);
    void set_options(std::vector<std::string> opts);
    /// The chosen entry's text ("" without options).
    std::string caption() const;

    void show();
    void hide();
    bool is_open() const { return static_cast<bool>(list_); }
    /// The open list's root object, or nullptr.
    GameObject* list() const { return list_.get(); }
    /// Picks entry i and closes the list (what a tap on the entry does).
    void pick(int i);

    void pointer_click(const PointerEvent&) override;
    void sync() override;
    void on_disable() override;
    void on_destroy() override;

private:
    int clamped(int v) const;
    Ref<GameObject> list_;
};

}  // namespace engine
