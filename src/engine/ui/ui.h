#pragma once
// The engine's UI toolkit: anchored rects on a 1280x720 reference frame, canvases, images,
// texts, buttons, toggles, sliders, a drop-down and an input field, driven by UiSystem.
//
// Scene type names: RectTransform, Canvas, CanvasGroup, Image (UiImage), Text (UiText),
// Button, Toggle, ToggleGroup, Slider, Dropdown, InputField. Fields are lowerCamelCase.
//
// Wiring (app):
//   auto* ui = world.add_system(std::make_unique<UiSystem>(world, input, renderer));
//   register_ui_components(registry);
//   each frame: feed input -> ui->process_input() -> world.frame(dt)  (render() draws the UI)
//   SDL_TEXTINPUT -> ui->type_text(utf8); Backspace -> ui->backspace(); Enter -> ui->submit()
#include "engine/scene/registry.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace engine {

/// Registers every UI component type with the scene loader.
void register_ui_components(ComponentRegistry& registry);

}  // namespace engine
