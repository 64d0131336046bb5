#pragma once
// The two language pickers. LanguageSelection is the pop-up with one button per language
// (child i of Board stands for language i of the text table); SelectLanguageHandler drives
// a drop-down whose captions are the table's language names.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Dropdown;
}

namespace game {

class LanguageSelection : public engine::Component {
public:
    ENGINE_COMPONENT(LanguageSelection)

    engine::Ref<engine::GameObject> Board;  ///< parent of the language buttons, child i = language i
    std::string normaltx = "ui_button";     ///< picture of a button
    std::string hilighttx = "ui_button_chosen";  ///< picture of the chosen language's button
    engine::Ref<engine::Button> CloseBtn;   ///< closes the pop-up (optional)

    static void declare(engine::FieldTable<LanguageSelection>& t);
    void awake() override;
    void on_enable() override;
    void on_disable() override;

    /// Child i of Board shows hilighttx when i is the current language, normaltx otherwise.
    void HighLightButton();
    void OnLanguageSelect(int indx);
    /// Takes the pop-up's back-key entry off and hides it.
    void OnCloseClick();

private:
    /// Each button's label names its language in that language; buttons beyond the table hide.
    void label_buttons();
    std::vector<engine::Subscription> clicks_;
};

class SelectLanguageHandler : public engine::Component {
public:
    ENGINE_COMPONENT(SelectLanguageHandler)

    engine::Ref<engine::Dropdown> dropDownListMultiLanguage;

    static void declare(engine::FieldTable<SelectLanguageHandler>& t);
    void awake() override;
    /// Passes the drop-down's shown caption to the handler as a language name.
    void SelectLanguage();

private:
    engine::Subscription changed_;
};

}  // namespace game
