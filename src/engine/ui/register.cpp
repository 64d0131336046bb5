/*
 * Adds the toolkit's component types to the registry passed in, one add call per type; a new type
 * needs its own line here.
 */
#include "engine/ui/ui.h"

namespace engine {

void register_ui_components(ComponentRegistry& registry) {
    registry.add<RectTransform>();
    registry.add<Canvas>();
    registry.add<CanvasGroup>();
    registry.add<UiImage>();
    registry.add<UiText>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<ToggleGroup>();
    registry.add<Slider>();
    registry.add<Dropdown>();
    registry.add<InputField>();
}

}  // namespace engine
